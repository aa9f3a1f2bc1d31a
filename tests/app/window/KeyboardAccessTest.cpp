// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program from the keyboard alone, and as an assistive technology reads it: the real main window
// against the book server over the fixture catalogue, driven with keys only (no mouse), its accessibility
// tree read through QAccessible.
#include "ServerHarness.h"
#include "UrlRecorder.h"
#include "WindowHarness.h"
#include "bookserver/covers/CoverRenderer.h"
#include "controls/BitmapCtrl.h"
#include "controls/LinkArea.h"
#include "controls/PictureControl.h"
#include "service/SavedList.h"
#include "widgetbase/FocusCues.h"

#include <QAccessible>
#include <QMenu>

using namespace folioquest;

namespace {

std::string CatalogueRow(
    const std::string& title, const std::string& author, const std::string& date, const std::string& isbn)
{
    return title + "\nBy: " + author + "\nPublish Date: " + date + "\nISBN: " + isbn + "\n";
}

QAccessibleInterface* Accessible(QObject* pObject)
{
    return QAccessible::queryAccessibleInterface(pObject);
}

// Every accessible object below pRoot, depth first.
void CollectAccessible(QAccessibleInterface* pRoot, std::vector<QAccessibleInterface*>& arrFound)
{
    for (int i = 0; pRoot != nullptr && i < pRoot->childCount(); ++i) {
        QAccessibleInterface* pChild = pRoot->child(i);
        if (pChild == nullptr)
            continue;
        arrFound.push_back(pChild);
        CollectAccessible(pChild, arrFound);
    }
}

// The shown objects of a role under the window, in tree order.
std::vector<QAccessibleInterface*> ShownOfRole(QWidget& window, QAccessible::Role role)
{
    std::vector<QAccessibleInterface*> arrAll;
    CollectAccessible(Accessible(&window), arrAll);
    std::vector<QAccessibleInterface*> arrFound;
    for (QAccessibleInterface* pIface : arrAll)
        if (pIface->role() == role && !pIface->state().invisible)
            arrFound.push_back(pIface);
    return arrFound;
}

// What an assistive technology takes as focused: the deepest focus child from the window down.
QAccessibleInterface* AccessibleFocus(QWidget& window)
{
    QAccessibleInterface* pFocus = Accessible(&window);
    while (pFocus != nullptr) {
        QAccessibleInterface* pChild = pFocus->focusChild();
        if (pChild == nullptr || pChild == pFocus)
            break;
        pFocus = pChild;
    }
    return pFocus;
}

class KeyboardAccessTest : public ::testing::Test
{
protected:
    // Types into whatever has the focus, as a keyboard does.
    void Type(WindowHarness& window, const char* pszText)
    {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(pszText));
        QCoreApplication::processEvents();
        (void)window;
    }
    void Keys(
        WindowHarness& window, std::initializer_list<Qt::Key> keys, Qt::KeyboardModifiers modifiers = {})
    {
        for (Qt::Key key : keys)
            QTest::keyClick(window.Window(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // Tab until nId has the focus; false when a whole round does not reach it.
    bool TabTo(WindowHarness& window, QWidget* pTarget)
    {
        for (int i = 0; i < 20 && QApplication::focusWidget() != pTarget; ++i)
            Keys(window, { Qt::Key_Tab });
        return QApplication::focusWidget() == pTarget;
    }
    CPictureControl& Picture(WindowHarness& window, int nId)
    {
        return static_cast<CPictureControl&>(*window.Dlg().GetDlgItem(nId));
    }

    WorkingFolder m_folder;
    CServerHarness m_server { &CCoverRenderer::RenderJpeg };
};

TEST_F(KeyboardAccessTest, TabsSwitchByControlDigitsAndByTabAndSpace)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // The keyword box has the focus first.
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_KEYWORDS));

    const struct
    {
        Qt::Key key;
        int nView;
        int nTab;
    } arrCases[] = {
        { Qt::Key_2, CFolioquestDlg::ViewSavedList, IDC_SAVED_TAB },
        { Qt::Key_3, CFolioquestDlg::ViewInformation, IDC_INFO_TAB },
        { Qt::Key_1, CFolioquestDlg::ViewHome, IDC_SEARCH_TAB },
    };
    for (const auto& test : arrCases) {
        SCOPED_TRACE(test.nTab);
        Keys(window, { test.key }, Qt::ControlModifier);
        EXPECT_EQ(dlg.GetViewMode(), test.nView);
        for (int nTab : { IDC_SEARCH_TAB, IDC_SAVED_TAB, IDC_INFO_TAB })
            EXPECT_EQ(Picture(window, nTab).IsSelected(), nTab == test.nTab);
    }
    // The home view gives the keyword box the focus again.
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_KEYWORDS));

    // Tab from the keyword box reaches the search picture, then the tabs; Space and Enter press them.
    Keys(window, { Qt::Key_Tab });
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_SEARCH_BUTTON));
    Keys(window, { Qt::Key_Tab });
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_SEARCH_TAB));
    Keys(window, { Qt::Key_Tab, Qt::Key_Tab });
    ASSERT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_INFO_TAB));
    Keys(window, { Qt::Key_Space });
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewInformation);
    ASSERT_TRUE(TabTo(window, dlg.GetDlgItem(IDC_SAVED_TAB)));
    Keys(window, { Qt::Key_Return });
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSavedList);
    EXPECT_TRUE(Picture(window, IDC_SAVED_TAB).IsSelected());
}

TEST_F(KeyboardAccessTest, FocusFrameShowsWithTheKeyboardOnlyAndGoesWithTheMouse)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    CPictureControl& tab = Picture(window, IDC_SEARCH_TAB);
    const QImage unfocused = ControlPicture(tab);
    ASSERT_TRUE(TabTo(window, &tab));
    EXPECT_TRUE(ShowsFocusCue(tab));
    EXPECT_NE(ControlPicture(tab), unfocused);

    // A click elsewhere hides the frame; the control looks as it did.
    window.Click(QPoint(5, dlg.height() - 5));
    EXPECT_FALSE(ShowsFocusCue(tab));
    EXPECT_EQ(ControlPicture(tab), unfocused);
    // A click on a tab does not draw a frame either.
    window.ClickControl(IDC_SAVED_TAB);
    EXPECT_FALSE(ShowsFocusCue(Picture(window, IDC_SAVED_TAB)));
    EXPECT_EQ(ControlPicture(Picture(window, IDC_SAVED_TAB)), ExpectedPicture(137, tab.size()));
}

TEST_F(KeyboardAccessTest, SearchPagesOpensBuysAndGoesBackWithKeysOnly)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;
    Type(window, "algebra");
    Keys(window, { Qt::Key_Tab, Qt::Key_Space });
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));

    // Next is a button the keyboard reaches.
    ASSERT_TRUE(TabTo(window, dlg.GetDlgItem(IDC_NEXT)));
    Keys(window, { Qt::Key_Space });
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));

    // The list: the first row becomes current when it gets the focus; the keys move.
    CListCtrlEx& list = dlg.GetList();
    ASSERT_TRUE(TabTo(window, &list));
    EXPECT_EQ(list.GetCurrentRow(), 0);
    Keys(window, { Qt::Key_End });
    EXPECT_EQ(list.GetCurrentRow(), 9);
    Keys(window, { Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up });
    EXPECT_EQ(list.GetCurrentRow(), 1);
    Keys(window, { Qt::Key_PageDown });
    EXPECT_GT(list.GetCurrentRow(), 1);
    Keys(window, { Qt::Key_PageUp, Qt::Key_Down });
    ASSERT_EQ(list.GetCurrentRow(), 1);
    const std::string row = list.GetItemText(1, 0);

    // Enter opens the book, as Compare Prices does.
    Keys(window, { Qt::Key_Return });
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(dlg.GetSelectedRowText(), row);
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { row });

    // The offers have the focus; Enter is Buy Now of the current offer.
    ASSERT_EQ(QApplication::focusWidget(), &list);
    ASSERT_GE(list.GetItemCount(), 1);
    Keys(window, { Qt::Key_End, Qt::Key_Return });
    ASSERT_EQ(urls.m_arrOpened.size(), 1u);
    EXPECT_EQ(urls.m_arrOpened[0].toString().toStdString(), dlg.GetOfferLinks().back());

    // Alt+Left is Back.
    Keys(window, { Qt::Key_Left }, Qt::AltModifier);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));
    // The results come back on the book that was open, with the focus.
    EXPECT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(list.GetCurrentRow(), 1);
    // From the last book of the page too, scrolled into view.
    Keys(window, { Qt::Key_End, Qt::Key_Return });
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    Keys(window, { Qt::Key_Left }, Qt::AltModifier);
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(list.GetCurrentRow(), 9);
    EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(list.currentIndex())));
    // Where Back is not shown, Alt+Left does nothing.
    Keys(window, { Qt::Key_Left }, Qt::AltModifier);
    EXPECT_FALSE(dlg.IsDownloading());
}

TEST_F(KeyboardAccessTest, SavedListOpensAndDeletesWithKeys)
{
    const std::vector<std::string> arrSaved {
        CatalogueRow("Topology One", "A", "2000", "9780000000101"),
        CatalogueRow("Topology Two", "B", "2001", "9780000000102"),
        CatalogueRow("Topology Three", "C", "2002", "9780000000103"),
    };
    WriteFile(m_folder / "MyList.arc", EncodeSavedList(arrSaved));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    Keys(window, { Qt::Key_2 }, Qt::ControlModifier);
    CListCtrlEx& list = dlg.GetList();
    ASSERT_EQ(QApplication::focusWidget(), &list);
    EXPECT_EQ(list.GetCurrentRow(), 0);

    // Delete asks the Remove question; No keeps the book, Yes removes it.
    Keys(window, { Qt::Key_Down });
    SeenBox box = window.Answering(PressKey(Qt::Key_Escape), [&] { Keys(window, { Qt::Key_Delete }); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_EQ(box.strText, QStringLiteral("Are you sure you wish to delete this book?"));
    EXPECT_EQ(dlg.GetSavedBooks(), arrSaved);
    box = window.Answering(PressKey(Qt::Key_Return), [&] { Keys(window, { Qt::Key_Delete }); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_EQ(dlg.GetSavedBooks(), (std::vector<std::string> { arrSaved[0], arrSaved[2] }));
    EXPECT_EQ(window.ListTexts(), dlg.GetSavedBooks());

    // Enter opens the current book.
    Keys(window, { Qt::Key_End, Qt::Key_Return });
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(dlg.GetSelectedRowText(), arrSaved[2]);
}

TEST_F(KeyboardAccessTest, HelpPageScrollsAndItsLinkOpensFromTheKeyboard)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;
    Keys(window, { Qt::Key_3 }, Qt::ControlModifier);
    CBitmapCtrl& view = dlg.GetInfoView();
    ASSERT_EQ(QApplication::focusWidget(), &view);
    const int nMax = 1300 - view.GetPictureArea().height();

    Keys(window, { Qt::Key_Down, Qt::Key_Down });
    EXPECT_EQ(view.GetScrollY(), 2 * CBitmapCtrl::kPageStep);
    Keys(window, { Qt::Key_Up });
    EXPECT_EQ(view.GetScrollY(), CBitmapCtrl::kPageStep);
    Keys(window, { Qt::Key_End });
    EXPECT_EQ(view.GetScrollY(), nMax);
    Keys(window, { Qt::Key_PageUp });
    EXPECT_EQ(view.GetScrollY(), nMax - (view.GetPictureArea().height() - CBitmapCtrl::kPageStep));
    Keys(window, { Qt::Key_Home });
    EXPECT_EQ(view.GetScrollY(), 0);
    Keys(window, { Qt::Key_PageDown });
    EXPECT_EQ(view.GetScrollY(), view.GetPictureArea().height() - CBitmapCtrl::kPageStep);

    // Tab reaches the link, which scrolls into view with a focus frame; Enter opens the mail.
    Keys(window, { Qt::Key_Tab });
    CLinkArea& link = view.GetLinkArea();
    ASSERT_EQ(QApplication::focusWidget(), &link);
    EXPECT_TRUE(ShowsFocusCue(link));
    EXPECT_TRUE(view.contentsRect().contains(link.geometry()));
    EXPECT_TRUE(link.geometry().contains(view.m_rcLink.translated(
        view.contentsRect().topLeft() - QPoint(view.GetScrollX(), view.GetScrollY()))));
    Keys(window, { Qt::Key_Return });
    ASSERT_EQ(urls.m_arrOpened.size(), 1u);
    EXPECT_EQ(urls.m_arrOpened[0], QUrl(QStringLiteral("mailto:") + view.GetSupportMail()));
}

TEST_F(KeyboardAccessTest, AboutAndExitFromTheKeyboard)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    for (const auto& keys : { std::pair { Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier) },
             std::pair { Qt::Key_Menu, Qt::KeyboardModifiers() } }) {
        SCOPED_TRACE(keys.first);
        // The menu opens on its item; Enter takes it; the About box closes with Escape. Keys reach the menu
        // as events of their own: the About box runs inside the one that chooses it.
        int nStage = 0;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (nStage == 0) {
                if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    nStage = 1;
                    QMetaObject::invokeMethod(
                        pMenu,
                        [pMenu] {
                            // The menu starts on its item.
                            QTest::keyClick(pMenu, Qt::Key_Return);
                        },
                        Qt::QueuedConnection);
                }
            } else if (nStage == 1) {
                QWidget* pModal = QApplication::activeModalWidget();
                if (pModal != nullptr && pModal->windowTitle() == QStringLiteral("About Folioquest")) {
                    nStage = 2;
                    QTest::keyClick(pModal, Qt::Key_Escape);
                }
            }
        });
        poll.start();
        // The offscreen platform gives the window back its activation after a dialog only when asked.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        Keys(window, { keys.first }, keys.second);
        EXPECT_TRUE(
            WaitUntil([&] { return nStage == 2 && QApplication::activeModalWidget() == nullptr; }, 8000));
        poll.stop();
        EXPECT_TRUE(dlg.isVisible());
    }
    // Escape asks before the program ends.
    const SeenBox box = window.Answering(PressKey(Qt::Key_Y), [&] { Keys(window, { Qt::Key_Escape }); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(KeyboardAccessTest, ScreenReaderNamesAndPressesEveryControl)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;

    // The three tabs: page tabs, named, the active one selected, each with a press action.
    std::vector<QAccessibleInterface*> arrTabs = ShownOfRole(dlg, QAccessible::PageTab);
    ASSERT_EQ(arrTabs.size(), 3u);
    const QString arrNames[]
        = { QStringLiteral("Search Book"), QStringLiteral("My List"), QStringLiteral("Get Help") };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(arrTabs[i]->text(QAccessible::Name), arrNames[i]);
        EXPECT_EQ(arrTabs[i]->state().selected, i == 0);
        ASSERT_NE(arrTabs[i]->actionInterface(), nullptr);
        EXPECT_TRUE(
            arrTabs[i]->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    arrTabs[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSavedList);
    EXPECT_TRUE(arrTabs[1]->state().selected);
    EXPECT_FALSE(arrTabs[0]->state().selected);
    // Back home by the keyboard, as a screen reader's user goes.
    Keys(window, { Qt::Key_1 }, Qt::ControlModifier);
    EXPECT_TRUE(arrTabs[0]->state().selected);

    // The keyword box and the search picture.
    QAccessibleInterface* pKeywords = Accessible(dlg.GetDlgItem(IDC_KEYWORDS));
    EXPECT_EQ(pKeywords->role(), QAccessible::EditableText);
    EXPECT_FALSE(pKeywords->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(AccessibleFocus(dlg), pKeywords);
    const QString strInstructions
        = Accessible(dlg.GetDlgItem(IDC_MAIN_PICTURE))->text(QAccessible::Description);
    EXPECT_TRUE(strInstructions.contains(QStringLiteral("Start Searching For Book!")))
        << strInstructions.toStdString();

    Type(window, "q&a special");
    std::vector<QAccessibleInterface*> arrButtons = ShownOfRole(dlg, QAccessible::Button);
    const auto search = std::find_if(arrButtons.begin(), arrButtons.end(),
        [](QAccessibleInterface* p) { return p->text(QAccessible::Name) == QStringLiteral("Search"); });
    ASSERT_NE(search, arrButtons.end());
    (*search)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_FALSE(Accessible(dlg.GetDlgItem(IDC_PROGRESS))->text(QAccessible::Name).isEmpty());
    ASSERT_TRUE(window.WaitForDownloads());

    // The results: a table whose cells read the row, and whose picture cell opens the book.
    CListCtrlEx& list = dlg.GetList();
    QAccessibleInterface* pTable = Accessible(&list);
    ASSERT_EQ(pTable->role(), QAccessible::Table);
    ASSERT_NE(pTable->tableInterface(), nullptr);
    ASSERT_EQ(pTable->tableInterface()->rowCount(), 1);
    EXPECT_EQ(pTable->text(QAccessible::Name), QStringLiteral("Search results"));
    // The main window is an application's frame, named as its title says.
    EXPECT_EQ(Accessible(&dlg)->role(), QAccessible::Window);
    EXPECT_EQ(Accessible(&dlg)->text(QAccessible::Name), QStringLiteral("Folioquest"));
    const std::string row
        = CatalogueRow("Q&A <Special> \"Quotes\"", "Brian O'Brien", "1999", fixture::kAwkwardIsbn);
    QAccessibleInterface* pText = pTable->tableInterface()->cellAt(0, 0);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text(QAccessible::Name), QString::fromStdString(row).trimmed());
    QAccessibleInterface* pOpen = pTable->tableInterface()->cellAt(0, 1);
    ASSERT_NE(pOpen, nullptr);
    EXPECT_EQ(pOpen->text(QAccessible::Name), QStringLiteral("Compare prices: Q&A <Special> \"Quotes\""));
    ASSERT_NE(pOpen->actionInterface(), nullptr);
    // The page caption is readable text.
    const std::vector<QAccessibleInterface*> arrTexts = ShownOfRole(dlg, QAccessible::StaticText);
    EXPECT_TRUE(std::any_of(arrTexts.begin(), arrTexts.end(),
        [](QAccessibleInterface* p) { return p->text(QAccessible::Name) == QStringLiteral("Page 1 of 1"); }));
    // The focused object follows the keyboard onto the current row.
    EXPECT_EQ(AccessibleFocus(dlg), pText);

    pOpen->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);

    // The offers: store and price cells, Buy Now with the store's name; the caption and the cover named.
    pTable = Accessible(&list);
    ASSERT_EQ(pTable->tableInterface()->rowCount(), 2);
    EXPECT_EQ(pTable->text(QAccessible::Name), QStringLiteral("Offers for Q&A <Special> \"Quotes\""));
    // The focus is on the cheapest offer.
    EXPECT_EQ(AccessibleFocus(dlg), pTable->tableInterface()->cellAt(0, 0));
    // The cheapest offer comes first.
    EXPECT_EQ(pTable->tableInterface()->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("North Books"));
    EXPECT_EQ(pTable->tableInterface()->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("$3.00 ()"));
    EXPECT_EQ(pTable->tableInterface()->columnDescription(1), QStringLiteral("Buy Price"));
    QAccessibleInterface* pBuy = pTable->tableInterface()->cellAt(0, 2);
    EXPECT_EQ(pBuy->text(QAccessible::Name), QStringLiteral("Buy now: North Books"));
    pBuy->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(urls.m_arrOpened.size(), 1u);
    EXPECT_EQ(urls.m_arrOpened[0].toString().toStdString(), dlg.GetOfferLinks()[0]);
    EXPECT_EQ(Accessible(dlg.GetDlgItem(IDC_MAIN_PICTURE))->text(QAccessible::Name),
        QString::fromStdString(row).trimmed());
    EXPECT_EQ(Accessible(dlg.GetDlgItem(IDC_COVER))->text(QAccessible::Name),
        QStringLiteral("Cover of Q&A <Special> \"Quotes\""));

    // The saved list: Compare prices and Remove, each with its row's title.
    Keys(window, { Qt::Key_2 }, Qt::ControlModifier);
    pTable = Accessible(&list);
    EXPECT_EQ(pTable->text(QAccessible::Name), QStringLiteral("My List"));
    EXPECT_EQ(AccessibleFocus(dlg), pTable->tableInterface()->cellAt(0, 0));
    EXPECT_EQ(pTable->tableInterface()->cellAt(0, 1)->text(QAccessible::Name),
        QStringLiteral("Compare prices: Q&A <Special> \"Quotes\""));
    QAccessibleInterface* pRemove = pTable->tableInterface()->cellAt(0, 2);
    EXPECT_EQ(pRemove->text(QAccessible::Name), QStringLiteral("Remove: Q&A <Special> \"Quotes\""));
    const SeenBox box = window.Answering(PressKey(Qt::Key_Return),
        [&] { pRemove->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_TRUE(dlg.GetSavedBooks().empty());

    // The help page: its words as a read-only document of paragraphs, its link a named link with a press
    // action inside it.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    Keys(window, { Qt::Key_3 }, Qt::ControlModifier);
    QAccessibleInterface* pPage = Accessible(&dlg.GetInfoView());
    EXPECT_EQ(AccessibleFocus(dlg), pPage);
    EXPECT_EQ(pPage->role(), QAccessible::Document);
    QAccessibleTextInterface* pWords = pPage->textInterface();
    ASSERT_NE(pWords, nullptr);
    const QString strWords = pWords->text(0, -1);
    EXPECT_TRUE(strWords.contains(QStringLiteral("Frequently asked questions"))) << strWords.toStdString();
    EXPECT_TRUE(strWords.contains(QStringLiteral("How do I remove a book from My List?")));
    int nStart = 0;
    int nEnd = 0;
    EXPECT_EQ(pWords->textAtOffset(pWords->cursorPosition(), QAccessible::LineBoundary, &nStart, &nEnd),
        QStringLiteral("Questions? We are glad to help.\n"));
    Keys(window, { Qt::Key_Down });
    EXPECT_TRUE(pWords->textAtOffset(pWords->cursorPosition(), QAccessible::LineBoundary, &nStart, &nEnd)
                    .startsWith(QStringLiteral("Write to us at ")));
    const std::vector<QAccessibleInterface*> arrLinks = ShownOfRole(dlg, QAccessible::Link);
    ASSERT_EQ(arrLinks.size(), 1u);
    EXPECT_EQ(arrLinks[0]->parent(), pPage);
    EXPECT_TRUE(arrLinks[0]->text(QAccessible::Name).contains(dlg.GetInfoView().GetSupportMail()));
    arrLinks[0]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(urls.m_arrOpened.size(), 2u);
    EXPECT_EQ(urls.m_arrOpened[1].scheme(), QStringLiteral("mailto"));
}

} // namespace
