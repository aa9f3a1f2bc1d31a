// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at other sizes than its layout's (views centred, lists grown, the layout's size the
// least), its size and place kept between starts, its menu button with F10, and My List's strip.
#include "WindowHarness.h"

#include "app/settings/WindowPlace.h"
#include "app/term/TermTotalLine.h"
#include "app/window/DialogLayout.h"
#include "app/window/ListCommandStrip.h"
#include "app/window/ListSetup.h"
#include "app/window/MenuButton.h"
#include "app/window/WindowFit.h"
#include "app/window/WindowMenu.h"
#include "controls/BitmapCtrl.h"
#include "service/SavedList.h"
#include "widgetbase/LogFont.h"

#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QToolButton>

using namespace folioquest;

namespace {

const std::string kFitAlgebra = BookRowText("Linear Algebra", "9780980232776");
const std::string kFitCalculus = BookRowText("Calculus", "9781285740621");

class WindowFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile(m_folder / "MyList.arc", EncodeSavedList({ kFitAlgebra, kFitCalculus }));
    }

    // The window at its layout size plus extra, once the resize has been handled.
    static void Grow(CFolioquestDlg& dlg, const QSize& szExtra)
    {
        dlg.resize(QSize(953, 601) + szExtra);
        QCoreApplication::processEvents();
    }

    WorkingFolder m_folder;
};

// What the window menu shows as its items, once it is up; the menu is closed again.
struct OpenedMenu
{
    bool bOpened = false;
    QRect rcGlobal;
    QStringList arrItems;
};

// Runs fnOpen (which opens the window's menu and returns once it is closed) and reads the menu meanwhile.
OpenedMenu ReadMenuOpenedBy(const std::function<void()>& fnOpen)
{
    OpenedMenu seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&seen, &poll] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr)
            return;
        seen.bOpened = true;
        seen.rcGlobal = QRect(pMenu->mapToGlobal(QPoint(0, 0)), pMenu->size());
        for (const QAction* pAction : pMenu->actions())
            if (!pAction->isSeparator())
                seen.arrItems.append(pAction->text());
        poll.stop();
        pMenu->close();
    });
    poll.start();
    fnOpen();
    WaitUntil([&seen] { return seen.bOpened; });
    return seen;
}

} // namespace

TEST(FitRectTest, MovesEachKindOfControlByItsShareOfTheRoom)
{
    const QRect rc(100, 50, 200, 40);
    const QSize szExtra(300, 120);
    const std::pair<FitAnchor, QRect> arrCases[] = {
        { FitAnchor::Stay, rc },
        { FitAnchor::Centre, QRect(250, 50, 200, 40) },
        { FitAnchor::CentreMiddle, QRect(250, 110, 200, 40) },
        { FitAnchor::CentreBottom, QRect(250, 170, 200, 40) },
        { FitAnchor::Right, QRect(400, 50, 200, 40) },
        { FitAnchor::Grow, QRect(100, 50, 500, 160) },
        { FitAnchor::GrowWidth, QRect(100, 50, 500, 40) },
    };
    for (const auto& [anchor, rcExpected] : arrCases) {
        EXPECT_EQ(FitRect(rc, anchor, szExtra), rcExpected) << int(anchor);
        EXPECT_EQ(FitRect(rc, anchor, QSize(0, 0)), rc) << int(anchor);
    }
    EXPECT_EQ(ExtraRoom(QSize(900, 700), QSize(953, 601)), QSize(0, 99));
}

TEST_F(WindowFitTest, ListsGrowWithTheWindowAndShrinkBackToTheLayout)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    CListCtrlEx& list = dlg.GetList();
    const QRect rcLayout = RectFromEdges(39, 69, 911, 581);
    ASSERT_EQ(list.geometry(), rcLayout);

    Grow(dlg, QSize(300, 200));
    EXPECT_EQ(list.geometry(), rcLayout.adjusted(0, 0, 300, 200));
    // The first column takes the width: Compare Prices and Remove stay at the rows' right.
    EXPECT_EQ(list.header()->sectionSize(0), 500 + 300);
    // The total stays under the list, inside the window.
    CTermTotalLine& total = dlg.GetTermTotal();
    EXPECT_GT(total.geometry().top(), list.geometry().bottom());
    EXPECT_LE(total.geometry().bottom(), dlg.height());
    // The tabs move across by half the room, as the whole view does.
    EXPECT_EQ(window.ControlRect(IDC_SAVED_TAB),
        MainControlRect(IDC_SAVED_TAB, BaseUnitsForDpi(96)).translated(150, 0));

    // A view entered in the large window is laid out for it at once.
    window.ClickControl(IDC_SEARCH_TAB);
    const QRect rcHomePicture = dlg.GetHomePictureRect();
    EXPECT_EQ(window.ControlRect(IDC_MAIN_PICTURE), rcHomePicture.translated(150, 100));
    window.ClickControl(IDC_SAVED_TAB);
    EXPECT_EQ(list.geometry(), rcLayout.adjusted(0, 0, 300, 200));

    // The help page keeps its own size (its picture's surface has the layout's), centred across.
    window.ClickControl(IDC_INFO_TAB);
    EXPECT_EQ(dlg.GetInfoView().geometry(), QRect(0, 64, 953, 601 - 64).translated(150, 0));
    window.ClickControl(IDC_SAVED_TAB);

    Grow(dlg, QSize(0, 0));
    EXPECT_EQ(list.geometry(), rcLayout);
    EXPECT_EQ(list.header()->sectionSize(0), 500);
}

TEST_F(WindowFitTest, NeverGetsSmallerThanItsLayout)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    EXPECT_EQ(dlg.minimumSize(), QSize(953, 601));
    dlg.resize(700, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.size(), QSize(953, 601));
    // The layout was chosen at the layout's size, whatever size the window takes later.
    Grow(dlg, QSize(400, 300));
    EXPECT_EQ(dlg.GetLayoutScale(), 100);
}

TEST_F(WindowFitTest, TheBackgroundFillsTheWholeWindow)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    Grow(dlg, QSize(700, 500));
    const QImage shot = dlg.grab().toImage();
    // Wood (warm, light) in the far corner and at the middle of the bottom edge, beyond the layout's area.
    for (const QPoint& point : { QPoint(shot.width() - 3, shot.height() - 3),
             QPoint(shot.width() / 2, shot.height() - 3), QPoint(shot.width() - 3, 200) }) {
        const QColor color = shot.pixelColor(point);
        EXPECT_GT(color.red(), color.blue() + 30) << point.x() << "," << point.y();
        EXPECT_GT(color.lightness(), 120) << point.x() << "," << point.y();
    }
}

TEST(PlaceOnScreensTest, BringsAKeptPlaceOntoAScreenThereIsNow)
{
    const QSize szMinimum(953, 601);
    const QList<QRect> arrScreens { QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024) };
    const std::pair<QRect, QRect> arrCases[] = {
        // On a screen: kept as it was.
        { QRect(100, 80, 1200, 700), QRect(100, 80, 1200, 700) },
        { QRect(2000, 50, 1000, 700), QRect(2000, 50, 1000, 700) },
        // Off every screen (a screen that is gone): onto the first, as near as it fits.
        { QRect(5000, 3000, 1000, 700), QRect(920, 380, 1000, 700) },
        { QRect(-4000, -900, 1000, 700), QRect(0, 0, 1000, 700) },
        // Half off the second screen's right edge: moved in.
        { QRect(2900, 100, 1000, 700), QRect(2200, 100, 1000, 700) },
        // Larger than the screen it is on: the screen's size.
        { QRect(0, 0, 2500, 1500), QRect(0, 0, 1920, 1080) },
        // Smaller than the layout: the layout's size.
        { QRect(10, 10, 400, 300), QRect(10, 10, 953, 601) },
    };
    for (const auto& [rcKept, rcExpected] : arrCases)
        EXPECT_EQ(PlaceOnScreens(rcKept, szMinimum, arrScreens), rcExpected)
            << rcKept.x() << "," << rcKept.y() << " " << rcKept.width() << "x" << rcKept.height();
}

TEST_F(WindowFitTest, SizeAndPlaceComeBackAtTheNextStart)
{
    QSettings stored(QString::fromStdString((m_folder / "kept.ini").string()), QSettings::IniFormat);
    EXPECT_FALSE(LoadWindowPlace(stored));
    WindowPlace kept;
    {
        WindowHarness window;
        window.Dlg().setGeometry(QRect(40, 30, 1200, 760));
        QCoreApplication::processEvents();
        kept = PlaceOf(window.Dlg());
        EXPECT_EQ(kept.rcClient.size(), QSize(1200, 760));
        StoreWindowPlace(stored, kept);
    }
    stored.sync();
    const std::optional<WindowPlace> place
        = LoadWindowPlace(QSettings(stored.fileName(), QSettings::IniFormat));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->rcClient, kept.rcClient);
    EXPECT_FALSE(place->bMaximized);

    // The next start: put there before it is shown, on the screens there are, laid out for its size.
    CFolioquestDlg dlg(ServiceSettings {}, std::chrono::milliseconds(0));
    dlg.OnInitDialog();
    MoveToPlace(dlg, *place);
    QList<QRect> arrScreens;
    for (const QScreen* pScreen : QGuiApplication::screens())
        arrScreens.append(pScreen->availableGeometry());
    const QRect rcExpected = PlaceOnScreens(place->rcClient, QSize(953, 601), arrScreens);
    EXPECT_EQ(dlg.geometry(), rcExpected);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.size(), rcExpected.size());
    EXPECT_EQ(static_cast<QWidget*>(dlg.findChild<CMenuButton*>())->geometry(),
        MenuButtonRect(dlg.size(), BaseUnitsForDpi(96)));
}

TEST_F(WindowFitTest, TheMenuButtonAndF10OpenTheWindowMenuUnderTheButton)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    auto* pButton = dlg.findChild<CMenuButton*>();
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->accessibleName(), QStringLiteral("Menu"));
    EXPECT_TRUE(pButton->isVisible());
    // In the band, at its right end.
    EXPECT_EQ(pButton->geometry(), MenuButtonRect(dlg.size(), BaseUnitsForDpi(96)));
    EXPECT_LE(pButton->geometry().bottom(), BandHeight(100));

    const QRect rcButton(pButton->mapToGlobal(QPoint(0, 0)), pButton->size());
    const std::pair<const char*, std::function<void()>> arrWays[] = {
        { "click", [&] { QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); } },
        { "F10",
            [&] {
                // The shortcut goes to the active window: the last menu may have left none.
                dlg.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
                QTest::keyClick(window.Window(), Qt::Key_F10);
            } },
        { "Space on the button",
            [&] {
                pButton->setFocus();
                QTest::keyClick(pButton, Qt::Key_Space);
            } },
    };
    for (const auto& [pszWay, fnOpen] : arrWays) {
        const OpenedMenu menu = ReadMenuOpenedBy(fnOpen);
        ASSERT_TRUE(menu.bOpened) << pszWay;
        // Right under the button, the two right edges together (as far as the screen reaches).
        EXPECT_NEAR(menu.rcGlobal.top(), rcButton.bottom() + 1, 2) << pszWay;
        EXPECT_NEAR(menu.rcGlobal.right(), std::min(rcButton.right(), dlg.screen()->geometry().right()), 2)
            << pszWay;
        EXPECT_TRUE(menu.arrItems.contains(QStringLiteral("&About Folioquest..."))) << pszWay;
        EXPECT_TRUE(menu.arrItems.contains(QStringLiteral("Add a &booklist\u2026"))) << pszWay;
    }

    // The button stays at the right end of a wider window.
    Grow(dlg, QSize(250, 0));
    EXPECT_EQ(pButton->geometry(), MenuButtonRect(dlg.size(), BaseUnitsForDpi(96)));
}

TEST_F(WindowFitTest, MyListHasTheMenusMyListCommandsUnderTheList)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    auto* pStrip = dlg.findChild<CListCommandStrip*>();
    ASSERT_NE(pStrip, nullptr);
    EXPECT_FALSE(pStrip->isVisible());

    window.ClickControl(IDC_SAVED_TAB);
    ASSERT_TRUE(pStrip->isVisible());
    EXPECT_GT(pStrip->geometry().top(), dlg.GetList().geometry().bottom());
    EXPECT_LE(pStrip->geometry().bottom(), dlg.height());
    // One button for each of the menu's My List commands, in its order and in its words.
    const std::vector<CWindowMenu::Command> arrCommands = CWindowMenu::MyListCommands();
    ASSERT_EQ(pStrip->Buttons().size(), arrCommands.size());
    QStringList arrNames;
    for (std::size_t n = 0; n < arrCommands.size(); ++n) {
        QToolButton& button = *pStrip->Buttons()[n];
        EXPECT_EQ(button.text(), CListCommandStrip::ButtonText(arrCommands[n].strText));
        EXPECT_FALSE(button.text().contains(QLatin1Char('&')));
        EXPECT_TRUE(button.isVisible());
        EXPECT_EQ(button.focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        arrNames.append(button.accessibleName());
    }
    for (const char* pszName : { "Add a booklist", "Check prices now", "Export My List", "Price history" })
        EXPECT_TRUE(arrNames.contains(QString::fromLatin1(pszName))) << pszName;

    // Tab goes from the list to the strip's first button.
    dlg.GetList().setFocus();
    QTest::keyClick(&dlg.GetList(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), pStrip->Buttons().front());

    // The current row is a saved book: the commands on it are there to use.
    for (QToolButton* pButton : pStrip->Buttons())
        EXPECT_TRUE(pButton->isEnabled()) << pButton->text().toStdString();

    // A button does what its menu item does.
    auto* pMenu = dlg.findChild<CWindowMenu*>();
    ASSERT_NE(pMenu, nullptr);
    QObject::disconnect(pMenu, &CWindowMenu::checkPricesAsked, &dlg, nullptr);
    int nAsked = 0;
    QObject::connect(pMenu, &CWindowMenu::checkPricesAsked, [&nAsked] { ++nAsked; });
    for (QToolButton* pButton : pStrip->Buttons())
        if (pButton->text() == QStringLiteral("Check prices now"))
            pButton->click();
    EXPECT_EQ(nAsked, 1);

    window.ClickControl(IDC_SEARCH_TAB);
    EXPECT_FALSE(pStrip->isVisible());
}

TEST_F(WindowFitTest, ALongTotalKeepsItsWholeTextAndTheCommandsThatDoNotFitGoUnderMore)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    auto* pStrip = dlg.findChild<CListCommandStrip*>();
    ASSERT_NE(pStrip, nullptr);
    CTermTotalLine& total = dlg.GetTermTotal();
    total.SetTotal(QStringLiteral("4 books; best plan: $112.48 at 2 stores, shipping included; each at its "
                                  "cheapest: $112.48; 2 never opened, so their prices are not known"));
    QCoreApplication::processEvents();
    // The total's text is not under the strip.
    EXPECT_LE(total.geometry().left() + total.TextWidth(), pStrip->geometry().left());
    ASSERT_TRUE(pStrip->MoreButton().isVisible());
    QStringList arrHidden;
    for (QToolButton* pButton : pStrip->Buttons())
        if (!pButton->isVisible())
            arrHidden.append(pButton->text());
    ASSERT_FALSE(arrHidden.isEmpty());

    // More opens the hidden ones, in the menu's words.
    const OpenedMenu more = ReadMenuOpenedBy([&] { pStrip->MoreButton().click(); });
    ASSERT_TRUE(more.bOpened);
    QStringList arrOffered;
    for (const QString& strItem : more.arrItems)
        arrOffered.append(CListCommandStrip::ButtonText(strItem));
    EXPECT_EQ(arrOffered, arrHidden);

    // A wider window has room for all of them again.
    Grow(dlg, QSize(700, 0));
    EXPECT_FALSE(pStrip->MoreButton().isVisible());
    for (QToolButton* pButton : pStrip->Buttons())
        EXPECT_TRUE(pButton->isVisible()) << pButton->text().toStdString();
    EXPECT_LE(total.geometry().left() + total.TextWidth(), pStrip->geometry().left());
}

TEST(ListTextFontTest, GrowsWithTheLargeLayout)
{
    EXPECT_EQ(ListTextFont(100), FontFromLogFont(18, FwNormal, QStringLiteral("MS San Serif")));
    EXPECT_EQ(ListTextFont(125), FontFromLogFont(21, FwNormal, QStringLiteral("MS San Serif")));
    EXPECT_GT(QFontMetrics(ListTextFont(125)).height(), QFontMetrics(ListTextFont(100)).height());
}
