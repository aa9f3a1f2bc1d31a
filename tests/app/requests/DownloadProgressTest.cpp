// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The progress bar while an answer arrives: the share of its bytes, and the animation while it waits.
#include "requests/RequestsFixture.h"

using namespace folioquest;

namespace {

// A known-length answer held after some of its bytes: the bar shows the share that has arrived.
struct ProgressCase
{
    std::size_t nArrived;
    std::size_t nTotal;
    int nPosition;
};

class ProgressTest : public RequestsTest, public ::testing::WithParamInterface<ProgressCase>
{
};

// Every position the bar is given, and how often it is painted.
class ProgressRecorder : public QObject
{
public:
    explicit ProgressRecorder(QProgressBar& bar)
        : m_bar(bar)
    {
        connect(
            &bar, &QProgressBar::valueChanged, this, [this](int nValue) { m_arrValues.push_back(nValue); });
        bar.installEventFilter(this);
    }
    ~ProgressRecorder() override { m_bar.removeEventFilter(this); }

    bool Saw(int nValue) const
    {
        return std::find(m_arrValues.begin(), m_arrValues.end(), nValue) != m_arrValues.end();
    }

    std::vector<int> m_arrValues;
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == &m_bar && pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }

private:
    QProgressBar& m_bar;
};

TEST_P(ProgressTest, BarFollowsTheBytes)
{
    const Entry entry { "Measured Book", "9780000000123" };
    m_server.On(kSearchPath,
        m_server.HeldDocument(Padded(ResultsDocument(1, { entry }), GetParam().nTotal), GetParam().nArrived));
    WindowHarness window(m_server.Settings());
    ProgressRecorder progress(window.Progress());
    window.Search("measured");

    // The animation only takes multiples of 10: any other position comes from the bytes.
    EXPECT_TRUE(WaitUntil([&] { return progress.Saw(GetParam().nPosition); }));
    EXPECT_FALSE(progress.Saw(100));
    EXPECT_TRUE(window.Progress().isVisible());

    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { Row(entry) });
    EXPECT_FALSE(window.Progress().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Shares, ProgressTest,
    ::testing::Values(ProgressCase { 500, 2000, 25 }, ProgressCase { 1999, 2000, 99 }), [](const auto& info) {
        return std::to_string(info.param.nArrived) + "of" + std::to_string(info.param.nTotal);
    });

TEST_F(RequestsTest, SlowAnswerKeepsTheBarMovingUntilItArrives)
{
    const Entry entry { "Slow Book", "9780000000101" };
    m_server.On(kSearchPath, m_server.HeldDocument(Padded(ResultsDocument(1, { entry }), 1000), 150));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    ProgressRecorder progress(window.Progress());
    window.Search("slow");
    ASSERT_TRUE(WaitUntil([&] { return progress.Saw(15); }));

    // While the server says nothing, the animation goes on and is painted: the window is not blocked.
    progress.m_arrValues.clear();
    progress.m_nPaints = 0;
    EXPECT_TRUE(WaitUntil([&] { return progress.m_arrValues.size() >= 3 && progress.m_nPaints >= 3; }));
    for (int nValue : progress.m_arrValues)
        EXPECT_EQ(nValue % 10, 0) << nValue;
    EXPECT_TRUE(dlg.IsDownloading());
    EXPECT_TRUE(window.ProgressTimerRunning());

    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { Row(entry) });
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 1"));
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
}

} // namespace
