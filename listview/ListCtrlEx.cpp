// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListCtrlEx.h"

#include "ListAccessible.h"
#include "ListModel.h"
#include "TextContrast.h"
#include "widgetbase/FocusCues.h"
#include "widgetbase/LogFont.h"
#include "widgetbase/NarrowText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {

// The text and the picture of a cell start this far right of the cell's left edge.
constexpr int kCellInset = 15;
// Spacing added to the font height for each text line of a row.
constexpr int kLineSpacing = 4;
// The list's own window font until it is sent another: the 9-point message font.
constexpr int kDefaultFontPoints = 9;
// Rows taller than this are cut to it: a row-lines count of any size must not overflow the height.
constexpr long long kMaxRowHeight = 0x7FFF;

} // namespace

CListCtrlEx::CListCtrlEx(QWidget* pParent)
    : QTreeView(pParent)
    , m_header(*new CHeaderCtrlEx(this))
    , m_fontText(folioquest::FontFromLogFont(18, folioquest::FwNormal, QStringLiteral("MS San Serif")))
{
    m_pModel = new CListModel(this);
    setHeader(&m_header);
    m_header.setStretchLastSection(false);
    m_header.setSectionsMovable(false);
    m_header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setModel(m_pModel);

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);

    ResetWindowFont();
    InstallListAccessibility();
    setVisible(false);
}

CListCtrlEx::~CListCtrlEx()
{
    ClearPictures();
}

bool CListCtrlEx::Create(QWidget* pParent, const QRect& rect, int nId)
{
    if (m_bCreated)
        return false;
    if (parentWidget() != pParent)
        setParent(pParent);
    m_nId = nId;
    m_bCreated = true;
    ++m_nWindowGeneration;
    setGeometry(rect);
    MeasureItem();
    show();
    return true;
}

void CListCtrlEx::HideAndClear()
{
    if (!m_bCreated)
        return;
    m_bCreated = false;
    hide();
    m_pModel->Clear();
    m_header.Unbind();
    ResetWindowFont();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateGeometries();
}

void CListCtrlEx::MoveWindow(const QRect& rect)
{
    setGeometry(rect);
    MeasureItem();
}

int CListCtrlEx::InsertColumn(int nCol, std::string_view strHeading, int nWidth)
{
    const int nIndex = m_pModel->InsertColumn(nCol, strHeading);
    if (nIndex >= 0)
        m_header.resizeSection(nIndex, std::max(0, nWidth));
    return nIndex;
}

int CListCtrlEx::GetColumnCount() const
{
    return m_pModel->columnCount();
}

int CListCtrlEx::InsertItem(int nItem, std::string_view strText)
{
    return m_pModel->InsertRow(nItem, strText);
}

int CListCtrlEx::InsertMessageRow(int nItem, std::string_view strText)
{
    return m_pModel->InsertMessageRow(nItem, strText);
}

bool CListCtrlEx::IsMessageRow(int nItem) const
{
    return m_pModel->IsMessageRow(nItem);
}

int CListCtrlEx::InsertItems(int nItem, const std::vector<std::string>& arrTexts)
{
    return m_pModel->InsertRows(nItem, arrTexts);
}

bool CListCtrlEx::SetItemText(int nItem, int nSubItem, std::string_view strText)
{
    return m_pModel->SetText(nItem, nSubItem, strText);
}

std::string CListCtrlEx::GetItemText(int nItem, int nSubItem) const
{
    return std::string(m_pModel->Text(nItem, nSubItem));
}

bool CListCtrlEx::SetItemNote(int nItem, std::string_view strNote)
{
    return m_pModel->SetNote(nItem, strNote);
}

std::string CListCtrlEx::GetItemNote(int nItem) const
{
    return std::string(m_pModel->Note(nItem));
}

bool CListCtrlEx::SetItemDimmed(int nItem, std::string_view strReason)
{
    return m_pModel->SetDimmed(nItem, strReason);
}

std::string CListCtrlEx::GetItemDimReason(int nItem) const
{
    return std::string(m_pModel->DimReason(nItem));
}

bool CListCtrlEx::DeleteItem(int nItem)
{
    return m_pModel->RemoveRow(nItem);
}

int CListCtrlEx::GetItemCount() const
{
    return m_pModel->RowCount();
}

QAbstractItemModel* CListCtrlEx::FlushedModel() const
{
    m_pModel->Flush();
    return m_pModel;
}

QPoint CListCtrlEx::ClientFromViewport(const QPoint& point) const
{
    return point + viewport()->geometry().topLeft() - contentsRect().topLeft();
}

QPoint CListCtrlEx::ViewportFromClient(const QPoint& point) const
{
    return point - viewport()->geometry().topLeft() + contentsRect().topLeft();
}

int CListCtrlEx::HitTest(const QPoint& point) const
{
    const QPoint ptView = ViewportFromClient(point);
    if (ptView.y() < 0)
        return -1;
    m_pModel->Flush();
    // Any x across the row hits it: ask at the left edge of the first column that has a width.
    for (int nCol = 0; nCol < m_pModel->columnCount(); ++nCol) {
        if (m_header.sectionSize(nCol) > 0) {
            const QModelIndex index = indexAt(QPoint(m_header.sectionViewportPosition(nCol), ptView.y()));
            return index.isValid() ? index.row() : -1;
        }
    }
    return -1;
}

bool CListCtrlEx::GetSubItemRect(int nItem, int nSubItem, QRect& rect) const
{
    if (nItem < 0 || nItem >= m_pModel->RowCount() || nSubItem < 0 || nSubItem >= m_pModel->columnCount())
        return false;
    m_pModel->Flush();
    const QRect rcRow = visualRect(m_pModel->index(nItem, 0));
    if (rcRow.isNull())
        return false;
    const QRect rcCell(m_header.sectionViewportPosition(nSubItem), rcRow.top(),
        m_header.sectionSize(nSubItem), rcRow.height());
    rect = rcCell.translated(ClientFromViewport(QPoint(0, 0)));
    return true;
}

QHeaderView* CListCtrlEx::GetHeaderCtrl() const
{
    return &m_header;
}

void CListCtrlEx::SetFont(const QFont* pFont, bool bRedraw)
{
    m_bNoFont = pFont == nullptr;
    if (pFont)
        setFont(*pFont);
    // The font message always measures the rows again, even when the font is the one the list had.
    MeasureItem();
    updateGeometries();
    if (bRedraw) {
        viewport()->update();
        m_header.viewport()->update();
    }
}

void CListCtrlEx::ResetWindowFont()
{
    QFont font = QApplication::font();
    font.setPointSize(kDefaultFontPoints);
    m_bNoFont = false;
    setFont(font);
}

void CListCtrlEx::SetPictures(const unsigned* pIds, int nCount)
{
    ClearPictures();
    for (int i = 0; pIds != nullptr && i < nCount; ++i) {
        auto pPicture = std::make_unique<CPicture>();
        pPicture->LoadFromResource(pIds[i], "PNG");
        m_arrPictures.push_back(std::move(pPicture));
    }
    viewport()->update();
}

void CListCtrlEx::SetPictures(std::initializer_list<unsigned> ids)
{
    SetPictures(ids.begin(), int(ids.size()));
}

void CListCtrlEx::ClearPictures()
{
    m_arrPictures.clear();
    m_arrPictures.shrink_to_fit();
    viewport()->update();
}

void CListCtrlEx::AttachHeader(QHeaderView* pHeader)
{
    if (pHeader != &m_header)
        return;
    m_header.Bind();
    updateGeometries();
}

int CListCtrlEx::MeasureItem()
{
    const int nLogHeight = m_bNoFont ? 0 : folioquest::LogFontHeight(font(), logicalDpiY());
    if (m_nRowLines < 1)
        m_nRowLines = 1;
    const long long nLineHeight
        = nLogHeight < 0 ? kLineSpacing - static_cast<long long>(nLogHeight) : nLogHeight + kLineSpacing;
    long long nHeight = nLineHeight * m_nRowLines;
    for (const std::unique_ptr<CPicture>& pPicture : m_arrPictures)
        nHeight = std::max<long long>(nHeight, pPicture->GetHeight());
    const int nRowHeight = int(std::min(nHeight, kMaxRowHeight));
    if (nRowHeight != m_pModel->RowHeight()) {
        m_pModel->SetRowHeight(nRowHeight);
        doItemsLayout();
    }
    return nRowHeight;
}

int CListCtrlEx::GetRowHeight() const
{
    return m_pModel->RowHeight();
}

void CListCtrlEx::drawRow(
    QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_pModel->columnCount() == 0)
        return;
    const QRect rcItem(
        m_header.sectionViewportPosition(0), option.rect.top(), m_header.length(), option.rect.height());
    const bool bSelected
        = selectionModel() != nullptr && selectionModel()->isSelected(m_pModel->index(index.row(), 0));
    DrawItem(*pPainter, index.row(), bSelected, rcItem);
    if (index.row() == GetCurrentRow() && folioquest::ShowsFocusCue(*this))
        folioquest::DrawFocusFrame(*pPainter, rcItem.intersected(viewport()->rect()).adjusted(-1, -1, 1, 1));
}

QString CListCtrlEx::GetPictureName(int nPicture) const
{
    return nPicture >= 0 && std::size_t(nPicture) < m_arrPictureNames.size()
        ? m_arrPictureNames[std::size_t(nPicture)]
        : QString();
}

int CListCtrlEx::GetCellPicture(int nItem, int nSubItem) const
{
    if (nItem < 0 || nItem >= m_pModel->RowCount() || nSubItem < 0 || nSubItem >= m_pModel->columnCount()
        || m_pModel->IsMessageRow(nItem))
        return -1;
    int nNextPicture = 0;
    for (int nCol = 0; nCol <= nSubItem; ++nCol) {
        if (!m_pModel->Text(nItem, nCol).empty()) {
            if (nCol == nSubItem)
                return -1;
        } else if (nNextPicture < int(m_arrPictures.size())) {
            if (nCol == nSubItem)
                return nNextPicture;
            ++nNextPicture;
        }
    }
    return -1;
}

bool CListCtrlEx::PressCellPicture(int nItem, int nSubItem)
{
    if (m_pNotifyWnd == nullptr || GetCellPicture(nItem, nSubItem) < 0)
        return false;
    m_pNotifyWnd->OnCellPicturePress(nItem, nSubItem);
    return true;
}

int CListCtrlEx::GetCurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CListCtrlEx::SetCurrentRow(int nItem)
{
    m_pModel->Flush();
    if (nItem < 0 || nItem >= m_pModel->RowCount())
        return;
    // The row becomes current without being selected: a selected row may look different.
    selectionModel()->setCurrentIndex(m_pModel->index(nItem, 0), QItemSelectionModel::NoUpdate);
}

void CListCtrlEx::ScrollRowIntoView(int nItem)
{
    m_pModel->Flush();
    if (nItem >= 0 && nItem < m_pModel->RowCount())
        scrollTo(m_pModel->index(nItem, 0));
}

void CListCtrlEx::rowsInserted(const QModelIndex& parent, int nStart, int nEnd)
{
    QTreeView::rowsInserted(parent, nStart, nEnd);
    // Rows that arrive while the list has the focus: the keyboard starts on the first.
    if (hasFocus() && GetCurrentRow() < 0)
        SetCurrentRow(0);
}

void CListCtrlEx::keyPressEvent(QKeyEvent* pEvent)
{
    m_pModel->Flush();
    const int nKey = pEvent->key();
    const bool bPlain = (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (nKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
        // The window decides what the key does to the row; Enter never goes on to the window's default.
        pEvent->accept();
        if (bPlain && !pEvent->isAutoRepeat() && m_pNotifyWnd != nullptr)
            m_pNotifyWnd->OnListKeyDown(nKey, GetCurrentRow());
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Rows that arrived after the list got the focus: the first key makes the first row current.
        if (GetCurrentRow() < 0 && m_pModel->RowCount() > 0) {
            pEvent->accept();
            SetCurrentRow(0);
            return;
        }
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(pEvent);
}

void CListCtrlEx::focusInEvent(QFocusEvent* pEvent)
{
    QTreeView::focusInEvent(pEvent);
    m_pModel->Flush();
    // A list reached from the keyboard starts on its first row; a click chooses its own.
    if (pEvent->reason() != Qt::MouseFocusReason && GetCurrentRow() < 0 && m_pModel->RowCount() > 0)
        SetCurrentRow(0);
    // The focus belongs to the current row: said once the focus change of the list itself has gone out,
    // which would otherwise leave screen readers on the table.
    QMetaObject::invokeMethod(
        this, [this] { NotifyAccessibleFocus(*this); }, Qt::QueuedConnection);
    if (folioquest::FocusCuesShown(*this))
        viewport()->update();
}

void CListCtrlEx::focusOutEvent(QFocusEvent* pEvent)
{
    QTreeView::focusOutEvent(pEvent);
    if (folioquest::FocusCuesShown(*this))
        viewport()->update();
}

void CListCtrlEx::DrawItem(QPainter& dc, int nItem, bool bSelected, const QRect& rcItem) const
{
    const int nColumns = m_pModel->columnCount();
    if (nColumns == 0)
        return;
    const QPalette& pal = palette();
    QColor crBack;
    QColor crText;
    if (bSelected && m_bHighlightSelection) {
        crBack = pal.color(QPalette::Active, QPalette::Highlight);
        crText = pal.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        crBack = pal.color(QPalette::Active, nItem % 2 == 0 ? QPalette::Base : QPalette::Midlight);
        crText = pal.color(QPalette::Active, QPalette::Text);
    }
    const bool bDimmed = !m_pModel->DimReason(nItem).empty();
    QFont font = m_fontText;
    // A dimmed row stays readable on its background and is told apart by its slant as well.
    if (bDimmed && !(bSelected && m_bHighlightSelection)) {
        crText = folioquest::ReadableDimColour(pal.color(QPalette::Disabled, QPalette::Text), crText, crBack);
        font.setItalic(true);
    }
    const QFont oldFont = dc.font();
    const QPen oldPen = dc.pen();
    const qreal oldOpacity = dc.opacity();
    dc.setFont(font);
    dc.setPen(crText);

    // A message row shows its text only.
    const bool bPictures = !m_pModel->IsMessageRow(nItem);
    std::size_t nNextPicture = 0;
    int nLeft = rcItem.left();
    for (int nCol = 0; nCol < nColumns; ++nCol) {
        if (nCol > 0)
            nLeft += m_header.sectionSize(nCol - 1);
        // Each cell reaches to the row's end; a later cell paints over whatever an earlier one left there.
        const QRect rcCell(QPoint(nLeft, rcItem.top()), rcItem.bottomRight());
        dc.fillRect(rcCell, crBack);
        const std::string_view text
            = folioquest::FirstBytes(m_pModel->Text(nItem, nCol), CListModel::kMaxTextBytes);
        const QRect rcContent = rcCell.adjusted(kCellInset, 0, 0, 0);
        if (!text.empty()) {
            // Book data is drawn as it is: an "&" in a title is a character, not a mnemonic prefix.
            if (nCol == 0 && !m_pModel->Note(nItem).empty())
                DrawTextAndNote(dc, text, m_pModel->Note(nItem), rcContent);
            else
                dc.drawText(rcContent, Qt::AlignLeft | Qt::AlignTop, folioquest::DisplayText(text));
        } else if (bPictures && nNextPicture < m_arrPictures.size()) {
            const CPicture& picture = *m_arrPictures[nNextPicture++];
            // A dimmed row's picture still works, but shows through its background.
            if (bDimmed)
                dc.setOpacity(0.45);
            picture.Draw(
                dc, QRect(rcContent.left(), rcItem.top(), int(picture.GetWidth()), int(picture.GetHeight())));
            dc.setOpacity(oldOpacity);
        }
    }
    dc.setPen(oldPen);
    dc.setFont(oldFont);
}

void CListCtrlEx::DrawTextAndNote(
    QPainter& dc, std::string_view text, std::string_view note, const QRect& rcContent) const
{
    // The text's lines, then the note on the line after the last one. Together they share the row's
    // height as its line count divides it, closer than the font's own spacing where that would not fit.
    std::vector<std::string_view> arrLines;
    while (!text.empty()) {
        const std::size_t nEnd = text.find('\n');
        arrLines.push_back(text.substr(0, nEnd));
        text = nEnd == std::string_view::npos ? std::string_view() : text.substr(nEnd + 1);
    }
    const QFontMetrics metrics(m_fontText);
    const int nLines = int(arrLines.size()) + 1;
    const int nPitch
        = std::max(1, std::min(metrics.lineSpacing(), rcContent.height() / std::max(nLines, m_nRowLines)));
    // The note is cut to its column so that the next cell stays clear; in the middle, so that its start
    // (the price) and its end (the date, the drop) stay whole.
    const int nNoteWidth = NoteWidth();
    int nTop = rcContent.top();
    for (const std::string_view line : arrLines) {
        dc.drawText(QRect(rcContent.left(), nTop, rcContent.width(), metrics.height()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, folioquest::DisplayText(line));
        nTop += nPitch;
    }
    dc.drawText(QRect(rcContent.left(), nTop, nNoteWidth, metrics.height()),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        metrics.elidedText(folioquest::DisplayText(note), Qt::ElideMiddle, nNoteWidth, Qt::TextSingleLine));
}

bool CListCtrlEx::event(QEvent* pEvent)
{
    // Whatever the view does next (paint, keys, scrolling, layout) it does with every row.
    if (m_pModel)
        m_pModel->Flush();
    return QTreeView::event(pEvent);
}

bool CListCtrlEx::viewportEvent(QEvent* pEvent)
{
    if (m_pModel)
        m_pModel->Flush();
    if (pEvent->type() == QEvent::ToolTip && m_pModel) {
        // A note cut to fit its column is shown whole over its row's first cell.
        auto* pHelp = static_cast<QHelpEvent*>(pEvent);
        const QModelIndex index = indexAt(pHelp->pos());
        const QString strNote = index.isValid() && index.column() == 0
            ? folioquest::DisplayText(m_pModel->Note(index.row()))
            : QString();
        if (!strNote.isEmpty() && QFontMetrics(m_fontText).horizontalAdvance(strNote) > NoteWidth()) {
            QToolTip::showText(pHelp->globalPos(), strNote, viewport());
            return true;
        }
        QToolTip::hideText();
        pEvent->ignore();
        return true;
    }
    return QTreeView::viewportEvent(pEvent);
}

int CListCtrlEx::NoteWidth() const
{
    return std::max(0, m_header.sectionSize(0) - kCellInset);
}

void CListCtrlEx::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && m_pNotifyWnd != nullptr) {
        const unsigned nGeneration = m_nWindowGeneration;
        const unsigned nFlags = folioquest::MouseKeyFlags(*pEvent) | folioquest::ListForwardedFlag;
        m_pNotifyWnd->OnLButtonDown(nFlags, ClientFromViewport(pEvent->position().toPoint()));
        // The notify window may have destroyed this window (opening a book changes the view): then the
        // click is over.
        if (!m_bCreated || nGeneration != m_nWindowGeneration) {
            pEvent->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(pEvent);
}

void CListCtrlEx::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    pEvent->accept();
}

void CListCtrlEx::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* pHorizontal = horizontalScrollBar();
    const int nColumnsAt = pHorizontal->value();
    QTreeView::scrollTo(index, hint);
    pHorizontal->setValue(nColumnsAt);
}

void CListCtrlEx::updateGeometries()
{
    QTreeView::updateGeometries();
    if (m_pModel == nullptr)
        return;
    // Columns reach past the view to paint each row to its end: the view scrolls sideways only as far as
    // some cell's content lies beyond it.
    QScrollBar* pHorizontal = horizontalScrollBar();
    const int nBeyond = std::max(0, ContentRight() - viewport()->width());
    if (nBeyond < pHorizontal->maximum())
        pHorizontal->setRange(0, nBeyond);
}

int CListCtrlEx::ContentRight() const
{
    const int nColumns = m_pModel->columnCount();
    const QFontMetrics metrics(m_fontText);
    int nRight = 0;
    for (int nItem = 0; nItem < m_pModel->RowCount(); ++nItem) {
        for (int nCol = 0; nCol < nColumns; ++nCol) {
            int nWidth = 0;
            if (const int nPicture = GetCellPicture(nItem, nCol); nPicture >= 0)
                nWidth = int(m_arrPictures[std::size_t(nPicture)]->GetWidth());
            else
                for (const QString& strLine : folioquest::DisplayText(
                         folioquest::FirstBytes(m_pModel->Text(nItem, nCol), CListModel::kMaxTextBytes))
                                                  .split(QLatin1Char('\n')))
                    nWidth = std::max(nWidth, metrics.horizontalAdvance(strLine));
            if (nWidth == 0)
                continue;
            // A later cell paints over what an earlier one leaves past its own edge.
            int nCellRight = m_header.sectionPosition(nCol) + kCellInset + nWidth;
            if (nCol + 1 < nColumns)
                nCellRight
                    = std::min(nCellRight, m_header.sectionPosition(nCol) + m_header.sectionSize(nCol));
            nRight = std::max(nRight, nCellRight);
        }
    }
    return nRight;
}

void CListCtrlEx::changeEvent(QEvent* pEvent)
{
    QTreeView::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange && m_pModel) {
        MeasureItem();
        updateGeometries();
    }
}

void CListCtrlEx::resizeEvent(QResizeEvent* pEvent)
{
    QTreeView::resizeEvent(pEvent);
    if (m_pModel)
        MeasureItem();
}
