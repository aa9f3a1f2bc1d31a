// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window at any size from its layout's up: the views centred across it, the lists grown to fill
// it, the controls under a list kept under it. The layout's rectangles stay the data; this part moves
// the controls from the places the views give them, each time a view is entered or the window resized.
#include "app/window/MainControls.h"
#include "app/window/ViewMode.h"

#include <QObject>
#include <QRect>
#include <QSize>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

namespace folioquest {

// How a control follows the room the window has beyond its layout.
enum class FitAnchor {
    Stay, // where the layout puts it (the Back button in the band's corner)
    Centre, // moved across by half the extra width (the tabs, the bar, the information page)
    CentreMiddle, // moved by half the extra width and half the extra height (the home view)
    CentreBottom, // moved across by half the extra width and down by all the extra height (paging)
    Right, // moved across by all the extra width (the menu button)
    Grow, // grown by all the extra width and height (the lists)
    GrowWidth, // grown by the extra width (the details panel)
};

// The rectangle of a control laid out at rcLayout when the window has szExtra beyond its layout.
QRect FitRect(const QRect& rcLayout, FitAnchor anchor, const QSize& szExtra);

// The anchor of each control in view; the list's anchor is the one its view gives.
std::vector<std::pair<QWidget*, FitAnchor>> FitsOf(const MainControls& controls, ViewMode view);

// The room beyond the layout; never negative.
QSize ExtraRoom(const QSize& szClient, const QSize& szLayout);

} // namespace folioquest

class CWindowFit : public QObject
{
    Q_OBJECT

public:
    // What the window shows: its controls, its view and its layout.
    struct Shown
    {
        MainControls controls;
        folioquest::ViewMode view;
        int nLayoutScale;
    };

    // fnShown: what the window shows now. The window's present size becomes its layout size and its
    // minimum.
    CWindowFit(QWidget& window, std::function<Shown()> fnShown);

    const QSize& LayoutSize() const { return m_szLayout; }
    // Moves the controls of the view shown to the places the window's size gives them.
    void Apply();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget& m_window;
    QSize m_szLayout;
    std::function<Shown()> m_fnShown;
};
