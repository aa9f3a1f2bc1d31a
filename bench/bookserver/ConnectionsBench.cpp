// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The book server program's connections, at 10,000 books: searches per second from 16 ApacheBench clients
// over kept-alive connections and with a new connection per search, each against nginx serving the same
// answer bytes as a static file (started here on a free port with a configuration of its own, measured in
// alternating rounds); the extra memory of 5,000 idle connections and the search latency among them and
// among 2,000 idle connections with 1,000 half-sent requests; how long a stop takes with them open.
// FOLIOQUEST_BENCH_SERVER_CORES (a taskset list) puts both servers on those cores alone, and
// FOLIOQUEST_BENCH_CLIENT_CORES ApacheBench on others, to measure on a given number of cores.
#include "ChildProcess.h"
#include "GoalTable.h"
#include "RawClient.h"
#include "TempDir.h"
#include "bookserver/http/OpenFileLimit.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The build must define this macro as the path of the book server executable that CProgram starts.
const std::string kProgram = FOLIOQUEST_BOOKSERVER_PROGRAM;
const std::string kCode = "BenchAccessCode0123456789abcde";
// Already percent-encoded, since it goes unchanged into the raw request lines and into the URL
// given to ab.
const std::string kSearch = "/api_search_book.php?auth_code=" + kCode + "&keywords=linear%20algebra&page=1";
// The row titles printed in main say 16 clients as well, so a change here has to be made there
// too.
constexpr int kClients = 16;

// Keywords for the latency rounds, as in the search benchmark.
const std::vector<std::string> kKeywords
    = { "linear%20algebra", "organic%20chem", "calculus", "quantum", "tanaka", "data%20structures", "neuro",
          "graph%20theory", "fluid", "accounting", "latin", "robotics", "ethics" };

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. The
// samples must not be empty.
double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    // The index is the share of the count, rounded down: for 1,000 samples and 0.99 it is 990,
    // which leaves nine larger values. A share of 1.0 would point one past the end, so it is held
    // at the last value.
    return values[std::min(
        values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

// Seven rounds give index 3, the middle one, so a single disturbed round does not move the result.
// With an even count it takes the upper of the two middle values.
double Median(std::vector<double> values)
{
    return Percentile(std::move(values), 0.5);
}

// The cores named by the environment variable (a taskset list such as "12,13" or "2-9"); empty: any.
std::string Cores(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// program and arguments, on the cores that FOLIOQUEST_BENCH_SERVER_CORES names (both servers alike).
std::pair<std::string, std::vector<std::string>> OnServerCores(
    const std::string& program, std::vector<std::string> arguments)
{
    const std::string cores = Cores("FOLIOQUEST_BENCH_SERVER_CORES");
    if (cores.empty())
        return { program, std::move(arguments) };
    arguments.insert(arguments.begin(), { "-c", cores, program });
    return { "/usr/bin/taskset", std::move(arguments) };
}

// A port nothing listens on now.
int FreePort()
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port asks the kernel to pick a free one at bind, and getsockname below reads back
    // which one it chose.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(sock);
    return ntohs(address.sin_port);
}

// The book count in this name and the one passed after --synthetic are written separately and have
// to be changed together.
std::filesystem::path CataloguePath()
{
    return std::filesystem::temp_directory_path() / "folioquest-bench-connections-10000.sqlite";
}

// The book server program on a free port; a catalogue of 10,000 invented books is built on first start.
class CProgram
{
public:
    explicit CProgram(std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments
            = { "--port", "0", "--catalogue", CataloguePath().string(), "--synthetic", "10000", "--quiet" };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        auto [program, pinned] = OnServerCores(kProgram, std::move(arguments));
        m_pProcess = std::make_unique<CChildProcess>(
            program, pinned, std::vector<std::string> { "FOLIOQUEST_ACCESS_CODE=" + kCode });
        std::smatch match;
        const std::string line = m_pProcess->ReadLine().value_or("");
        if (std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))")))
            port = std::stoi(match[1]);
    }
    ~CProgram() { Stop(); }

    // Resident memory now, in megabytes.
    double ResidentMb() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pProcess->Pid()) + "/status");
        // The kernel reports this value in kB. For "VmRSS:   20480 kB" the label is cut off, stod
        // skips the blanks and stops at the unit, and the result is 20.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stod(line.substr(6)) / 1024.0;
        // Reached when the status file cannot be read or has no such line, for example once the
        // process is gone.
        return NAN;
    }

    // SIGTERM; milliseconds until the program has ended (NAN when it ended otherwise than with 0).
    double Stop()
    {
        if (m_bStopped)
            return NAN;
        // Set before the signal, so the process is signalled and waited for at most once, whatever
        // the outcome.
        m_bStopped = true;
        // The clock starts before the signal is sent, so the time covers everything from the
        // request to stop until the exit is seen.
        const auto start = std::chrono::steady_clock::now();
        m_pProcess->Signal(SIGTERM);
        const int code = m_pProcess->Wait(std::chrono::seconds(30));
        const double ms
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return code == 0 ? ms : NAN;
    }

    int port = -1;

private:
    std::unique_ptr<CChildProcess> m_pProcess;
    bool m_bStopped = false;
};

// nginx serving one file, with a configuration of its own: as many workers as cores, no log.
class CNginx
{
public:
    explicit CNginx(const std::string& body)
    {
        std::filesystem::permissions(m_dir.path(),
            std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                | std::filesystem::perms::others_exec);
        std::ofstream(m_dir / "search.xml", std::ios::binary) << body;
        port = FreePort();
        const std::string dir = m_dir.path().string();
        std::ofstream(m_dir / "nginx.conf")
            << "worker_processes auto;\n"
               "daemon off;\n"
               "pid "
            << dir
            << "/nginx.pid;\n"
               "events { worker_connections 10240; }\n"
               "http {\n"
               "  access_log off;\n"
               "  client_body_temp_path "
            << dir << "/body;\n  proxy_temp_path " << dir << "/proxy;\n  fastcgi_temp_path " << dir
            << "/fastcgi;\n  uwsgi_temp_path " << dir << "/uwsgi;\n  scgi_temp_path " << dir
            << "/scgi;\n"
               "  server {\n"
               "    listen 127.0.0.1:"
            << port << ";\n    root " << dir
            << ";\n"
               "    location / { default_type text/xml; }\n"
               "  }\n"
               "}\n";
        auto [program, pinned] = OnServerCores("/usr/sbin/nginx",
            std::vector<std::string> { "-p", dir, "-e", dir + "/error.log", "-c", dir + "/nginx.conf" });
        m_pProcess = std::make_unique<CChildProcess>(program, pinned, std::vector<std::string> {});
        // Ready once it answers.
        for (int i = 0; i < 500; ++i) {
            CRawClient probe(port);
            if (probe.IsConnected()) {
                ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~CNginx()
    {
        m_pProcess->Signal(SIGTERM);
        m_pProcess->Wait(std::chrono::seconds(10));
    }

    int port = 0;
    bool ready = false;

private:
    // Declared before the process so that it is destroyed after it: the directory outlives the
    // nginx that serves from it.
    TempDir m_dir;
    std::unique_ptr<CChildProcess> m_pProcess;
};

// ApacheBench's requests per second over 16 clients; NAN when any request failed.
double AbRequestsPerSecond(const std::string& url, bool keepAlive, int requests)
{
    const std::string cores = Cores("FOLIOQUEST_BENCH_CLIENT_CORES");
    const std::string command = (cores.empty() ? std::string() : "taskset -c " + cores + " ")
        + std::string("ab -q ") + (keepAlive ? "-k " : "") + "-c " + std::to_string(kClients) + " -n "
        + std::to_string(requests) + " '" + url + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return NAN;
    std::string output;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        output.append(chunk, got);
    if (::pclose(pipe) != 0)
        return NAN;
    std::smatch match;
    if (!std::regex_search(output, match, std::regex(R"(Failed requests:\s+([0-9]+))")) || match[1] != "0"
        || output.find("Non-2xx") != std::string::npos
        || !std::regex_search(output, match, std::regex(R"(Requests per second:\s+([0-9.]+))")))
        return NAN;
    return std::stod(match[1]);
}

// The body of the answer to target.
std::string Body(int port, const std::string& target)
{
    CRawClient client(port);
    client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const std::string answer = client.ReadAnswer();
    const std::size_t end = answer.find("\r\n\r\n");
    // Skips the four characters of the blank line that ends the headers. An answer without one
    // gives an empty string, which the callers' checks on the content reject.
    return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// Searches per second against nginx on the same bytes, in alternating rounds.
void Throughput(benchmark::State& state, bool keepAlive)
{
    // Takes one real answer from the book server, has nginx serve those bytes, then measures both
    // with the same ab settings.
    CProgram server;
    const std::string body = server.port > 0 ? Body(server.port, kSearch) : std::string();
    // The status alone would not do, because a wrong access code is also answered with 200; a book
    // element shows that the search found something.
    if (body.find("<book>") == std::string::npos) {
        state.SkipWithError("the book server did not answer the search");
        return;
    }
    CNginx nginx(body);
    if (!nginx.ready || Body(nginx.port, "/search.xml") != body) {
        state.SkipWithError("nginx did not serve the same bytes");
        return;
    }
    const std::string ours = "http://127.0.0.1:" + std::to_string(server.port) + kSearch;
    const std::string theirs = "http://127.0.0.1:" + std::to_string(nginx.port) + "/search.xml";
    // Kept alive, 50,000 requests are about 3,125 on each of 16 connections. Otherwise each of the
    // 8,000 requests opens a connection of its own.
    const int requests = keepAlive ? 50000 : 8000;
    std::vector<double> floors, measured;
    for (auto _ : state)
        for (int round = 0; round < 7; ++round) {
            // Both sides are measured in every round, so a change in the machine's load over time
            // falls on both medians.
            floors.push_back(AbRequestsPerSecond(theirs, keepAlive, requests));
            measured.push_back(AbRequestsPerSecond(ours, keepAlive, requests));
        }
    state.counters["nginx_rps"] = Median(floors);
    state.counters["server_rps"] = Median(measured);
}

void BM_KeepAliveSearchesAgainstNginx(benchmark::State& state)
{
    Throughput(state, true);
}
// One iteration is enough because the rounds are inside the benchmark; the counters carry the
// result, not the reported time.
BENCHMARK(BM_KeepAliveSearchesAgainstNginx)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_NewConnectionSearchesAgainstNginx(benchmark::State& state)
{
    Throughput(state, false);
}
BENCHMARK(BM_NewConnectionSearchesAgainstNginx)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Milliseconds of each of 1,000 searches, one after another on one kept-alive connection.
std::vector<double> SearchTimes(int port)
{
    // All or nothing: one failed answer returns an empty vector, which callers treat as failure,
    // so percentiles are never taken from a partial run.
    CRawClient client(port);
    std::vector<double> millis;
    for (std::size_t i = 0; i < 1000; ++i) {
        // The page advances after each pass through the 13 keywords: searches 0 to 12 ask for page
        // 1, 13 to 25 for page 2, 26 to 38 for page 3, and search 39 starts over.
        const std::string target = "/api_search_book.php?auth_code=" + kCode + "&keywords="
            + kKeywords[i % kKeywords.size()] + "&page=" + std::to_string(1 + i / kKeywords.size() % 3);
        const auto start = std::chrono::steady_clock::now();
        client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        if (client.ReadAnswer().rfind("HTTP/1.1 200 OK", 0) != 0)
            return {};
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return millis;
}

// Opens count connections, each after one search (idle, kept alive), or with half a request sent.
std::vector<std::unique_ptr<CRawClient>> OpenConnections(int port, int count, bool halfSent)
{
    // The returned vector owns the connections, so they stay open only while the caller keeps it.
    // A failure returns an empty vector and drops those opened so far; callers compare the size
    // with the count they asked for.
    std::vector<std::unique_ptr<CRawClient>> open;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<CRawClient>(port);
        if (!client->IsConnected())
            return {};
        if (halfSent) {
            // Stops inside the request line, with no line end, so the server has to go on waiting
            // for the rest.
            client->Send("GET /api_search_book.php?auth_code=" + kCode + "&keyw");
        } else {
            client->Send("GET " + kSearch + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            // Reading the answer makes sure the request is finished and the connection is really
            // idle before it is counted.
            if (client->ReadAnswer().empty())
                return {};
        }
        open.push_back(std::move(client));
    }
    return open;
}

// Every connection of these rounds comes from this one host.
const std::vector<std::string> kPatient
    = { "--header-timeout", "600", "--keep-alive-timeout", "600", "--max-connections-per-client", "10000" };

void BM_FiveThousandIdleConnections(benchmark::State& state)
{
    for (auto _ : state) {
        CProgram server(kPatient);
        // These searches also warm the server up before the first memory reading, so what it
        // allocates for its first searches is not charged to the idle connections.
        if (server.port <= 0 || SearchTimes(server.port).empty()) {
            state.SkipWithError("the book server did not answer");
            return;
        }
        const double before = server.ResidentMb();
        const auto idle = OpenConnections(server.port, 5000, false);
        if (idle.size() != 5000) {
            state.SkipWithError("5,000 connections could not be opened");
            return;
        }
        // Read before the next searches, so the difference covers opening the connections and
        // their one search each.
        const double after = server.ResidentMb();
        const std::vector<double> millis = SearchTimes(server.port);
        if (millis.empty()) {
            state.SkipWithError("a search among the idle connections failed");
            return;
        }
        state.counters["extra_rss_mb"] = after - before;
        state.counters["p99_ms"] = Percentile(millis, 0.99);
        // The idle connections are still in scope here, so the stop is timed with all of them
        // open.
        state.counters["stop_ms"] = server.Stop();
    }
}
BENCHMARK(BM_FiveThousandIdleConnections)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdleAndHalfSentConnections(benchmark::State& state)
{
    for (auto _ : state) {
        CProgram server(kPatient);
        // Opened before the half-sent ones, since each of these needs a complete answer first.
        const auto idle = OpenConnections(server.port, 2000, false);
        const auto halfSent = OpenConnections(server.port, 1000, true);
        if (idle.size() != 2000 || halfSent.size() != 1000) {
            state.SkipWithError("the connections could not be opened");
            return;
        }
        const std::vector<double> millis = SearchTimes(server.port);
        if (millis.empty()) {
            state.SkipWithError("a search among the open connections failed");
            return;
        }
        state.counters["p50_ms"] = Percentile(millis, 0.5);
        state.counters["p99_ms"] = Percentile(millis, 0.99);
    }
}
BENCHMARK(BM_IdleAndHalfSentConnections)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // 5,000 connections are as many open files here as in the server.
    folioquest::RaiseOpenFileLimit();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using goaltable::Rule;
    goaltable::PrintRow(
        "Book server: kept-alive searches per second, 16 clients, against nginx on the same bytes",
        { reporter.Counter("BM_KeepAliveSearchesAgainstNginx", "server_rps"), "req/s" },
        { reporter.Counter("BM_KeepAliveSearchesAgainstNginx", "nginx_rps"), "req/s" }, Rule::RatioAtLeast,
        1.1);
    goaltable::PrintRow(
        "Book server: searches per second with a new connection each, 16 clients, against nginx",
        { reporter.Counter("BM_NewConnectionSearchesAgainstNginx", "server_rps"), "req/s" },
        { reporter.Counter("BM_NewConnectionSearchesAgainstNginx", "nginx_rps"), "req/s" },
        Rule::RatioAtLeast, 0.9);
    goaltable::PrintRow("Book server: extra resident memory of 5,000 idle connections",
        { reporter.Counter("BM_FiveThousandIdleConnections", "extra_rss_mb"), "MB" }, {}, Rule::ValueBelow,
        64);
    goaltable::PrintRow("Book server: search latency p99 among 5,000 idle connections",
        { reporter.Counter("BM_FiveThousandIdleConnections", "p99_ms") }, {}, Rule::ValueBelow, 20);
    goaltable::PrintRow(
        "Book server: search latency p99 among 2,000 idle connections and 1,000 half-sent requests",
        { reporter.Counter("BM_IdleAndHalfSentConnections", "p99_ms") }, {}, Rule::ValueBelow, 20);
    goaltable::PrintRow("Book server: SIGTERM to exit with 5,000 connections open",
        { reporter.Counter("BM_FiveThousandIdleConnections", "stop_ms") }, {}, Rule::ValueBelow, 3000);
    benchmark::Shutdown();
    return 0;
}
