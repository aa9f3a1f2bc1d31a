// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens web pages and mail messages through the desktop's opener ("xdg-open") and tells when it did not
// open them: the desktop's own way starts the opener and forgets it, so an opener that finds no program
// for the address fails with nobody told.
#include <QObject>
#include <QString>
#include <QUrl>

class CDesktopOpener : public QObject
{
    Q_OBJECT

public:
    // strOpener: the program that opens an address; empty for the one on the path.
    explicit CDesktopOpener(QString strOpener = {}, QObject* pParent = nullptr);
    ~CDesktopOpener() override;

    // Takes over the opening of web and mail addresses from the desktop's own way, where the desktop
    // opens them with "xdg-open" (elsewhere the desktop's answer is already honest).
    void Install();

public slots:
    // Starts the opener for url and returns; `failed` follows when it cannot start or says it failed.
    void Open(const QUrl& url);

signals:
    void failed(const QUrl& url);

private:
    QString m_strOpener;
    bool m_bInstalled = false;
};
