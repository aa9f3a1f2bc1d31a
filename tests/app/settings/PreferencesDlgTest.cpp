// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The Preferences dialog: what counts as the price, chosen from the keyboard, read back as rules.
#include "app/settings/PreferencesDlg.h"
#include "WindowHarness.h"
#include "app/settings/ServiceBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace folioquest;

TEST(PreferencesDlg, ConditionsAndStoresChosenFromTheKeyboardAreTheRules)
{
    CPreferencesDlg dlg(PriceRules {}, { "South & Sons <Books>", "North Books" }, nullptr);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.Rules(), PriceRules {});
    EXPECT_TRUE(dlg.ConditionBox(Condition::New).isChecked());
    EXPECT_FALSE(dlg.ConditionBox(Condition::Rental).isChecked());

    // Alt+R counts rentals, Alt+N no longer new books; the stores come in order, each a check box.
    // A check box's mnemonic clicks it the way a mouse would, a moment later.
    QTest::keyClick(&dlg, Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return dlg.ConditionBox(Condition::Rental).isChecked(); }));
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return !dlg.ConditionBox(Condition::New).isChecked(); }));
    QListWidget& stores = dlg.StoreList();
    ASSERT_EQ(stores.count(), 2);
    EXPECT_EQ(stores.item(0)->text(), QStringLiteral("North Books"));
    QTest::keyClick(&dlg, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(stores.hasFocus());
    QTest::keyClick(&stores, Qt::Key_Down);
    QTest::keyClick(&stores, Qt::Key_Space);
    EXPECT_EQ(dlg.Rules(), (PriceRules { false, true, true, { "South & Sons <Books>" } }));
}

TEST(PreferencesDlg, SomeConditionMustCountAndLeftOutStoresStayListed)
{
    // A store left out that has not been seen in this memory is still listed, checked.
    CPreferencesDlg dlg(PriceRules { false, true, false, { "Gone Books" } }, {}, nullptr);
    EXPECT_EQ(dlg.StoreList().count(), 1);
    EXPECT_EQ(dlg.StoreList().item(0)->checkState(), Qt::Checked);
    QPushButton* pOk = dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(pOk->isEnabled());
    dlg.ConditionBox(Condition::Used).setChecked(false);
    EXPECT_FALSE(pOk->isEnabled()) << "with no condition counted no book would have a price";
    dlg.ConditionBox(Condition::Rental).setChecked(true);
    EXPECT_TRUE(pOk->isEnabled());
}

// With the book service's box at the top, the focus starts there and Tab follows the boxes down the
// dialog and back; every mnemonic reaches its own control.
TEST(PreferencesDlg, TabFollowsTheBoxesFromTheServiceDown)
{
    CPreferencesDlg dlg(PriceRules {}, { "North Books" }, nullptr);
    ServiceSettings settings;
    // Nothing listens on port 9 of this machine: a test asks nobody.
    settings.baseAddress = "http://127.0.0.1:9";
    dlg.ShowService(settings);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    CServiceBox& service = *dlg.ServiceBox();
    QDialogButtonBox& buttons = *dlg.findChild<QDialogButtonBox*>();
    const QWidget* arrExpected[] { &service.AddressEdit(), &service.AccessCodeEdit(), &service.TestButton(),
        &dlg.ConditionBox(Condition::New), &dlg.ConditionBox(Condition::Used),
        &dlg.ConditionBox(Condition::Rental), &dlg.StoreList(), &dlg.NotifyBox(),
        buttons.button(QDialogButtonBox::Ok), buttons.button(QDialogButtonBox::Cancel) };
    for (const QWidget* pExpected : arrExpected) {
        ASSERT_EQ(QApplication::focusWidget(), pExpected) << pExpected->metaObject()->className();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), &service.AddressEdit());

    // Alt+T tests the connection; Alt+D is the notifications' box. Each clicks a moment later.
    QTest::keyClick(&dlg, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return !service.Answer().text().isEmpty(); }));
    QTest::keyClick(&dlg, Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return !dlg.NotifyBox().isChecked(); }));
}

// The access code box says which code is used, never the code itself.
TEST(PreferencesDlg, AccessCodeBoxSaysWhichCodeIsUsed)
{
    for (const bool bDemo : { true, false }) {
        SCOPED_TRACE(bDemo ? "demo code" : "own code");
        ServiceSettings settings;
        if (!bDemo)
            settings.accessCode = "OurSchoolsOwnCode42";
        CPreferencesDlg dlg(PriceRules {}, {}, nullptr);
        dlg.ShowService(settings);
        const QLineEdit& code = dlg.ServiceBox()->AccessCodeEdit();
        const QString strSaid = code.placeholderText() + QLatin1Char('|') + code.accessibleDescription();
        EXPECT_FALSE(strSaid.contains(QStringLiteral("unchanged")));
        EXPECT_EQ(strSaid.contains(QStringLiteral("demo code")), bDemo) << strSaid.toStdString();
        EXPECT_FALSE(strSaid.contains(QString::fromStdString(settings.accessCode)));
        EXPECT_TRUE(code.text().isEmpty());
        EXPECT_EQ(dlg.ServiceBox()->Settings().accessCode, settings.accessCode) << "kept when left empty";
    }
}
