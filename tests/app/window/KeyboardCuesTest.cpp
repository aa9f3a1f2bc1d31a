// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keys: the shortcuts reach their actions, and the focus frames come with navigation keys
// and go with a click.
#include "app/window/KeyboardCues.h"
#include "widgetbase/FocusCues.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives a CKeyboardCues attached to a small window by sending synthetic keys and clicks to the
// line edit inside it. The signals land in a list and two counters, which the shortcut test reads
// back, while the focus frames are read from a property on the window. Both window tests wait for
// activation before sending keys, since Qt matches shortcuts against the active window. The last
// test needs no window and asks the static key predicate directly.
struct Window
{
    Window()
        : cues(widget)
    {
        QObject::connect(&cues, &CKeyboardCues::tabAsked, [this](int nTab) { arrTabs.push_back(nTab); });
        QObject::connect(&cues, &CKeyboardCues::backAsked, [this] { ++nBacks; });
        QObject::connect(&cues, &CKeyboardCues::menuAsked, [this] { ++nMenus; });
        widget.resize(200, 100);
        edit.setGeometry(10, 10, 100, 20);
        widget.show();
        widget.activateWindow();
    }

    QWidget widget;
    // Declared after its parent, so it is destroyed first and detaches itself; the parent would
    // otherwise try to delete a member.
    QLineEdit edit { &widget };
    std::vector<int> arrTabs;
    int nBacks = 0;
    int nMenus = 0;
    // Last, because it takes the finished widget and its signals write to the members above, which
    // must outlive it.
    CKeyboardCues cues;
};

bool CuesShown(const QWidget& window)
{
    // A property that was never set reads as false.
    return window.property(folioquest::kFocusCuesProperty).toBool();
}

} // namespace

TEST(KeyboardCues, ShortcutsReachTheirActions)
{
    Window window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
    QTest::keyClick(&window.edit, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(&window.edit, Qt::Key_3, Qt::ControlModifier);
    QTest::keyClick(&window.edit, Qt::Key_1, Qt::ControlModifier);
    // Tabs are reported from zero, in the order pressed: Ctrl+2 gives 1.
    EXPECT_EQ(window.arrTabs, (std::vector<int> { 1, 2, 0 }));
    QTest::keyClick(&window.edit, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(window.nBacks, 1);
    QTest::keyClick(&window.edit, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&window.edit, Qt::Key_Menu);
    // Shift+F10 and the Menu key each add one to the same counter.
    EXPECT_EQ(window.nMenus, 2);
}

TEST(KeyboardCues, FramesComeWithNavigationKeysAndGoWithAClick)
{
    Window window;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
    EXPECT_FALSE(CuesShown(window.widget));
    // Typing is no navigation.
    QTest::keyClick(&window.edit, Qt::Key_A);
    EXPECT_FALSE(CuesShown(window.widget));
    QTest::keyClick(&window.edit, Qt::Key_Tab);
    EXPECT_TRUE(CuesShown(window.widget));
    QTest::mouseClick(&window.edit, Qt::LeftButton);
    EXPECT_FALSE(CuesShown(window.widget));
    // A key a shortcut takes counts too.
    QTest::keyClick(&window.edit, Qt::Key_2, Qt::ControlModifier);
    // The click has just cleared the property, so only Ctrl+2 can have set it again.
    EXPECT_TRUE(CuesShown(window.widget));
}

TEST(KeyboardCues, NavigationKeys)
{
    // The modifiers stay empty here, so F10 and the digits 1 to 3 count even without Shift or
    // Ctrl.
    for (const int nKey : { Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
             Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Menu,
             Qt::Key_F10, Qt::Key_1, Qt::Key_2, Qt::Key_3 })
        EXPECT_TRUE(CKeyboardCues::IsNavigationKey(QKeyEvent(QEvent::KeyPress, nKey, Qt::NoModifier)))
            << nKey;
    for (const int nKey : { Qt::Key_A, Qt::Key_Return, Qt::Key_Escape, Qt::Key_4, Qt::Key_Space })
        EXPECT_FALSE(CKeyboardCues::IsNavigationKey(QKeyEvent(QEvent::KeyPress, nKey, Qt::NoModifier)))
            << nKey;
}
