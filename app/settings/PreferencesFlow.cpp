// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/PreferencesFlow.h"

#include "app/platform/ProgramEnding.h"
#include "app/settings/LanguageBox.h"
#include "app/settings/PreferencesDlg.h"
#include "app/settings/SettingsLoader.h"
#include "app/ui/MessageBoxes.h"

#include <QWidget>

using namespace folioquest;

// Runs the Preferences dialog over the window, stores an accepted choice and then announces it by
// the chosen signal. The program may begin to end while a dialog or box is open, so m_ending is
// asked again after each one.
CPreferencesFlow::CPreferencesFlow(
    QWidget& window, const CProgramEnding& ending, std::function<std::vector<std::string>()> fnSeenStores)
    : QObject(&window)
    , m_window(window)
    , m_ending(ending)
    , m_fnSeenStores(std::move(fnSeenStores))
{
}

void CPreferencesFlow::Edit(const ServiceSettings& current, bool bAccessCode)
{
    const std::optional<CPreferencesDlg::Choice> choice
        = CPreferencesDlg::Ask(current, m_fnSeenStores(), bAccessCode, &m_window);
    // Cancelled or ending: nothing is stored and chosen is not emitted.
    if (!choice || m_ending.IsEnding())
        return;
    // Stored before the signal, so whoever receives chosen finds the settings already written.
    StoreChosenSettings(current, choice->settings, choice->bNewAccessCode);
    StoreLanguageChoice(choice->strLanguage);
    emit chosen(choice->settings);
}

bool CPreferencesFlow::AskToMendAccessCode() const
{
    // The order matters: CanAsk comes first, so no box opens when nobody can answer it.
    return m_ending.CanAsk() && AskToOpenPreferencesForTheAccessCode(&m_window) && !m_ending.IsEnding();
}
