// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// One running copy per folder: the messages between starts, and two copies of the part in one folder.
#include "app/platform/SingleInstance.h"
#include "WindowHarness.h"

#include <QDir>
#include <future>

using namespace folioquest;

TEST(SingleInstance, RequestsAndRepliesReadBackAndJunkIsRefused)
{
    const InstanceRequest kRequests[]
        = { {}, { InstanceRequest::Verb::ExportList, QStringLiteral("/home/s/list.csv") },
              { InstanceRequest::Verb::ImportList, QStringLiteral("/tmp/booklist \"term\" \u00e9.txt") },
              { InstanceRequest::Verb::RefreshList, {} },
              { InstanceRequest::Verb::OpenBook, QStringLiteral("978-0-13-110362-7") } };
    for (const InstanceRequest& request : kRequests) {
        const QByteArray line = EncodeInstanceRequest(request);
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1);
        EXPECT_EQ(DecodeInstanceRequest(line), request) << line.toStdString();
    }
    const InstanceReply reply { 1, QStringLiteral("Added 2 books\nLine 3: x\n"), QStringLiteral("why") };
    EXPECT_EQ(DecodeInstanceReply(EncodeInstanceReply(reply)), reply);
    for (const char* pszJunk : { "", "hello", "{\"verb\":\"format-disk\"}", "{\"verb\":\"import-list\"}",
             "{\"verb\":\"export-list\",\"path\":\"relative.csv\"}", "[1,2]", "{\"verb\":\"open-book\"}",
             "{\"verb\":\"open-book\",\"path\":\"/etc/passwd\"}" })
        EXPECT_EQ(DecodeInstanceRequest(pszJunk), std::nullopt) << pszJunk;
    EXPECT_EQ(DecodeInstanceReply("{\"out\":\"x\"}"), std::nullopt);
}

TEST(SingleInstance, TheSecondCopyInAFolderHandsItsRequestToTheFirst)
{
    WorkingFolder folder;
    CSingleInstance first(QDir::currentPath());
    ASSERT_EQ(first.Claim({}).role, CSingleInstance::Role::First);
    ASSERT_TRUE(first.Listen());
    std::vector<InstanceRequest> arrHeard;
    first.SetHandler([&](const InstanceRequest& request, CSingleInstance::Replier reply) {
        arrHeard.push_back(request);
        // Answered later, as an import is.
        QTimer::singleShot(10, [reply] { reply({ 3, QStringLiteral("done\n"), {} }); });
    });

    // The second start runs where the first cannot answer it until this thread is back in its event loop.
    const InstanceRequest request { InstanceRequest::Verb::ImportList,
        QDir::current().filePath(QStringLiteral("l.txt")) };
    std::future<CSingleInstance::Outcome> second = std::async(std::launch::async, [&request] {
        CSingleInstance instance(QDir::currentPath());
        return instance.Claim(request, std::chrono::milliseconds(5000));
    });
    ASSERT_TRUE(
        WaitUntil([&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const CSingleInstance::Outcome outcome = second.get();
    EXPECT_EQ(outcome.role, CSingleInstance::Role::HandedOver);
    EXPECT_EQ(outcome.reply, (InstanceReply { 3, QStringLiteral("done\n"), {} }));
    EXPECT_EQ(arrHeard, std::vector<InstanceRequest> { request });

    // Once the first has ended, the next start runs itself.
    first.Release();
    CSingleInstance third(QDir::currentPath());
    EXPECT_EQ(third.Claim({}, std::chrono::milliseconds(2000)).role, CSingleInstance::Role::First);
}

TEST(SingleInstance, AFirstCopyThatDoesNotAnswerIsToldAfterThePatienceRunsOut)
{
    WorkingFolder folder;
    CSingleInstance first(QDir::currentPath());
    ASSERT_EQ(first.Claim({}).role, CSingleInstance::Role::First);
    // Holding the lock without listening (working without a window).
    CSingleInstance second(QDir::currentPath());
    const CSingleInstance::Outcome outcome = second.Claim({}, std::chrono::milliseconds(300));
    EXPECT_EQ(outcome.role, CSingleInstance::Role::Unanswered);
    EXPECT_EQ(outcome.reply.nExitCode, 1);
    EXPECT_TRUE(outcome.reply.strErr.contains(QStringLiteral("does not answer")))
        << outcome.reply.strErr.toStdString();
}

// The plan's request names its CSV file in full, or none at all.
TEST(SingleInstance, ThePlansRequestNamesItsFileInFullOrNone)
{
    for (const InstanceRequest& request : { InstanceRequest { InstanceRequest::Verb::PlanList, {} },
             InstanceRequest { InstanceRequest::Verb::PlanList, QStringLiteral("/home/s/plan.csv") } })
        EXPECT_EQ(DecodeInstanceRequest(EncodeInstanceRequest(request)), request);
    EXPECT_EQ(DecodeInstanceRequest("{\"verb\":\"plan-list\",\"path\":\"plan.csv\"}"), std::nullopt);
}
