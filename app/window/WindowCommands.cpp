// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowCommands.h"

#include "app/prices/SavedBookCommands.h"
#include "app/ui/Announcer.h"
#include "app/window/FolioquestDlg.h"
#include "app/window/KeyboardCues.h"
#include "app/window/WindowMenu.h"

// The lambdas are bound to dlg as context object, so Qt drops them when dlg is destroyed. The
// announcer is only captured by reference and has to live as long as the menu can send
// addressCopied.
void ConnectWindowCommands(CFolioquestDlg& dlg, CWindowMenu& menu, CKeyboardCues& keys, CAnnouncer& announcer)
{
    QObject::connect(&menu, &CWindowMenu::exportAsked, &dlg, &CFolioquestDlg::OnExportList);
    QObject::connect(&menu, &CWindowMenu::preferencesAsked, &dlg, [&dlg] { dlg.EditPreferences(); });
    QObject::connect(&menu, &CWindowMenu::targetAsked, &dlg, [&dlg] { dlg.GetBookCommands().SetTarget(); });
    QObject::connect(
        &menu, &CWindowMenu::historyAsked, &dlg, [&dlg] { dlg.GetBookCommands().ShowHistory(); });
    QObject::connect(&menu, &CWindowMenu::checkPricesAsked, &dlg, [&dlg] { dlg.CheckPrices(); });
    QObject::connect(&menu, &CWindowMenu::addressCopied, &dlg,
        [&announcer] { announcer.SayWhenActive(QStringLiteral("Address copied")); });
    // The number is cast unchecked and follows the order of WindowTab: 0 is Search, 1 Saved, 2
    // Information.
    QObject::connect(&keys, &CKeyboardCues::tabAsked, &dlg,
        [&dlg](int nTab) { dlg.ChangeTab(folioquest::WindowTab(nTab)); });
    // Back wherever Back is shown.
    QObject::connect(&keys, &CKeyboardCues::backAsked, &dlg, [&dlg] {
        // With the button missing or hidden the shortcut does nothing; otherwise it sends the
        // button's own command id, so that OnCommand handles it.
        if (const QWidget* pBack = dlg.GetDlgItem(folioquest::IDC_BACK); pBack && pBack->isVisible())
            dlg.OnCommand(folioquest::IDC_BACK);
    });
    QObject::connect(&keys, &CKeyboardCues::menuAsked, &menu, &CWindowMenu::ShowAtFocus);
}
