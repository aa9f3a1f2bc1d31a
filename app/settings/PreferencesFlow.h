// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Preferences for the window: the dialog asked over it (with the stores offers were seen at), the choice
// written to the settings, and the question that opens the dialog on the access code when the service
// refuses it. The window applies what is chosen.
#include "service/ServiceSettings.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class CProgramEnding;
class QWidget;

class CPreferencesFlow : public QObject
{
    Q_OBJECT

public:
    // fnSeenStores: the stores offers were seen at, which the dialog offers to leave out.
    CPreferencesFlow(QWidget& window, const CProgramEnding& ending,
        std::function<std::vector<std::string>()> fnSeenStores);

    // Asks, starting from current; a choice is stored and handed on by chosen. bAccessCode: opened to mend
    // a refused access code, on that box.
    void Edit(const folioquest::ServiceSettings& current, bool bAccessCode = false);
    // The service refused the access code: when somebody is there to answer, a box says where it is set.
    // True when the student asked to open Preferences on it.
    bool AskToMendAccessCode() const;

signals:
    // The settings chosen, already stored; the service's address and code hold from the next request on.
    void chosen(const folioquest::ServiceSettings& settings);

private:
    QWidget& m_window;
    const CProgramEnding& m_ending;
    std::function<std::vector<std::string>()> m_fnSeenStores;
};
