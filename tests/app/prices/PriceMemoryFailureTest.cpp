// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A price memory that cannot keep the prices of an opened book, said once on My List.
#include "requests/RequestsFixture.h"

using namespace folioquest;

namespace {

TEST_F(RequestsTest, PricesThatCannotBeRememberedAreSaidOnceOnMyList)
{
    // A folder where the price memory's file should be: no look can be written.
    std::filesystem::create_directory(std::filesystem::current_path() / "prices.sqlite");
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    OpenRow(window, 0);
    const SeenBox first
        = window.Answering(PressKey(Qt::Key_Return), [&] { window.ClickControl(IDC_SAVED_TAB); });
    EXPECT_TRUE(first.bSeen);
    EXPECT_EQ(first.icon, QMessageBox::Warning);
    EXPECT_TRUE(first.strText.startsWith(QStringLiteral("Some prices could not be remembered: ")))
        << first.strText.toStdString();
    EXPECT_EQ(window.ListTexts().size(), 1u);

    const SeenBox again
        = window.Answering(PressKey(Qt::Key_Return), [&] { window.ClickControl(IDC_SAVED_TAB); });
    EXPECT_FALSE(again.bSeen);
}

} // namespace
