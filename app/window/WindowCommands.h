// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window menu's items and the window's own shortcuts do, in one place: each is handed to the
// window operation or the part that does it.
class CAnnouncer;
class CFolioquestDlg;
class CKeyboardCues;
class CWindowMenu;

void ConnectWindowCommands(
    CFolioquestDlg& dlg, CWindowMenu& menu, CKeyboardCues& keys, CAnnouncer& announcer);
