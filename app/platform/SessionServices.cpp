// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/SessionServices.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>
#include <cstdlib>

namespace folioquest {

namespace {

QtMessageHandler g_fnPreviousHandler = nullptr;

void DropMissingRuntimeFolderNotice(QtMsgType type, const QMessageLogContext& context, const QString& strText)
{
    // Both the type and the start of the text must match, so other warnings still reach the
    // previous handler.
    if (type == QtWarningMsg && strText.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_fnPreviousHandler)
        g_fnPreviousHandler(type, context, strText);
}

} // namespace

std::string SessionBusAddress(const char* pszAddress, const char* pszRuntimeDir, bool bRuntimeBusExists)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // An empty variable counts as unset. A runtime folder alone is not enough: with no address and
    // a folder that has no bus in it, the result is "disabled:".
    if ((pszAddress && *pszAddress) || (pszRuntimeDir && *pszRuntimeDir && bRuntimeBusExists))
        return {};
    return "disabled:";
#else
    // Elsewhere libdbus starts no bus of its own for a window system.
    (void)pszAddress;
    (void)pszRuntimeDir;
    (void)bRuntimeBusExists;
    return {};
#endif
}

void PrepareSessionBus()
{
    const char* pszRuntimeDir = std::getenv("XDG_RUNTIME_DIR");
    const bool bRuntimeBus = pszRuntimeDir && *pszRuntimeDir
        && QFileInfo(QDir(QString::fromLocal8Bit(pszRuntimeDir)).filePath(QStringLiteral("bus"))).exists();
    const std::string strAddress
        = SessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), pszRuntimeDir, bRuntimeBus);
    // An empty result leaves the variable untouched. A new value has to be in place before the
    // first connection to the session bus, which reads it.
    if (!strAddress.empty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(strAddress));
}

void QuietMissingRuntimeFolder()
{
    // Call this once: a second call would store the filter as its own previous handler, and the
    // next message passed on would recurse without end.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        g_fnPreviousHandler = qInstallMessageHandler(&DropMissingRuntimeFolderNotice);
}

} // namespace folioquest
