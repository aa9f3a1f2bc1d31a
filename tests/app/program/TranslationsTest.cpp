// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's words and Qt's own buttons in each of its languages, from the translations built into it.
#include "app/program/Translations.h"
#include "app/booklist/BooklistDlg.h"
#include "app/settings/LanguageBox.h"
#include "app/settings/PreferencesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row per language: the code passed to Install and the texts expected from it. The texts are
// written out here rather than looked up, so a missing translation shows up as the English words
// in a failed comparison.
struct Spoken
{
    const char* pszLanguage;
    const char* pszBooklistTitle;
    const char* pszCancel;
    const char* pszYes;
    const char* pszNo;
};

constexpr Spoken kSpoken[] = {
    { "en", "Add a booklist", "Cancel", "&Yes", "&No" },
    { "de", "B\u00fccherliste hinzuf\u00fcgen", "&Abbrechen", "&Ja", "&Nein" },
    { "fr", "Ajouter une liste de livres", "&Annuler", "&Oui", "&Non" },
    { "es", "A\u00f1adir una lista de libros", "&Cancelar", "&S\u00ed", "&No" },
};

QString Text(const char* psz)
{
    return QString::fromUtf8(psz);
}

// The context and source text together are the lookup key, and a mismatch with the catalogue
// yields the English source text. The total alone picks the plural form and replaces %n, then
// arg() puts the done count into %1: 3 and 12 give "Looked up 3 of 12 ISBNs…".
QString IsbnProgress(int nDone, int nTotal)
{
    return QCoreApplication::translate("CBooklistImporter", "Looked up %1 of %n ISBNs\u2026", nullptr, nTotal)
        .arg(nDone);
}

} // namespace

TEST(Translations, EachLanguageTranslatesTheProgramsWordsAndQtsButtons)
{
    for (const Spoken& spoken : kSpoken) {
        SCOPED_TRACE(spoken.pszLanguage);
        // Installed before the dialog and the message box are built, so that their texts are
        // looked up in this language. As the first of the three locals it is also destroyed last,
        // after both windows.
        CTranslations translations;
        EXPECT_TRUE(translations.Install(spoken.pszLanguage));

        CBooklistDlg booklist(nullptr);
        EXPECT_EQ(booklist.windowTitle(), Text(spoken.pszBooklistTitle));
        const QDialogButtonBox* pButtons = booklist.findChild<QDialogButtonBox*>();
        // The pointer is used right below, so a null one ends the whole test here, and the
        // remaining languages are not tried.
        ASSERT_NE(pButtons, nullptr);
        // Qt's own words do not all carry a mnemonic in every language: compared without one.
        EXPECT_EQ(pButtons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
            Text(spoken.pszCancel).remove(QLatin1Char('&')));

        // The box is never shown; building it is enough to create its buttons. Yes and No are
        // compared with their mnemonics, unlike Cancel above.
        QMessageBox question(QMessageBox::Question, QStringLiteral("Folioquest"), QStringLiteral("?"),
            QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.button(QMessageBox::Yes)->text(), Text(spoken.pszYes));
        EXPECT_EQ(question.button(QMessageBox::No)->text(), Text(spoken.pszNo));
    }
}

TEST(Translations, CountsTakeTheLanguagesPluralForms)
{
    struct Case
    {
        const char* pszLanguage;
        int nDone;
        int nTotal;
        const char* pszText;
    };
    // The form follows the total, not the done count: French "1 sur 1" is singular and "2 sur 11"
    // plural. Zero is what sets the languages apart: singular in French, plural in German and
    // Spanish.
    const Case cases[] = {
        // English is the source: the words stay as they are written, whatever the count.
        { "en", 0, 1, "Looked up 0 of 1 ISBNs\u2026" },
        { "en", 3, 12, "Looked up 3 of 12 ISBNs\u2026" },
        { "de", 1, 1, "1 von 1 ISBN nachgeschlagen\u2026" },
        { "de", 0, 2, "0 von 2 ISBNs nachgeschlagen\u2026" },
        { "de", 0, 0, "0 von 0 ISBNs nachgeschlagen\u2026" },
        // French counts zero with one.
        { "fr", 0, 0, "0 sur 0 ISBN recherch\u00e9\u2026" },
        { "fr", 1, 1, "1 sur 1 ISBN recherch\u00e9\u2026" },
        { "fr", 2, 11, "2 sur 11 ISBN recherch\u00e9s\u2026" },
        { "es", 0, 1, "0 de 1 ISBN consultado\u2026" },
        { "es", 5, 11, "5 de 11 ISBN consultados\u2026" },
        { "es", 0, 0, "0 de 0 ISBN consultados\u2026" },
    };
    for (const Case& c : cases) {
        CTranslations translations;
        ASSERT_TRUE(translations.Install(c.pszLanguage));
        EXPECT_EQ(IsbnProgress(c.nDone, c.nTotal), Text(c.pszText)) << c.pszLanguage << " " << c.nTotal;
    }
}

TEST(Translations, PreferencesOfferEveryLanguageByItsOwnNameAndKeepTheChoice)
{
    CLanguageBox box("fr", nullptr);
    QComboBox& combo = box.Combo();
    QStringList names;
    for (int nItem = 0; nItem < combo.count(); ++nItem)
        names << combo.itemText(nItem);
    // The order counts as well as the names: index 0 has to be "System" for the selection below,
    // whose choice is the empty string.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("System"), QStringLiteral("English"), QStringLiteral("Deutsch"),
            Text("Fran\u00e7ais"), Text("Espa\u00f1ol") }));
    EXPECT_EQ(box.Chosen(), "fr");
    combo.setCurrentIndex(0);
    EXPECT_EQ(box.Chosen(), "");
    // An unknown stored choice shows as the desktop's.
    EXPECT_EQ(CLanguageBox("it", nullptr).Chosen(), "");

    // Declared before the settings so that it is destroyed after them: QSettings writes unsaved
    // changes in its destructor, and the folder has to exist until then.
    const QTemporaryDir folder;
    QSettings stored(folder.filePath(QStringLiteral("Folioquest.conf")), QSettings::IniFormat);
    EXPECT_EQ(folioquest::LoadLanguageChoice(stored), "");
    folioquest::StoreLanguageChoice(stored, "es");
    EXPECT_EQ(folioquest::LoadLanguageChoice(stored), "es");
    folioquest::StoreLanguageChoice(stored, "");
    EXPECT_EQ(folioquest::LoadLanguageChoice(stored), "");
    // Loading gives an empty string both for a missing key and for an empty value, so only this
    // check shows that storing the empty choice removes the key.
    EXPECT_FALSE(stored.contains(QStringLiteral("Interface/Language")));

    // In Preferences, the language sits with its note, which a screen reader hears with it, and Tab
    // reaches it after the notifications' box, before OK, with the service's boxes at the top.
    CPreferencesDlg preferences(folioquest::PriceRules {}, {}, nullptr);
    folioquest::ServiceSettings settings;
    settings.baseAddress = "http://127.0.0.1:9";
    preferences.ShowService(settings);
    preferences.ShowLanguage("de");
    ASSERT_NE(preferences.LanguageBox(), nullptr);
    QComboBox& language = preferences.LanguageBox()->Combo();
    EXPECT_EQ(language.accessibleDescription(), QStringLiteral("Takes effect at the next start."));
    EXPECT_EQ(language.currentText(), QStringLiteral("Deutsch"));
    preferences.show();
    preferences.activateWindow();
    // Without an active window, QApplication::focusWidget() can be null, and the key clicks below
    // would have no widget to go to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preferences));
    preferences.NotifyBox().setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &language);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(),
        preferences.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
}
