// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How assistive technologies see a CListCtrlEx: a table of rows and cells, as Qt's own item views are
// seen, with the column headings as the first row of children. A text cell reads as its text; a picture
// cell reads as what its picture does and the row it belongs to ("Compare prices: <title>"), and has a
// press action that does what a click on the picture does.
#include <QAccessibleWidget>
#include <QHash>

class CListCtrlEx;

// Registers the interfaces with Qt's accessibility; safe to call any number of times.
void InstallListAccessibility();

// Tells assistive technologies that the list's current cell has the focus (the list itself when it has
// no current row).
void NotifyAccessibleFocus(CListCtrlEx& list);

class CListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CListAccessible(CListCtrlEx* pList);
    ~CListAccessible() override;

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface* pChild) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int nRow, int nColumn) const override;
    int columnCount() const override;
    int rowCount() const override;
    int selectedCellCount() const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    QString columnDescription(int nColumn) const override;
    QString rowDescription(int nRow) const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int nColumn) const override;
    bool isRowSelected(int nRow) const override;
    bool selectRow(int nRow) override;
    bool selectColumn(int nColumn) override;
    bool unselectRow(int nRow) override;
    bool unselectColumn(int nColumn) override;
    void modelChange(QAccessibleTableModelChangeEvent* pEvent) override;

    CListCtrlEx* List() const;
    // The child index of cell (nRow, nColumn); row -1 is the row of column headings.
    int ChildIndex(int nRow, int nColumn) const;

private:
    // nRow -1: a column heading.
    QAccessibleInterface* Cell(int nRow, int nColumn) const;
    void ClearCells();

    mutable QHash<qint64, QAccessible::Id> m_cells;
};
