// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/TermPlan.h"
#include "TempDir.h"
#include "service/BookRow.h"
#include "service/ListExport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <sstream>

using namespace folioquest;

namespace {

std::string PlanRow(const char* title, const char* isbn)
{
    return MakeBookRow(title, "An Author", "2001", isbn);
}

SeenOffer PlanSeen(
    const char* store, const char* note, const char* price, const char* link = "https://s.example/b")
{
    return SeenOffer { store, note, price, ParsePrice(price), link };
}

std::vector<RecordedLook> PlanLooked(std::vector<SeenOffer> offers)
{
    return { RecordedLook { 1000, std::move(offers) } };
}

// Two stores: each book is cheapest at its own, but one order at North reaches its free shipping.
const std::vector<StoreShipping> kTwoStoreTerms = {
    { "North", "$5.00", "$0.00", "$40.00" },
    { "South", "$6.00", "$1.00", std::nullopt },
};

} // namespace

// The books of the plan: each ISBN once, the student's left-out books, books never opened, without a
// counted offer or priced only in another currency are named with the reason, in list order.
TEST(TermPlan, NamesEveryBookNotBoughtWithItsReason)
{
    const std::vector<std::string> rows = { PlanRow("Algebra", "9780000000001"),
        PlanRow("Biology", "9780000000002"), PlanRow("Algebra again", "9780000000001"),
        PlanRow("Chemistry", "9780000000003"), PlanRow("Drawing", "9780000000004"),
        PlanRow("Economics", "9780000000005"), PlanRow("French", "9780000000006") };
    const std::vector<std::vector<RecordedLook>> looks = { PlanLooked({ PlanSeen("North", "New", "$20.00") }),
        PlanLooked({ PlanSeen("South", "Used", "$15.00") }),
        PlanLooked({ PlanSeen("North", "New", "$20.00") }), {},
        PlanLooked({ PlanSeen("RentIt", "Rental", "$9.00") }),
        PlanLooked({ PlanSeen("Euro", "New", "12.00 EUR") }),
        PlanLooked({ PlanSeen("North", "New", "$30.00") }) };
    const std::vector<bool> leftOut = { false, false, false, false, false, false, true };
    const TermPlan plan = MakeTermPlan(rows, looks, leftOut, kTwoStoreTerms, PriceRules {});

    ASSERT_EQ(plan.books.size(), 6u) << "the repeated ISBN is one book";
    EXPECT_EQ(plan.toBuy, (std::vector<std::size_t> { 0, 1 }));
    EXPECT_EQ(plan.currency, "$");
    const std::vector<std::pair<std::size_t, LeftOutReason>> expected
        = { { 2, LeftOutReason::NeverOpened }, { 3, LeftOutReason::NoCountedOffer },
              { 4, LeftOutReason::OtherCurrency }, { 5, LeftOutReason::ByStudent } };
    ASSERT_EQ(plan.leftOut.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.leftOut[i].book, expected[i].first) << i;
        EXPECT_EQ(plan.leftOut[i].reason, expected[i].second) << i;
    }
    EXPECT_EQ(PlanTotalLine(plan, PriceRules {}),
        "6 books; best plan: $46.00 at 2 stores, shipping included; each at its cheapest: $46.00; 1 left out "
        "of the plan; 1 without a new or used price; 1 priced only in another currency; 1 never opened, so "
        "its "
        "price is not known");
    // Rentals counted: the rental is bought too.
    const TermPlan withRentals
        = MakeTermPlan(rows, looks, leftOut, kTwoStoreTerms, PriceRules { true, true, true, {} });
    EXPECT_EQ(withRentals.toBuy, (std::vector<std::size_t> { 0, 1, 3 }));
}

// The line, the report and the CSV of one plan that differs from each book at its own cheapest store.
TEST(TermPlan, ReportAndCsvAddUpToTheTotal)
{
    const std::vector<std::string> rows
        = { PlanRow("Algebra", "9780000000001"), PlanRow("=Biology", "9780000000002") };
    const std::vector<std::vector<RecordedLook>> looks
        = { PlanLooked({ PlanSeen("North", "New", "$20.00", "https://n.example/a"),
                PlanSeen("South", "New", "$21.00") }),
              PlanLooked({ PlanSeen("South", "Used - good", "$15.00", "https://s.example/b"),
                  PlanSeen("North", "Used", "$20.00", "https://n.example/b") }) };
    const TermPlan plan = MakeTermPlan(rows, looks, {}, kTwoStoreTerms, PriceRules {});
    // Each at its cheapest: $20 + $5 at North, $15 + $6 at South = $46; both at North: $40, free.
    EXPECT_EQ(plan.purchase.best.total, 4000);
    EXPECT_EQ(PlanSaving(plan), 600);
    EXPECT_EQ(PlanTotalLine(plan, PriceRules {}),
        "2 books; best plan: $40.00 at 1 store, shipping included; each at its cheapest: $46.00");
    EXPECT_EQ(PlanReport(plan, PriceRules {}),
        "North: 2 books, subtotal $40.00, free over $40.00: reached\n"
        "  9780000000001 Algebra: $20.00 (New)\n"
        "  9780000000002 =Biology: $20.00 (Used)\n"
        "Each at its cheapest: $46.00 with shipping; the plan saves $6.00\n"
        "At one store: North, $40.00\n"
        "Total: $40.00 at 1 store\n");
    EXPECT_EQ(PlanCsv(plan),
        "store,ISBN,title,condition,price,shipping,link\r\n"
        "North,9780000000001,Algebra,New,$20.00,$0.00,https://n.example/a\r\n"
        "North,9780000000002,'=Biology,Used,$20.00,,https://n.example/b\r\n");
    EXPECT_EQ(PlanStoresOfRows(plan, rows), (std::vector<std::string> { "North", "North" }));

    EXPECT_TRUE(PlanLineTells(plan));
    // With one store's terms unknown the plan is not surely the cheapest: the total line stays the sum.
    EXPECT_FALSE(PlanLineTells(MakeTermPlan(rows, looks, {}, { kTwoStoreTerms[0] }, PriceRules {})));

    // Without store terms the plan is the sum of the lowest prices, and says shipping is not in it.
    const TermPlan unknown = MakeTermPlan(rows, looks, {}, {}, PriceRules {});
    EXPECT_TRUE(PlanLineTells(unknown));
    EXPECT_EQ(PlanTotalLine(unknown, PriceRules {}),
        "2 books; lowest new or used prices total $35.00, shipping not included");
    EXPECT_EQ(PlanSaving(unknown), std::nullopt);
    const std::string report = PlanReport(unknown, PriceRules {});
    EXPECT_NE(report.find("South: 1 book, subtotal $15.00, shipping not known\n"), std::string::npos)
        << report;
    EXPECT_EQ(report.substr(report.rfind("Total")), "Total: $35.00 at 2 stores\n");
}

// Terms in another currency than the plan's, or unreadable, do not count; a store charging per book says
// its charge.
TEST(TermPlan, TermsCountOnlyInThePlansCurrency)
{
    const StoreTermsByName terms = TermsInCurrency(
        { { "North", "$5.00", "$0.00", "$40.00" }, { "Euro", "4.00 EUR", "0.00 EUR", std::nullopt },
            { "Odd", "$4.00", "$1.00", "12.00 EUR" } },
        "$");
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_EQ(terms.at("North"), (StoreTerms { 500, 0, 4000 }));
}

// The student's left-out books and the store terms are kept with the prices; a file made before them
// reads (also only read) as having none, and gets them once written.
TEST(TermPlan, MemoryKeepsLeftOutBooksAndTermsAndReadsOlderFiles)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    {
        CPriceMemory memory(path.string());
        ASSERT_TRUE(
            memory.Record("9780000000001", { BookOffer { "New", "North", "$20.00", "https://n/" } }, 10));
        ASSERT_TRUE(memory.SetLeftOutOfPlan("9780000000001", true));
        ASSERT_TRUE(memory.SetStoreTerms(kTwoStoreTerms));
    }
    {
        CPriceMemory memory(path.string(), CPriceMemory::Access::ReadOnly);
        EXPECT_EQ(
            memory.LeftOutOfPlan({ "9780000000002", "9780000000001" }), (std::vector<bool> { false, true }));
        const std::vector<StoreShipping> terms = memory.StoreTerms();
        ASSERT_EQ(terms.size(), 2u);
        EXPECT_EQ(terms[0].freeOver, "$40.00");
        EXPECT_EQ(terms[1].freeOver, std::nullopt);
        EXPECT_EQ(terms[1].perBook, "$1.00");
    }
    {
        // The file as it was before the plan.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(
                      db, "DROP TABLE store_terms; DROP TABLE left_out_of_plan", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    {
        CPriceMemory memory(path.string(), CPriceMemory::Access::ReadOnly);
        EXPECT_EQ(memory.LeftOutOfPlan({ "9780000000001" }), (std::vector<bool> { false }));
        EXPECT_TRUE(memory.StoreTerms().empty());
        EXPECT_EQ(memory.TakeFailure(), std::nullopt);
    }
    CPriceMemory memory(path.string());
    ASSERT_TRUE(memory.SetLeftOutOfPlan("9780000000001", true));
    ASSERT_TRUE(memory.SetLeftOutOfPlan("9780000000001", false));
    EXPECT_EQ(memory.LeftOutOfPlan({ "9780000000001" }), (std::vector<bool> { false }));
    EXPECT_TRUE(memory.SetAsidePath().empty()) << "an older file is no damage";
}

// The export names the plan's store of each book in a last column once the store terms are known.
TEST(TermPlan, ExportGainsThePlansStoreWithStoreTerms)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    const std::vector<std::string> books
        = { PlanRow("Algebra", "9780000000001"), PlanRow("Biology", "9780000000002") };
    ASSERT_TRUE(memory.Record("9780000000001",
        { BookOffer { "New", "North", "$20.00", "https://n/" },
            BookOffer { "New", "South", "$21.00", "https://s/" } },
        10));
    ASSERT_TRUE(memory.Record("9780000000002",
        { BookOffer { "New", "South", "$15.00", "https://s/" },
            BookOffer { "New", "North", "$20.00", "https://n/" } },
        10));
    ASSERT_TRUE(memory.SetStoreTerms(kTwoStoreTerms));
    const auto target = dir / "list.csv";
    ASSERT_EQ(ExportSavedList(target.string(), books, &memory, {}, dir.path()).failure, std::nullopt);
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    const std::string csv = text.str();
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
        "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest,plan store");
    EXPECT_NE(csv.find("Biology,An Author,2001,9780000000002,$15.00,South,New,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",North\r\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find(",South\r\n"), std::string::npos) << "the plan buys both at North: " << csv;
}

// A book the plan buys at or below its target says so; one above it, in another currency or without a
// target does not.
TEST(TermPlan, SaysWhichBooksItBuysAtTheirTarget)
{
    const std::vector<std::string> rows
        = { PlanRow("Algebra", "9780000000001"), PlanRow("Biology", "9780000000002"),
              PlanRow("Chemistry", "9780000000003"), PlanRow("Drawing", "9780000000004") };
    const std::vector<std::vector<RecordedLook>> looks = { PlanLooked({ PlanSeen("North", "New", "$20.00") }),
        PlanLooked({ PlanSeen("North", "New", "$25.00") }),
        PlanLooked({ PlanSeen("North", "New", "$10.00") }),
        PlanLooked({ PlanSeen("North", "New", "$12.00") }) };
    const std::vector<std::optional<Price>> targets
        = { ParsePrice("$20.00"), ParsePrice("$24.99"), ParsePrice("10.00 EUR"), std::nullopt };
    const TermPlan plan = MakeTermPlan(rows, looks, {}, kTwoStoreTerms, PriceRules {}, targets);
    const std::string report = PlanReport(plan, PriceRules {});
    EXPECT_NE(report.find("Algebra: $20.00 (New), at your target $20.00\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Biology: $25.00 (New)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Chemistry: $10.00 (New)\n"), std::string::npos) << report;
    EXPECT_NE(report.find("Drawing: $12.00 (New)\n"), std::string::npos) << report;
}
