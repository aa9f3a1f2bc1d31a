// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's keyboard: the keys that reach every view (the tabs, Back, the window's menu) and
// the focus frames, which come with navigation keys and go with a mouse click.
#include <QObject>

class QKeyEvent;
class QWidget;

class CKeyboardCues : public QObject
{
    Q_OBJECT

public:
    // Makes the shortcuts on window and watches the application's input for window's focus frames; both
    // end with this object.
    explicit CKeyboardCues(QWidget& window);
    ~CKeyboardCues() override;

    // Keys that show the focus frames: those that move the focus or switch what is shown.
    static bool IsNavigationKey(const QKeyEvent& event);

signals:
    // Ctrl+1, Ctrl+2, Ctrl+3: tab 0, 1, 2.
    void tabAsked(int nTab);
    // Alt+Left.
    void backAsked();
    // Shift+F10 and the menu key.
    void menuAsked();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget& m_window;
};
