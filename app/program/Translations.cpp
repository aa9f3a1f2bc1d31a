// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

// Switches the application's language by swapping two translators, the program's own and Qt's;
// Install takes the first folder from Folders that has the program's file.
QStringList CTranslations::Folders()
{
    return { QDir(QCoreApplication::applicationDirPath())
                 .absoluteFilePath(QStringLiteral("../share/folioquest/translations")),
        QStringLiteral(":/i18n") };
}

bool CTranslations::Install(const std::string& strLanguage)
{
    // Both go first, so that a change back to English leaves neither active; before the first
    // install this does nothing.
    QCoreApplication::removeTranslator(&m_own);
    QCoreApplication::removeTranslator(&m_qt);
    // Kept even if loading fails below.
    m_strLanguage = strLanguage;
    if (strLanguage == "en" || strLanguage.empty())
        return true;
    const QString strSuffix = QStringLiteral("_") + QString::fromStdString(strLanguage);
    bool bOwn = false;
    for (const QString& strFolder : Folders()) {
        bOwn = m_own.load(QStringLiteral("folioquest") + strSuffix, strFolder);
        if (bOwn)
            break;
    }
    if (bOwn)
        QCoreApplication::installTranslator(&m_own);
    const bool bQt
        = m_qt.load(QStringLiteral("qtbase") + strSuffix, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (bQt)
        QCoreApplication::installTranslator(&m_qt);
    // Each was tried on its own: with one missing, the other is still installed.
    return bOwn && bQt;
}
