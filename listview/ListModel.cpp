// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListModel.h"

#include "widgetbase/NarrowText.h"

#include <QSize>
#include <algorithm>
#include <iterator>

namespace {

// Cell texts are C strings: whatever follows a NUL is not part of them.
std::string CellText(std::string_view text)
{
    // Without a NUL, find gives npos and substr keeps the whole text; "ab", NUL, "cd" is stored as
    // "ab".
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace

CListModel::CListModel(QObject* pParent)
    : QAbstractTableModel(pParent)
{
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    // Counts announced rows only. Between an append and its Flush m_arrRows is longer, and a view
    // told of the larger count too early would be out of step with the insert signal that follows.
    return parent.isValid() ? 0 : m_nShownRows;
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_arrHeadings.size());
}

QVariant CListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // The cut is made on the way out, to the same limit DrawItem paints by; the stored text
        // keeps its full length.
        return folioquest::DisplayText(
            folioquest::FirstBytes(Text(index.row(), index.column()), kMaxTextBytes));
    case Qt::AccessibleDescriptionRole:
        return index.column() == 0 ? folioquest::DisplayText(Note(index.row())) : QVariant();
    case Qt::SizeHintRole:
        // The height comes from CListCtrlEx::MeasureItem. The view runs with uniform row heights,
        // so one value serves every row.
        return QSize(0, m_nRowHeight);
    default:
        return QVariant();
    }
}

QVariant CListModel::headerData(int nSection, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || nSection < 0
        || nSection >= int(m_arrHeadings.size()))
        return QVariant();
    return folioquest::DisplayText(
        folioquest::FirstBytes(m_arrHeadings[std::size_t(nSection)], kMaxTextBytes));
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int CListModel::InsertColumn(int nCol, std::string_view strHeading)
{
    if (nCol < 0)
        return -1;
    nCol = std::min(nCol, int(m_arrHeadings.size()));
    // Waiting rows are announced first, so that the column signal goes out with the row count
    // already up to date.
    Flush();
    beginInsertColumns(QModelIndex(), nCol, nCol);
    m_arrHeadings.insert(m_arrHeadings.begin() + nCol, CellText(strHeading));
    // A row holds cells only up to the last one set. Inserting at 1 turns {A, B} into {A, "", B};
    // inserting at 2 leaves it alone, as a missing cell reads as empty.
    for (std::vector<std::string>& arrCells : m_arrRows)
        if (int(arrCells.size()) > nCol)
            arrCells.insert(arrCells.begin() + nCol, std::string());
    endInsertColumns();
    return nCol;
}

int CListModel::InsertRow(int nRow, std::string_view strText)
{
    if (nRow < 0)
        return -1;
    // Any position past the end counts as an append: with 3 rows stored, nRow 10 returns 3. The
    // side arrays (notes, dim reasons, message marks) are never longer than m_arrRows, so an
    // append has nothing to shift in them.
    if (nRow >= int(m_arrRows.size())) {
        // An append: stored now, announced with the other appends of this turn of the event loop.
        m_arrRows.push_back(std::vector<std::string>(1, CellText(strText)));
        // One queued call covers a whole run of appends. If something calls Flush sooner, the
        // queued call finds no new rows and does nothing.
        if (!m_bFlushQueued) {
            m_bFlushQueued = true;
            QMetaObject::invokeMethod(this, &CListModel::Flush, Qt::QueuedConnection);
        }
        return int(m_arrRows.size()) - 1;
    }
    // The signal below describes exactly one new row, so waiting appends must go out first. With 5
    // rows stored and 3 shown, an insert at 1 first announces rows 3 to 4, then row 1 alone.
    Flush();
    beginInsertRows(QModelIndex(), nRow, nRow);
    m_arrRows.insert(m_arrRows.begin() + nRow, std::vector<std::string>(1, CellText(strText)));
    // Each side array ends at the last row that needed an entry. One that stops before nRow has
    // nothing to move; one that reaches it must shift, or the entries below would belong to the
    // wrong rows.
    if (nRow < int(m_arrNotes.size()))
        m_arrNotes.insert(m_arrNotes.begin() + nRow, std::string());
    if (nRow < int(m_arrDimReasons.size()))
        m_arrDimReasons.insert(m_arrDimReasons.begin() + nRow, std::string());
    if (nRow < int(m_arrMessageRows.size()))
        m_arrMessageRows.insert(m_arrMessageRows.begin() + nRow, false);
    // Set before endInsertRows, whose signal makes views ask rowCount again.
    m_nShownRows = int(m_arrRows.size());
    endInsertRows();
    return nRow;
}

int CListModel::InsertMessageRow(int nRow, std::string_view strText)
{
    const int nIndex = InsertRow(nRow, strText);
    if (nIndex < 0)
        return nIndex;
    // The new slots are false. Where the array already reaches this row, InsertRow has opened a
    // fresh slot for it.
    if (nIndex >= int(m_arrMessageRows.size()))
        m_arrMessageRows.resize(std::size_t(nIndex) + 1);
    // Marked before the views paint it: they paint from the event loop.
    m_arrMessageRows[std::size_t(nIndex)] = true;
    return nIndex;
}

bool CListModel::IsMessageRow(int nRow) const
{
    return nRow >= 0 && nRow < int(m_arrMessageRows.size()) && m_arrMessageRows[std::size_t(nRow)];
}

void CListModel::Flush()
{
    // Cleared before the signals: a row appended by a slot they call can then queue a Flush of its
    // own.
    m_bFlushQueued = false;
    const int nRows = int(m_arrRows.size());
    if (nRows <= m_nShownRows)
        return;
    // With 3 rows shown and 5 stored, this announces rows 3 to 4.
    beginInsertRows(QModelIndex(), m_nShownRows, nRows - 1);
    m_nShownRows = nRows;
    endInsertRows();
}

int CListModel::InsertRows(int nRow, const std::vector<std::string>& arrTexts)
{
    if (nRow < 0)
        return -1;
    Flush();
    nRow = std::min(nRow, int(m_arrRows.size()));
    // An empty insert would announce a range ending before it starts, which Qt does not accept.
    if (arrTexts.empty())
        return nRow;
    std::vector<std::vector<std::string>> arrNew;
    arrNew.reserve(arrTexts.size());
    for (const std::string& strText : arrTexts)
        arrNew.push_back(std::vector<std::string>(1, CellText(strText)));
    beginInsertRows(QModelIndex(), nRow, nRow + int(arrTexts.size()) - 1);
    m_arrRows.insert(m_arrRows.begin() + nRow, std::make_move_iterator(arrNew.begin()),
        std::make_move_iterator(arrNew.end()));
    if (nRow < int(m_arrNotes.size()))
        m_arrNotes.insert(m_arrNotes.begin() + nRow, arrTexts.size(), std::string());
    if (nRow < int(m_arrDimReasons.size()))
        m_arrDimReasons.insert(m_arrDimReasons.begin() + nRow, arrTexts.size(), std::string());
    if (nRow < int(m_arrMessageRows.size()))
        m_arrMessageRows.insert(m_arrMessageRows.begin() + nRow, arrTexts.size(), false);
    m_nShownRows = int(m_arrRows.size());
    endInsertRows();
    return nRow;
}

bool CListModel::SetText(int nRow, int nCol, std::string_view strText)
{
    if (nRow < 0 || nRow >= int(m_arrRows.size()) || nCol < 0 || nCol >= int(m_arrHeadings.size()))
        return false;
    std::vector<std::string>& arrCells = m_arrRows[std::size_t(nRow)];
    // Writing column 3 of a row with one cell creates columns 1 and 2 as empty cells.
    if (int(arrCells.size()) <= nCol)
        arrCells.resize(std::size_t(nCol) + 1);
    arrCells[std::size_t(nCol)] = CellText(strText);
    // A waiting row has no valid index yet; views read its text once Flush announces it.
    if (nRow >= m_nShownRows)
        return true;
    const QModelIndex cell = index(nRow, nCol);
    emit dataChanged(cell, cell, { Qt::DisplayRole });
    return true;
}

// Reads waiting rows too. The result points into the stored string, so it must not be kept across
// a change to the cell, rows or columns.
std::string_view CListModel::Text(int nRow, int nCol) const
{
    if (nRow < 0 || nRow >= int(m_arrRows.size()) || nCol < 0)
        return {};
    const std::vector<std::string>& arrCells = m_arrRows[std::size_t(nRow)];
    return nCol < int(arrCells.size()) ? std::string_view(arrCells[std::size_t(nCol)]) : std::string_view();
}

bool CListModel::RemoveRow(int nRow)
{
    if (nRow < 0 || nRow >= int(m_arrRows.size()))
        return false;
    // The row to remove may still be waiting, and views can only be told to drop a row they know.
    Flush();
    beginRemoveRows(QModelIndex(), nRow, nRow);
    m_arrRows.erase(m_arrRows.begin() + nRow);
    if (nRow < int(m_arrNotes.size()))
        m_arrNotes.erase(m_arrNotes.begin() + nRow);
    if (nRow < int(m_arrDimReasons.size()))
        m_arrDimReasons.erase(m_arrDimReasons.begin() + nRow);
    if (nRow < int(m_arrMessageRows.size()))
        m_arrMessageRows.erase(m_arrMessageRows.begin() + nRow);
    m_nShownRows = int(m_arrRows.size());
    endRemoveRows();
    return true;
}

void CListModel::Clear()
{
    // Waiting rows need no Flush, as a reset makes views read everything again. m_bFlushQueued
    // stays as it is: a call already queued will still arrive and announce rows appended after the
    // clear.
    beginResetModel();
    m_arrRows.clear();
    m_arrNotes.clear();
    m_arrDimReasons.clear();
    m_arrMessageRows.clear();
    m_arrHeadings.clear();
    m_nShownRows = 0;
    endResetModel();
}

bool CListModel::SetNote(int nRow, std::string_view strNote, bool bTellViews)
{
    if (nRow < 0 || nRow >= int(m_arrRows.size()))
        return false;
    if (nRow >= int(m_arrNotes.size()))
        m_arrNotes.resize(std::size_t(nRow) + 1);
    m_arrNotes[std::size_t(nRow)] = CellText(strNote);
    // The display role is named as well because the note is painted inside the column 0 cell.
    if (bTellViews && nRow < m_nShownRows) {
        const QModelIndex cell = index(nRow, 0);
        emit dataChanged(cell, cell, { Qt::DisplayRole, Qt::AccessibleDescriptionRole });
    }
    return true;
}

std::string_view CListModel::Note(int nRow) const
{
    if (nRow < 0 || nRow >= int(m_arrNotes.size()))
        return {};
    return m_arrNotes[std::size_t(nRow)];
}

bool CListModel::SetDimmed(int nRow, std::string_view strReason)
{
    if (nRow < 0 || nRow >= int(m_arrRows.size()))
        return false;
    if (nRow >= int(m_arrDimReasons.size()))
        m_arrDimReasons.resize(std::size_t(nRow) + 1);
    m_arrDimReasons[std::size_t(nRow)] = CellText(strReason);
    // The signal spans the whole row, since dimming changes how every cell is painted.
    if (nRow < m_nShownRows)
        emit dataChanged(index(nRow, 0), index(nRow, std::max(0, columnCount() - 1)),
            { Qt::DisplayRole, Qt::AccessibleDescriptionRole });
    return true;
}

std::string_view CListModel::DimReason(int nRow) const
{
    if (nRow < 0 || nRow >= int(m_arrDimReasons.size()))
        return {};
    return m_arrDimReasons[std::size_t(nRow)];
}

void CListModel::SetRowHeight(int nHeight)
{
    // Sends no signal; MeasureItem lays the view out again after calling this.
    m_nRowHeight = nHeight;
}
