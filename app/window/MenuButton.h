// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu button at the right of the tab band: the window's menu opens under it on a click, from the
// keyboard (Space or Enter on the button, F10 anywhere in the window) and by a screen reader's press.
// It keeps its place at the window's right edge whatever the window's width.
#include "controls/PictureControl.h"

class CWindowMenu;

class CMenuButton : public CPictureControl
{
    Q_OBJECT

public:
    // Made on window at rect (its place at the window's present width) and named "Menu".
    CMenuButton(QWidget& window, const QRect& rect, CWindowMenu& menu);

    // Opens the menu under the button; bFromKeyboard starts it on its first item.
    void OpenMenu(bool bFromKeyboard);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget& m_window;
    CWindowMenu& m_menu;
    // How far the button's right edge stays from the window's.
    int m_nRightMargin;
};
