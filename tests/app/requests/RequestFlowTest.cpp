// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's request flow without a window: which request is under way, what each one hands over, the
// cover taken over from its details, and failures by kind.
#include "app/requests/RequestFlow.h"
#include "ScriptedServer.h"
#include "TempDir.h"
#include "WindowHarness.h"

#include <QBuffer>
#include <QImage>

namespace {

using State = CRequestFlow::State;
using Kind = CRequestFlow::Kind;

// The address goes into the XML unescaped, so it must not contain characters such as & or <.
std::string Details(const std::string& strCover)
{
    return "<results><message>Found</message><isbn>9780000000002</isbn><cover>" + strCover
        + "</cover><offer><note>New</note><store>North Books</store><price>10.00</price>"
          "<link>http://north.example/1</link></offer></results>\n";
}

// Encodes a small picture in memory, so the cover's answer is a real PNG. The fill matters because
// a new QImage starts with uninitialised pixels.
std::string Png()
{
    QImage image(QSize(20, 30), QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Every hand-over of a flow, in order, with the flow's state at that moment.
struct Seen
{
    std::vector<std::string> arrEvents;
    // Runs parallel to arrEvents: entry i is the state in which event i was handed over.
    std::vector<State> arrStates;
    // Kept apart from arrEvents, so the order of a start relative to the other events is not
    // recorded.
    std::vector<QString> arrProgressNames;
    // Filled by the loader that a test passes to StartDetails, not by a signal.
    std::string strCoverLoaded;
};

class RequestFlowTest : public testing::Test
{
protected:
    RequestFlowTest()
    {
        // Adds to both lists at once, which keeps their indices in step. Each slot holds its own
        // copy of this lambda, so it outlives the constructor.
        const auto note = [this](std::string strEvent) {
            m_seen.arrEvents.push_back(std::move(strEvent));
            m_seen.arrStates.push_back(m_flow.GetState());
        };
        QObject::connect(&m_flow, &CRequestFlow::started,
            [this](const QString& strName) { m_seen.arrProgressNames.push_back(strName); });
        QObject::connect(&m_flow, &CRequestFlow::stopped, [note] { note("stopped"); });
        QObject::connect(
            &m_flow, &CRequestFlow::searchRead, [note](const folioquest::SearchResults&) { note("search"); });
        QObject::connect(
            &m_flow, &CRequestFlow::detailsRead, [note](const folioquest::BookDetails&) { note("details"); });
        QObject::connect(&m_flow, &CRequestFlow::coverShown, [note] { note("cover"); });
        // The kind is noted as its enum number, so a failed search reads "failed 0".
        QObject::connect(&m_flow, &CRequestFlow::failed,
            [note](Kind kind) { note("failed " + std::to_string(int(kind))); });
    }

    // Waits for a whole chain: details with a cover count as downloading until the cover has ended
    // too.
    bool Idle()
    {
        return WaitUntil([this] { return !m_flow.IsDownloading(); });
    }

    // Members are destroyed in reverse order, so the flow goes first, while the record its slots
    // write to, the server and the folder still exist.
    WorkingFolder m_folder;
    CScriptedServer m_server;
    Seen m_seen;
    CRequestFlow m_flow;
};

} // namespace

TEST_F(RequestFlowTest, DetailsHandTheirCoverOverAndEndIdle)
{
    m_server.On("/d", CScriptedServer::Document(Details(m_server.Address("/c.png"))));
    m_server.On("/c.png", CScriptedServer::Document(Png(), "image/png"));
    std::atomic<int> nLoads = 0;
    m_flow.StartDetails(m_server.Address("/d"), {},
        [&](const std::string& strFile) { m_seen.strCoverLoaded = strFile, ++nLoads; });
    // State and target file are set as soon as StartDetails returns, before any answer has been
    // handled.
    EXPECT_EQ(m_flow.GetState(), State::Details);
    EXPECT_EQ(m_flow.GetTargetFile(), "descr.xml");
    ASSERT_TRUE(Idle());

    // The details arrive while the cover is already the flow's request; then the cover itself.
    EXPECT_EQ(m_seen.arrEvents, (std::vector<std::string> { "stopped", "details", "stopped", "cover" }));
    EXPECT_EQ(m_seen.arrStates[1], State::Cover);
    EXPECT_EQ(m_flow.GetState(), State::Idle);
    // The target file keeps the name of the last request even when the flow is idle again.
    EXPECT_EQ(m_flow.GetTargetFile(), "bookicon.jpg");
    EXPECT_EQ(m_seen.strCoverLoaded, "bookicon.jpg");
    EXPECT_EQ(nLoads, 1);
    EXPECT_EQ(m_seen.arrProgressNames,
        (std::vector<QString> { QStringLiteral("Loading offers…"), QStringLiteral("Loading the cover…") }));
    EXPECT_EQ(m_server.Requests("/c.png").size(), 1u);
}

TEST_F(RequestFlowTest, FailuresAreReportedByKind)
{
    // A cover that cannot be fetched is silent; a search or details that fail are reported, also when
    // their view was left.
    m_server.On("/d", CScriptedServer::Document(Details(m_server.Address("/missing.png"))));
    m_flow.StartDetails(m_server.Address("/d"), {}, {});
    ASSERT_TRUE(Idle());
    // The missing cover ends with a second "stopped" and neither "cover" nor "failed".
    EXPECT_EQ(m_seen.arrEvents, (std::vector<std::string> { "stopped", "details", "stopped" }));
    EXPECT_EQ(m_flow.GetState(), State::Idle);

    m_seen = {};
    m_flow.StartSearch(m_server.Address("/nothing-here"));
    // Abandoning drops the result but not the report of a failure, so "failed 0" is still expected
    // below.
    m_flow.Abandon();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_seen.arrEvents, (std::vector<std::string> { "stopped", "failed 0" }));
}

TEST_F(RequestFlowTest, AbandonedRequestsApplyNothingAndTheirCoverIsNotFetched)
{
    m_server.On(
        "/s", CScriptedServer::Document("<results><message>No results were found.</message></results>"));
    // This answer is readable and would be noted as "search" if it were applied; once abandoned,
    // it leaves only "stopped".
    m_flow.StartSearch(m_server.Address("/s"));
    m_flow.Abandon();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_seen.arrEvents, (std::vector<std::string> { "stopped" }));

    m_seen = {};
    m_server.On("/d", m_server.HeldDocument(Details(m_server.Address("/c.png")), 10));
    // The cover is on offer, so the empty request list at the end means that the flow never asked
    // for it.
    m_server.On("/c.png", CScriptedServer::Document(Png(), "image/png"));
    m_flow.StartDetails(m_server.Address("/d"), {}, {});
    // Makes sure that the details are abandoned in the middle of their download, not before the
    // request has reached the server.
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));
    m_flow.Abandon();
    m_server.Release();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_seen.arrEvents, (std::vector<std::string> { "stopped" }));
    EXPECT_TRUE(m_server.Requests("/c.png").empty());
}
