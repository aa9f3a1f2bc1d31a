// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QAbstractTableModel>
#include <string>
#include <string_view>
#include <vector>

// The rows and columns behind a CListCtrlEx: column headings, cells of narrow text, a note under a row and
// the mark of a message row, nothing else.
// It also answers the one row height the list measured, so that the view lays out fixed-height rows.
//
// Rows appended one at a time (as the document readers add them) are stored at once but reach the views in
// one step: Flush announces every pending row, and runs by itself from the event loop. The list flushes
// before anything it does with its view, so only the views' own row count lags, never the list's answers.
class CListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Cells are drawn from at most this many bytes of their text.
    static constexpr std::size_t kMaxTextBytes = 255;

    explicit CListModel(QObject* pParent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int nSection, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Inserts a column before nCol (appends past the end); the index it got, -1 for a negative one.
    int InsertColumn(int nCol, std::string_view strHeading);
    // Inserts a row before nRow (appends past the end) with strText in column 0; its index or -1.
    int InsertRow(int nRow, std::string_view strText);
    // The same for the one row of a document without results: a message, which has no picture and no
    // action whatever its text says.
    int InsertMessageRow(int nRow, std::string_view strText);
    bool IsMessageRow(int nRow) const;
    // Every row stored, announced to the views or not.
    int RowCount() const { return int(m_arrRows.size()); }
    // Announces the appended rows that the views have not been told about yet.
    void Flush();
    // Inserts one row per text before nRow in one step; the index of the first or -1.
    int InsertRows(int nRow, const std::vector<std::string>& arrTexts);
    bool SetText(int nRow, int nCol, std::string_view strText);
    // The cell's text; "" for a cell that was never set or does not exist.
    std::string_view Text(int nRow, int nCol) const;
    bool RemoveRow(int nRow);
    // A further line of a row, drawn under its column 0 text; it moves with its row. "" for none.
    // bTellViews false: the views are not told (the owner repaints), so that assistive technologies do not
    // take the change for news of the whole table.
    bool SetNote(int nRow, std::string_view strNote, bool bTellViews = true);
    std::string_view Note(int nRow) const;
    // A row drawn dimmer than the others, and why (for screen readers); "" for a row drawn as usual.
    bool SetDimmed(int nRow, std::string_view strReason);
    std::string_view DimReason(int nRow) const;
    // Drops every row and column.
    void Clear();

    int RowHeight() const { return m_nRowHeight; }
    void SetRowHeight(int nHeight);

private:
    std::vector<std::string> m_arrHeadings;
    // Each row keeps the cells up to the last one set; the others are empty.
    std::vector<std::vector<std::string>> m_arrRows;
    // The notes of the first rows, by row; rows past its end have none.
    std::vector<std::string> m_arrNotes;
    // Why each of the first rows is dimmed ("" for not); rows past its end are not.
    std::vector<std::string> m_arrDimReasons;
    // Whether each of the first rows is a message row; rows past its end are not.
    std::vector<bool> m_arrMessageRows;
    int m_nRowHeight = 0;
    // The rows the views know about: the first m_nShownRows of m_arrRows.
    int m_nShownRows = 0;
    bool m_bFlushQueued = false;
};
