// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr const char* kSchemes[] = { "http", "https", "mailto" };

} // namespace

CDesktopOpener::CDesktopOpener(QString strOpener, QObject* pParent)
    : QObject(pParent)
    , m_strOpener(std::move(strOpener))
{
}

CDesktopOpener::~CDesktopOpener()
{
    if (m_bInstalled)
        for (const char* pszScheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(pszScheme));
}

void CDesktopOpener::Install()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char* pszScheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(pszScheme), this, "Open");
    m_bInstalled = true;
#endif
}

void CDesktopOpener::Open(const QUrl& url)
{
    const QString strOpener
        = m_strOpener.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : m_strOpener;
    if (strOpener.isEmpty()) {
        // No opener of the desktop: the desktop's other ways (a browser it knows by name) are tried; a
        // handler called from the desktop's own openUrl is not called again.
        if (!QDesktopServices::openUrl(url))
            QTimer::singleShot(0, this, [this, url] { emit failed(url); });
        return;
    }
    // The opener's exit status is its answer. When the window closes first, the opener is ended, not what
    // it started.
    auto* pProcess = new QProcess(this);
    pProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    pProcess->setStandardInputFile(QProcess::nullDevice());
    connect(pProcess, &QProcess::finished, this,
        [this, pProcess, url](int nExitCode, QProcess::ExitStatus status) {
            pProcess->deleteLater();
            if (status != QProcess::NormalExit || nExitCode != 0)
                emit failed(url);
        });
    connect(pProcess, &QProcess::errorOccurred, this, [this, pProcess, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        pProcess->deleteLater();
        emit failed(url);
    });
    pProcess->start(strOpener, { url.toString(QUrl::FullyEncoded) });
}
