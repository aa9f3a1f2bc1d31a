// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The saved list written whenever it changes: on the writer's thread, a burst once, the exit's write last.
#include "app/savedlist/SavedListWriter.h"
#include "WindowHarness.h"

#include <QSignalSpy>
#include <atomic>
#include <mutex>

namespace {

// A write that records each list it was given.
struct Recorder
{
    // Guards arrWritten, which the writer's thread fills while a test reads it through Written().
    std::mutex mutex;
    std::vector<std::vector<std::string>> arrWritten;
    // Atomic because a test flips it without taking the mutex while the writer's thread may be
    // reading it.
    std::atomic<bool> bFail = false;

    // The returned function holds this, so a recorder has to outlive its writer. Each test
    // declares the recorder first, which destroys it last.
    CSavedListWriter::WriteList Write()
    {
        return [this](const std::vector<std::string>& books) -> std::optional<std::string> {
            const std::lock_guard lock(mutex);
            arrWritten.push_back(books);
            // The list is already recorded here, so failed attempts count in Written().size() as
            // well.
            if (bFail)
                return std::string("Cannot write \"MyList.arc\": No space left on device.");
            return std::nullopt;
        };
    }
    std::vector<std::vector<std::string>> Written()
    {
        const std::lock_guard lock(mutex);
        return arrWritten;
    }
};

} // namespace

TEST(SavedListWriter, ABurstOfChangesIsWrittenOnceWithTheLatestList)
{
    Recorder recorder;
    CSavedListWriter writer(recorder.Write());
    std::vector<std::string> books;
    for (const char* pszBook : { "a", "b", "c" }) {
        books.push_back(pszBook);
        // The function refers to books instead of copying it, so whenever it is called it gives
        // the list as it stands then: after three changes, a single write of a, b, c.
        writer.Changed([&books] { return books; });
    }
    EXPECT_TRUE(recorder.Written().empty()) << "written once the event loop has its turn";
    ASSERT_TRUE(WaitUntil([&] { return !recorder.Written().empty(); }));
    writer.Wait();
    EXPECT_EQ(recorder.Written(), (std::vector<std::vector<std::string>> { { "a", "b", "c" } }));

    // A later change is written again; the exit's write comes after it.
    books.erase(books.begin());
    writer.Changed([&books] { return books; });
    // The exit's write hands its error straight back to the caller; nullopt means it succeeded.
    EXPECT_EQ(writer.WriteNow({ "final" }), std::nullopt);
    writer.Wait();
    const auto written = recorder.Written();
    EXPECT_EQ(written.back(), std::vector<std::string> { "final" });
    // Three at most: the burst, the list b, c and the final one. The middle write may be missing
    // when the exit's write overtakes it, which leaves two.
    EXPECT_LE(written.size(), 3u);
}

TEST(SavedListWriter, AFailedWriteIsToldOnceUntilAWriteSucceeds)
{
    Recorder recorder;
    recorder.bFail = true;
    CSavedListWriter writer(recorder.Write());
    QSignalSpy failed(&writer, &CSavedListWriter::failed);
    std::vector<std::string> books { "a" };
    writer.Changed([&books] { return books; });
    ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }));
    EXPECT_EQ(failed.front().front().toString(),
        QStringLiteral("Cannot write \"MyList.arc\": No space left on device."));
    writer.Changed([&books] { return books; });
    ASSERT_TRUE(WaitUntil([&] { return recorder.Written().size() == 2; }));
    writer.Wait();
    // A signal from the writer's thread may still be queued for this one. Without this turn of the
    // event loop, a second failure could go uncounted and the check below would pass wrongly.
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.count(), 1) << "told once while it keeps failing";
    recorder.bFail = false;
    writer.Changed([&books] { return books; });
    // Written() takes the lock that the write holds while it reads bFail, so a size of 3 means
    // this write has already succeeded and bFail can be set again.
    ASSERT_TRUE(WaitUntil([&] { return recorder.Written().size() == 3; }));
    recorder.bFail = true;
    writer.Changed([&books] { return books; });
    ASSERT_TRUE(WaitUntil([&] { return failed.count() == 2; })) << "told again after a success";
}

TEST(SavedListWriter, AChangeStillWaitingIsWrittenBeforeTheWriterGoes)
{
    Recorder recorder;
    {
        CSavedListWriter writer(recorder.Write());
        std::vector<std::string> books { "kept" };
        // Copied, not referenced: books is destroyed before the writer, whose destructor may still
        // call this function.
        writer.Changed([books] { return books; });
    }
    EXPECT_EQ(recorder.Written(), (std::vector<std::vector<std::string>> { { "kept" } }));
}
