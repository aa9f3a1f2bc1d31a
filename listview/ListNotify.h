// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPoint>

class QMouseEvent;

namespace folioquest {

// The key flags of a mouse click as the window system reports them (MK_*), and the mark that a list
// control adds to every left click it passes on (a bit the system never sets).
enum MouseKeyFlag : unsigned {
    MouseKeyLButton = 0x0001,
    MouseKeyRButton = 0x0002,
    MouseKeyShift = 0x0004,
    MouseKeyControl = 0x0008,
    MouseKeyMButton = 0x0010,
    ListForwardedFlag = 0x8000,
};

// The MouseKeyFlag bits of the buttons held and the modifier keys of a mouse event.
unsigned MouseKeyFlags(const QMouseEvent& event);

} // namespace folioquest

// The window a CListCtrlEx passes its left clicks to. The list never interprets a click itself: the
// notify window decides what a click means, before the list changes its selection.
class CListNotify
{
public:
    // nFlags carries folioquest::ListForwardedFlag; point is in the list's client coordinates (the area
    // inside the list's border, the header at its top).
    virtual void OnLButtonDown(unsigned nFlags, const QPoint& point) = 0;
    // A key on the list that it does not handle itself (Enter, Delete), with the current row nItem (-1
    // when there is none). True when the window acted on it.
    virtual bool OnListKeyDown(int nKey, int nItem)
    {
        (void)nKey;
        (void)nItem;
        return false;
    }
    // The picture in cell (nItem, nSubItem) was pressed by other means than the mouse (an assistive
    // technology's press action).
    virtual void OnCellPicturePress(int nItem, int nSubItem)
    {
        (void)nItem;
        (void)nSubItem;
    }

protected:
    ~CListNotify() = default;
};
