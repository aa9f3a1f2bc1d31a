// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Preferences dialog: what counts as a book's price. Which conditions the student would buy in (new,
// used, rental; at least one) and which of the stores seen so far to leave out. Every choice is a check
// box with a mnemonic, so the dialog works from the keyboard and reads as it looks.
#include "service/PriceRules.h"
#include "service/ServiceSettings.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class CLanguageBox;
class CServiceBox;
class QCheckBox;
class QDialogButtonBox;
class QListWidget;

class CPreferencesDlg : public QDialog
{
    Q_OBJECT

public:
    // arrStores: the stores to offer (those seen so far); stores the rules leave out are offered too.
    CPreferencesDlg(
        const folioquest::PriceRules& rules, std::vector<std::string> arrStores, QWidget* pParent);

    // What the student chose, and whether a new access code was typed.
    struct Choice
    {
        folioquest::ServiceSettings settings;
        bool bNewAccessCode = false;
        // The language for the next start (empty: the desktop's).
        std::string strLanguage;
    };
    // Asks over pParent, starting from settings (on the access code box with bAccessCode); nothing when
    // cancelled. arrStores as for the constructor.
    static std::optional<Choice> Ask(const folioquest::ServiceSettings& settings,
        std::vector<std::string> arrStores, bool bAccessCode, QWidget* pParent);

    // The rules as the dialog shows them now.
    folioquest::PriceRules Rules() const;

    // Adds the book service's address, access code and "Test connection" at the top.
    void ShowService(const folioquest::ServiceSettings& settings);
    // Null unless ShowService was called.
    CServiceBox* ServiceBox() const { return m_pService; }
    // Adds the language for the next start (strChosen: as stored) above the buttons.
    void ShowLanguage(const std::string& strChosen);
    // Null unless ShowLanguage was called.
    CLanguageBox* LanguageBox() const { return m_pLanguage; }

    QCheckBox& ConditionBox(folioquest::Condition condition) const;
    // Whether a check of the list tells of price drops on the desktop.
    void SetNotify(bool bNotify);
    bool Notify() const;
    QCheckBox& NotifyBox() const { return *m_pNotify; }
    QListWidget& StoreList() const { return *m_pStores; }

private:
    void UpdateOk();

    QCheckBox* m_pNew = nullptr;
    QCheckBox* m_pUsed = nullptr;
    QCheckBox* m_pRental = nullptr;
    QListWidget* m_pStores = nullptr;
    QCheckBox* m_pNotify = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    CServiceBox* m_pService = nullptr;
    CLanguageBox* m_pLanguage = nullptr;
    folioquest::PriceRules m_rules;
};
