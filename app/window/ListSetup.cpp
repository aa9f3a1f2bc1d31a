// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/ListSetup.h"

#include "app/window/Pictures.h"
#include "listview/ListCtrlEx.h"
#include "widgetbase/LogFont.h"

using namespace folioquest;

namespace {

// What the list's pictures do, as assistive technologies name them.
QString ListPictureName(unsigned nId)
{
    switch (nId) {
    case kBuyNowPicture:
        return QStringLiteral("Buy now");
    case kComparePricesPicture:
        return QStringLiteral("Compare prices");
    case kRemovePicture:
        return QStringLiteral("Remove");
    // An unknown id still gets an entry, an empty one, so that the names stay in step with the
    // pictures.
    default:
        return QString();
    }
}

} // namespace

void SetUpList(CListCtrlEx& list, const ListConfiguration& config, QWidget& parent, const QFont& dialogFont,
    std::vector<unsigned>& arrPictures)
{
    list.m_nRowLines = config.nRowLines;
    list.m_bHighlightSelection = config.bHighlightSelection;
    // Equal ids alone are not enough: the list must also still hold that many pictures. With ids
    // 132 and 133 on both sides and a count of 2 the set is kept; with a count of 0 it is loaded
    // again.
    if (config.arrPictures != arrPictures || list.GetPictureCount() != int(config.arrPictures.size())) {
        list.SetPictures(config.arrPictures.data(), int(config.arrPictures.size()));
        arrPictures = config.arrPictures;
    }
    // The names are given on each call, even when the pictures are kept; name n belongs to picture
    // n.
    std::vector<QString> arrPictureNames;
    for (const unsigned nId : config.arrPictures)
        arrPictureNames.push_back(ListPictureName(nId));
    list.SetPictureNames(std::move(arrPictureNames));
    list.Create(&parent, config.rcWindow, IDC_LIST);
    for (std::size_t nCol = 0; nCol < config.arrColumns.size(); ++nCol)
        list.InsertColumn(int(nCol), config.arrColumns[nCol].pszHeading, config.arrColumns[nCol].nWidth);
    // Without this flag the header and the font are left as the list has them.
    if (config.bOwnHeaderAndDialogFont) {
        list.AttachHeader(list.GetHeaderCtrl());
        list.SetFont(&dialogFont, true);
    }
}

QFont ListTextFont(int nLayoutScale)
{
    // Grown as the rows' line pitch grows with the layout's list font, from 16 (12 + 4) to 19 (15 + 4).
    const int nHeight = IsLargeLayout(nLayoutScale) ? MulDiv(18, 19, 16) : 18;
    // 18 * 19 / 16 is 21.375, a height of 21 in whole pixels.
    return FontFromLogFont(nHeight, FwNormal, QStringLiteral("MS San Serif"));
}

// Tries the columns in index order and takes the first whose cell holds the point; a column that
// gives no rectangle is passed over.
int ColumnAt(const CListCtrlEx& list, int nRow, const QPoint& point)
{
    QRect rcCell;
    for (int nCol = 0; nCol < list.GetColumnCount(); ++nCol)
        if (list.GetSubItemRect(nRow, nCol, rcCell) && rcCell.contains(point))
            return nCol;
    return -1;
}

void MakeRowCurrent(CListCtrlEx& list, int nRow)
{
    // Row 7 of a list with 5 rows, or -1, changes nothing: the current row and the scroll position
    // stay.
    if (nRow < 0 || nRow >= list.GetItemCount())
        return;
    list.SetCurrentRow(nRow);
    list.ScrollRowIntoView(nRow);
}

// The point is in the list's own coordinates. A hidden list or a point outside it gives -1 without
// asking HitTest.
int RowUnder(const CListCtrlEx& list, const QPoint& point)
{
    return list.isVisible() && list.rect().contains(point) ? list.HitTest(point) : -1;
}
