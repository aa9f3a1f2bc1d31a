// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog of the program, opened as the program opens it: no letter is underlined twice in one of
// them, so an Alt+letter always reaches the one control it shows.
#include "WindowHarness.h"
#include "app/booklist/BooklistDlg.h"
#include "app/prices/PriceHistoryDlg.h"
#include "app/prices/TargetDlg.h"
#include "app/settings/PreferencesDlg.h"
#include "app/ui/MessageBoxes.h"
#include "app/ui/ProgressDialog.h"
#include "app/window/AboutDlg.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QProgressDialog>
#include <QUrl>

using namespace folioquest;

namespace {

// The letter a text underlines ("&&" is an ampersand), or none.
QChar UnderlinedLetter(const QString& strText)
{
    // Stops one short of the end, so a trailing ampersand marks nothing and an empty text skips
    // the loop.
    for (qsizetype i = 0; i + 1 < strText.size(); ++i) {
        if (strText[i] != QLatin1Char('&'))
            continue;
        // Lower case, because "&Test" and "&tell" answer the same Alt+T and must land under one
        // key. The first underlined letter ends the search.
        if (strText[i + 1] != QLatin1Char('&'))
            return strText[i + 1].toLower();
        // Steps over the second ampersand of the pair; otherwise "Q&&A" would be read again from
        // there and give an a.
        ++i;
    }
    return {};
}

// The underlined letters of the dialog's shown controls, each with the texts that underline it. A label
// underlines only for the control it names; a group box only where it is checkable.
QMap<QChar, QStringList> Mnemonics(const QWidget& dialog)
{
    QMap<QChar, QStringList> letters;
    const auto add = [&letters](const QString& strText) {
        if (const QChar letter = UnderlinedLetter(strText); !letter.isNull())
            letters[letter] << strText;
    };
    for (const QWidget* pWidget : dialog.findChildren<QWidget*>()) {
        // Asks whether the control would show with the dialog, not whether it is on screen; a
        // control hidden inside the dialog may share a letter with a shown one without being
        // counted.
        if (!pWidget->isVisibleTo(&dialog))
            continue;
        if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
            add(pButton->text());
        else if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget); pLabel && pLabel->buddy())
            add(pLabel->text());
        else if (const auto* pGroup = qobject_cast<const QGroupBox*>(pWidget);
                 pGroup && pGroup->isCheckable())
            add(pGroup->title());
    }
    return letters;
}

// One line per letter in the map's sorted order, such as "t: &Test connection | &Tell me on the
// desktop", to name the clashing texts in a failure.
std::string Listing(const QMap<QChar, QStringList>& letters)
{
    std::string out;
    for (auto letter = letters.begin(); letter != letters.end(); ++letter)
        out += std::string(1, char(letter.key().unicode())) + ": "
            + letter.value().join(QStringLiteral(" | ")).toStdString() + "\n";
    return out;
}

void ExpectEachLetterOnce(const QWidget& dialog, const char* szName)
{
    const QMap<QChar, QStringList> letters = Mnemonics(dialog);
    // An entry exists only once a text has been added to it, so a size other than 1 is a clash.
    // EXPECT lets the loop go on and report the other clashing letters too.
    for (auto letter = letters.begin(); letter != letters.end(); ++letter)
        EXPECT_EQ(letter.value().size(), 1)
            << szName << ": Alt+" << char(letter.key().unicode()) << " is underlined more than once\n"
            << Listing(letters);
}

// Runs show (which opens a modal box and returns when it is answered) and checks the box once it is up.
void CheckModalBox(const char* szName, const std::function<void()>& show)
{
    bool bChecked = false;
    // The modal box keeps show() from returning until it is closed, so the check has to run from a
    // timer that the box's own event loop serves.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // On early ticks the box may not be up yet, and the next tick 5 ms later tries again;
        // bChecked keeps a later tick from checking twice.
        if (pModal == nullptr || !pModal->isVisible() || bChecked)
            return;
        bChecked = true;
        ExpectEachLetterOnce(*pModal, szName);
        // Closes the box as a refusal; without this show() would go on waiting for an answer.
        pModal->reject();
    });
    poll.start();
    show();
    // Catches a show() that returned without a modal dialog having been seen, when no check ran at
    // all.
    EXPECT_TRUE(bChecked) << szName;
}

TEST(DialogMnemonics, NoLetterIsUnderlinedTwiceInAnyDialog)
{
    // Declared before the dialogs that get it as their parent: they are destroyed first and leave
    // its child list, so the parent does not delete an object on the stack.
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    CPreferencesDlg preferences(PriceRules {}, { "North Books", "South & Sons" }, &parent);
    preferences.ShowService(ServiceSettings {});
    preferences.show();
    ExpectEachLetterOnce(preferences, "Preferences");
    // The letters the newcomer reaches for: T tests the connection, and is nothing else's.
    const QMap<QChar, QStringList> letters = Mnemonics(preferences);
    ASSERT_TRUE(letters.contains(QLatin1Char('t')));
    EXPECT_EQ(letters[QLatin1Char('t')], QStringList { QStringLiteral("&Test connection") });
    preferences.hide();

    // The title holds a single ampersand, which UnderlinedLetter would take as underlining the
    // space after it if a button or buddy label showed it as it stands.
    CTargetDlg target("Calculus & Co", "$", Price { "$", 4000 }, 96, &parent);
    target.show();
    ExpectEachLetterOnce(target, "Target price");
    EXPECT_EQ(target.windowTitle(), QStringLiteral("Target price"));
    target.hide();

    CBooklistDlg booklist(&parent);
    booklist.show();
    ExpectEachLetterOnce(booklist, "Add a booklist");
    booklist.hide();

    CPriceHistoryDlg history("Calculus",
        CPriceChart::History { { { 100, Condition::New, { "$", 5000 }, "North" } }, Price { "$", 4000 } }, 96,
        &parent);
    history.show();
    ExpectEachLetterOnce(history, "Price history");
    history.hide();

    CAboutDlg about(96, &parent);
    about.show();
    ExpectEachLetterOnce(about, "About");
    about.hide();

    std::unique_ptr<QProgressDialog> pProgress(NewProgressDialog(QStringLiteral("Checking prices\u2026"),
        QStringLiteral("Check prices now"), QStringLiteral("Checking prices"), 4, Qt::NonModal, &parent));
    pProgress->show();
    ExpectEachLetterOnce(*pProgress, "progress");
    pProgress->hide();

    CheckModalBox(
        "exit question", [&] { AskYesNo(&parent, QStringLiteral("Are you sure you wish to exit?"), true); });
    CheckModalBox("delete question", [&] {
        ConfirmBookDeletion(&parent, QString::fromStdString(BookRowText("Calculus", "9781285740621")));
    });
    CheckModalBox("error", [&] { ShowError(&parent, QStringLiteral("Can't connect to the server")); });
    CheckModalBox(
        "warning", [&] { ShowWarning(&parent, QStringLiteral("Some prices could not be remembered")); });
    CheckModalBox("information", [&] { ShowInformation(&parent, QStringLiteral("3 books added")); });
    CheckModalBox("unopened address",
        [&] { ShowUnopenedAddress(&parent, QUrl(QStringLiteral("https://north.example/"))); });
    CheckModalBox("refused access code", [&] { AskToOpenPreferencesForTheAccessCode(&parent); });
}

TEST(DialogMnemonics, OneLetterUnderlinedTwiceIsFound)
{
    // Tries the checker itself: were Mnemonics to miss a second text for a letter,
    // ExpectEachLetterOnce would pass a dialog with a clash.
    QDialog dialog;
    auto* pFirst = new QPushButton(QStringLiteral("&Test connection"), &dialog);
    auto* pSecond = new QPushButton(QStringLiteral("&Tell me on the desktop"), &dialog);
    auto* pThird = new QPushButton(QStringLiteral("Q&&A"), &dialog);
    dialog.show();
    ASSERT_TRUE(pFirst->isVisible() && pSecond->isVisible() && pThird->isVisible());
    const QMap<QChar, QStringList> letters = Mnemonics(dialog);
    // value() gives an empty list for a missing letter, so finding no T at all also fails here, as
    // size 0.
    EXPECT_EQ(letters.value(QLatin1Char('t')).size(), 2);
    EXPECT_FALSE(letters.contains(QLatin1Char('a'))) << "an ampersand is no mnemonic";
}

} // namespace
