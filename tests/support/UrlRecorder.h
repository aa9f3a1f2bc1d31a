// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stands in for the desktop while a test runs: records every address the controls open.
#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <vector>

class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder()
    {
        for (const char* pszScheme : { "http", "https", "mailto", "file", "ftp" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(pszScheme), this, "Open");
    }
    ~UrlRecorder() override
    {
        for (const char* pszScheme : { "http", "https", "mailto", "file", "ftp" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(pszScheme));
    }

    std::vector<QUrl> m_arrOpened;

public slots:
    void Open(const QUrl& url) { m_arrOpened.push_back(url); }
};
