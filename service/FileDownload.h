// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One HTTP download into a file, on the calling thread, with progress reports and a cancel from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace folioquest {

enum class DownloadStatus { Succeeded, Failed, Cancelled };

// The bounds of one transfer; past any of them it fails. Left as they are, they fit what the book service
// sends (a search or details document, a cover: a few hundred kilobytes at most) with room to spare, so
// that no document, however it was sent, can fill the memory or the disk or keep a request for ever.
struct DownloadLimits
{
    std::chrono::milliseconds connectTimeout { 20000 }; // TCP/TLS connect
    std::chrono::milliseconds stallTimeout { 30000 }; // no byte received for this long: Failed
    long maxRedirects = 10;
    std::chrono::milliseconds totalTimeout { 120000 }; // the whole transfer, redirects included; 0: no limit
    std::uint64_t maxBytes = 4 << 20; // the body, as written to the file; 0: no limit
};

// Cancels one download from any thread, before, during or after it runs; a waiting transfer wakes at once.
class DownloadCancel
{
public:
    void Cancel();
    bool IsCancelled() const;

private:
    friend class DownloadCancelWake;

    mutable std::mutex m_mutex;
    bool m_bCancelled = false;
    std::function<void()> m_fnWake; // set while a transfer waits on this cancel
};

// (bytes so far, total bytes or 0 when unknown); called on the downloading thread. Must not throw.
using DownloadProgress = std::function<void(std::uint64_t now, std::uint64_t total)>;

// HTTP GET of `address` into the file `path` (created or truncated when the transfer starts), body unchanged.
// Only http and https addresses are fetched, redirects only to them. Failed: an HTTP status of 400 or
// above, no connection within connectTimeout, no byte (header or body) within stallTimeout of the start
// or of the previous byte, a transfer longer than totalTimeout or a body past maxBytes, a file that cannot
// be written. Cancelled: the cancel came before this returned. A transfer that did not succeed leaves no
// file at `path`: what it had written is removed.
DownloadStatus DownloadToFile(const std::string& address, const std::string& path,
    const DownloadProgress& progress, DownloadCancel& cancel, const DownloadLimits& limits = {});

// What a server said identifies the version of a document it sent: asked for again with these, it sends
// the document only when it has changed.
struct DocumentValidators
{
    std::string etag; // the ETag header's value as sent, quotes included
    std::string lastModified; // the Last-Modified header's value as sent

    bool IsEmpty() const { return etag.empty() && lastModified.empty(); }
    bool operator==(const DocumentValidators&) const = default;
};

enum class FetchStatus { Fetched, NotModified, TooLarge, Failed, Cancelled };

struct FetchResult
{
    FetchStatus status = FetchStatus::Failed;
    DocumentValidators validators; // of the document fetched
    std::string error; // for Failed: what failed, without the address
};

// DownloadToFile for a document fetched again from time to time: with validators of the version already
// had, the server is asked for it only if it changed (If-None-Match, If-Modified-Since), and a 304 answer
// is NotModified. A body longer than limits.maxBytes stops the transfer as TooLarge; every other failure
// (a redirect to another scheme, too many redirects, limits.totalTimeout, a body that ended only by the
// connection closing, with no Content-Length and no chunks) is Failed with its reason.
FetchResult FetchToFile(const std::string& address, const std::string& path, const DocumentValidators& known,
    DownloadCancel& cancel, const DownloadLimits& limits);

// Documents fetched one after another into memory over the connection the one before left open (the
// lookups of a booklist), with the checks and limits of DownloadToFile. One thread at a time.
class CDocumentSession
{
public:
    CDocumentSession();
    ~CDocumentSession();
    CDocumentSession(const CDocumentSession&) = delete;
    CDocumentSession& operator=(const CDocumentSession&) = delete;

    // HTTP GET of `address` into `body` (empty unless Succeeded).
    DownloadStatus Fetch(const std::string& address, std::string& body, DownloadCancel& cancel,
        const DownloadLimits& limits = {});

private:
    struct Transfer;
    std::unique_ptr<Transfer> m_pTransfer;
};

// The progress bar position for a report: integer part of now*100/total computed in floating point,
// truncated toward zero, not clamped (only held to INT_MAX); 0 when total is 0.
// 500/2000 -> 25, 1999/2000 -> 99, 2500/2000 -> 125.
int ProgressPosition(std::uint64_t now, std::uint64_t total);

} // namespace folioquest
