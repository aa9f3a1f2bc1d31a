// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A saved book's prices from the window: its menu (a right click makes its row current), its target set
// with Ctrl+T and shown in its price line, its history with Ctrl+H, and the target gone with the book.
#include "WindowHarness.h"

#include "app/prices/PriceHistoryDlg.h"
#include "app/prices/SavedBookCommands.h"
#include "app/prices/TargetDlg.h"
#include "app/window/DialogLayout.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <QMenu>
#include <QTableWidget>

using namespace folioquest;

namespace {

const std::string kAlgebraRow = BookRowText("Linear Algebra", "9780980232776");
const std::string kCalculusRow = BookRowText("Calculus", "9781285740621");
constexpr std::int64_t kDec14 = 1797206400; // 14 Dec 2026, 00:00 UTC

// Calls answer with the first modal dialog of type T that comes up, from the event loop.
template <typename T> class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::function<void(T&)> answer)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer = std::move(answer)] {
            auto* pDialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (pDialog == nullptr || !pDialog->isVisible())
                return;
            m_timer.stop();
            m_bSeen = true;
            answer(*pDialog);
        });
        m_timer.start();
    }
    bool Seen() const { return m_bSeen; }

private:
    QTimer m_timer;
    bool m_bSeen = false;
};

class SavedBookPricesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteFile(m_folder / "MyList.arc", EncodeSavedList({ kAlgebraRow, kCalculusRow }));
        CPriceMemory memory((m_folder / kPriceMemoryFile).string());
        ASSERT_TRUE(memory.Record(
            "9781285740621", { BookOffer { "New", "Shop", "$45.00", "https://shop.example/" } }, kDec14));
    }

    WorkingFolder m_folder;
};

} // namespace

TEST_F(SavedBookPricesTest, TargetAndHistoryFromTheMenuAndTheKeys)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    CListCtrlEx& list = dlg.GetList();
    ASSERT_EQ(list.GetItemCount(), 2);

    // A right click on the second book makes it current; the menu starts with its commands.
    QStringList texts;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll.stop();
            for (QAction* pAction : pMenu->actions())
                texts << pAction->text();
            pMenu->close();
        }
    });
    poll.start();
    QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, window.ListCell(1, 0));
    ASSERT_TRUE(WaitUntil([&] { return !texts.isEmpty(); }));
    EXPECT_EQ(list.GetCurrentRow(), 1);
    EXPECT_EQ(texts.mid(0, 4),
        (QStringList { QStringLiteral("Copy a&ddress"), QStringLiteral("&Target price\u2026\tCtrl+T"),
            QStringLiteral("Price &history\tCtrl+H"), QString() }));

    // Ctrl+T: the box asks in the book's currency; the line shows the target after the price.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    {
        DialogAnswerer<CTargetDlg> answerer([](CTargetDlg& target) {
            EXPECT_EQ(target.AmountEdit().accessibleName(), QStringLiteral("Target price in $"));
            QTest::keyClicks(&target.AmountEdit(), QStringLiteral("38.5"));
            QTest::keyClick(&target.AmountEdit(), Qt::Key_Return);
        });
        QTest::keyClick(window.Window(), Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(
            WaitUntil([&] { return answerer.Seen() && QApplication::activeModalWidget() == nullptr; }));
    }
    EXPECT_EQ(dlg.GetPriceMemory()->Target("9781285740621"), (Price { "$", 3850 }));
    EXPECT_TRUE(list.GetItemNote(1).starts_with("$45.00 new at Shop")) << list.GetItemNote(1);
    EXPECT_TRUE(list.GetItemNote(1).ends_with(", target $38.50")) << list.GetItemNote(1);
    EXPECT_EQ(list.GetItemNote(0), "");

    // Ctrl+H: the history of that book, its one look in the table.
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    int nRows = -1;
    {
        DialogAnswerer<CPriceHistoryDlg> answerer([&nRows](CPriceHistoryDlg& history) {
            nRows = history.Table().rowCount();
            EXPECT_EQ(history.Chart().GetHistory().target, (Price { "$", 3850 }));
            QTest::keyClick(&history, Qt::Key_Escape);
        });
        QTest::keyClick(window.Window(), Qt::Key_H, Qt::ControlModifier);
        ASSERT_TRUE(
            WaitUntil([&] { return answerer.Seen() && QApplication::activeModalWidget() == nullptr; }));
    }
    EXPECT_EQ(nRows, 1);

    // Removing the book removes its target.
    const SeenBox box = window.Answering(PressKey(Qt::Key_Y), [&] { window.Click(window.ListCell(1, 2)); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { kAlgebraRow });
    EXPECT_EQ(dlg.GetPriceMemory()->Target("9781285740621"), std::nullopt);
}

// Away from My List, or with prices not remembered, the keys open nothing and the menu has no book's
// commands.
TEST_F(SavedBookPricesTest, NothingWithoutASavedBookOrRememberedPrices)
{
    for (const bool bRemember : { true, false }) {
        SCOPED_TRACE(bRemember);
        ServiceSettings settings;
        settings.rememberPrices = bRemember;
        WindowHarness window(settings);
        CFolioquestDlg& dlg = window.Dlg();
        if (!bRemember)
            window.ClickControl(IDC_SAVED_TAB);
        window.Dlg().GetList().SetCurrentRow(1);
        EXPECT_FALSE(dlg.GetBookCommands().IsAvailable());
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(window.Window(), Qt::Key_T, Qt::ControlModifier);
        QTest::keyClick(window.Window(), Qt::Key_H, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
