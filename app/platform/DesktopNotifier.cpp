// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/DesktopNotifier.h"

#include "resources/Resources.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

} // namespace

CDesktopNotifier::CDesktopNotifier(QDBusConnection connection, QObject* pParent)
    : QObject(pParent)
    , m_connection(std::move(connection))
{
    // Without a bus no signal is subscribed to; Notify() makes the same check, so nothing is ever
    // counted as waiting.
    if (!m_connection.isConnected())
        return;
    // Only the notification service's own signals are heard (the bus checks the sender).
    m_connection.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
        SLOT(OnActionInvoked(uint, QString)));
    m_connection.connect(
        kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(OnClosed(uint, uint)));
}

void CDesktopNotifier::Notify(
    const QString& strSummary, const QString& strBody, std::function<void()> fnDefault)
{
    if (!m_connection.isConnected())
        return;
    const QString strAppId = QString::fromLatin1(folioquest::kDesktopAppId);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), strAppId);
    // The 0 replaces no earlier notification, the action list goes in pairs of key and label, and
    // -1 leaves the time on screen to the service.
    call << QStringLiteral("Folioquest") << uint(0) << strAppId << strSummary << strBody
         << QStringList { QStringLiteral("default"), tr("Open in Folioquest") } << hints << int(-1);
    // Counted before the reply comes, since the id that m_arrShown needs is not known until then.
    ++m_nAsked;
    auto* pWatcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(pWatcher, &QDBusPendingCallWatcher::finished, this,
        [this, fnDefault = std::move(fnDefault)](
            QDBusPendingCallWatcher* pFinished) { OnSent(pFinished, fnDefault); });
}

void CDesktopNotifier::OnSent(QDBusPendingCallWatcher* pWatcher, std::function<void()> fnDefault)
{
    // Deleted later, not here: this runs inside the watcher's own finished signal.
    pWatcher->deleteLater();
    // The notification moves from one count to the other: with one sent, Waiting() goes from 1 + 0
    // to 0 + 1. On an error it drops to 0 and settled() follows.
    --m_nAsked;
    const QDBusPendingReply<uint> reply = *pWatcher;
    // No service on the bus: the student is not told, and nothing else changes.
    if (!reply.isError())
        m_arrShown[reply.value()] = std::move(fnDefault);
    SettleIfDone();
}

void CDesktopNotifier::OnActionInvoked(uint nId, const QString& strAction)
{
    // The service may announce ids that belong to other programs; those are not in the map and are
    // passed over.
    const auto found = m_arrShown.find(nId);
    if (found == m_arrShown.end() || strAction != QLatin1String("default"))
        return;
    // Taken out of the map before it runs, so the callback may itself call Notify(), and a close
    // signal for the same id finds nothing and does not settle a second time.
    const std::function<void()> fnDefault = std::move(found->second);
    m_arrShown.erase(found);
    if (fnDefault)
        fnDefault();
    SettleIfDone();
}

void CDesktopNotifier::OnClosed(uint nId, uint)
{
    // Zero erased means the id is foreign or its action was already taken.
    if (m_arrShown.erase(nId) != 0)
        SettleIfDone();
}

void CDesktopNotifier::SettleIfDone()
{
    if (Waiting() == 0)
        emit settled();
}
