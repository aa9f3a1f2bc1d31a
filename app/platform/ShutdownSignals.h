// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns the signals that ask a process to stop (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the
// interface thread, so the program can keep its data and end the usual way; a second stop signal ends
// the process at once. The one platform file of the program: elsewhere it does nothing.
#include <QObject>

class QSocketNotifier;

class CShutdownSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; only one object may exist at a time.
    explicit CShutdownSignals(QObject* pParent = nullptr);
    // Puts the default handlers back.
    ~CShutdownSignals() override;

signals:
    void requested();

private:
    void OnReadable();

    QSocketNotifier* m_pNotifier = nullptr;
};
