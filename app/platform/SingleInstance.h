// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running copy per data folder: the copy that holds the folder's lock file ("folioquest.lock") serves
// a local socket named after the folder; a later start hands its request (show the window, export the
// list, import a booklist) to that copy, prints the answer and ends. A lock left by a copy that was
// killed is taken over.
#include "service/SavedList.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace folioquest {

// What a start asks of the copy that runs.
struct InstanceRequest
{
    enum class Verb { Activate, ExportList, ImportList, RefreshList, OpenBook, PlanList };
    Verb verb = Verb::Activate;
    QString strPath; // ExportList, ImportList: an absolute path; OpenBook: the book's ISBN

    bool operator==(const InstanceRequest&) const = default;
};

// What the start prints and ends with.
struct InstanceReply
{
    int nExitCode = 0;
    QString strOut; // for standard output
    QString strErr; // for standard error

    bool operator==(const InstanceReply&) const = default;
};

// One message a line: compact JSON and a line feed. Nothing for a line that is not such a message.
QByteArray EncodeInstanceRequest(const InstanceRequest& request);
std::optional<InstanceRequest> DecodeInstanceRequest(const QByteArray& line);
QByteArray EncodeInstanceReply(const InstanceReply& reply);
std::optional<InstanceReply> DecodeInstanceReply(const QByteArray& line);

// The socket's name for a data folder: the same folder (by its canonical path) and user give the same
// name, in the user's runtime folder where there is one.
QString InstanceSocketName(const QString& strFolder);

} // namespace folioquest

class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    // Answers a request; may be called later (a booklist is answered once imported). Calling it after the
    // asking start has gone does nothing.
    using Replier = std::function<void(const folioquest::InstanceReply&)>;
    using Handler = std::function<void(const folioquest::InstanceRequest&, Replier)>;

    // strFolder: the data folder (the current one for the program).
    explicit CSingleInstance(QString strFolder, QObject* pParent = nullptr);
    ~CSingleInstance() override;

    enum class Role {
        First, // this copy holds the lock: it runs
        HandedOver, // another copy took the request and answered it
        Unanswered, // another copy holds the lock but did not take the request in time
        Unwritable, // the lock cannot be written in the folder (a full disk, no permission): nothing runs
    };
    struct Outcome
    {
        Role role = Role::First;
        folioquest::InstanceReply reply; // HandedOver: the running copy's answer
    };

    // Takes the lock, or hands the request to the copy that holds it. A copy that holds the lock but does
    // not answer yet (still starting, or busy without a window) is asked again until patience runs out;
    // once it has taken the request, its answer is awaited however long it takes (an import).
    Outcome Claim(const folioquest::InstanceRequest& request,
        std::chrono::milliseconds patience = std::chrono::milliseconds(10000));

    // First copy only: serves the socket. Requests that come before SetHandler wait for it.
    bool Listen();
    void SetHandler(Handler handler);
    bool IsListening() const;
    // Stops serving and lets go of the lock: this copy is ending. Starts still waiting for an answer try to
    // run on their own.
    void Release();

private:
    struct Connection;

    // Why nothing can be written in the folder (the system's words, a full disk said as such); nothing when
    // a file can be written there after all.
    std::optional<QString> WhyUnwritable() const;
    void OnNewConnection();
    void OnReadable(const std::shared_ptr<Connection>& pConnection);
    void Dispatch(const std::shared_ptr<Connection>& pConnection, const folioquest::InstanceRequest& request);

    QString m_strFolder;
    QLockFile m_lock;
    bool m_bLocked = false;
    QLocalServer* m_pServer = nullptr;
    Handler m_handler;
    std::vector<std::pair<std::shared_ptr<Connection>, folioquest::InstanceRequest>> m_arrWaiting;
};
