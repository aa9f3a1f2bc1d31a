// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's words and Qt's own (the standard buttons and dialogs) in the language it speaks, installed
// in the application before any window is made, so that every window is built in that language.
#include <QString>
#include <QTranslator>
#include <string>

class CTranslations
{
public:
    // Where the program's compiled translations are looked for, first to last: the installed ones beside
    // the program (share/folioquest/translations), then those built into it.
    static QStringList Folders();

    // Installs the translations of strLanguage (one of folioquest::kMessageLanguages); English, the
    // language of the source, needs none. False when one of the two was not found (the words it would
    // have given stay English).
    bool Install(const std::string& strLanguage);

    // The language installed last ("en" before any).
    const std::string& Language() const { return m_strLanguage; }

private:
    QTranslator m_own;
    QTranslator m_qt;
    std::string m_strLanguage { "en" };
};
