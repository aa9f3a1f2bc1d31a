// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/ListCommandStrip.h"

#include "app/term/TermTotalLine.h"
#include "app/window/WindowMenu.h"
#include "listview/ListCtrlEx.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// Builds one button for each My List command and keeps button, need for a saved book and command
// at the same index of three vectors, which the other methods rely on. The strip starts hidden and
// is placed by Follow once the total line shows.
CListCommandStrip::CListCommandStrip(
    QWidget& window, CWindowMenu& menu, CListCtrlEx& list, CTermTotalLine& totalLine)
    : QWidget(&window)
    , m_menu(menu)
    , m_list(list)
    , m_totalLine(totalLine)
{
    setObjectName(QStringLiteral("myListCommands"));
    setAccessibleName(QStringLiteral("My List commands"));
    // The total line's white, so that the two read as one bar under the list.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 2, 0);
    pLayout->setSpacing(2);
    // Tab goes from the list through the buttons in their order and on to More.
    QWidget* pBefore = &list;
    for (const CWindowMenu::Command& command : CWindowMenu::MyListCommands()) {
        auto* pButton = new QToolButton(this);
        const QString strText = ButtonText(command.strText);
        pButton->setText(strText);
        // The closing ellipsis is left out of the name that is read aloud.
        pButton->setAccessibleName(strText.chopped(strText.endsWith(QChar(0x2026)) ? 1 : 0));
        pButton->setAutoRaise(true);
        pButton->setFocusPolicy(Qt::TabFocus);
        // The height is ignored so that the buttons fit the total line's height, whatever they
        // would ask for themselves.
        pButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        connect(pButton, &QToolButton::clicked, this, [this, command] { m_menu.Run(command); });
        pLayout->addWidget(pButton);
        QWidget::setTabOrder(pBefore, pButton);
        pBefore = pButton;
        m_arrButtons.push_back(pButton);
        m_arrNeedsBook.push_back(command.bSavedBook);
        m_arrCommands.push_back(command);
    }
    m_pMore = new QToolButton(this);
    m_pMore->setText(QStringLiteral("More\u2026"));
    m_pMore->setAccessibleName(QStringLiteral("More My List commands"));
    m_pMore->setAutoRaise(true);
    m_pMore->setFocusPolicy(Qt::TabFocus);
    m_pMore->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    connect(m_pMore, &QToolButton::clicked, this, &CListCommandStrip::ShowMore);
    pLayout->addWidget(m_pMore);
    QWidget::setTabOrder(pBefore, m_pMore);
    // A longer total leaves less room for buttons, so they are counted again; a hidden strip waits
    // for the line's Show event.
    connect(&totalLine, &CTermTotalLine::totalChanged, this, [this] {
        if (isVisible())
            Follow();
    });
    // This follows the selection model the list has now; if the list got another one, it would
    // have to be connected again.
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateEnabled(); });
    totalLine.installEventFilter(this);
    hide();
}

QString CListCommandStrip::ButtonText(const QString& strMenuText)
{
    // For example "&Save && Print\tCtrl+S" loses its key text at the tab, then its single "&", and
    // becomes "Save && Print". The pair stays doubled because a button reads "&" as a mnemonic
    // too, and shows "Save & Print".
    QString strText = strMenuText.section(QLatin1Char('\t'), 0, 0);
    // "&&" is an ampersand; a single one marks the mnemonic.
    strText.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    strText.remove(QLatin1Char('&'));
    strText.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
    return strText;
}

bool CListCommandStrip::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == &m_totalLine) {
        switch (pEvent->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            Follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CListCommandStrip::Follow()
{
    if (!m_totalLine.isVisible()) {
        hide();
        return;
    }
    // The geometry is in the coordinates of the line's parent, so the strip has to have the same
    // parent to land on the line.
    const QRect rcLine = m_totalLine.geometry();
    // As many buttons as leave the total its whole text, the rest under More.
    const int nRoom = rcLine.width() - m_totalLine.TextWidth() - 8;
    // Starts with all buttons, when More is not needed, and drops them from the end. With a line
    // of 800 and a text of 300 the room is 492: widths of 560, 510 and 440 would end the loop with
    // two buttons under More. The width is measured anew each time, since More itself takes room
    // from the first drop on.
    std::size_t nShown = m_arrButtons.size();
    int nWidth = ShowFirst(nShown);
    while (nWidth > nRoom && nShown > 0)
        nWidth = ShowFirst(--nShown);
    // Even More alone can be wider than a very narrow line; the strip then stops at the line's
    // left edge.
    nWidth = std::min(nWidth, rcLine.width());
    // QRect's right() is the last pixel inside: a line at 10 with width 800 has right() 809, so a
    // strip of 200 starts at 610 and ends with the line.
    setGeometry(rcLine.right() + 1 - nWidth, rcLine.top(), nWidth, rcLine.height());
    // The total is not drawn under the strip.
    m_totalLine.setContentsMargins(0, 0, nWidth, 0);
    UpdateEnabled();
    show();
    // The strip lies over part of the line, so it has to be above it in the stacking order.
    raise();
}

void CListCommandStrip::UpdateEnabled()
{
    const bool bSavedBook = m_menu.CurrentRow().bSavedBook;
    // Commands that need no saved book stay enabled on any row.
    for (std::size_t n = 0; n < m_arrButtons.size(); ++n)
        m_arrButtons[n]->setEnabled(!m_arrNeedsBook[n] || bSavedBook);
}

int CListCommandStrip::ShowFirst(std::size_t nShown)
{
    for (std::size_t n = 0; n < m_arrButtons.size(); ++n)
        m_arrButtons[n]->setVisible(n < nShown);
    m_pMore->setVisible(nShown < m_arrButtons.size());
    // Laid out at once, so that the width returned belongs to the buttons just shown and not to
    // the set before.
    layout()->activate();
    return layout()->sizeHint().width();
}

void CListCommandStrip::ShowMore()
{
    QMenu menu(this);
    const bool bSavedBook = m_menu.CurrentRow().bSavedBook;
    for (std::size_t n = 0; n < m_arrButtons.size(); ++n) {
        // Buttons still on the strip are left out, so the menu holds just what Follow had no room
        // for.
        if (m_arrButtons[n]->isVisible())
            continue;
        const CWindowMenu::Command command = m_arrCommands[n];
        QAction* pAction = menu.addAction(command.strText, this, [this, command] { m_menu.Run(command); });
        pAction->setEnabled(!m_arrNeedsBook[n] || bSavedBook);
    }
    // Opened by a key, the menu starts on its first item, so Enter takes it.
    if (!m_pMore->underMouse())
        menu.setActiveAction(menu.actions().value(0));
    // The menu's bottom right corner meets the button's top right one, so it opens upwards: with
    // that corner at (900, 700), a menu of 180 by 120 opens at (720, 580).
    menu.exec(m_pMore->mapToGlobal(QPoint(m_pMore->width(), 0))
        - QPoint(menu.sizeHint().width(), menu.sizeHint().height()));
}
