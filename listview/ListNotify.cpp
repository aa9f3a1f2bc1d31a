// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListNotify.h"

#include <QMouseEvent>

namespace folioquest {

unsigned MouseKeyFlags(const QMouseEvent& event)
{
    unsigned nFlags = 0;
    // On a release, buttons() no longer contains the button that caused the event, so button() is
    // added to keep it.
    const Qt::MouseButtons buttons = event.buttons() | event.button();
    if (buttons & Qt::LeftButton)
        nFlags |= MouseKeyLButton;
    if (buttons & Qt::RightButton)
        nFlags |= MouseKeyRButton;
    if (buttons & Qt::MiddleButton)
        nFlags |= MouseKeyMButton;
    if (event.modifiers() & Qt::ShiftModifier)
        nFlags |= MouseKeyShift;
    if (event.modifiers() & Qt::ControlModifier)
        nFlags |= MouseKeyControl;
    // A left press with Shift gives 0x0001 | 0x0004 = 0x0005; ListForwardedFlag is not set here.
    return nFlags;
}

} // namespace folioquest
