// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The language row of Preferences (the desktop's, or one of the program's languages, taken at the next
// start), and where that choice is kept.
#include <QWidget>
#include <string>

class QComboBox;
class QSettings;

class CLanguageBox : public QWidget
{
    Q_OBJECT

public:
    // strChosen: the stored choice (empty for the desktop's language).
    CLanguageBox(const std::string& strChosen, QWidget* pParent);

    // The choice as stored: empty for the desktop's language, else one of folioquest::kMessageLanguages.
    std::string Chosen() const;
    QComboBox& Combo() const { return *m_pCombo; }

private:
    QComboBox* m_pCombo = nullptr;
};

namespace folioquest {

// The stored choice of language; empty (the desktop's) when none is stored.
std::string LoadLanguageChoice(const QSettings& stored);
std::string LoadLanguageChoice();
void StoreLanguageChoice(QSettings& stored, const std::string& strChosen);
void StoreLanguageChoice(const std::string& strChosen);

} // namespace folioquest
