// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The list reads as it should: a dimmed row's text keeps a readable contrast on both row backgrounds and
// still looks unlike a counted row, and the list scrolls sideways only as far as some cell needs.
#include "listview/ListCtrlEx.h"
#include "listview/TextContrast.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using folioquest::ContrastRatio;

namespace {

constexpr unsigned kBuyNowId = 131; // 38 x 35
constexpr unsigned kComparePricesId = 132; // 114 x 67
constexpr unsigned kRemoveId = 133; // 57 x 67

TEST(TextContrast, RatiosOfKnownColours)
{
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)), 1.0, 1e-9);
    // A colour that reads already stays; one that does not comes nearer the text colour until it does.
    const QColor crReadable(0x59, 0x59, 0x59);
    EXPECT_EQ(folioquest::ReadableDimColour(crReadable, Qt::black, Qt::white), crReadable);
    const QColor crLight(0xb0, 0xb0, 0xb0);
    const QColor crMended = folioquest::ReadableDimColour(crLight, Qt::black, QColor(0xd4, 0xd0, 0xc8));
    EXPECT_GE(ContrastRatio(crMended, QColor(0xd4, 0xd0, 0xc8)), folioquest::kReadableContrast);
    EXPECT_NE(crMended, QColor(Qt::black));
}

class ListReadabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(953, 601);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The offers table of the normal layout, its store column and price column written.
    void BuildOffers(int nRows)
    {
        m_list.m_nRowLines = 1;
        ASSERT_TRUE(m_list.Create(&m_window, QRect(29, 269, 903, 333), 1003));
        m_list.SetPictures({ kBuyNowId });
        for (const auto& [pszHeading, nWidth] :
            { std::pair { "Bookstore", 500 }, std::pair { "Buy Price", 240 }, std::pair { "", 200 } })
            m_list.InsertColumn(m_list.GetColumnCount(), pszHeading, nWidth);
        for (int nRow = 0; nRow < nRows; ++nRow) {
            m_list.InsertItem(nRow, "Ivy Lane Textbooks");
            m_list.SetItemText(nRow, 1, "$20.49 (Rental)");
        }
    }

    QWidget m_window;
    CListCtrlEx m_list;
};

// The darkest pixel of the text drawn into rcText, which is where the pen's own colour shows.
QColor DarkestIn(const QImage& image, const QRect& rcText)
{
    QColor crDarkest = Qt::white;
    for (int y = rcText.top(); y <= rcText.bottom(); ++y)
        for (int x = rcText.left(); x <= rcText.right(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(crDarkest.rgb()))
                crDarkest = QColor(image.pixel(x, y));
    return crDarkest;
}

TEST_F(ListReadabilityTest, DimmedOffersReadOnBothRowColoursAndStayApart)
{
    BuildOffers(4);
    m_list.SetItemDimmed(0, "Not counted: rental");
    m_list.SetItemDimmed(1, "Not counted: rental");
    const QPalette& pal = m_list.palette();
    ASSERT_NE(pal.color(QPalette::Base), pal.color(QPalette::Midlight));
    for (int nRow = 0; nRow < 4; ++nRow) {
        SCOPED_TRACE(nRow);
        QImage image(600, 40, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter dc(&image);
            m_list.DrawItem(dc, nRow, false, QRect(0, 0, 600, 35));
        }
        // Row 0 and 2 on the white background, 1 and 3 on the grey one; the colours as painted.
        const QColor crBack(image.pixel(400, 30));
        EXPECT_EQ(crBack.rgb(),
            pal.color(QPalette::Active, nRow % 2 == 0 ? QPalette::Base : QPalette::Midlight).rgb());
        const QColor crText = DarkestIn(image, QRect(15, 0, 200, 35));
        const double fContrast = ContrastRatio(crText, crBack);
        EXPECT_GE(fContrast, folioquest::kReadableContrast)
            << crText.name().toStdString() << " on " << crBack.name().toStdString();
        const bool bDimmed = nRow < 2;
        // A counted row's text is the text colour; a dimmed one's is visibly lighter.
        if (bDimmed)
            EXPECT_GT(qGray(crText.rgb()), qGray(pal.color(QPalette::Active, QPalette::Text).rgb()) + 40);
        else
            EXPECT_EQ(crText.rgb(), pal.color(QPalette::Active, QPalette::Text).rgb());
    }
}

TEST_F(ListReadabilityTest, ScrollsSidewaysOnlyWhereSomeCellNeedsIt)
{
    // The saved list: three columns 500 + 240 + 2400 wide, of which the last holds a 57-pixel picture.
    m_list.m_nRowLines = 5;
    ASSERT_TRUE(m_list.Create(&m_window, QRect(40, 70, 870, 510), 1003));
    m_list.SetPictures({ kComparePricesId, kRemoveId });
    m_list.InsertColumn(0, "Book", 500);
    m_list.InsertColumn(1, "Prices", 240);
    m_list.InsertColumn(2, "Remove", 2400);
    for (int nRow = 0; nRow < 8; ++nRow)
        m_list.InsertItem(nRow, "Calculus\nBy: Stewart\nISBN: 9781285740621");
    QApplication::processEvents();
    QScrollBar& bar = *m_list.horizontalScrollBar();
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(m_list.verticalScrollBar()->isVisible()) << "the rows still scroll";

    // A cell whose text reaches past the view: the bar goes as far as that text, not to the columns' end.
    const QString strLong(100, QLatin1Char('W'));
    m_list.SetItemText(3, 2, strLong.toStdString());
    m_list.InsertItem(8, "Another book");
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isVisible(); }, 2000));
    ASSERT_GT(bar.maximum(), 0);
    const int nRight = m_list.GetHeaderCtrl()->sectionPosition(2) + 15
        + QFontMetrics(m_list.font()).horizontalAdvance(strLong);
    EXPECT_GT(bar.maximum(), nRight - m_list.viewport()->width() - 100);
    EXPECT_LT(bar.maximum(), 500 + 240 + 2400 - m_list.viewport()->width() - 400);
}

} // namespace
