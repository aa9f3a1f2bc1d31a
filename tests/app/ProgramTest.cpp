// The real folioquest program, started on the offscreen platform: it comes up, and a stop signal ends it
// cleanly with its saved list written.
#include "ChildProcess.h"
#include "TestData.h"
#include "WindowHarness.h"

#include "service/SavedList.h"

#include <sys/inotify.h>

namespace {

// Waits (bounded) until the file `name` in `folder` has been opened and closed again without writing.
bool WaitForRead(int nInotify, const std::string& name, int nTimeoutMs)
{
    alignas(inotify_event) char buffer[4096];
    for (int nWaited = 0; nWaited < nTimeoutMs; nWaited += 50) {
        pollfd fd { nInotify, POLLIN, 0 };
        if (poll(&fd, 1, 50) <= 0)
            continue;
        const ssize_t nGot = read(nInotify, buffer, sizeof buffer);
        for (ssize_t nAt = 0; nAt < nGot;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + nAt);
            if ((pEvent->mask & IN_CLOSE_NOWRITE) && pEvent->len > 0 && name == pEvent->name)
                return true;
            nAt += ssize_t(sizeof(inotify_event) + pEvent->len);
        }
    }
    return false;
}

TEST(ProgramTest, StopSignalEndsTheProgramWithTheListWritten)
{
    WorkingFolder folder;
    // A list in the wide form: once saved again it is in the narrow form.
    const std::string strWide = ReadFile(TestDataPath("service", "wide-string.arc"));
    WriteFile(folder / "MyList.arc", strWide);
    const int nInotify = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(nInotify, 0);
    ASSERT_GE(inotify_add_watch(nInotify, folder.path().c_str(), IN_CLOSE_NOWRITE), 0);

    CChildProcess program(FOLIOQUEST_PROGRAM, {},
        { "QT_QPA_PLATFORM=offscreen", "FOLIOQUEST_SERVICE_URL=http://127.0.0.1:9" },
        (folder / "stderr.txt").string());
    const bool bRead = WaitForRead(nInotify, "MyList.arc", 60000);
    close(nInotify);
    ASSERT_TRUE(bRead);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
    EXPECT_EQ(ReadFile(folder / "MyList.arc"),
        folioquest::EncodeSavedList(folioquest::DecodeSavedList(strWide).books));
}

} // namespace
