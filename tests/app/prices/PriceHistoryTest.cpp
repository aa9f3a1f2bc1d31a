// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A book's price history as the student sees it: the points painted in the picture and the table a screen
// reader reads, both against the looks recorded in the price memory; and the target price as it is typed.
#include "TempDir.h"
#include "WindowHarness.h"
#include "app/prices/PriceHistoryDlg.h"
#include "app/prices/TargetDlg.h"
#include "app/ui/Announcer.h"
#include "service/LocalDate.h"
#include "service/PriceMemory.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QTableWidget>

using namespace folioquest;

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kDec1 = 1796083200; // 1 Dec 2026, 00:00 UTC
const char* const kIsbn = "9781285740621";

BookOffer Offer(std::string store, std::string note, std::string price)
{
    return BookOffer { std::move(note), std::move(store), std::move(price), "https://shop.example/" };
}

QColor PixelAt(const QImage& image, const QPointF& point)
{
    return image.pixelColor(point.toPoint());
}

// The cells of the table as assistive technology reads them, row by row.
std::vector<std::vector<QString>> AccessibleCells(QTableWidget& table)
{
    QAccessibleInterface* pTable = QAccessible::queryAccessibleInterface(&table);
    EXPECT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->role(), QAccessible::Table);
    QAccessibleTableInterface* pCells = pTable->tableInterface();
    std::vector<std::vector<QString>> rows;
    for (int nRow = 0; nRow < pCells->rowCount(); ++nRow) {
        rows.emplace_back();
        for (int nCol = 0; nCol < pCells->columnCount(); ++nCol)
            rows.back().push_back(pCells->cellAt(nRow, nCol)->text(QAccessible::Name));
    }
    return rows;
}

QString Date(std::int64_t seen)
{
    return QString::fromStdString(ShortDate(LocalDate(seen)));
}

class PriceHistoryTest : public ::testing::TestWithParam<int>
{
};

} // namespace

// Five looks in the memory (new and used each time, a rental that does not count, a look without used
// offers): every counted point is painted where its time and price put it, in its condition's colour; the
// target runs across; the table reads the same points; the lowest is said in words.
TEST_P(PriceHistoryTest, PaintedPointsAndTheTableAreTheRecordedLooks)
{
    const int nDpi = GetParam();
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    const std::int64_t arrSeen[]
        = { kDec1, kDec1 + 2 * kDay, kDec1 + 3 * kDay, kDec1 + 7 * kDay, kDec1 + 10 * kDay };
    ASSERT_TRUE(memory.Record(
        kIsbn, { Offer("North", "New", "$60.00"), Offer("South", "Used", "$35.00") }, arrSeen[0]));
    ASSERT_TRUE(memory.Record(kIsbn,
        { Offer("North", "New", "$58.00"), Offer("East", "New", "$55.00"), Offer("South", "Used", "$36.00"),
            Offer("Rentals", "Rental", "$9.00") },
        arrSeen[1]));
    ASSERT_TRUE(memory.Record(kIsbn, { Offer("North", "New", "$57.00") }, arrSeen[2]));
    ASSERT_TRUE(memory.Record(
        kIsbn, { Offer("North", "New", "$62.00"), Offer("South", "Used", "$31.50") }, arrSeen[3]));
    ASSERT_TRUE(memory.Record(
        kIsbn, { Offer("North", "New", "$59.00"), Offer("West", "Used", "$33.00") }, arrSeen[4]));
    ASSERT_TRUE(memory.Record("9780000000002", { Offer("North", "New", "$1.00") }, arrSeen[2]));

    const std::vector<HistoryPoint> expected {
        { arrSeen[0], Condition::New, { "$", 6000 }, "North" },
        { arrSeen[0], Condition::Used, { "$", 3500 }, "South" },
        { arrSeen[1], Condition::New, { "$", 5500 }, "East" },
        { arrSeen[1], Condition::Used, { "$", 3600 }, "South" },
        { arrSeen[2], Condition::New, { "$", 5700 }, "North" },
        { arrSeen[3], Condition::New, { "$", 6200 }, "North" },
        { arrSeen[3], Condition::Used, { "$", 3150 }, "South" },
        { arrSeen[4], Condition::New, { "$", 5900 }, "North" },
        { arrSeen[4], Condition::Used, { "$", 3300 }, "West" },
    };
    CPriceChart::History history { HistoryPoints(memory.Looks(kIsbn), PriceRules {}), Price { "$", 4000 } };
    ASSERT_EQ(history.points, expected);

    CPriceHistoryDlg dlg("Calculus", history, nDpi, nullptr);
    CPriceChart& chart = dlg.Chart();
    EXPECT_EQ(chart.size(), QSize(560, 320) * nDpi / 96);
    const QImage image = chart.grab().toImage();
    const CPriceChart::Scale scale = CPriceChart::ScaleFor(chart.rect(), history, chart.font());
    const QRect& rcPlot = scale.rcPlot;
    ASSERT_TRUE(chart.rect().contains(rcPlot));
    EXPECT_LE(scale.nLowCents, 3150);
    EXPECT_GE(scale.nHighCents, 6200);

    for (const HistoryPoint& point : expected) {
        SCOPED_TRACE(point.seen);
        const QPointF ptMark = CPriceChart::PointAt(scale, point.seen, point.price.cents);
        // Time runs left to right over the plot, the price bottom to top.
        EXPECT_NEAR(ptMark.x(),
            rcPlot.left()
                + double(point.seen - arrSeen[0]) / double(arrSeen[4] - arrSeen[0]) * (rcPlot.width() - 1),
            0.5);
        EXPECT_NEAR(ptMark.y(),
            rcPlot.top()
                + double(scale.nHighCents - point.price.cents) / double(scale.nHighCents - scale.nLowCents)
                    * (rcPlot.height() - 1),
            0.5);
        EXPECT_EQ(PixelAt(image, ptMark), CPriceChart::ConditionColour(point.condition));
    }
    // No mark where no look was: halfway between the first two looks, at the first look's used price.
    EXPECT_NE(PixelAt(image,
                  QPointF((CPriceChart::PointAt(scale, arrSeen[0], 0).x()
                              + CPriceChart::PointAt(scale, arrSeen[1], 0).x())
                          / 2,
                      CPriceChart::PointAt(scale, arrSeen[0], 3500).y() - 8)),
        CPriceChart::ConditionColour(Condition::Used));
    // The target's line crosses the plot at its price.
    const int nTargetY = qRound(CPriceChart::PointAt(scale, arrSeen[0], 4000).y());
    int nTargetPixels = 0;
    for (int nX = rcPlot.left(); nX < rcPlot.left() + rcPlot.width() / 3; ++nX)
        nTargetPixels += image.pixelColor(nX, nTargetY) == CPriceChart::TargetColour() ? 1 : 0;
    EXPECT_GT(nTargetPixels, rcPlot.width() / 12);
    // A ring around the lowest point ever ($31.50 used).
    const QPointF ptLowest = CPriceChart::PointAt(scale, arrSeen[3], 3150);
    bool bRing = false;
    for (int nDx = 4; nDx < 16 && !bRing; ++nDx)
        bRing = qGray(image.pixel(qRound(ptLowest.x()) + nDx, qRound(ptLowest.y()))) < 60;
    EXPECT_TRUE(bRing);

    // The table beside it: the same points, in the same order, as a screen reader reads them.
    QTableWidget& table = dlg.Table();
    EXPECT_EQ(table.accessibleName(), QStringLiteral("Price history of Calculus"));
    QStringList headings;
    for (int nCol = 0; nCol < table.columnCount(); ++nCol)
        headings << table.horizontalHeaderItem(nCol)->text();
    EXPECT_EQ(headings,
        (QStringList { QStringLiteral("Date"), QStringLiteral("Condition"), QStringLiteral("Price"),
            QStringLiteral("Store") }));
    std::vector<std::vector<QString>> arrExpectedCells;
    for (const HistoryPoint& point : expected)
        arrExpectedCells.push_back({ Date(point.seen), QString::fromLatin1(ConditionName(point.condition)),
            QString::fromStdString(FormatPrice(point.price)), QString::fromStdString(point.store) });
    EXPECT_EQ(AccessibleCells(table), arrExpectedCells);
    EXPECT_EQ(dlg.Summary(),
        QStringLiteral("Lowest ever: $31.50 used at South, %1. Target: $40.00.").arg(Date(arrSeen[3])));
    EXPECT_TRUE(chart.accessibleDescription().startsWith(dlg.Summary()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PriceHistoryTest, ::testing::Values(96, 120));

// One look is one point, in the middle of the picture; no look at all is said in words.
TEST(PriceHistory, OneLookShowsItsPointAndNoneSaysSo)
{
    const CPriceChart::History one { { { kDec1, Condition::Used, { "$", 4200 }, "South" } }, std::nullopt };
    CPriceHistoryDlg dlg("Calculus", one, 96, nullptr);
    const QImage image = dlg.Chart().grab().toImage();
    const CPriceChart::Scale scale = CPriceChart::ScaleFor(dlg.Chart().rect(), one, dlg.Chart().font());
    const QPointF ptMark = CPriceChart::PointAt(scale, kDec1, 4200);
    EXPECT_NEAR(ptMark.x(), scale.rcPlot.left() + (scale.rcPlot.width() - 1) / 2.0, 0.5);
    EXPECT_GT(ptMark.y(), scale.rcPlot.top());
    EXPECT_LT(ptMark.y(), scale.rcPlot.bottom());
    EXPECT_EQ(PixelAt(image, ptMark), CPriceChart::ConditionColour(Condition::Used));
    EXPECT_EQ(AccessibleCells(dlg.Table()),
        (std::vector<std::vector<QString>> {
            { Date(kDec1), QStringLiteral("Used"), QStringLiteral("$42.00"), QStringLiteral("South") } }));

    CPriceHistoryDlg none("Calculus", {}, 96, nullptr);
    EXPECT_EQ(none.Table().rowCount(), 0);
    EXPECT_EQ(none.Summary(), QStringLiteral("No price seen yet."));
}

// What the box takes as a target: amounts in the book's currency, or nothing for no target; OK is off
// for anything else and the reason is read out with the box.
TEST(TargetDlg, TakesAnAmountInTheBooksCurrencyOrNothing)
{
    CTargetDlg dlg("Calculus", "$", Price { "$", 4000 }, 96, nullptr);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QLineEdit& amount = dlg.AmountEdit();
    EXPECT_EQ(amount.text(), QStringLiteral("40.00")) << "the target there is, to change";
    EXPECT_TRUE(amount.hasFocus());
    QPushButton* pOk = dlg.Buttons().button(QDialogButtonBox::Ok);

    const struct
    {
        const char* text;
        bool bValid;
        std::optional<Price> target;
    } cases[] = {
        { "38.5", true, Price { "$", 3850 } },
        { "$1,200", true, Price { "$", 120000 } },
        { "", true, std::nullopt },
        { "  ", true, std::nullopt },
        { "€38", false, std::nullopt },
        { "0", false, std::nullopt },
        { "cheap", false, std::nullopt },
    };
    const QString strProblem = QStringLiteral("Write an amount in $, such as 40.00.");
    const CAnnouncer& announcer = *dlg.findChild<CAnnouncer*>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        amount.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(pOk->isEnabled(), c.bValid);
        EXPECT_EQ(amount.accessibleDescription(), c.bValid ? QStringLiteral("Amount in $") : strProblem);
        // The dimmed OK says nothing: the problem is said as it comes.
        EXPECT_EQ(announcer.LastMessage(), c.bValid ? QString() : strProblem);
        if (c.bValid) {
            EXPECT_EQ(dlg.Target(), c.target);
        }
    }
    // Enter does nothing while the amount is wrong, and takes a right one.
    QTest::keyClick(&amount, Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    amount.selectAll();
    QTest::keyClicks(&amount, QStringLiteral("39.99"));
    QTest::keyClick(&amount, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Target(), (Price { "$", 3999 }));
}
