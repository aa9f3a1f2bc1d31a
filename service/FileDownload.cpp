// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/FileDownload.h"

#include "service/AsciiText.h"
#include "service/LinkPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace folioquest {

// Hands a running transfer's wake-up to its cancel, and takes it back before the transfer's handles go.
class DownloadCancelWake
{
public:
    // From here on a cancel can end a wait in curl_multi_poll. One that came earlier found nothing
    // to wake, but its flag is set, and Run tests that before its first pass.
    DownloadCancelWake(DownloadCancel& cancel, CURLM* multi)
        : m_cancel(cancel)
    {
        std::lock_guard lock(m_cancel.m_mutex);
        m_cancel.m_fnWake = [multi] { curl_multi_wakeup(multi); };
    }
    // Taking the lock waits for a Cancel that is just waking the transfer. This object must
    // therefore go before the multi handle it was given.
    ~DownloadCancelWake()
    {
        std::lock_guard lock(m_cancel.m_mutex);
        m_cancel.m_fnWake = nullptr;
    }
    DownloadCancelWake(const DownloadCancelWake&) = delete;
    DownloadCancelWake& operator=(const DownloadCancelWake&) = delete;

private:
    DownloadCancel& m_cancel;
};

void DownloadCancel::Cancel()
{
    // Waking under the lock: the transfer takes its wake-up back under it before its handles go.
    std::lock_guard lock(m_mutex);
    // Set before the wake-up, so that the woken thread finds the flag up when it gets the lock.
    m_bCancelled = true;
    if (m_fnWake)
        m_fnWake();
}

bool DownloadCancel::IsCancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_bCancelled;
}

namespace {

using Clock = std::chrono::steady_clock;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// One easy handle inside its own multi handle, so that the wait for the network can be woken.
class CurlTransfer
{
public:
    CurlTransfer()
        : m_pMulti(curl_multi_init())
        , m_pEasy(curl_easy_init())
    {
        // A handle that could not be made shows up here as IsReady() being false; nothing throws,
        // so callers must test it before use.
        m_bAdded = m_pMulti && m_pEasy && curl_multi_add_handle(m_pMulti, m_pEasy) == CURLM_OK;
    }
    ~CurlTransfer()
    {
        // libcurl wants the easy handle out of the multi handle before either is cleaned up. A
        // session may have taken it out already, which libcurl accepts, and both clean-up calls
        // accept null.
        if (m_bAdded)
            curl_multi_remove_handle(m_pMulti, m_pEasy);
        curl_easy_cleanup(m_pEasy);
        curl_multi_cleanup(m_pMulti);
    }
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    bool IsReady() const { return m_bAdded; }
    CURLM* Multi() const { return m_pMulti; }
    CURL* Easy() const { return m_pEasy; }

private:
    CURLM* m_pMulti;
    CURL* m_pEasy;
    bool m_bAdded = false;
};

// What the transfer's callbacks work on, all on the downloading thread.
struct Receiver
{
    std::FILE* pFile;
    const DownloadProgress& progress;
    Clock::time_point lastByte;
    std::uint64_t nMaxBytes = 0;
    std::uint64_t nWritten = 0;
    bool bTooLarge = false;
    bool bReported = false;
    curl_off_t nReportedNow = 0;
    curl_off_t nReportedTotal = 0;
    DocumentValidators validators = {}; // of the last response whose headers came
    // Whether the last response says where its body ends (Content-Length, chunks, HTTP/2 or later
    // frames), so that a connection closed early is seen as a failure rather than taken for the end.
    bool bDelimited = false;
    std::string* pBody = nullptr; // without a file, the body goes here
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& receiver = *static_cast<Receiver*>(user);
    receiver.lastByte = Clock::now();
    const std::uint64_t bytes = size * count;
    // The block that would cross the limit is dropped whole: with a limit of 100 and 90 written,
    // 16 more bytes make 106 and none of them is stored.
    if (receiver.nMaxBytes != 0 && receiver.nWritten + bytes > receiver.nMaxBytes) {
        // Anything but the full count stops the transfer.
        receiver.bTooLarge = true;
        return 0;
    }
    receiver.nWritten += bytes;
    if (!receiver.pFile) {
        receiver.pBody->append(data, bytes);
        return bytes;
    }
    // A full disk makes this count fall short, which libcurl takes as a write error and ends the
    // transfer.
    return std::fwrite(data, 1, size * count, receiver.pFile);
}

// A header's value when the line is that header ("ETag: \"x\"\r\n" for "etag"), else nothing.
std::optional<std::string> HeaderValue(std::string_view line, std::string_view name)
{
    if (line.size() <= name.size() || line[name.size()] != ':')
        return std::nullopt;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (ToLower(line[i]) != name[i])
            return std::nullopt;
    std::string_view value = line.substr(name.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
        value.remove_suffix(1);
    return std::string(value);
}

size_t NoteHeader(char* data, size_t size, size_t count, void* user)
{
    auto& receiver = *static_cast<Receiver*>(user);
    receiver.lastByte = Clock::now();
    const std::string_view line(data, size * count);
    // Each response (a redirect's too) starts with its status line; only the last one's validators count.
    if (line.starts_with("HTTP/")) {
        receiver.validators = {};
        receiver.bDelimited = !line.starts_with("HTTP/1.");
    } else if (HeaderValue(line, "content-length")) {
        receiver.bDelimited = true;
    } else if (std::optional<std::string> coding = HeaderValue(line, "transfer-encoding")) {
        for (char& c : *coding)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        receiver.bDelimited = receiver.bDelimited || coding->find("chunked") != std::string::npos;
    } else if (std::optional<std::string> etag = HeaderValue(line, "etag"))
        receiver.validators.etag = std::move(*etag);
    else if (std::optional<std::string> modified = HeaderValue(line, "last-modified"))
        receiver.validators.lastModified = std::move(*modified);
    return size * count;
}

// libcurl calls this on every pass, moving or not; the caller hears only of changes.
int ReportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& receiver = *static_cast<Receiver*>(user);
    // The total is 0 while the size is not known, and it may change when the headers come, so both
    // numbers are compared.
    if (receiver.progress
        && (!receiver.bReported || now != receiver.nReportedNow || total != receiver.nReportedTotal)) {
        receiver.bReported = true;
        receiver.nReportedNow = now;
        receiver.nReportedTotal = total;
        receiver.progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
    }
    // Zero lets the transfer go on; a cancel takes its own way, through DownloadCancel and the
    // loop in Run.
    return 0;
}

// False as soon as one option is refused, and the callers then do not start the transfer. libcurl
// copies the address but keeps the pointers to receiver, headers and errorText, so these three
// must outlive the transfer.
bool Configure(CURL* easy, const std::string& address, const DownloadLimits& limits, Receiver& receiver,
    curl_slist* headers, char* errorText)
{
    // libcurl reads these options as long from a variable argument list, where no conversion takes
    // place, hence the casts.
    const long connectMs = static_cast<long>(limits.connectTimeout.count());
    const long totalMs = static_cast<long>(limits.totalTimeout.count());
    // Certificate checks and proxy variables stay as libcurl has them by default.
    return curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_USERAGENT, "Folioquest/" FOLIOQUEST_VERSION) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, NoteHeader) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &receiver) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ReportProgress) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &receiver) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
}

// How a transfer ended, before the caller decides what a cancel means.
struct Outcome
{
    // Failed and CURLE_FAILED_INIT stand for every early return that sets nothing itself.
    DownloadStatus status = DownloadStatus::Failed;
    long httpStatus = 0;
    CURLcode result = CURLE_FAILED_INIT;
};

// Drives the transfer until it ends, stalls or is cancelled.
Outcome Run(const CurlTransfer& transfer, const Receiver& receiver, DownloadCancel& cancel,
    const DownloadLimits& limits)
{
    Outcome outcome;
    const DownloadCancelWake wake(cancel, transfer.Multi());
    // Starts at 1 so that a cancel before the first pass, when the loop body does not run at all,
    // is still told as Cancelled below.
    int running = 1;
    while (!cancel.IsCancelled()) {
        if (curl_multi_perform(transfer.Multi(), &running) != CURLM_OK)
            return outcome;
        if (!running)
            break;
        // Measures the silence since the last data, not the whole duration: a slow transfer that
        // keeps receiving does not stall, and CURLOPT_TIMEOUT_MS bounds the total.
        const auto quiet = Clock::now() - receiver.lastByte;
        if (quiet >= limits.stallTimeout) {
            // The transfer is given up from outside, so libcurl reports no result for it; the code
            // set here lets FetchToFile name the reason.
            outcome.result = CURLE_OPERATION_TIMEDOUT;
            return outcome;
        }
        // Waits for the network, libcurl's own timers, the stall limit or a cancel, whichever comes first.
        const auto untilStall = std::chrono::ceil<std::chrono::milliseconds>(limits.stallTimeout - quiet);
        // Rounded up and at least 1, so that a remainder of 0.4 ms waits one millisecond and does
        // not spin. With a limit of 30 s and 12 s of silence the wait is at most 18000 ms.
        const int waitMs
            = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(untilStall.count(), 1, INT_MAX));
        if (curl_multi_poll(transfer.Multi(), nullptr, 0, waitMs, nullptr) != CURLM_OK)
            return outcome;
    }
    // Only a cancel gets here with the transfer still running: an ended one has set running to 0,
    // and the errors have returned.
    if (running) {
        outcome.status = DownloadStatus::Cancelled;
        return outcome;
    }

    int queued = 0;
    // The result of a finished transfer comes through this message queue; curl_multi_perform
    // itself tells only that nothing is running.
    while (const CURLMsg* message = curl_multi_info_read(transfer.Multi(), &queued)) {
        if (message->msg == CURLMSG_DONE)
            outcome.result = message->data.result;
    }
    curl_easy_getinfo(transfer.Easy(), CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    // Redirects have been followed by now, so this is the last response's status. 304 lies below
    // 400 and counts as success.
    outcome.status = outcome.result == CURLE_OK && outcome.httpStatus < 400 ? DownloadStatus::Succeeded
                                                                            : DownloadStatus::Failed;
    return outcome;
}

struct SlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One GET of address into path with the given request headers; the receiver keeps what came.
Outcome Transfer(const std::string& address, const std::string& path, const std::vector<std::string>& headers,
    Receiver& receiver, DownloadCancel& cancel, const DownloadLimits& limits, std::string& errorText)
{
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Outcome outcome;
    std::unique_ptr<curl_slist, SlistFree> headerList;
    for (const std::string& header : headers) {
        curl_slist* appended = curl_slist_append(headerList.get(), header.c_str());
        if (!appended)
            return outcome;
        headerList.release();
        headerList.reset(appended);
    }
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        errorText = "cannot write " + path;
        return outcome;
    }
    receiver.pFile = file.get();
    char error[CURL_ERROR_SIZE] = "";
    {
        const CurlTransfer transfer;
        if (transfer.IsReady()
            && Configure(transfer.Easy(), address, limits, receiver, headerList.get(), error))
            outcome = Run(transfer, receiver, cancel, limits);
    }
    errorText = error;
    if (std::fclose(file.release()) != 0 && outcome.status == DownloadStatus::Succeeded) {
        outcome.status = DownloadStatus::Failed;
        errorText = "cannot write " + path;
    }
    if (cancel.IsCancelled())
        outcome.status = DownloadStatus::Cancelled;
    // Half a document or picture is none: nothing is left for a reader to take up later.
    if (outcome.status != DownloadStatus::Succeeded)
        std::remove(path.c_str());
    return outcome;
}

} // namespace

DownloadStatus DownloadToFile(const std::string& address, const std::string& path,
    const DownloadProgress& progress, DownloadCancel& cancel, const DownloadLimits& limits)
{
    // Checked before the file is opened: a refused address or an early cancel leaves the file at
    // path as it was.
    const std::optional<std::string> webAddress = WebAddress(address);
    if (!webAddress)
        return DownloadStatus::Failed;
    if (cancel.IsCancelled())
        return DownloadStatus::Cancelled;
    Receiver receiver { nullptr, progress, Clock::now(), limits.maxBytes };
    std::string errorText;
    return Transfer(*webAddress, path, {}, receiver, cancel, limits, errorText).status;
}

FetchResult FetchToFile(const std::string& address, const std::string& path, const DocumentValidators& known,
    DownloadCancel& cancel, const DownloadLimits& limits)
{
    FetchResult result;
    const std::optional<std::string> webAddress = WebAddress(address);
    if (!webAddress) {
        result.error = "not an http or https address";
        return result;
    }
    if (cancel.IsCancelled()) {
        result.status = FetchStatus::Cancelled;
        return result;
    }
    std::vector<std::string> headers;
    if (!known.etag.empty())
        headers.push_back("If-None-Match: " + known.etag);
    if (!known.lastModified.empty())
        headers.push_back("If-Modified-Since: " + known.lastModified);
    const DownloadProgress noProgress;
    Receiver receiver { nullptr, noProgress, Clock::now(), limits.maxBytes };
    std::string errorText;
    const Outcome outcome = Transfer(*webAddress, path, headers, receiver, cancel, limits, errorText);
    if (outcome.status == DownloadStatus::Cancelled) {
        result.status = FetchStatus::Cancelled;
    } else if (receiver.bTooLarge) {
        result.status = FetchStatus::TooLarge;
    } else if (outcome.status == DownloadStatus::Succeeded && outcome.httpStatus != 304
        && !receiver.bDelimited) {
        // Ended only by the connection closing: a cut document would look whole.
        result.error = "the server closed the connection without saying where the document ends "
                       "(no Content-Length, no chunked encoding); it may be cut short";
    } else if (outcome.status == DownloadStatus::Succeeded) {
        result.status = outcome.httpStatus == 304 ? FetchStatus::NotModified : FetchStatus::Fetched;
        result.validators = receiver.validators;
    } else if (outcome.result == CURLE_UNSUPPORTED_PROTOCOL) {
        // The address itself is http or https: only a redirect leads elsewhere.
        result.error = "the server redirected it to an address that is not http or https";
    } else if (!errorText.empty()) {
        result.error = errorText;
    } else if (outcome.result == CURLE_OPERATION_TIMEDOUT) {
        result.error = "no data came for too long";
    } else if (outcome.httpStatus >= 400) {
        result.error = "the server answered " + std::to_string(outcome.httpStatus);
    } else {
        result.error = "the transfer failed";
    }
    return result;
}

struct CDocumentSession::Transfer
{
    CurlTransfer transfer;
};

CDocumentSession::CDocumentSession() = default;

// Defined here and not in the header, since destroying m_pTransfer needs the complete Transfer.
CDocumentSession::~CDocumentSession() = default;

DownloadStatus CDocumentSession::Fetch(
    const std::string& address, std::string& body, DownloadCancel& cancel, const DownloadLimits& limits)
{
    // Cleared ahead of the early returns, so that none of them leaves the previous document in
    // body.
    body.clear();
    const std::optional<std::string> webAddress = WebAddress(address);
    if (!webAddress)
        return DownloadStatus::Failed;
    if (cancel.IsCancelled())
        return DownloadStatus::Cancelled;
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Made at the first fetch and then kept, which is what lets later fetches use the open
    // connection.
    if (!m_pTransfer)
        m_pTransfer = std::make_unique<Transfer>();
    const CurlTransfer& transfer = m_pTransfer->transfer;
    if (!transfer.IsReady())
        return DownloadStatus::Failed;
    // The handle is used again with the connection it left open; only its transfer is started afresh. It
    // leaves the multi handle after each transfer, while the receiver its callbacks name is still there
    // (taking it out ends the transfer, which reports its progress a last time).
    curl_multi_remove_handle(transfer.Multi(), transfer.Easy());
    const DownloadProgress noProgress;
    Receiver receiver { nullptr, noProgress, Clock::now(), limits.maxBytes };
    receiver.pBody = &body;
    char error[CURL_ERROR_SIZE] = "";
    Outcome outcome;
    // Adding the handle again is what starts a new transfer on it, so the options must be set
    // before.
    if (Configure(transfer.Easy(), *webAddress, limits, receiver, nullptr, error)
        && curl_multi_add_handle(transfer.Multi(), transfer.Easy()) == CURLM_OK) {
        outcome = Run(transfer, receiver, cancel, limits);
        curl_multi_remove_handle(transfer.Multi(), transfer.Easy());
    }
    // The handle outlives this call's error buffer.
    curl_easy_setopt(transfer.Easy(), CURLOPT_ERRORBUFFER, nullptr);
    if (outcome.status != DownloadStatus::Succeeded)
        body.clear();
    return cancel.IsCancelled() ? DownloadStatus::Cancelled : outcome.status;
}

// A percentage, cut and not rounded: 1 of 3 gives 33. An unknown total gives 0, and more bytes
// than announced give over 100. Working in double keeps now * 100 from overflowing.
int ProgressPosition(std::uint64_t now, std::uint64_t total)
{
    if (total == 0)
        return 0;
    const double position = static_cast<double>(now) * 100.0 / static_cast<double>(total);
    // Converting a double too large for int is undefined, so the value is compared before the
    // cast.
    return position < static_cast<double>(INT_MAX) ? static_cast<int>(position) : INT_MAX;
}

} // namespace folioquest
