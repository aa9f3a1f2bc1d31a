// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "HeaderCtrlEx.h"
#include "ListNotify.h"
#include "widgetbase/Picture.h"

#include <QFont>
#include <QTreeView>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CListModel;

// The report list of every table of the program (search results, offers, saved list): rows of one height
// worked out from the window font, a lines-per-row count and the tallest cell picture, painted cell by cell
// (multi-line text, or the next picture of the set in an empty cell), and every left click passed to the
// notify window before the list handles it.
//
// The object lives as long as its owner; its window does not: Create makes it appear (with the plain header
// and the list's own font), HideAndClear hides it and drops its rows, columns, font and header binding.
// The settings and the picture set stay with the object.
class CListCtrlEx : public QTreeView
{
    Q_OBJECT

public:
    explicit CListCtrlEx(QWidget* pParent = nullptr);
    ~CListCtrlEx() override;

    // Shows the list as a child of pParent at rect (x, y, width, height) and measures its rows. False when
    // the window already exists.
    bool Create(QWidget* pParent, const QRect& rect, int nId);
    // Hides the list and clears its rows, columns, font and header binding, ready for the next Create.
    void HideAndClear();
    bool IsWindow() const { return m_bCreated; }
    int GetDlgCtrlID() const { return m_nId; }
    // Moves and sizes the window; the rows are measured again even when the size stays.
    void MoveWindow(const QRect& rect);

    // Inserts a left-aligned column before nCol with heading strHeading and width nWidth pixels; its index.
    int InsertColumn(int nCol, std::string_view strHeading, int nWidth);
    int GetColumnCount() const;
    // Inserts a row before nItem (rows past the end are appended) with strText in column 0; its index.
    int InsertItem(int nItem, std::string_view strText);
    // Inserts the one row of a document without results (the service's message) the same way. A message
    // row shows its text and has no picture and no action, whatever the text says.
    int InsertMessageRow(int nItem, std::string_view strText);
    bool IsMessageRow(int nItem) const;
    // Inserts one row per text in one step; the index of the first.
    int InsertItems(int nItem, const std::vector<std::string>& arrTexts);
    bool SetItemText(int nItem, int nSubItem, std::string_view strText);
    std::string GetItemText(int nItem, int nSubItem) const;
    // A further line under a row's column 0 text (the saved list's remembered price); "" for none. It
    // is drawn in the row's own height, moves with its row and goes with it.
    bool SetItemNote(int nItem, std::string_view strNote);
    std::string GetItemNote(int nItem) const;
    // A row drawn dimmer than the others (an offer that does not count), with the reason screen readers
    // give for it; "" draws it as usual again.
    bool SetItemDimmed(int nItem, std::string_view strReason);
    std::string GetItemDimReason(int nItem) const;
    bool DeleteItem(int nItem);
    int GetItemCount() const;
    // The row under point (client coordinates) wherever across the row it lies; -1 when no row is there.
    int HitTest(const QPoint& point) const;
    // The whole cell (nItem, nSubItem) in client coordinates. False for a cell that does not exist.
    bool GetSubItemRect(int nItem, int nSubItem, QRect& rect) const;
    QHeaderView* GetHeaderCtrl() const;
    // The model behind the view, with every row inserted so far announced to it (the view's own model()
    // may not have been told of the latest rows yet).
    QAbstractItemModel* FlushedModel() const;
    // The font message: pFont becomes the window font (null: no font) and the rows are measured again.
    void SetFont(const QFont* pFont, bool bRedraw = true);

    // Replaces the picture set with the "PNG" resources nIds, in order. A picture that fails to load keeps
    // its place (it measures 0 and draws nothing). The rows count the new set from their next measure.
    void SetPictures(const unsigned* pIds, int nCount);
    void SetPictures(std::initializer_list<unsigned> ids);
    void ClearPictures();
    int GetPictureCount() const { return int(m_arrPictures.size()); }
    // Hands the header's height and painting to m_header; pHeader must be this list's GetHeaderCtrl().
    void AttachHeader(QHeaderView* pHeader);

    // What each picture of the set does, as an assistive technology names it ("Compare prices"), in the
    // order of the set.
    void SetPictureNames(std::vector<QString> arrNames) { m_arrPictureNames = std::move(arrNames); }
    QString GetPictureName(int nPicture) const;
    // The picture a cell shows, by the painting rules (an empty cell takes the next picture of the set,
    // none in a message row): its index in the set, -1 for a cell of text or a blank one.
    int GetCellPicture(int nItem, int nSubItem) const;
    // Presses the picture of cell (nItem, nSubItem), the one way any press of a cell's picture takes: the
    // notify window hears of it (OnCellPicturePress) when the cell shows a picture, which a message row
    // never does. True when it was passed on.
    bool PressCellPicture(int nItem, int nSubItem);
    // The row with the keyboard focus (the current row), -1 for none.
    int GetCurrentRow() const;
    void SetCurrentRow(int nItem);
    // Scrolls the list until row nItem is in view.
    void ScrollRowIntoView(int nItem);

    // Works out the one row height (LOGFONT height of the window font, m_nRowLines, the tallest picture).
    int MeasureItem();
    int GetRowHeight() const;
    // Paints row nItem into rcItem (the row across all columns) by the list's rules.
    void DrawItem(QPainter& dc, int nItem, bool bSelected, const QRect& rcItem) const;

    // Brings the row of `index` into view vertically; the columns stay where the scroll bar has them, so a
    // click on a wide, partly visible cell never shifts the cells under the pointer.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Client coordinates are those inside the border, the header included; the rows sit below the header.
    QPoint ClientFromViewport(const QPoint& point) const;
    QPoint ViewportFromClient(const QPoint& point) const;

    // The settings the owner writes directly.
    // Text lines a row has room for; values below 1 count as 1 and are written back by MeasureItem.
    int m_nRowLines = 5;
    // Receives every left click; not owned.
    CListNotify* m_pNotifyWnd = nullptr;
    // A selected row is painted in the highlight colours only when set.
    bool m_bHighlightSelection = false;

protected:
    void drawRow(
        QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool event(QEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    // The second press of a double click is no click: nothing handles it.
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void rowsInserted(const QModelIndex& parent, int nStart, int nEnd) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    // The sideways scroll range reaches as far as the cells' content, not the columns' widths.
    void updateGeometries() override;

private:
    void ResetWindowFont();
    // How wide a note may be drawn under a row's text.
    int NoteWidth() const;
    // How far right (in the columns' coordinates) the farthest cell content reaches.
    int ContentRight() const;
    void DrawTextAndNote(
        QPainter& dc, std::string_view text, std::string_view note, const QRect& rcContent) const;

    // Declared first: the widgets made while the list is constructed send it events that look at it.
    CListModel* m_pModel = nullptr;
    // The header object; the view owns it as its header widget.
    CHeaderCtrlEx& m_header;
    std::vector<std::unique_ptr<CPicture>> m_arrPictures;
    std::vector<QString> m_arrPictureNames;
    // The font of every cell text (the window font only sizes the rows).
    QFont m_fontText;

    bool m_bCreated = false;
    // Counts windows made, so that a click handler that destroys and re-creates the list is noticed.
    unsigned m_nWindowGeneration = 0;
    bool m_bNoFont = false;
    int m_nId = 0;
};
