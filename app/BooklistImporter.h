#pragma once
// Looks a booklist's ISBNs up in the book service on a thread of its own, one after another over one
// connection, while a progress dialog over the window shows how far it is and offers Cancel. What it found
// is handed to the window on the interface thread; closing cancels and waits.
#include "service/BooklistImport.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class QWidget;

class CBooklistImporter : public QObject
{
    Q_OBJECT

public:
    using Finished = std::function<void(const folioquest::BooklistImport&)>;

    // pWindow: the window the progress dialog shows over (none: no dialog).
    CBooklistImporter(folioquest::ServiceSettings settings, QWidget* pWindow, QObject* pParent = nullptr);
    ~CBooklistImporter() override;

    // Starts the lookups of entries not in savedBooks; fnFinished gets the outcome (also after Cancel).
    // False when an import is already under way.
    bool Start(std::vector<folioquest::BooklistEntry> entries, std::vector<std::string> savedBooks,
        Finished fnFinished);
    bool IsRunning() const { return m_bRunning; }
    // Stops the lookups; what was found so far is still handed over.
    void Cancel();
    // Stops and waits for the thread; nothing is handed over after this.
    void CancelAndWait();

    QProgressDialog* ProgressDialog() const { return m_pProgress; }

signals:
    // On the interface thread: nDone of nTotal ISBNs looked up.
    void progressed(int nDone, int nTotal);
    // Emitted on the worker when it has put something into m_arrHandOvers; delivered queued.
    void handedOver();

private:
    // From the worker to the interface thread, under a lock of the standard library.
    struct HandOver
    {
        int nDone = 0;
        int nTotal = 0;
        std::optional<folioquest::BooklistImport> finished;
    };
    void Post(HandOver handOver);
    void TakeHandOvers();

    folioquest::ServiceSettings m_settings;
    QPointer<QWidget> m_pWindow;
    QPointer<QProgressDialog> m_pProgress;
    Finished m_fnFinished;
    bool m_bRunning = false;
    bool m_bTaking = false;

    // The running import's cancel, shared with its worker.
    std::shared_ptr<folioquest::DownloadCancel> m_pCancel;
    std::thread m_worker;
    std::mutex m_mutex;
    std::deque<HandOver> m_arrHandOvers;
};
