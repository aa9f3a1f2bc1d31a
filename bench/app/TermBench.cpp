// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A student's term, against floors measured in the same run: a booklist of 100 ISBNs added through the main
// window (from AddBooklist to its summary, every book in My List) against 100 bare details requests of the
// same books made one after another by a plain libcurl loop (one handle, its connection kept); and a second
// start of the real program that hands over to the running first and ends, against a start of the same
// program that ends at once (a usage error: the process and its libraries, nothing else).
#include "AppBenchSupport.h"
#include "BenchBookServer.h"
#include "GoalReporter.h"
#include "TempDir.h"
#include "app/window/FolioquestDlg.h"
#include "service/RequestAddress.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>

extern char** environ;

namespace {

using namespace appbench;

constexpr int kBooklistBooks = 100;

// The floor: the details of every book, one request after another over one libcurl handle. -1 on failure.
double BareDetailsLoop(const folioquest::ServiceSettings& settings)
{
    CURL* pEasy = curl_easy_init();
    std::string body;
    curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION, AppendToString);
    curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, &body);
    bool bOk = true;
    const auto start = Clock::now();
    for (int i = 0; i < kBooklistBooks && bOk; ++i) {
        body.clear();
        const std::string address = folioquest::DetailsAddress(settings, TermReaderIsbn(i));
        curl_easy_setopt(pEasy, CURLOPT_URL, address.c_str());
        bOk = curl_easy_perform(pEasy) == CURLE_OK && body.find("<offer>") != std::string::npos;
    }
    const double fElapsed = Milliseconds(Clock::now() - start);
    curl_easy_cleanup(pEasy);
    return bOk ? fElapsed : -1;
}

// The measurement: the booklist added through a shown window whose list is empty, to its summary (every book
// in My List, its file being written). -1 on failure.
double BooklistThroughTheWindow(const folioquest::ServiceSettings& settings, const std::string& strBooklist)
{
    TempDir folder;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    double fElapsed = -1;
    {
        CFolioquestDlg dlg(settings, std::chrono::milliseconds(0));
        dlg.OnInitDialog();
        // Up and painted, as a window is long before its student adds a booklist.
        EventWait painted { CompletePaint(dlg) };
        dlg.show();
        const bool bPainted = painted.Wait();
        Settle();
        QEventLoop loop;
        bool bDone = false;
        const auto start = Clock::now();
        const bool bStarted
            = bPainted && dlg.AddBooklist(strBooklist, [&](const std::string&, bool bComplete) {
                  bDone = bComplete;
                  loop.quit();
              });
        if (bStarted) {
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
            if (bDone && dlg.GetSavedBooks().size() == std::size_t(kBooklistBooks))
                fElapsed = Milliseconds(Clock::now() - start);
        }
    }
    std::filesystem::current_path(previous);
    return fElapsed;
}

void BooklistOf100(benchmark::State& state)
{
    BenchBookServer server([](auto& builder) { AddTermReaders(builder, kBooklistBooks); });
    std::string strBooklist;
    for (int i = 0; i < kBooklistBooks; ++i)
        strBooklist += TermReaderIsbn(i) + "\n";
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state) {
        if (!samples.Take(
                state, nIteration++, [&] { return BooklistThroughTheWindow(server.Settings(), strBooklist); },
                [&] { return BareDetailsLoop(server.Settings()); }))
            return;
    }
    samples.Report(state);
}

// Starts the program in folder with the arguments and extra environment; its process id, or -1.
pid_t Spawn(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment)
{
    std::vector<std::string> arrEnvironment;
    for (char** pp = environ; *pp; ++pp)
        arrEnvironment.emplace_back(*pp);
    arrEnvironment.insert(arrEnvironment.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : arrEnvironment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = FOLIOQUEST_PROGRAM;
    std::vector<std::string> arrArguments { program };
    arrArguments.insert(arrArguments.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arrArguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A start to its exit in milliseconds; -1 when it did not end with nWantedExit.
double TimedStart(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
    const std::vector<std::string>& environment, int nWantedExit)
{
    const auto start = Clock::now();
    const pid_t pid = Spawn(folder, arguments, environment);
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double fElapsed = Milliseconds(Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == nWantedExit ? fElapsed : -1;
}

void SecondStart(benchmark::State& state)
{
    TempDir folder;
    // Without a screen, as a second click on the menu entry needs none to hand over.
    const std::vector<std::string> arrEnvironment { "FOLIOQUEST_SERVICE_URL=http://127.0.0.1:9",
        "XDG_CONFIG_HOME=" + folder.path().string() };
    std::vector<std::string> arrFirst = arrEnvironment;
    arrFirst.push_back("QT_QPA_PLATFORM=offscreen");
    const pid_t first = Spawn(folder.path(), {}, arrFirst);
    // The first copy answers once its window runs: the first handed-over start waits for that.
    if (first < 0 || TimedStart(folder.path(), {}, arrEnvironment, 0) < 0) {
        state.SkipWithError("the first copy did not start");
        if (first > 0) {
            kill(first, SIGKILL);
            waitpid(first, nullptr, 0);
        }
        return;
    }
    PairedSamples samples;
    int nIteration = 0;
    for (auto _ : state) {
        if (!samples.Take(
                state, nIteration++, [&] { return TimedStart(folder.path(), {}, arrEnvironment, 0); },
                [&] { return TimedStart(folder.path(), { "--export-list" }, arrEnvironment, 2); }))
            break;
    }
    samples.Report(state);
    kill(first, SIGTERM);
    waitpid(first, nullptr, 0);
}

BENCHMARK(BooklistOf100)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(SecondStart)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    PrepareProgramQt(96);
    QApplication app(argc, argv);
    SetUpProgramQt(app);
    curl_global_init(CURL_GLOBAL_DEFAULT);

    using goaltable::Rule;
    RunBenchmarksWithGoals(argc, argv, 96,
        {
            { "Booklist of 100 ISBNs → in My List", "BooklistOf100", "measured_ms", "floor_ms", "ms",
                Rule::RatioAtMost, 1.5 },
            { "Second start → handed to the first, ended", "SecondStart", "measured_ms", "floor_ms", "ms",
                Rule::ValueBelow, 150 },
        });
    curl_global_cleanup();
    return 0;
}
