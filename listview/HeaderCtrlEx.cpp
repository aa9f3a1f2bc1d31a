/*
 * Switches a header between Qt's own look and a button look through one flag, m_bBound, which
 * sizeHint and paintSection read on every call. Bind and Unbind set it before asking for a new
 * layout and repaint, so repeated calls do no harm.
 */
#include "HeaderCtrlEx.h"

#include "widgetbase/LogFont.h"

#include <QPainter>
#include <qdrawutil.h>

namespace {

// The button frame is drawn this far below the item, outside the header, so its bottom edge never shows.
constexpr int kFrameOverhang = 100;
// The width of a push button's frame on each side.
constexpr int kFrameWidth = 2;

} // namespace

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* pParent)
    : QHeaderView(Qt::Horizontal, pParent)
    , m_font(folioquest::FontFromLogFont(kFontHeight, folioquest::FwNormal, QStringLiteral("MS San Serif")))
{
}

void CHeaderCtrlEx::Bind()
{
    m_bBound = true;
    updateGeometry();
    viewport()->update();
}

void CHeaderCtrlEx::Unbind()
{
    m_bBound = false;
    updateGeometry();
    viewport()->update();
}

QSize CHeaderCtrlEx::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // Only the height is replaced; the width stays the one Qt worked out.
    if (m_bBound)
        size.setHeight(kFontHeight + 4);
    return size;
}

void CHeaderCtrlEx::paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const
{
    if (!m_bBound) {
        QHeaderView::paintSection(pPainter, rect, nLogicalIndex);
        return;
    }
    pPainter->save();
    DrawItem(*pPainter, nLogicalIndex, rect);
    pPainter->restore();
}

void CHeaderCtrlEx::DrawItem(QPainter& dc, int nItem, const QRect& rcItem) const
{
    const QString strText
        = model() ? model()->headerData(nItem, orientation(), Qt::DisplayRole).toString() : QString();
    const QFont oldFont = dc.font();
    dc.setFont(m_font);

    // A 28-pixel item gets a 128-pixel frame, whose bottom edge falls in rows 126 and 127, below
    // the header.
    const QRect rcFrame = rcItem.adjusted(0, 0, 0, kFrameOverhang);
    const QBrush face = palette().brush(QPalette::Button);
    qDrawWinButton(&dc, rcFrame, palette(), false, &face);
    const QRect rcInside = rcFrame.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);

    // A section 4 pixels wide or narrower has no inside left for text.
    if (!strText.isEmpty() && rcInside.isValid()) {
        dc.save();
        dc.setClipRect(rcInside, Qt::IntersectClip);
        dc.setPen(palette().color(QPalette::ButtonText));
        // Aligned to the top because centring in the lengthened rectangle would put the text near
        // row 64, out of sight.
        dc.drawText(rcInside, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, strText);
        dc.restore();
    }
    dc.setFont(oldFont);
}
