// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editions/EditionsBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Shows a heading over a list of rows and turns a left press or Enter on a row into editionAsked.
// The signal carries the row's index, counted from 0 in the order SetEditions was given, so its
// receiver must look it up in that same list. Mouse events arrive at the list's viewport and keys
// at the list itself, so eventFilter is installed on both.
constexpr int kEditionRowsShown = 3;
constexpr int kEditionsMargin = 4;

} // namespace

CEditionsBox::CEditionsBox(QWidget* pParent)
    : QFrame(pParent)
    , m_pHeading(new QLabel(this))
    , m_pList(new QListWidget(this))
{
    setFrameShape(QFrame::Box);
    // Needed for the white Window colour below to be painted behind the box.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(kEditionsMargin, kEditionsMargin, kEditionsMargin, kEditionsMargin);
    pLayout->setSpacing(2);
    QFont bold = font();
    bold.setBold(true);
    m_pHeading->setFont(bold);
    // Characters that look like markup are shown as they are.
    m_pHeading->setTextFormat(Qt::PlainText);
    pLayout->addWidget(m_pHeading);
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pList->setUniformItemSizes(true);
    // With no horizontal scroll bar, a row too long for the box ends in an ellipsis.
    m_pList->setTextElideMode(Qt::ElideRight);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setCursor(Qt::PointingHandCursor);
    pLayout->addWidget(m_pList);
    m_pList->installEventFilter(this);
    m_pList->viewport()->installEventFilter(this);
}

void CEditionsBox::SetEditions(const QString& strHeading, const std::vector<QString>& arrRows)
{
    m_pHeading->setText(strHeading);
    m_pList->setAccessibleName(strHeading);
    m_pList->clear();
    for (const QString& strRow : arrRows)
        m_pList->addItem(strRow);
}

int CEditionsBox::RowCount() const
{
    return m_pList->count();
}

QString CEditionsBox::RowText(int nRow) const
{
    const QListWidgetItem* pItem = m_pList->item(nRow);
    return pItem ? pItem->text() : QString();
}

QRect CEditionsBox::RowRect(int nRow) const
{
    const QListWidgetItem* pItem = m_pList->item(nRow);
    if (!pItem)
        return {};
    const QRect rcItem = m_pList->visualItemRect(pItem);
    // The item's rectangle is relative to the viewport, so its corner is moved into the box's
    // coordinates.
    return QRect(m_pList->viewport()->mapTo(this, rcItem.topLeft()), rcItem.size());
}

QString CEditionsBox::Heading() const
{
    return m_pHeading->text();
}

int CEditionsBox::HeightFor(int nRows) const
{
    const int nRowHeight = m_pList->fontMetrics().height() + 4;
    // With both fonts 16 pixels high a row takes 20, and 5 rows count as 3: 8 + 2 + 16 + 60 + 4 =
    // 90.
    return 2 * kEditionsMargin + 2 + m_pHeading->fontMetrics().height()
        + std::min(nRows, kEditionRowsShown) * nRowHeight + 4;
}

bool CEditionsBox::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pList->viewport() && pEvent->type() == QEvent::MouseButtonPress) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        if (pMouse->button() != Qt::LeftButton)
            return false;
        if (const QListWidgetItem* pItem = m_pList->itemAt(pMouse->position().toPoint())) {
            const int nRow = m_pList->row(pItem);
            // The list never sees this press, so the current row is set here. The signal comes
            // last: pItem is not used after it, and a receiver may refill the list.
            m_pList->setCurrentRow(nRow);
            emit editionAsked(nRow);
        }
        // A press below the last row is swallowed too.
        return true;
    }
    // The second press of a double click is no click.
    if (pWatched == m_pList->viewport() && pEvent->type() == QEvent::MouseButtonDblClick)
        return true;
    if (pWatched == m_pList && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // currentRow is -1 when no row is current; Enter then goes on to the list.
        if ((pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter) && m_pList->currentRow() >= 0) {
            emit editionAsked(m_pList->currentRow());
            return true;
        }
    }
    // Everything else, such as arrow keys and the wheel, reaches the list as usual.
    return false;
}
