// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Downloads from a loopback server inside the test: bodies, failures, redirects, progress, cancel, stalls.
#include "service/FileDownload.h"
#include "TempDir.h"
#include "service/FileBytes.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using folioquest::CDocumentSession;
using folioquest::DownloadCancel;
using folioquest::DownloadLimits;
using folioquest::DownloadStatus;
using folioquest::DownloadToFile;
using namespace std::chrono_literals;

namespace {

// Long enough for any sound transfer here, even under a sanitizer; reached only when something is wrong.
constexpr auto kBound = 20s;

// Every byte value, NUL included, several times over.
std::string BinaryBody()
{
    // Multiplying by 7, which shares no factor with 256, makes each round pass through all 256
    // values once, and the round number shifts where it starts. Twelve rounds give 3072 bytes, so
    // a lost, repeated or misplaced piece shows up in a comparison.
    std::string body;
    for (int round = 0; round < 12; ++round)
        for (int value = 0; value < 256; ++value)
            body.push_back(static_cast<char>((value * 7 + round) % 256));
    return body;
}

const std::string kBody = BinaryBody();
constexpr std::size_t kHeldBytes = 100; // sent before a held response goes quiet
constexpr std::size_t kSlowBytes = 20; // sent one every 100 ms
const std::string kPiece(64 * 1024, 'x'); // of an endless or huge answer
constexpr std::size_t kHugeBytes = 1536ULL * 1024 * 1024;

// Opens once; waiters wake at once or at their bound.
class CGate
{
public:
    // The flag changes under the mutex, so a waiter cannot test it, miss the notification and then
    // sleep on. It is never reset: a wait that begins after this returns at once.
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_bOpen = true;
        m_cv.notify_all();
    }
    // Returns false if the gate is still closed at the bound. The predicate also covers spurious
    // wake-ups.
    bool WaitOpen(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, bound, [this] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bOpen = false;
};

// A loopback server on an ephemeral port with one path per kind of answer. Held answers go quiet until
// the server is destroyed.
class CDownloadServer
{
public:
    explicit CDownloadServer(const std::string& fileAddress = "file:///etc/hostname")
    {
        m_server.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++m_nRequests;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_server.Get("/body", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBody, "application/octet-stream");
        });
        m_server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("an error page", "text/plain");
        });
        m_server.Get(
            "/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/body"); });
        m_server.Get("/to-file", [fileAddress](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(fileAddress);
        });
        m_server.Get(
            "/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        m_server.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
                    if (offset < kBody.size())
                        return sink.write(
                            kBody.data() + offset, std::min<std::size_t>(1000, kBody.size() - offset));
                    sink.done();
                    return true;
                });
        });
        // Headers and the first bytes of a longer body, then nothing.
        m_server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kBody.size(), "application/octet-stream",
                [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                    sink.write(kBody.data(), kHeldBytes);
                    m_release.WaitOpen(kBound);
                    return false;
                });
        });
        // Accepts the request and answers nothing at all.
        m_server.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            m_release.WaitOpen(kBound);
            res.status = 500;
        });
        m_server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kSlowBytes, "application/octet-stream",
                [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(100ms);
                    return sink.write(kBody.data() + offset, 1);
                });
        });
        // A body without end, in pieces that keep coming (a little slower than the network could, so
        // that a client without a limit takes memory or disk at a pace a machine survives for a while).
        m_server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/octet-stream", [](std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(1ms);
                    return sink.write(kPiece.data(), kPiece.size());
                });
        });
        // A body announced as 1.5 GB, sent as fast as it is taken.
        m_server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(kHugeBytes, "application/octet-stream",
                [](std::size_t, std::size_t, httplib::DataSink& sink) {
                    std::this_thread::sleep_for(1ms);
                    return sink.write(kPiece.data(), kPiece.size());
                });
        });
        // Never quiet for long, never done: a byte every 20 ms for a minute.
        m_server.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(3000, "application/octet-stream",
                [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    return !m_release.WaitOpen(20ms) && sink.write(kBody.data() + offset % kBody.size(), 1);
                });
        });

        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        if (m_nPort <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 1000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(5ms);
    }
    ~CDownloadServer()
    {
        m_release.Open();
        m_server.stop();
        m_thread.join();
    }

    int Port() const { return m_nPort; }
    std::string Address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
    }
    int Requests() const { return m_nRequests; }
    // Lets held answers end (with a broken connection).
    void Release() { m_release.Open(); }

private:
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
    // Raised on server threads and read by the test thread, hence atomic.
    std::atomic<int> m_nRequests = 0;
    CGate m_release;
};

struct Report
{
    std::uint64_t now;
    std::uint64_t total;
    bool operator==(const Report&) const = default;
};

class FileDownloadTest : public ::testing::Test
{
protected:
    // For downloads that run to their own end: the cancel object is local, so nothing can cancel
    // them. Blocks the calling test until the result is known.
    DownloadStatus Download(const std::string& address, const DownloadLimits& limits = {})
    {
        DownloadCancel cancel;
        return DownloadToFile(address, m_strTarget, {}, cancel, limits);
    }
    // Runs a download on its own thread, as the window does.
    std::future<DownloadStatus> StartDownload(
        const std::string& address, DownloadCancel& cancel, const DownloadLimits& limits = {})
    {
        // Address and limits are copied into the task, but cancel is held by reference and must
        // outlive the returned future.
        return std::async(std::launch::async, [this, address, &cancel, limits] {
            return DownloadToFile(
                address, m_strTarget,
                [this](std::uint64_t now, std::uint64_t) {
                    // A report of 0 bytes does not open the gate, so a test that waits on it knows
                    // that part of the body has arrived.
                    if (now > 0)
                        m_bytesArrived.Open();
                },
                cancel, limits);
        });
    }
    // The download's result once it ends; a download still running after the bound fails the test and
    // is ended by releasing the server's held answers.
    DownloadStatus Finish(std::future<DownloadStatus>& download)
    {
        // get would block for as long as the download runs, so the wait is bounded first.
        // ADD_FAILURE records the failure and lets the function carry on to release the server and
        // return a value.
        if (download.wait_for(kBound) != std::future_status::ready) {
            ADD_FAILURE() << "the download did not end";
            m_server.Release();
        }
        return download.get();
    }
    // The placeholder tells a missing file from an empty one, and it does not contain the word
    // "secret" that the tests search for.
    std::string Target() const { return folioquest::ReadFileBytes(m_strTarget).value_or("<no file>"); }
    bool TargetExists() const { return std::filesystem::exists(m_strTarget); }

    // The order of these members matters. Both paths are built from m_dir, and the server's
    // redirect address from m_strSecret. Destruction runs backwards, so the server is gone before
    // the folder is.
    TempDir m_dir;
    const std::string m_strTarget = (m_dir / "download.bin").string();
    const std::string m_strSecret = (m_dir / "secret.txt").string();
    CGate m_bytesArrived;
    CDownloadServer m_server { "file://" + m_strSecret };
};

} // namespace

TEST_F(FileDownloadTest, WritesTheBodyUnchangedOverALongerOlderFile)
{
    // The old file has 9216 bytes, three times the new body. Writing over it without truncating
    // would leave a tail of x characters.
    std::ofstream(m_strTarget, std::ios::binary) << std::string(3 * kBody.size(), 'x');
    DownloadCancel cancel;
    ASSERT_EQ(DownloadToFile(m_server.Address("/body"), m_strTarget, {}, cancel), DownloadStatus::Succeeded);
    EXPECT_EQ(Target(), kBody);

    // A cancel after the end changes nothing and must not reach the finished transfer.
    cancel.Cancel();
    EXPECT_TRUE(cancel.IsCancelled());
    EXPECT_EQ(Target(), kBody);
}

// A booklist's lookups: documents one after another into memory over one session, a failure between them.
TEST_F(FileDownloadTest, ASessionFetchesDocumentsOneAfterAnother)
{
    CDocumentSession session;
    DownloadCancel cancel;
    // The old content must be replaced, not appended to. After a failed fetch the string is empty,
    // so neither the previous document nor the error page can be taken for a result.
    std::string body = "left from before";
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(session.Fetch(m_server.Address("/body"), body, cancel), DownloadStatus::Succeeded);
        EXPECT_EQ(body, kBody);
        EXPECT_EQ(session.Fetch(m_server.Address("/status/404"), body, cancel), DownloadStatus::Failed);
        EXPECT_EQ(body, "");
    }
    EXPECT_EQ(session.Fetch("file:///etc/hostname", body, cancel), DownloadStatus::Failed);
    // One cancel object serves the whole series: once set, the next fetch reports Cancelled
    // although the server would answer.
    cancel.Cancel();
    EXPECT_EQ(session.Fetch(m_server.Address("/body"), body, cancel), DownloadStatus::Cancelled);
}

TEST_F(FileDownloadTest, HttpOutcomes)
{
    // The file has to exist; otherwise the /to-file case would fail merely because there is
    // nothing to read.
    std::ofstream(m_strSecret) << "secret file content";
    DownloadLimits noRedirects;
    // Zero means that no redirect is followed, not that there is no limit, so the single hop of
    // /redirect already fails.
    noRedirects.maxRedirects = 0;
    const struct
    {
        std::string path;
        DownloadLimits limits;
        DownloadStatus status;
    } cases[] = {
        { "/status/404", {}, DownloadStatus::Failed },
        { "/status/500", {}, DownloadStatus::Failed },
        { "/status/400", {}, DownloadStatus::Failed },
        { "/redirect", {}, DownloadStatus::Succeeded },
        { "/redirect", noRedirects, DownloadStatus::Failed },
        { "/loop", {}, DownloadStatus::Failed },
        { "/to-file", {}, DownloadStatus::Failed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " with at most " + std::to_string(c.limits.maxRedirects) + " redirects");
        // Removes the previous case's file, so that its body cannot pass for this case's result.
        std::filesystem::remove(m_strTarget);
        EXPECT_EQ(Download(m_server.Address(c.path), c.limits), c.status);
        if (c.status == DownloadStatus::Succeeded) {
            EXPECT_EQ(Target(), kBody);
        }
        // Checked for failed cases as well. They may leave a file behind, but never with the
        // secret's content.
        EXPECT_EQ(Target().find("secret"), std::string::npos);
    }
}

TEST_F(FileDownloadTest, OnlyWebAddressesAreFetched)
{
    std::ofstream(m_strSecret) << "secret file content";
    // This part is valid and leads to a running server, so what makes the ftp, gopher and bare
    // addresses fail is their missing web scheme.
    const std::string hostAndPath = "127.0.0.1:" + std::to_string(m_server.Port()) + "/body";
    const std::string addresses[] = {
        "",
        "file://" + m_strSecret,
        "ftp://" + hostAndPath,
        "gopher://" + hostAndPath,
        hostAndPath, // libcurl would guess http
        "javascript:alert(1)",
    };
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(Download(address), DownloadStatus::Failed);
        EXPECT_FALSE(TargetExists());
    }
    // Read before the accepted addresses below raise the counter.
    EXPECT_EQ(m_server.Requests(), 0);

    // Web addresses are read as tolerantly as everywhere else in the program: white space around them
    // and characters a strict parser refuses (here a space and "|" in the query) do not stop the fetch.
    for (const std::string& address :
        { "HTTP://" + hostAndPath, " http://" + hostAndPath + "\n", "http://" + hostAndPath + "?q=a b|c" }) {
        SCOPED_TRACE(address);
        std::filesystem::remove(m_strTarget);
        EXPECT_EQ(Download(address), DownloadStatus::Succeeded);
        EXPECT_EQ(Target(), kBody);
    }
}

TEST_F(FileDownloadTest, NoServerOnThePortFails)
{
    std::string address;
    {
        // The inner scope destroys the server and frees its port, which leaves a well-formed
        // address where nothing listens.
        CDownloadServer gone;
        address = gone.Address("/body");
    }
    EXPECT_EQ(Download(address), DownloadStatus::Failed);
}

TEST_F(FileDownloadTest, TargetThatCannotBeCreatedFailsBeforeAnyRequest)
{
    DownloadCancel cancel;
    // The parent folder is missing and is not created. No request arrives because the target is
    // opened before the transfer starts.
    const auto target = (m_dir / "no such folder" / "download.bin").string();
    EXPECT_EQ(DownloadToFile(m_server.Address("/body"), target, {}, cancel), DownloadStatus::Failed);
    EXPECT_EQ(m_server.Requests(), 0);
}

TEST_F(FileDownloadTest, ProgressCountsUpToTheKnownTotalOrReportsZeroTotal)
{
    const struct
    {
        std::string path;
        std::uint64_t total;
    } cases[] = {
        { "/body", kBody.size() },
        { "/chunked", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<Report> reports;
        DownloadCancel cancel;
        const auto status = DownloadToFile(
            m_server.Address(c.path), m_strTarget,
            [&](std::uint64_t now, std::uint64_t total) {
                reports.push_back({ now, total });
            },
            cancel);
        ASSERT_EQ(status, DownloadStatus::Succeeded);
        EXPECT_EQ(Target(), kBody);
        ASSERT_FALSE(reports.empty());
        // The last report must cover the whole body: 3072 of 3072 for /body, 3072 of 0 for
        // /chunked.
        EXPECT_EQ(reports.back(), (Report { kBody.size(), c.total }));
        for (std::size_t i = 0; i < reports.size(); ++i) {
            // A report may still carry total 0 while the length is not known yet; any other total
            // must be the right one. The byte count may stay the same between reports but not go
            // back.
            EXPECT_TRUE(reports[i].total == 0 || reports[i].total == c.total) << reports[i].total;
            if (i > 0) {
                EXPECT_GE(reports[i].now, reports[i - 1].now);
            }
        }
    }
}

TEST_F(FileDownloadTest, CancelFromAnotherThreadEndsAHeldTransfer)
{
    DownloadCancel cancel;
    auto download = StartDownload(m_server.Address("/held"), cancel);
    // Waiting for the first bytes makes the cancel hit a transfer in progress, not one that has
    // yet to start. The server then stays quiet, so the cancel is what ends it.
    EXPECT_TRUE(m_bytesArrived.WaitOpen(kBound));
    cancel.Cancel();
    EXPECT_EQ(Finish(download), DownloadStatus::Cancelled);
}

TEST_F(FileDownloadTest, CancelBeforeTheStartConnectsNowhere)
{
    DownloadCancel cancel;
    cancel.Cancel();
    // The cancel is noticed before the target is created, so neither a request nor an empty file
    // is left.
    EXPECT_EQ(DownloadToFile(m_server.Address("/body"), m_strTarget, {}, cancel), DownloadStatus::Cancelled);
    EXPECT_EQ(m_server.Requests(), 0);
    EXPECT_FALSE(TargetExists());
}

TEST_F(FileDownloadTest, NoByteWithinTheStallLimitFails)
{
    DownloadLimits limits;
    // Far below the 20 s for which the server holds its answers, so the stall limit ends both
    // downloads: /held after 100 bytes of body, /silent before any header.
    limits.stallTimeout = 300ms;
    for (const std::string path : { "/held", "/silent" }) {
        SCOPED_TRACE(path);
        DownloadCancel cancel;
        auto download = StartDownload(m_server.Address(path), cancel, limits);
        EXPECT_EQ(Finish(download), DownloadStatus::Failed);
    }
}

TEST_F(FileDownloadTest, SlowButMovingTransferSucceeds)
{
    DownloadLimits limits;
    // The whole transfer takes about 2 s, longer than this limit, but a byte arrives about every
    // 0.1 s. It succeeds because the limit measures the quiet time between bytes, not the total.
    limits.stallTimeout = 1s;
    EXPECT_EQ(Download(m_server.Address("/slow"), limits), DownloadStatus::Succeeded);
    EXPECT_EQ(Target(), kBody.substr(0, kSlowBytes));
}

// Left at their defaults, the limits end any answer that a book service would never send: an endless or a
// huge body by its size, one that keeps trickling by the time it takes. Each is a failed download, and
// what it had written is gone.
TEST_F(FileDownloadTest, AnAnswerPastTheLimitsFailsAndLeavesNoFile)
{
    DownloadLimits shortTotal;
    shortTotal.totalTimeout = 500ms;
    const struct
    {
        std::string path;
        DownloadLimits limits;
    } cases[] = {
        { "/endless", {} },
        { "/huge", {} },
        { "/trickle", shortTotal },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ofstream(m_strTarget, std::ios::binary) << "an older file";
        std::uint64_t nMost = 0;
        DownloadCancel cancel;
        auto download = std::async(std::launch::async, [&] {
            return DownloadToFile(
                m_server.Address(c.path), m_strTarget,
                [&](std::uint64_t now, std::uint64_t) { nMost = std::max(nMost, now); }, cancel, c.limits);
        });
        if (download.wait_for(kBound) != std::future_status::ready) {
            ADD_FAILURE() << "the download did not end";
            cancel.Cancel();
        }
        EXPECT_EQ(download.get(), DownloadStatus::Failed);
        EXPECT_FALSE(TargetExists()) << "a partial file was left";
        EXPECT_LE(nMost, DownloadLimits {}.maxBytes + kPiece.size());
    }

    // A session's document into memory: the same limit, nothing kept.
    CDocumentSession session;
    DownloadCancel cancel;
    std::string body = "left from before";
    EXPECT_EQ(session.Fetch(m_server.Address("/endless"), body, cancel), DownloadStatus::Failed);
    EXPECT_EQ(body, "");
    // The session goes on with the next document.
    ASSERT_EQ(session.Fetch(m_server.Address("/body"), body, cancel), DownloadStatus::Succeeded);
    EXPECT_EQ(body, kBody);
}

// The position is a whole percentage rounded down: 1999 of 2000 is 99.95 and gives 99. An unknown
// total of 0 gives 0, and 2500 of 2000 gives 125. In the last rows 100 times 2^62 does not fit in
// 64 bits, and a result too large for int becomes INT_MAX.
TEST(ProgressPositionTest, TruncatesAndDoesNotClamp)
{
    const struct
    {
        std::uint64_t now;
        std::uint64_t total;
        int position;
    } cases[] = {
        { 0, 0, 0 },
        { 500, 0, 0 },
        { 0, 2000, 0 },
        { 500, 2000, 25 },
        { 1999, 2000, 99 },
        { 2000, 2000, 100 },
        { 2500, 2000, 125 },
        { 29, 100, 29 }, // 29 / 100 * 100 would give 28.999…
        { 1, 3, 33 },
        { 2, 3, 66 },
        { std::uint64_t { 1 } << 40, std::uint64_t { 1 } << 41, 50 },
        { std::uint64_t { 1 } << 62, 1, INT_MAX },
    };
    for (const auto& c : cases)
        EXPECT_EQ(folioquest::ProgressPosition(c.now, c.total), c.position) << c.now << " of " << c.total;
}
