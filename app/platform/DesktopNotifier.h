// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop notifications through the freedesktop notification service (org.freedesktop.Notifications) on
// the session bus, each with a default action. Without a bus or a service nothing shows and nothing fails.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <map>

class QDBusPendingCallWatcher;

class CDesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit CDesktopNotifier(
        QDBusConnection connection = QDBusConnection::sessionBus(), QObject* pParent = nullptr);

    // Shows a notification; fnDefault runs when the student takes its default action (clicks it).
    void Notify(const QString& strSummary, const QString& strBody, std::function<void()> fnDefault);
    // Notifications asked for or shown whose action or close has not come yet.
    int Waiting() const { return m_nAsked + int(m_arrShown.size()); }

signals:
    // Every notification sent has been answered, closed, or could not be shown.
    void settled();

private slots:
    void OnActionInvoked(uint nId, const QString& strAction);
    void OnClosed(uint nId, uint nReason);

private:
    void OnSent(QDBusPendingCallWatcher* pWatcher, std::function<void()> fnDefault);
    void SettleIfDone();

    QDBusConnection m_connection;
    int m_nAsked = 0;
    std::map<uint, std::function<void()>> m_arrShown;
};
