// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's view as the student sees and works it: each store with its books, shipping and subtotal, what
// the plan saves, the one-store option and the books not in it; Enter and Buy Now open the store pages,
// Escape closes; each row is read whole by a screen reader.
#include "UrlRecorder.h"
#include "WindowHarness.h"
#include "app/plan/PlanDlg.h"
#include "service/BookRow.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace folioquest;

namespace {

SeenOffer PlanViewSeen(const char* store, const char* note, const char* price, const char* link)
{
    return SeenOffer { store, note, price, ParsePrice(price), link };
}

// North's free shipping over $40 makes both books cheapest there; a third book was left out.
std::shared_ptr<const TermPlan> TwoStorePlan(const std::vector<StoreShipping>& terms)
{
    const std::vector<std::string> rows = { MakeBookRow("Algebra", "A", "2001", "9780000000001"),
        MakeBookRow("Biology", "B", "2002", "9780000000002"),
        MakeBookRow("Chemistry", "C", "2003", "9780000000003") };
    const std::vector<std::vector<RecordedLook>> looks = {
        { { 1,
            { PlanViewSeen("North", "New", "$20.00", "https://north.example/a"),
                PlanViewSeen("South", "New", "$21.00", "https://south.example/a") } } },
        { { 1,
            { PlanViewSeen("South", "Used", "$15.00", "https://south.example/b"),
                PlanViewSeen("North", "Used", "$20.00", "https://north.example/b") } } },
        { { 1, { PlanViewSeen("South", "New", "$30.00", "https://south.example/c") } } },
    };
    return std::make_shared<const TermPlan>(
        MakeTermPlan(rows, looks, { false, false, true }, terms, PriceRules {}));
}

const std::vector<StoreShipping> kPlanViewTerms
    = { { "North", "$5.00", "$0.00", "$40.00" }, { "South", "$6.00", "$1.00", std::nullopt } };

std::vector<QString> PlanRowTexts(QTreeWidget& tree)
{
    std::vector<QString> texts;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        texts.push_back((*it)->data(0, Qt::AccessibleTextRole).toString());
    return texts;
}

} // namespace

TEST(PlanView, ShowsEachStoreWithItsBooksShippingAndWhatThePlanSaves)
{
    CPlanDlg dialog(96, nullptr);
    dialog.SetPlan(TwoStorePlan(kPlanViewTerms), PriceRules {});
    EXPECT_EQ(dialog.Summary(),
        QStringLiteral(
            "Best plan: $40.00 at 1 store, shipping included. Each at its cheapest: $46.00; the plan "
            "saves $6.00."));
    EXPECT_EQ(dialog.OneStore(), QStringLiteral("All at one store: North, $40.00."));
    // Each row as a screen reader says it: its cells in one sentence.
    EXPECT_EQ(PlanRowTexts(dialog.Tree()),
        (std::vector<QString> {
            QStringLiteral("North: 2 books, subtotal $40.00, free over $40.00: reached, $40.00"),
            QStringLiteral("Algebra, New, $20.00"), QStringLiteral("Biology, Used, $20.00"),
            QStringLiteral("Not in the plan: 1 book"), QStringLiteral("Chemistry, left out by you") }));
    QAccessibleInterface* pTree = QAccessible::queryAccessibleInterface(&dialog.Tree());
    ASSERT_TRUE(pTree);
    EXPECT_EQ(pTree->text(QAccessible::Name), QStringLiteral("Stores and books of the plan"));
    EXPECT_EQ(pTree->text(QAccessible::Description), dialog.Summary());

    // Without the stores' terms, the view says the sum is without shipping.
    dialog.SetPlan(TwoStorePlan({}), PriceRules {});
    EXPECT_EQ(dialog.Summary(),
        QStringLiteral(
            "Each book at its cheapest store: $35.00 at 2 stores, shipping not included: the service "
            "did not say what the stores charge."));
    EXPECT_EQ(PlanRowTexts(dialog.Tree()).front(),
        QStringLiteral("North: 1 book, subtotal $20.00, shipping not known, $20.00"));
}

TEST(PlanView, EnterAndBuyNowOpenTheStorePagesAndEscapeCloses)
{
    UrlRecorder urls;
    CPlanDlg dialog(96, nullptr);
    dialog.SetPlan(TwoStorePlan(kPlanViewTerms), PriceRules {});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget& tree = dialog.Tree();
    tree.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return tree.hasFocus(); }));

    // The store's row first: Enter opens each of its books' pages, and the dialog stays.
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(urls.m_arrOpened,
        (std::vector<QUrl> { QUrl(QStringLiteral("https://north.example/a")),
            QUrl(QStringLiteral("https://north.example/b")) }));
    EXPECT_TRUE(dialog.isVisible());
    // Down to the second book: Enter opens its page alone.
    urls.m_arrOpened.clear();
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Down);
    QTest::keyClick(&tree, Qt::Key_Enter);
    EXPECT_EQ(urls.m_arrOpened, (std::vector<QUrl> { QUrl(QStringLiteral("https://north.example/b")) }));
    // Buy Now does the same for the current row; a row without a page (a book left out) opens nothing.
    urls.m_arrOpened.clear();
    dialog.BuyNowButton().click();
    EXPECT_EQ(urls.m_arrOpened.size(), 1u);
    QTest::keyClick(&tree, Qt::Key_End);
    urls.m_arrOpened.clear();
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_TRUE(urls.m_arrOpened.empty());

    QTest::keyClick(&tree, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
