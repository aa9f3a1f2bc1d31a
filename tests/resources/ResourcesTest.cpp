// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The embedded pictures: each one is found by its id, decodes, has its exact size and its alpha where
// it should; icon and cursor come at their sizes; the mail address of the information page lies
// where the page view makes it clickable; the pictures of text carry their words.
#include "Resources.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

enum class Corners { Transparent, Opaque };

struct PictureCase
{
    int nId;
    int nWidth;
    int nHeight;
    Corners corners;
};

std::ostream& operator<<(std::ostream& os, const PictureCase& c)
{
    return os << "picture " << c.nId;
}

// Rounded cards and buttons that sit on the window's wood show it through their corners; the tabs are
// opaque in the band's colour because their control repaints over the previous tab picture unerased.
const PictureCase kPictures[] = {
    { 129, 489, 368, Corners::Transparent },
    { 130, 960, 640, Corners::Opaque },
    { 131, 38, 35, Corners::Transparent },
    { 132, 114, 67, Corners::Transparent },
    { 133, 57, 67, Corners::Transparent },
    { 134, 950, 65, Corners::Opaque },
    { 135, 153, 88, Corners::Opaque },
    { 136, 153, 88, Corners::Opaque },
    { 137, 153, 88, Corners::Opaque },
    { 138, 153, 88, Corners::Opaque },
    { 139, 153, 88, Corners::Opaque },
    { 140, 153, 88, Corners::Opaque },
    { 141, 617, 198, Corners::Transparent },
    { 144, 228, 44, Corners::Transparent },
    { 146, 960, 640, Corners::Opaque },
    { 149, 933, 1300, Corners::Opaque },
};

QImage LoadPng(int id)
{
    return QImage(folioquest::PngResourcePath(id)).convertToFormat(QImage::Format_ARGB32);
}

class PictureTest : public ::testing::TestWithParam<PictureCase>
{
};

TEST_P(PictureTest, DecodesAtItsExactSizeWithItsAlpha)
{
    const PictureCase& c = GetParam();
    const QImage image = LoadPng(c.nId);
    ASSERT_FALSE(image.isNull()) << folioquest::PngResourcePath(c.nId).toStdString();
    EXPECT_EQ(image.width(), c.nWidth);
    EXPECT_EQ(image.height(), c.nHeight);

    const QPoint corners[]
        = { { 0, 0 }, { c.nWidth - 1, 0 }, { 0, c.nHeight - 1 }, { c.nWidth - 1, c.nHeight - 1 } };
    for (const QPoint& corner : corners) {
        const int nAlpha = qAlpha(image.pixel(corner));
        if (c.corners == Corners::Transparent)
            EXPECT_EQ(nAlpha, 0) << "corner " << corner.x() << "," << corner.y();
        else
            EXPECT_EQ(nAlpha, 255) << "corner " << corner.x() << "," << corner.y();
    }

    // A picture that rendered empty (a missing font or a broken source) would still have its size.
    qsizetype nOpaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nOpaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(nOpaque, image.width() * image.height() / 5);
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureTest, ::testing::ValuesIn(kPictures));

TEST(PictureIdsTest, IdsWithoutAPictureLoadNothing)
{
    for (int id : { 0, 128, 142, 143, 145, 147, 148, 150 }) {
        EXPECT_FALSE(QFile::exists(folioquest::PngResourcePath(id))) << id;
        EXPECT_TRUE(QImage(folioquest::PngResourcePath(id)).isNull()) << id;
    }
}

TEST(ApplicationIconTest, ComesAtEveryInstalledSize)
{
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QImage image(folioquest::IconResourcePath(size));
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(image.hasAlphaChannel()) << size;
    }
    EXPECT_EQ(QImage(folioquest::IconResourcePath()).size(), QSize(256, 256));
    EXPECT_EQ(QImage(QStringLiteral(":/icon/128.png")).size(), QSize(256, 256));

    const QIcon icon = folioquest::ApplicationIcon();
    EXPECT_EQ(icon.availableSizes().size(), 7);
    EXPECT_EQ(icon.pixmap(48, 48).size(), QSize(48, 48));
}

TEST(LinkCursorTest, PointsWithTheFingertipAtItsHotSpot)
{
    const QImage image = QImage(QStringLiteral(":/cursor/148.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(folioquest::CursorResourcePath(), QStringLiteral(":/cursor/148.png"));

    // The fingertip is the topmost ink, centred on column 5 of row 0.
    const QRgb tip = image.pixel(folioquest::kLinkCursorHotSpotX, folioquest::kLinkCursorHotSpotY);
    EXPECT_GT(qAlpha(tip), 200);
    EXPECT_LT(qGray(tip), 64);
    int nLeft = 32, nRight = -1;
    for (int x = 0; x < 32; ++x) {
        if (qAlpha(image.pixel(x, 0)) > 128) {
            nLeft = std::min(nLeft, x);
            nRight = x;
        }
    }
    EXPECT_EQ((nLeft + nRight) / 2, 5);
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(31, 31)), 0);

    const QCursor cursor = folioquest::LinkCursor();
    EXPECT_EQ(cursor.hotSpot(), QPoint(5, 0));
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
}

// The link's own colour, distinct from every other colour of the information page.
bool IsLinkColoured(QRgb pixel)
{
    return qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 20;
}

struct LinkLayoutCase
{
    const char* szName;
    int nWidth; // width the page is shown at
    QRect rcAddressBox; // where the address must lie, in that layout's picture coordinates
    int nMinInsidePercent; // share of the address's pixels the box must hold
};

std::ostream& operator<<(std::ostream& os, const LinkLayoutCase& c)
{
    return os << c.szName;
}

// At its own size the address lies wholly inside (241,113)-(476,131), which the view's default link
// rectangle (239,110)-(475,134) covers. Scaled to 1086 pixels wide for the large layout, the link
// rectangle (279,134)-(556,149) covers its letters; the 1-pixel underline may fall just below.
const LinkLayoutCase kLinkLayouts[] = {
    { "own size", 933, QRect(QPoint(241, 113), QPoint(475, 130)), 100 },
    { "own size, default link rectangle", 933, QRect(QPoint(239, 110), QPoint(474, 133)), 100 },
    { "large layout", 1086, QRect(QPoint(279, 134), QPoint(555, 148)), 90 },
};

class InformationLinkTest : public ::testing::TestWithParam<LinkLayoutCase>
{
};

TEST_P(InformationLinkTest, MailAddressLiesInsideTheLinkRectangle)
{
    const LinkLayoutCase& c = GetParam();
    QImage page = LoadPng(149);
    ASSERT_EQ(page.size(), QSize(933, 1300));
    if (c.nWidth != page.width())
        page = page.scaledToWidth(c.nWidth, Qt::SmoothTransformation);

    qsizetype nInside = 0, nOutside = 0;
    QRect rcFar; // link-coloured pixels clearly away from the box
    const QRect rcNear = c.rcAddressBox.adjusted(-4, -4, 4, 4);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!IsLinkColoured(page.pixel(x, y)))
                continue;
            if (c.rcAddressBox.contains(x, y))
                ++nInside;
            else
                ++nOutside;
            if (!rcNear.contains(x, y))
                rcFar |= QRect(x, y, 1, 1);
        }
    }
    EXPECT_GT(nInside, 400) << "the address is missing";
    EXPECT_TRUE(rcFar.isNull()) << "link-coloured pixels at " << rcFar.x() << "," << rcFar.y() << " "
                                << rcFar.width() << "x" << rcFar.height();
    EXPECT_GE(nInside * 100, (nInside + nOutside) * c.nMinInsidePercent)
        << nInside << " inside, " << nOutside << " outside";
}

INSTANTIATE_TEST_SUITE_P(Layouts, InformationLinkTest, ::testing::ValuesIn(kLinkLayouts));

TEST(InformationLinkTest, AddressIsUnderlined)
{
    const QImage page = LoadPng(149);
    // One row below the letters carries an unbroken link-coloured line under most of the address.
    int nLongestRun = 0;
    for (int y = 113; y <= 130; ++y) {
        int nRun = 0;
        for (int x = 241; x <= 475; ++x) {
            nRun = IsLinkColoured(page.pixel(x, y)) ? nRun + 1 : 0;
            nLongestRun = std::max(nLongestRun, nRun);
        }
    }
    EXPECT_GE(nLongestRun, 180);
}

TEST(DesktopAppIdTest, NamesTheDesktopEntryItsIconAndTheMetainfo)
{
    const QString strId = QString::fromLatin1(folioquest::kDesktopAppId);
    const QString strDir = QStringLiteral(FOLIOQUEST_DESKTOP_DIR);

    QFile entry(strDir + QLatin1Char('/') + strId + QStringLiteral(".desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << entry.fileName().toStdString();
    const QStringList lines = QTextStream(&entry).readAll().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=") + strId));

    QFile metainfo(strDir + QLatin1Char('/') + strId + QStringLiteral(".metainfo.xml"));
    ASSERT_TRUE(metainfo.open(QIODevice::ReadOnly | QIODevice::Text)) << metainfo.fileName().toStdString();
    const QString strXml = QTextStream(&metainfo).readAll();
    EXPECT_TRUE(strXml.contains(QStringLiteral("<id>") + strId + QStringLiteral("</id>")));
    EXPECT_TRUE(strXml.contains(QStringLiteral("<launchable type=\"desktop-id\">") + strId
        + QStringLiteral(".desktop</launchable>")));
}

// The words of the pictures of text come from their SVG sources: each line of the picture once, in
// reading order, lines of one paragraph joined, entities decoded, decoration left out.
TEST(PictureTextTest, PicturesOfTextCarryTheirWords)
{
    const QString strHelp = folioquest::PictureText(149);
    const QStringList arrLines = strHelp.split(QLatin1Char('\n'));
    ASSERT_GE(arrLines.size(), 10);
    EXPECT_EQ(arrLines[0], QStringLiteral("Questions? We are glad to help."));
    EXPECT_EQ(arrLines[1],
        QStringLiteral(
            "Write to us at support@folioquest.example and we will answer within one working day."));
    EXPECT_TRUE(arrLines.contains(QStringLiteral("How do I remove a book from My List?")));
    // A paragraph of three picture lines reads as one, with the semicolons and ">>" of the words.
    EXPECT_TRUE(
        strHelp.contains(QStringLiteral("An ISBN finds one exact edition; a few words of a title find "
                                        "every edition.")));
    EXPECT_TRUE(
        strHelp.contains(QStringLiteral("Click Next >> for the following page and <<Previous to go")));
    // The "Q" badges are decoration.
    EXPECT_FALSE(arrLines.contains(QStringLiteral("Q")));
    // The bold lines of the picture are its headings: the title, "Frequently asked questions" and each
    // question; the answers are not.
    const QStringList arrMarked = folioquest::PictureTextWithHeadings(149).split(QLatin1Char('\n'));
    ASSERT_EQ(arrMarked.size(), arrLines.size());
    EXPECT_EQ(arrMarked[0], QStringLiteral("# Questions? We are glad to help."));
    EXPECT_EQ(arrMarked[1], arrLines[1]);
    EXPECT_TRUE(arrMarked.contains(QStringLiteral("# Frequently asked questions")));
    EXPECT_TRUE(arrMarked.contains(QStringLiteral("# How do I remove a book from My List?")));
    EXPECT_EQ(arrMarked.filter(QRegularExpression(QStringLiteral("^# "))).size(), 18);
    // Moving to another computer takes the list and the prices it remembers.
    EXPECT_TRUE(strHelp.contains(
        QStringLiteral("and the prices it has seen are in prices.sqlite beside it. Copy both "
                       "files to the same folder on another computer")))
        << strHelp.toStdString();

    EXPECT_TRUE(folioquest::PictureText(129).contains(QStringLiteral("Start Searching For Book!")));
    // A picture that shows no words of its own has none.
    EXPECT_TRUE(folioquest::PictureText(130).isEmpty());
}

// The help page answers what the program does beyond a search: each question a heading of the words
// screen readers get, its answer naming the command as the menu names it.
TEST(PictureTextTest, HelpPageAnswersTheMenusCommands)
{
    const QStringList arrMarked = folioquest::PictureTextWithHeadings(149).split(QLatin1Char('\n'));
    const struct
    {
        const char* szQuestion;
        std::vector<const char*> arrAnswerWords;
    } kQuestions[] = {
        { "Where are the other commands?",
            { "menu button at the top right of the tab band", "F10", "right-click" } },
        { "How do I add a whole booklist?", { "Add a booklist\u2026", "Add to My List" } },
        { "How do I check the prices of My List?", { "Check prices now" } },
        { "How do I hear when a price comes down?", { "Target price\u2026", "Ctrl+T", "at your target" } },
        { "How has a book's price changed?", { "Price history", "Ctrl+H" } },
        { "How do I take My List to a spreadsheet?", { "Export My List\u2026", "CSV" } },
        { "What can I change in Preferences?", { "Test connection", "leave out" } },
        { "What is the plan?", { "The plan\u2026", "shipping" } },
    };
    for (const auto& q : kQuestions) {
        SCOPED_TRACE(q.szQuestion);
        const qsizetype nAt = arrMarked.indexOf(QStringLiteral("# ") + QString::fromUtf8(q.szQuestion));
        ASSERT_GE(nAt, 0);
        ASSERT_LT(nAt + 1, arrMarked.size());
        const QString& strAnswer = arrMarked[nAt + 1];
        EXPECT_FALSE(strAnswer.startsWith(QStringLiteral("# ")));
        for (const char* szWords : q.arrAnswerWords)
            EXPECT_TRUE(strAnswer.contains(QString::fromUtf8(szWords))) << strAnswer.toStdString();
    }
}

} // namespace
