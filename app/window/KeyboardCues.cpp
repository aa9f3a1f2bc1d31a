// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/KeyboardCues.h"

#include "widgetbase/FocusCues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

CKeyboardCues::CKeyboardCues(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
    // The shortcut belongs to the window and works wherever the focus is in it; the connection has
    // this object as its context, so it breaks when this object goes.
    const auto shortcut = [this](const QKeySequence& keys, auto fnAction) {
        auto* pShortcut = new QShortcut(keys, &m_window);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, fnAction);
    };
    const int arrTabKeys[] = { Qt::Key_1, Qt::Key_2, Qt::Key_3 };
    for (int nTab = 0; nTab < 3; ++nTab)
        shortcut(QKeySequence(Qt::CTRL | arrTabKeys[nTab]), [this, nTab] { emit tabAsked(nTab); });
    // Back, as in a browser.
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), &CKeyboardCues::backAsked);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &CKeyboardCues::menuAsked);
    shortcut(QKeySequence(Qt::Key_Menu), &CKeyboardCues::menuAsked);
    // Keys and clicks go to the control they are meant for, so the whole application is watched
    // and eventFilter picks out what concerns this window.
    qApp->installEventFilter(this);
}

CKeyboardCues::~CKeyboardCues()
{
    qApp->removeEventFilter(this);
}

bool CKeyboardCues::IsNavigationKey(const QKeyEvent& event)
{
    // Only the key is compared, not its modifiers: the digits, Left and F10 cover Ctrl+1 to
    // Ctrl+3, Alt+Left and Shift+F10.
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Menu:
    case Qt::Key_F10:
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        return true;
    default:
        return false;
    }
}

bool CKeyboardCues::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    const QEvent::Type type = pEvent->type();
    if (type == QEvent::MouseButtonPress) {
        // The application's filter also sees objects that are no widgets, so the type is checked
        // ahead of the cast; a click in a dialog over the window has another window() and changes
        // nothing.
        if (pWatched->isWidgetType() && static_cast<QWidget*>(pWatched)->window() == &m_window)
            folioquest::SetFocusCues(m_window, false);
    } else if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        // A key that a shortcut takes arrives only as its override request.
        if (QApplication::activeWindow() == &m_window && IsNavigationKey(*static_cast<QKeyEvent*>(pEvent)))
            folioquest::SetFocusCues(m_window, true);
    }
    // The input is only watched: the base class answers false, and the event still reaches its
    // control.
    return QObject::eventFilter(pWatched, pEvent);
}
