#include "service/FileDownload.h"

#include "service/LinkPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <memory>
#include <string_view>

namespace folioquest {

// Hands a running transfer's wake-up to its cancel, and takes it back before the transfer's handles go.
class DownloadCancelWake
{
public:
    DownloadCancelWake(DownloadCancel& cancel, CURLM* multi)
        : m_cancel(cancel)
    {
        std::lock_guard lock(m_cancel.m_mutex);
        m_cancel.m_fnWake = [multi] { curl_multi_wakeup(multi); };
    }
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
        m_bAdded = m_pMulti && m_pEasy && curl_multi_add_handle(m_pMulti, m_pEasy) == CURLM_OK;
    }
    ~CurlTransfer()
    {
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

// What the transfer's callbacks work on, all on the downloading thread. The body goes to the file, or
// without one into the text.
struct Receiver
{
    std::FILE* pFile;
    std::string* pBody;
    const DownloadProgress& progress;
    Clock::time_point lastByte;
    bool bReported = false;
    curl_off_t nReportedNow = 0;
    curl_off_t nReportedTotal = 0;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto& receiver = *static_cast<Receiver*>(user);
    receiver.lastByte = Clock::now();
    if (!receiver.pFile) {
        receiver.pBody->append(data, size * count);
        return size * count;
    }
    return std::fwrite(data, 1, size * count, receiver.pFile);
}

size_t NoteHeader(char*, size_t size, size_t count, void* user)
{
    static_cast<Receiver*>(user)->lastByte = Clock::now();
    return size * count;
}

// libcurl calls this on every pass, moving or not; the caller hears only of changes.
int ReportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& receiver = *static_cast<Receiver*>(user);
    if (receiver.progress
        && (!receiver.bReported || now != receiver.nReportedNow || total != receiver.nReportedTotal)) {
        receiver.bReported = true;
        receiver.nReportedNow = now;
        receiver.nReportedTotal = total;
        receiver.progress(static_cast<std::uint64_t>(now), static_cast<std::uint64_t>(total));
    }
    return 0;
}

bool Configure(CURL* easy, const std::string& address, const DownloadLimits& limits, Receiver& receiver)
{
    const long connectMs = static_cast<long>(limits.connectTimeout.count());
    // Certificate checks and proxy variables stay as libcurl has them by default.
    return curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits.maxRedirects) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_USERAGENT, "Folioquest/" FOLIOQUEST_VERSION) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &receiver) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, NoteHeader) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &receiver) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, ReportProgress) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &receiver) == CURLE_OK
        && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
}

// Drives the transfer until it ends, stalls or is cancelled; the caller decides what a cancel means.
DownloadStatus Run(const CurlTransfer& transfer, const Receiver& receiver, DownloadCancel& cancel,
    const DownloadLimits& limits)
{
    const DownloadCancelWake wake(cancel, transfer.Multi());
    int running = 1;
    while (!cancel.IsCancelled()) {
        if (curl_multi_perform(transfer.Multi(), &running) != CURLM_OK)
            return DownloadStatus::Failed;
        if (!running)
            break;
        const auto quiet = Clock::now() - receiver.lastByte;
        if (quiet >= limits.stallTimeout)
            return DownloadStatus::Failed;
        // Waits for the network, libcurl's own timers, the stall limit or a cancel, whichever comes first.
        const auto untilStall = std::chrono::ceil<std::chrono::milliseconds>(limits.stallTimeout - quiet);
        const int waitMs
            = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(untilStall.count(), 1, INT_MAX));
        if (curl_multi_poll(transfer.Multi(), nullptr, 0, waitMs, nullptr) != CURLM_OK)
            return DownloadStatus::Failed;
    }
    if (running)
        return DownloadStatus::Cancelled;

    CURLcode result = CURLE_FAILED_INIT;
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(transfer.Multi(), &queued)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    long httpStatus = 0;
    curl_easy_getinfo(transfer.Easy(), CURLINFO_RESPONSE_CODE, &httpStatus);
    return result == CURLE_OK && httpStatus < 400 ? DownloadStatus::Succeeded : DownloadStatus::Failed;
}

} // namespace

DownloadStatus DownloadToFile(const std::string& address, const std::string& path,
    const DownloadProgress& progress, DownloadCancel& cancel, const DownloadLimits& limits)
{
    const std::optional<std::string> webAddress = WebAddress(address);
    if (!webAddress)
        return DownloadStatus::Failed;
    if (cancel.IsCancelled())
        return DownloadStatus::Cancelled;

    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return DownloadStatus::Failed;
    Receiver receiver { file.get(), nullptr, progress, Clock::now() };
    DownloadStatus status = DownloadStatus::Failed;
    {
        const CurlTransfer transfer;
        if (transfer.IsReady() && Configure(transfer.Easy(), *webAddress, limits, receiver))
            status = Run(transfer, receiver, cancel, limits);
    }
    if (std::fclose(file.release()) != 0 && status == DownloadStatus::Succeeded)
        status = DownloadStatus::Failed;
    return cancel.IsCancelled() ? DownloadStatus::Cancelled : status;
}

struct CDocumentSession::Transfer
{
    CurlTransfer transfer;
};

CDocumentSession::CDocumentSession() = default;

CDocumentSession::~CDocumentSession() = default;

DownloadStatus CDocumentSession::Fetch(
    const std::string& address, std::string& body, DownloadCancel& cancel, const DownloadLimits& limits)
{
    body.clear();
    const std::optional<std::string> webAddress = WebAddress(address);
    if (!webAddress)
        return DownloadStatus::Failed;
    if (cancel.IsCancelled())
        return DownloadStatus::Cancelled;
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    Receiver receiver { nullptr, &body, noProgress, Clock::now() };
    DownloadStatus status = DownloadStatus::Failed;
    if (Configure(transfer.Easy(), *webAddress, limits, receiver)
        && curl_multi_add_handle(transfer.Multi(), transfer.Easy()) == CURLM_OK) {
        status = Run(transfer, receiver, cancel, limits);
        curl_multi_remove_handle(transfer.Multi(), transfer.Easy());
    }
    if (status != DownloadStatus::Succeeded)
        body.clear();
    return cancel.IsCancelled() ? DownloadStatus::Cancelled : status;
}

int ProgressPosition(std::uint64_t now, std::uint64_t total)
{
    if (total == 0)
        return 0;
    const double position = static_cast<double>(now) * 100.0 / static_cast<double>(total);
    return position < static_cast<double>(INT_MAX) ? static_cast<int>(position) : INT_MAX;
}

} // namespace folioquest
