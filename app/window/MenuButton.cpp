// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/MenuButton.h"

#include "app/window/Pictures.h"
#include "app/window/WindowMenu.h"

#include <QEvent>
#include <QMouseEvent>
#include <QShortcut>

// Takes the margin once, from rect and the window's width now, so rect must fit that width.
// QRect::right() is the last pixel inside, hence the 1: in a window 800 wide, a button 40 wide at
// 740 ends at 779 and keeps a margin of 20.
CMenuButton::CMenuButton(QWidget& window, const QRect& rect, CWindowMenu& menu)
    : CPictureControl(&window)
    , m_window(window)
    , m_menu(menu)
    , m_nRightMargin(window.width() - rect.right() - 1)
{
    Create(0, rect, &window);
    LoadFromResource(folioquest::kMenuButton, "PNG");
    SetAccessibleControl(QAccessible::Button, QStringLiteral("Menu"));
    setAccessibleDescription(QStringLiteral("The window's commands (F10)"));
    setToolTip(QStringLiteral("Menu (F10)"));
    // Pressed from the keyboard or by a screen reader: the menu starts on its first item.
    connect(this, &CPictureControl::pressed, this, [this] { OpenMenu(true); });
    auto* pF10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    pF10->setContext(Qt::WindowShortcut);
    connect(pF10, &QShortcut::activated, this, [this] { OpenMenu(true); });
    window.installEventFilter(this);
}

void CMenuButton::OpenMenu(bool bFromKeyboard)
{
    // The F10 shortcut belongs to the window and still fires while the button is hidden.
    if (isVisible())
        m_menu.ShowUnder(*this, bFromKeyboard);
}

void CMenuButton::mousePressEvent(QMouseEvent* pEvent)
{
    // Other buttons get the base class's handling. A left press opens the menu at once and is not
    // passed on.
    if (pEvent->button() != Qt::LeftButton) {
        CPictureControl::mousePressEvent(pEvent);
        return;
    }
    pEvent->accept();
    OpenMenu(false);
}

bool CMenuButton::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // With a margin of 20 and a width of 40, a window resized to 1000 puts the button at 940. The
    // event still goes on to the base class.
    if (pWatched == &m_window && pEvent->type() == QEvent::Resize)
        move(m_window.width() - m_nRightMargin - width(), y());
    return CPictureControl::eventFilter(pWatched, pEvent);
}
