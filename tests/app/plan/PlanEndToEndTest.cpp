// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The purchase plan in the real window against the book server with store terms (the catalogue's for
// South & Sons, the store-terms command's for North Books): the total line says the plan once it is made,
// "The plan…" shows it store by store, and a book left out of it says so and leaves the plan.
#include "ServerHarness.h"
#include "WindowHarness.h"
#include "app/plan/PlanDlg.h"
#include "app/plan/PlanPart.h"
#include "app/term/TermTotalLine.h"
#include "bookserver/program/StoreTermsCommand.h"
#include "service/BookRow.h"

#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sstream>

using namespace folioquest;

namespace {

class PlanEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunStoreTerms({ "--catalogue", m_server.CataloguePath().string(), "--store", "north-books",
                                    "--shipping", "4.99 USD", "--free-over", "50 USD" },
                      out, err),
            0)
            << err.str();
    }

    // Opens the book of isbn from the search box, which saves it and records a look at its offers.
    void OpenBook(WindowHarness& window, const std::string& isbn)
    {
        CFolioquestDlg& dlg = window.Dlg();
        window.ClickControl(IDC_SEARCH_TAB);
        window.Search(isbn);
        ASSERT_TRUE(WaitUntil(
            [&] { return dlg.GetViewMode() == CFolioquestDlg::ViewBookDetails && !dlg.IsDownloading(); }));
    }

    WorkingFolder m_folder;
    CServerHarness m_server { {}, true };
};

} // namespace

TEST_F(PlanEndToEndTest, TotalLineAndThePlanShowTheCheapestOrdersWithShipping)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // South & Sons has the used copy ($12.50, shipping $2.50); North Books the new one ($60.00, free over
    // $50).
    OpenBook(window, fixture::kAwkwardIsbn);
    OpenBook(window, "9780131103627");
    ASSERT_EQ(dlg.GetSavedBooks().size(), 2u);

    window.ClickControl(IDC_SAVED_TAB);
    CTermTotalLine& total = dlg.GetTermTotal();
    const QString strPlanLine = QStringLiteral(
        "2 books; best plan: $75.00 at 2 stores, shipping included; each at its cheapest: $75.00");
    ASSERT_TRUE(WaitUntil([&] { return total.text() == strPlanLine; })) << total.text().toStdString();
    EXPECT_EQ(m_server.AnsweredAtLeast("/api_stores.php", 1), 1u);
    EXPECT_EQ(total.accessibleName(), strPlanLine) << "a screen reader reads the plan's line";
    // Painted whole, within the line under the list.
    EXPECT_LE(
        total.fontMetrics().horizontalAdvance(total.text()) + total.indent(), total.contentsRect().width());

    // "The plan…" from its key: each store with its books, then closed with Escape.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    std::vector<QString> arrRows;
    QString strSummary;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CPlanDlg* pPlan = dlg.GetPlan().Dialog();
        if (!pPlan || !pPlan->isVisible() || pPlan->Tree().topLevelItemCount() == 0
            || dlg.GetPlan().IsMaking())
            return;
        poll.stop();
        for (QTreeWidgetItemIterator it(&pPlan->Tree()); *it; ++it)
            arrRows.push_back((*it)->data(0, Qt::AccessibleTextRole).toString());
        strSummary = pPlan->Summary();
        QTest::keyClick(&pPlan->Tree(), Qt::Key_Escape);
    });
    poll.start();
    QTest::keyClick(window.Window(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(arrRows,
        (std::vector<QString> {
            QStringLiteral(
                "South & Sons <Books>: 1 book, subtotal $12.50, shipping $2.50 (free over $40.00), $15.00"),
            QStringLiteral("Q&A <Special> \"Quotes\", Used, $12.50"),
            QStringLiteral("North Books: 1 book, subtotal $60.00, free over $50.00: reached, $60.00"),
            QStringLiteral("The C Programming Language, New, $60.00") }));
    EXPECT_EQ(strSummary,
        QStringLiteral(
            "Best plan: $75.00 at 2 stores, shipping included. Each at its cheapest: $75.00, the same."));

    // Ctrl+L on the second book leaves it out: its line says so, and the plan is of the first alone.
    dlg.GetList().SetCurrentRow(1);
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(window.Window(), Qt::Key_L, Qt::ControlModifier);
    const QString strLeftOut = QStringLiteral("2 books; best plan: $15.00 at 1 store, shipping included; "
                                              "each at its cheapest: $15.00; 1 left out of the plan");
    ASSERT_TRUE(WaitUntil([&] { return total.text() == strLeftOut; })) << total.text().toStdString();
    EXPECT_TRUE(dlg.GetList().GetItemNote(1).ends_with("; left out of the plan"))
        << dlg.GetList().GetItemNote(1);
    EXPECT_EQ(dlg.GetPlan().CurrentLeftOut(), true);
    // Put back, and the stores' terms are asked again after a price check.
    QTest::keyClick(window.Window(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil([&] { return total.text() == strPlanLine; })) << total.text().toStdString();
    ASSERT_TRUE(dlg.CheckPrices([](const std::string&, bool) {}));
    const std::shared_ptr<const TermPlan> pBefore = dlg.GetPlan().Plan();
    ASSERT_TRUE(WaitUntil(
        [&] { return m_server.Answered("/api_stores.php") == 2 && dlg.GetPlan().Plan() != pBefore; }));
    // The plan made anew after the check, with the terms asked again, says the same.
    EXPECT_EQ(total.text(), strPlanLine);
}
