// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>

namespace folioquest {

namespace {

// A start sends one short request; anything longer is no start of ours.
constexpr qsizetype kMaxRequestBytes = 64 * 1024;

// Both encoding and decoding go through the table of these pairs, so a verb has one spelling for
// the two ends of the socket.
struct VerbName
{
    InstanceRequest::Verb verb;
    const char* pszName;
};
// A verb without a row here would be encoded with no "verb" key, and DecodeInstanceRequest would
// refuse the line, so a new verb needs its row too.
constexpr VerbName kVerbs[] = {
    { InstanceRequest::Verb::Activate, "activate" },
    { InstanceRequest::Verb::ExportList, "export-list" },
    { InstanceRequest::Verb::ImportList, "import-list" },
    { InstanceRequest::Verb::RefreshList, "refresh-list" },
    { InstanceRequest::Verb::OpenBook, "open-book" },
    { InstanceRequest::Verb::PlanList, "plan-list" },
};

// The verbs whose request names nothing.
bool TakesNoPath(InstanceRequest::Verb verb)
{
    return verb == InstanceRequest::Verb::Activate || verb == InstanceRequest::Verb::RefreshList;
}

// Looks at the characters and the length, not at the check digit: "978-0" passes, an empty text
// does not.
bool IsPlausibleIsbn(const QString& strIsbn)
{
    static const QRegularExpression isbn(QStringLiteral("^[0-9Xx-]{1,32}$"));
    return isbn.match(strIsbn).hasMatch();
}

// Compact JSON escapes a line feed inside a text, so the one added here is the only raw one and a
// reader can cut the message at the first it meets.
QByteArray Line(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// Trims the white space around the line first. Broken JSON, an empty line and a bare array all
// give nothing.
std::optional<QJsonObject> ObjectOf(const QByteArray& line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QByteArray EncodeInstanceRequest(const InstanceRequest& request)
{
    QJsonObject object;
    for (const VerbName& name : kVerbs)
        if (name.verb == request.verb)
            object.insert(QStringLiteral("verb"), QString::fromLatin1(name.pszName));
    // The verbs that name nothing leave the key out altogether, and the decoder reads a missing
    // key as an empty path.
    if (!TakesNoPath(request.verb))
        object.insert(QStringLiteral("path"), request.strPath);
    return Line(object);
}

// Finds the verb in the table, then checks the path by that verb's own rule; an unknown or missing
// verb falls out of the loop and gives nothing.
std::optional<InstanceRequest> DecodeInstanceRequest(const QByteArray& line)
{
    const std::optional<QJsonObject> object = ObjectOf(line);
    if (!object)
        return std::nullopt;
    const QString strVerb = object->value(QStringLiteral("verb")).toString();
    for (const VerbName& name : kVerbs) {
        if (strVerb != QLatin1String(name.pszName))
            continue;
        InstanceRequest request { name.verb, object->value(QStringLiteral("path")).toString() };
        // An ISBN travels in strPath, so it has to leave before the test for absolute paths, which
        // would refuse it as a relative one.
        if (request.verb == InstanceRequest::Verb::OpenBook) {
            if (!IsPlausibleIsbn(request.strPath))
                return std::nullopt;
            return request;
        }
        // A file is always named in full: the running copy works in its own folder.
        // The plan's CSV file is optional.
        const bool bPathOptional = request.verb == InstanceRequest::Verb::PlanList;
        // For PlanList an empty path passes, but "plan.csv" is refused as relative; ExportList and
        // ImportList need a path, and an absolute one.
        if (!TakesNoPath(request.verb)
            && (request.strPath.isEmpty() ? !bPathOptional : QDir::isRelativePath(request.strPath)))
            return std::nullopt;
        // A path sent along with such a verb is dropped, so the request compares equal to one made
        // without it.
        if (TakesNoPath(request.verb))
            request.strPath.clear();
        return request;
    }
    return std::nullopt;
}

QByteArray EncodeInstanceReply(const InstanceReply& reply)
{
    QJsonObject object;
    object.insert(QStringLiteral("exit"), reply.nExitCode);
    object.insert(QStringLiteral("out"), reply.strOut);
    object.insert(QStringLiteral("err"), reply.strErr);
    return Line(object);
}

std::optional<InstanceReply> DecodeInstanceReply(const QByteArray& line)
{
    const std::optional<QJsonObject> object = ObjectOf(line);
    // The exit code must be there as a number: read from a missing key it would come out as 0 and
    // pass for success. Missing texts merely read as empty.
    if (!object || !object->value(QStringLiteral("exit")).isDouble())
        return std::nullopt;
    return InstanceReply { object->value(QStringLiteral("exit")).toInt(),
        object->value(QStringLiteral("out")).toString(), object->value(QStringLiteral("err")).toString() };
}

QString InstanceSocketName(const QString& strFolder)
{
    const QFileInfo folder(strFolder);
    // The canonical path is empty for a folder that does not exist; the absolute path then stands
    // in, so there is a name in any case.
    const QString strCanonical
        = folder.canonicalFilePath().isEmpty() ? folder.absoluteFilePath() : folder.canonicalFilePath();
    QString strUser = qEnvironmentVariable("USER");
    if (strUser.isEmpty())
        strUser = qEnvironmentVariable("USERNAME");
    // The line feeds keep the three parts apart before hashing. Cutting the hash to 24 hex digits
    // makes each name 35 characters, however deep the folder lies, as the system limits the length
    // of a socket's path.
    const QByteArray hash = QCryptographicHash::hash(
        (strUser + QLatin1Char('\n') + QDir::homePath() + QLatin1Char('\n') + strCanonical).toUtf8(),
        QCryptographicHash::Sha256)
                                .toHex()
                                .left(24);
    const QString strName = QStringLiteral("folioquest-") + QString::fromLatin1(hash);
    // The user's own runtime folder where there is one; else the system's temporary folder (the socket is
    // then made for this user only).
    const QString strRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!strRuntime.isEmpty() && QDir::isAbsolutePath(strRuntime) && QFileInfo(strRuntime).isDir())
        return QDir(strRuntime).filePath(strName);
    return strName;
}

} // namespace folioquest

using namespace folioquest;

// What is known of one asking start. It is shared by the socket's readyRead slot and, until a
// handler is set, by the waiting list.
struct CSingleInstance::Connection
{
    // Becomes null once the socket is deleted, which can happen while the request still waits.
    QPointer<QLocalSocket> pSocket;
    QByteArray buffer;
    // Set once a whole request was read, so one connection dispatches at most one.
    bool bTaken = false;
};

// Only names the lock file; Claim takes it. The lock's path is built from m_strFolder, which is
// declared before m_lock and so already holds the moved text.
CSingleInstance::CSingleInstance(QString strFolder, QObject* pParent)
    : QObject(pParent)
    , m_strFolder(std::move(strFolder))
    , m_lock(QDir(m_strFolder).filePath(QString::fromLatin1(kInstanceLockFile)))
{
    // A copy may run for weeks: only a holder that is gone leaves a stale lock, never an old one.
    m_lock.setStaleLockTime(0);
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

// The lock goes last: a start that takes it next may listen on the same socket name, so this copy
// must have given the name up by then. A second call, as from the destructor, finds nothing left
// to let go.
void CSingleInstance::Release()
{
    m_handler = nullptr;
    m_arrWaiting.clear();
    if (m_pServer) {
        m_pServer->close();
        // Whoever is connected hears the end and tries again.
        for (QLocalSocket* pSocket : m_pServer->findChildren<QLocalSocket*>())
            pSocket->abort();
    }
    if (m_bLocked)
        m_lock.unlock();
    m_bLocked = false;
}

// Each round tries the lock first and the socket second, so a start takes over as soon as the
// holder is gone. Where the lock fails for another reason but a test file can be written, the
// round goes on to the socket.
CSingleInstance::Outcome CSingleInstance::Claim(
    const InstanceRequest& request, std::chrono::milliseconds patience)
{
    const QString strName = InstanceSocketName(m_strFolder);
    const QDeadlineTimer deadline(patience);
    for (;;) {
        // A lock whose holder is gone (killed) is removed by tryLock and taken.
        if (m_lock.tryLock(0)) {
            m_bLocked = true;
            return { Role::First, {} };
        }
        // Not held by another copy: the lock file could not be made or written.
        if (m_lock.error() != QLockFile::LockFailedError)
            if (const std::optional<QString> why = WhyUnwritable())
                return { Role::Unwritable,
                    { 1, QString(),
                        QStringLiteral(
                            "folioquest: cannot work in \"%1\": %2; its lock \"%3\" cannot be written\n")
                            .arg(QDir::toNativeSeparators(QDir(m_strFolder).absolutePath()), *why,
                                QString::fromLatin1(kInstanceLockFile)) } };
        QLocalSocket socket;
        socket.connectToServer(strName);
        if (socket.waitForConnected(250)) {
            socket.write(EncodeInstanceRequest(request));
            socket.waitForBytesWritten(1000);
            // Taken: a booklist or a check of the list is answered once done, however long that takes;
            // anything else at once.
            const int nAnswerMs = request.verb == InstanceRequest::Verb::ImportList
                    || request.verb == InstanceRequest::Verb::RefreshList
                    || request.verb == InstanceRequest::Verb::PlanList
                ? -1
                : 30000;
            QByteArray buffer;
            while (!buffer.contains('\n')) {
                // The wait also fails when the other side closes, so bytes that have already
                // arrived are still read before giving up. The limit counts for each wait, not for
                // the whole answer.
                if (!socket.waitForReadyRead(nAnswerMs) && socket.bytesAvailable() == 0)
                    break;
                buffer += socket.readAll();
            }
            if (const std::optional<InstanceReply> reply
                = DecodeInstanceReply(buffer.left(buffer.indexOf('\n'))))
                return { Role::HandedOver, *reply };
            // That copy ended before it answered: this start runs instead, or asks the next one.
            if (deadline.hasExpired() && m_lock.tryLock(0)) {
                // Patience may have run out during a long wait for the answer; this extra try lets
                // the start run instead of ending as Unanswered.
                m_bLocked = true;
                return { Role::First, {} };
            }
        }
        // Tested at the end of a round, so even a patience of zero gets one full try at the lock
        // and the socket.
        if (deadline.hasExpired())
            return { Role::Unanswered,
                { 1, QString(),
                    QStringLiteral(
                        "folioquest: another copy runs in this folder (see \"%1\") but does not answer\n")
                        .arg(QString::fromLatin1(kInstanceLockFile)) } };
        QThread::msleep(50);
    }
}

std::optional<QString> CSingleInstance::WhyUnwritable() const
{
    // A small file of its own beside the lock, written as the lock is.
    QTemporaryFile probe(
        QDir(m_strFolder).filePath(QString::fromLatin1(kInstanceLockFile) + QStringLiteral(".XXXXXX")));
    // A full disk may show only when bytes are written, so opening is not enough, and flush pushes
    // them out of the buffer. The temporary file removes itself on return.
    if (probe.open() && probe.write("0\n", 2) == 2 && probe.flush())
        return std::nullopt;
    const QString strWhy = probe.errorString();
    // Less than the smallest piece a file takes on the disk: the disk is full, whatever the system says.
    const QStorageInfo storage(m_strFolder);
    // With blocks of 512 bytes the limit is 4096; with blocks of 65536 it is 65536.
    const qint64 nSmallest = std::max<qint64>(storage.blockSize(), 4096);
    if (storage.isValid() && storage.bytesAvailable() < nSmallest)
        return QStringLiteral("the disk is full (%1)").arg(strWhy);
    return strWhy;
}

bool CSingleInstance::Listen()
{
    // Without the lock, removeServer below could take the socket name from the copy that runs.
    if (!m_bLocked)
        return false;
    if (!m_pServer) {
        m_pServer = new QLocalServer(this);
        // Has to be set before listen, which makes the socket with these rights.
        m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    }
    if (m_pServer->isListening())
        return true;
    const QString strName = InstanceSocketName(m_strFolder);
    // A socket left by a copy that was killed: this copy holds the lock, so the name is its own.
    QLocalServer::removeServer(strName);
    return m_pServer->listen(strName);
}

bool CSingleInstance::IsListening() const
{
    return m_pServer && m_pServer->isListening();
}

void CSingleInstance::SetHandler(Handler handler)
{
    m_handler = std::move(handler);
    // The list is moved out first because Dispatch appends to m_arrWaiting when the handler is
    // empty, which would upset a loop over that same list. Requests are handed on in the order
    // they came.
    auto arrWaiting = std::move(m_arrWaiting);
    m_arrWaiting.clear();
    for (const auto& [pConnection, request] : arrWaiting)
        Dispatch(pConnection, request);
}

void CSingleInstance::OnNewConnection()
{
    // One signal may stand for several connections, so the queue is emptied.
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection()) {
        auto pConnection = std::make_shared<Connection>();
        pConnection->pSocket = pSocket;
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        // The slot holds a share of the connection's state and so keeps it alive as long as the
        // socket can signal.
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pConnection] { OnReadable(pConnection); });
        // Bytes that came before the slot was connected may not be signalled again, so they are
        // read now.
        OnReadable(pConnection);
    }
}

void CSingleInstance::OnReadable(const std::shared_ptr<Connection>& pConnection)
{
    QLocalSocket* pSocket = pConnection->pSocket;
    if (!pSocket || pConnection->bTaken)
        return;
    pConnection->buffer += pSocket->readAll();
    const qsizetype nEnd = pConnection->buffer.indexOf('\n');
    // A request can come in pieces, and the buffer keeps them until the line feed. The limit
    // guards this unfinished state: 65537 bytes without a line feed end the connection.
    if (nEnd < 0) {
        if (pConnection->buffer.size() > kMaxRequestBytes)
            pSocket->abort();
        return;
    }
    const std::optional<InstanceRequest> request = DecodeInstanceRequest(pConnection->buffer.left(nEnd));
    if (!request) {
        // No answer is sent; the asking start sees the connection end and goes on with its own
        // loop in Claim.
        pSocket->abort();
        return;
    }
    // Set before the handler is called, since readyRead may come again if the handler runs an
    // event loop.
    pConnection->bTaken = true;
    Dispatch(pConnection, *request);
}

void CSingleInstance::Dispatch(const std::shared_ptr<Connection>& pConnection, const InstanceRequest& request)
{
    if (!m_handler) {
        m_arrWaiting.emplace_back(pConnection, request);
        return;
    }
    // The replier holds only the guarded socket pointer, neither this object nor the connection,
    // so it may be kept and called late. A second call finds the socket no longer connected and
    // does nothing.
    m_handler(request, [pSocket = pConnection->pSocket](const InstanceReply& reply) {
        if (!pSocket || pSocket->state() != QLocalSocket::ConnectedState)
            return;
        pSocket->write(EncodeInstanceReply(reply));
        // Closes only after the bytes still waiting have been written, so the reply is not cut
        // off.
        pSocket->disconnectFromServer();
    });
}
