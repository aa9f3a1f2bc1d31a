// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListAccessible.h"

#include "ListCtrlEx.h"
#include "widgetbase/NarrowText.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>
#include <mutex>

namespace {

// Presents the list to assistive technologies through Qt's accessibility interfaces. ListFactory,
// once installed, gives Qt a CListAccessible for a list widget and null for other classes, so that
// Qt can ask its other factories. The table makes its cell objects on demand, registers them with
// Qt and keeps their ids in m_cells; a cell stores only the list pointer, a row and a column, and
// asks the list afresh on each call. Because those positions go stale when rows change,
// modelChange drops the kept cells, and the destructor drops them too.
QAccessibleInterface* ListFactory(const QString& strClassName, QObject* pObject)
{
    if (strClassName == QLatin1String("CListCtrlEx") && pObject != nullptr && pObject->isWidgetType())
        return new CListAccessible(static_cast<CListCtrlEx*>(pObject));
    return nullptr;
}

// Packs the position into one hash key, the row in the upper 32 bits and the column in the lower.
// Adding 1 makes heading row -1 into 0, so headings and rows can't collide: row 2, column 1 gives
// (3 << 32) | 1.
qint64 CellKey(int nRow, int nColumn)
{
    return (qint64(nRow + 1) << 32) | quint32(nColumn);
}

QString CellText(const CListCtrlEx& list, int nRow, int nColumn)
{
    return QString::fromUtf8(list.GetItemText(nRow, nColumn)).trimmed();
}

// What a text cell reads: the first cell of a row also carries the line painted under the book's text
// (the lowest price seen), so a listener hears the book, then its price, then the row's pictures.
QString RowCellText(const CListCtrlEx& list, int nRow, int nColumn)
{
    const QString strText = CellText(list, nRow, nColumn);
    // The note is left out when the list has its notes spoken apart, because
    // CListCellAccessible::text() then gives it as the Description; adding it here as well would
    // have it read twice.
    const QString strNote = nColumn == 0 && !list.AreNotesSpokenApart()
        ? folioquest::DisplayText(list.GetItemNote(nRow)).trimmed()
        : QString();
    return strNote.isEmpty() ? strText : strText + QLatin1Char('\n') + strNote;
}

// One cell of the list, or (row -1) one column heading.
class CListCellAccessible : public QAccessibleInterface,
                            public QAccessibleTableCellInterface,
                            public QAccessibleActionInterface
{
public:
    CListCellAccessible(CListCtrlEx* pList, int nRow, int nColumn)
        : m_pList(pList)
        , m_nRow(nRow)
        , m_nColumn(nColumn)
    {
    }

    bool isValid() const override
    {
        // Guards the other methods, since a cell can be asked about after its row or column is
        // gone. A heading's row of -1 is below any item count, so headings stay valid in an empty
        // list.
        return m_pList != nullptr && m_pList->IsWindow() && m_nRow < m_pList->GetItemCount()
            && m_nColumn < m_pList->GetColumnCount();
    }
    // A cell has no QObject of its own, so Qt can't derive the window from it; window() therefore
    // goes through the list.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_pList->window()->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_pList); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override
    {
        return m_nRow < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (m_nRow < 0)
            return t == QAccessible::Name
                ? m_pList->GetHeaderCtrl()->model()->headerData(m_nColumn, Qt::Horizontal).toString()
                : QString();
        // A negative picture number means a text cell; zero and above is a picture, whose name
        // comes from the list.
        const int nPicture = m_pList->GetCellPicture(m_nRow, m_nColumn);
        switch (t) {
        case QAccessible::Name:
            if (nPicture >= 0) {
                // What the picture does, and to which row: the row's first line names it.
                const QString strRow = CellText(*m_pList, m_nRow, 0).section(QLatin1Char('\n'), 0, 0);
                const QString strName = m_pList->GetPictureName(nPicture);
                return strRow.isEmpty() ? strName : strName + QStringLiteral(": ") + strRow;
            }
            return RowCellText(*m_pList, m_nRow, m_nColumn);
        case QAccessible::Value:
            // The plain cell text without the note, unlike Name. A picture cell has no value.
            return nPicture >= 0 ? QString() : CellText(*m_pList, m_nRow, m_nColumn);
        case QAccessible::Description: {
            // A note spoken apart describes the row's text.
            if (m_nColumn == 0 && nPicture < 0 && m_pList->AreNotesSpokenApart())
                return folioquest::DisplayText(m_pList->GetItemNote(m_nRow)).trimmed();
            // Why a row is dimmed belongs to each of its cells.
            return folioquest::DisplayText(m_pList->GetItemDimReason(m_nRow));
        }
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override { }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QRect rcCell;
        if (m_nRow < 0) {
            const QHeaderView* pHeader = m_pList->GetHeaderCtrl();
            // sectionViewportPosition allows for horizontal scrolling, so the rectangle follows
            // the heading as the list is scrolled sideways.
            rcCell = QRect(pHeader->sectionViewportPosition(m_nColumn), 0, pHeader->sectionSize(m_nColumn),
                pHeader->height());
            return QRect(pHeader->mapToGlobal(rcCell.topLeft()), rcCell.size());
        }
        if (!m_pList->GetSubItemRect(m_nRow, m_nColumn, rcCell))
            return QRect();
        // The list gives cell rectangles relative to its contents rectangle, so that origin is
        // added before mapping to the screen. With contents at (1, 1), a cell at (0, 40) is mapped
        // from (1, 41). CListAccessible::childAt subtracts the same offset; the two must change
        // together.
        return QRect(
            m_pList->mapToGlobal(rcCell.topLeft() + m_pList->contentsRect().topLeft()), rcCell.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State st;
        if (!isValid() || !m_pList->isVisible()) {
            st.invisible = true;
            return st;
        }
        if (m_nRow < 0)
            return st;
        st.selectable = true;
        st.focusable = true;
        st.selected = isSelected();
        // Focus belongs to a row, and its column 0 cell stands for it. focusChild() and
        // NotifyAccessibleFocus() name the same cell, so the three must agree.
        st.focused = m_pList->hasFocus() && m_pList->GetCurrentRow() == m_nRow && m_nColumn == 0;
        const QRect rcCell = rect();
        const QRect rcView(m_pList->viewport()->mapToGlobal(QPoint(0, 0)), m_pList->viewport()->size());
        // An empty rectangle from rect() intersects nothing, so a cell without a position is also
        // reported as off screen.
        if (!rcCell.intersects(rcView))
            st.offscreen = true;
        return st;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The casts matter: the caller gets a void*, and with several base classes each interface
        // lies at its own address inside the object.
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override
    {
        // Selection is by whole row, so the cells of one row all give the same answer, and a
        // heading is never selected.
        const QItemSelectionModel* pSelection = m_pList->selectionModel();
        return m_nRow >= 0 && pSelection != nullptr && m_pList->model() != nullptr
            && pSelection->isRowSelected(m_nRow, QModelIndex());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        QAccessibleInterface* pTable = parent();
        // Headings are the table's first children, so the column number is also the child index of
        // its heading.
        QAccessibleInterface* pHeader = pTable ? pTable->child(m_nColumn) : nullptr;
        return m_nRow >= 0 && pHeader ? QList<QAccessibleInterface*> { pHeader }
                                      : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_nColumn; }
    int rowIndex() const override { return m_nRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface
    QStringList actionNames() const override
    {
        if (!isValid() || m_nRow < 0)
            return {};
        QStringList names;
        // Only picture cells can be pressed, while each cell of a row can take the focus.
        if (m_pList->GetCellPicture(m_nRow, m_nColumn) >= 0)
            names << pressAction();
        names << setFocusAction();
        return names;
    }
    void doAction(const QString& strAction) override
    {
        if (!isValid() || m_nRow < 0)
            return;
        if (strAction == setFocusAction()) {
            m_pList->setFocus(Qt::OtherFocusReason);
            // Focus goes to the row; the cell's column plays no part.
            m_pList->SetCurrentRow(m_nRow);
        } else if (strAction == pressAction()) {
            m_pList->PressCellPicture(m_nRow, m_nColumn);
        }
    }
    QStringList keyBindingsForAction(const QString& strAction) const override
    {
        // Only picture number 0 reports a key; the other pictures can still be pressed through
        // doAction.
        if (strAction == pressAction() && m_pList->GetCellPicture(m_nRow, m_nColumn) == 0)
            return { QStringLiteral("Return") };
        return {};
    }

private:
    // Not owned. The table deletes its cells in its own destructor.
    CListCtrlEx* m_pList;
    int m_nRow;
    int m_nColumn;
};

} // namespace

void InstallListAccessibility()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&ListFactory); });
}

void NotifyAccessibleFocus(CListCtrlEx& list)
{
    // Nothing is sent when no assistive technology is listening, or when the list lacks the focus,
    // as the event would then be untrue.
    if (!QAccessible::isActive() || !list.hasFocus())
        return;
    // Without a child set, the event speaks of the list itself. That is what remains when there is
    // no current row or the interface found is not a CListAccessible.
    QAccessibleEvent event(&list, QAccessible::Focus);
    const int nRow = list.GetCurrentRow();
    if (nRow >= 0) {
        auto* pTable = dynamic_cast<CListAccessible*>(QAccessible::queryAccessibleInterface(&list));
        if (pTable != nullptr)
            event.setChild(pTable->ChildIndex(nRow, 0));
    }
    QAccessible::updateAccessibility(&event);
}

CListAccessible::CListAccessible(CListCtrlEx* pList)
    : QAccessibleWidget(pList, QAccessible::Table)
{
}

CListAccessible::~CListAccessible()
{
    ClearCells();
}

CListCtrlEx* CListAccessible::List() const
{
    return static_cast<CListCtrlEx*>(widget());
}

QAccessible::Role CListAccessible::role() const
{
    return QAccessible::Table;
}

QAccessible::State CListAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    // Agrees with selectRow(), which moves the single current row and doesn't add to a selection.
    st.multiSelectable = false;
    return st;
}

int CListAccessible::ChildIndex(int nRow, int nColumn) const
{
    // As Qt's own tree views count: the headings first, then the rows.
    return (nRow + 1) * columnCount() + nColumn;
}

int CListAccessible::childCount() const
{
    // The extra row is the headings, so an empty list with 4 columns still has 4 children.
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* CListAccessible::child(int nIndex) const
{
    const int nColumns = columnCount();
    if (nIndex < 0 || nColumns == 0 || nIndex >= childCount())
        return nullptr;
    // The reverse of ChildIndex(). With 4 columns, child 2 is the heading of column 2 (2 / 4 - 1 =
    // -1), and child 13 is row 2, column 1 (13 / 4 - 1 = 2, 13 % 4 = 1). The check for zero
    // columns above keeps the division defined.
    return Cell(nIndex / nColumns - 1, nIndex % nColumns);
}

int CListAccessible::indexOfChild(const QAccessibleInterface* pChild) const
{
    if (pChild == nullptr)
        return -1;
    // tableCellInterface() is not a const method, hence the cast; the child is only read. An
    // interface that isn't a table cell gives -1.
    const QAccessibleTableCellInterface* pCell
        = const_cast<QAccessibleInterface*>(pChild)->tableCellInterface();
    if (pCell == nullptr)
        return -1;
    return ChildIndex(pCell->rowIndex(), pCell->columnIndex());
}

QAccessibleInterface* CListAccessible::childAt(int x, int y) const
{
    CListCtrlEx* pList = List();
    const QPoint ptClient = pList->mapFromGlobal(QPoint(x, y)) - pList->contentsRect().topLeft();
    // Only rows are hit here: a point that HitTest puts on no row gives null, and so does one on a
    // row but outside its cells.
    const int nRow = pList->HitTest(ptClient);
    if (nRow < 0)
        return nullptr;
    for (int nCol = 0; nCol < columnCount(); ++nCol) {
        QRect rcCell;
        if (pList->GetSubItemRect(nRow, nCol, rcCell) && rcCell.contains(ptClient))
            return Cell(nRow, nCol);
    }
    return nullptr;
}

QAccessibleInterface* CListAccessible::focusChild() const
{
    CListCtrlEx* pList = List();
    if (!pList->hasFocus())
        return nullptr;
    const int nRow = pList->GetCurrentRow();
    return nRow >= 0 ? Cell(nRow, 0) : nullptr;
}

void* CListAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* CListAccessible::Cell(int nRow, int nColumn) const
{
    // Row -1 is let through for headings. When the window is gone both counts are 0, so every
    // request ends here with null.
    if (nRow < -1 || nRow >= rowCount() || nColumn < 0 || nColumn >= columnCount())
        return nullptr;
    const qint64 nKey = CellKey(nRow, nColumn);
    const auto it = m_cells.constFind(nKey);
    // Handing out the same object for the same position keeps its accessible id steady between
    // calls, until ClearCells().
    if (it != m_cells.constEnd())
        return QAccessible::accessibleInterface(*it);
    QAccessibleInterface* pCell = new CListCellAccessible(List(), nRow, nColumn);
    // Registering passes ownership to Qt's accessibility cache; only the id is kept here, and
    // ClearCells() deletes through it.
    m_cells.insert(nKey, QAccessible::registerAccessibleInterface(pCell));
    return pCell;
}

void CListAccessible::ClearCells()
{
    // Pointers that Cell() gave out earlier are dead after this, so none may be held across a
    // model change.
    for (const QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

QAccessibleInterface* CListAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface* CListAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface* CListAccessible::cellAt(int nRow, int nColumn) const
{
    // Headings are not table cells in this numbering; they are reached through child() or
    // columnHeaderCells().
    return nRow >= 0 ? Cell(nRow, nColumn) : nullptr;
}

int CListAccessible::columnCount() const
{
    return List()->IsWindow() ? List()->GetColumnCount() : 0;
}

int CListAccessible::rowCount() const
{
    return List()->IsWindow() ? List()->GetItemCount() : 0;
}

int CListAccessible::selectedCellCount() const
{
    // Matches selectedCells(), which lists every column of each selected row: 2 rows of 4 columns
    // make 8.
    return selectedRowCount() * columnCount();
}

int CListAccessible::selectedColumnCount() const
{
    return 0;
}

int CListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QString CListAccessible::columnDescription(int nColumn) const
{
    return List()->GetHeaderCtrl()->model()->headerData(nColumn, Qt::Horizontal).toString();
}

QString CListAccessible::rowDescription(int) const
{
    return QString();
}

QList<QAccessibleInterface*> CListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    for (const int nRow : selectedRows())
        for (int nCol = 0; nCol < columnCount(); ++nCol)
            cells << Cell(nRow, nCol);
    return cells;
}

QList<int> CListAccessible::selectedColumns() const
{
    return {};
}

QList<int> CListAccessible::selectedRows() const
{
    QList<int> rows;
    const QItemSelectionModel* pSelection = List()->selectionModel();
    if (pSelection == nullptr)
        return rows;
    for (const QModelIndex& index : pSelection->selectedRows())
        rows << index.row();
    // The selection model promises no row order, so the rows are sorted to reach callers from top
    // to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CListAccessible::isColumnSelected(int) const
{
    return false;
}

bool CListAccessible::isRowSelected(int nRow) const
{
    const QItemSelectionModel* pSelection = List()->selectionModel();
    return pSelection != nullptr && pSelection->isRowSelected(nRow, QModelIndex());
}

bool CListAccessible::selectRow(int nRow)
{
    if (nRow < 0 || nRow >= rowCount())
        return false;
    // Goes through the list's current row and not the selection model, the same way as a cell's
    // focus action.
    List()->SetCurrentRow(nRow);
    return true;
}

bool CListAccessible::selectColumn(int)
{
    return false;
}

bool CListAccessible::unselectRow(int nRow)
{
    QItemSelectionModel* pSelection = List()->selectionModel();
    if (pSelection == nullptr || nRow < 0 || nRow >= rowCount())
        return false;
    // The Rows flag widens the index in column 0 to the whole row. The current row is not moved,
    // and true is returned even if the row wasn't selected.
    pSelection->select(
        List()->model()->index(nRow, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

bool CListAccessible::unselectColumn(int)
{
    return false;
}

void CListAccessible::modelChange(QAccessibleTableModelChangeEvent*)
{
    // Rows came, went or changed: the cells are made again as they are asked for.
    ClearCells();
}
