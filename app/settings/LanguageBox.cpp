// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/LanguageBox.h"

#include "service/MessageLanguage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>

using namespace folioquest;

namespace {

// Each language by its own name, so a student finds theirs whatever language the program speaks now.
struct LanguageItem
{
    // Kept as the row's data and stored in the settings, so changing a code orphans choices
    // already stored.
    const char* pszCode;
    const char* pszName;
};
constexpr LanguageItem kItems[] = {
    { "en", "English" },
    { "de", "Deutsch" },
    { "fr", "Fran\u00e7ais" },
    { "es", "Espa\u00f1ol" },
};

QString KeyName()
{
    // The size is passed along, so the key needs no terminating null.
    return QString::fromLatin1(kLanguageKey.data(), qsizetype(kLanguageKey.size()));
}

QSettings UserSettings()
{
    return QSettings(QStringLiteral("Folioquest"), QStringLiteral("Folioquest"));
}

} // namespace

CLanguageBox::CLanguageBox(const std::string& strChosen, QWidget* pParent)
    : QWidget(pParent)
{
    auto* pLabel = new QLabel(tr("&Language:"), this);
    m_pCombo = new QComboBox(this);
    // Row 0 carries an empty code, which Chosen() returns for the desktop's language.
    m_pCombo->addItem(tr("System"), QString());
    for (const LanguageItem& item : kItems)
        m_pCombo->addItem(QString::fromUtf8(item.pszName), QString::fromLatin1(item.pszCode));
    const int nChosen = m_pCombo->findData(QString::fromStdString(strChosen));
    // findData gives -1 for a code that has no row. So "de" selects row 2, after System and
    // English, while an unlisted "it" falls back to row 0.
    m_pCombo->setCurrentIndex(std::max(0, nChosen));
    pLabel->setBuddy(m_pCombo);
    auto* pNote = new QLabel(tr("Takes effect at the next start."), this);
    // The note never takes the focus, so the combo box carries its text for screen readers.
    m_pCombo->setAccessibleDescription(pNote->text());

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(pLabel);
    pLayout->addWidget(m_pCombo);
    pLayout->addWidget(pNote, 1);
}

std::string CLanguageBox::Chosen() const
{
    return m_pCombo->currentData().toString().toStdString();
}

namespace folioquest {

std::string LoadLanguageChoice(const QSettings& stored)
{
    // A missing key yields an invalid QVariant, whose string is empty: the same as the System row.
    return stored.value(KeyName()).toString().toStdString();
}

std::string LoadLanguageChoice()
{
    return LoadLanguageChoice(UserSettings());
}

void StoreLanguageChoice(QSettings& stored, const std::string& strChosen)
{
    // Removing the key, rather than storing an empty text, leaves the settings as they were before
    // any choice.
    if (strChosen.empty())
        stored.remove(KeyName());
    else
        stored.setValue(KeyName(), QString::fromStdString(strChosen));
}

void StoreLanguageChoice(const std::string& strChosen)
{
    // Named because the overload takes a reference it can change; QSettings writes pending changes
    // when destroyed.
    QSettings stored = UserSettings();
    StoreLanguageChoice(stored, strChosen);
}

} // namespace folioquest
