// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings/SettingsLoader.h"
#include "TempDir.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace folioquest;

namespace {

// Sets or clears the three override variables for one test and clears them afterwards.
class SettingsEnvironment : public ::testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // Run before each test as well as after it, so that variables set in the shell that starts the
    // tests cannot change what a test reads.
    static void Clear()
    {
        for (const char* name : { "FOLIOQUEST_SERVICE_URL", "FOLIOQUEST_ACCESS_CODE",
                 "FOLIOQUEST_SUPPORT_MAIL", "FOLIOQUEST_REMEMBER_PRICES" })
            unsetenv(name);
    }
    // GoogleTest builds a new fixture for each test, so each one has its own directory object for
    // its settings files.
    TempDir m_dir;
};

} // namespace

TEST_F(SettingsEnvironment, DefaultsWithNothingStored)
{
    // No such file is written first, and QSettings reads a missing file as empty, so each value
    // below is a built-in default.
    const QSettings stored(QString::fromStdString((m_dir / "empty.ini").string()), QSettings::IniFormat);
    const ServiceSettings settings = LoadServiceSettings(stored);
    EXPECT_EQ(settings.baseAddress, "http://127.0.0.1:8480");
    EXPECT_EQ(settings.accessCode, kDemoAccessCode);
    EXPECT_EQ(settings.supportMail, "support@folioquest.example");
    EXPECT_TRUE(settings.rememberPrices);
}

TEST_F(SettingsEnvironment, RememberingPricesIsASwitchTheEnvironmentOverrides)
{
    const QString file = QString::fromStdString((m_dir / "prices.ini").string());
    // Each stored text with the value it must give. Capitals do not matter for "Off", and "maybe",
    // which is neither a yes nor a no, gives true, the same as when nothing is stored.
    const std::pair<const char*, bool> stored[] = { { "false", false }, { "Off", false }, { "0", false },
        { "true", true }, { "yes", true }, { "maybe", true } };
    for (const auto& [text, remember] : stored) {
        {
            // The inner scope ends the writer, and its destructor writes pending values to the
            // file before the next reader opens it.
            QSettings writer(file, QSettings::IniFormat);
            writer.setValue("Prices/Remember", QString::fromLatin1(text));
        }
        EXPECT_EQ(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).rememberPrices, remember)
            << text;
    }
    // The loop left "maybe" in the file, which reads as true, so a false here can come only from
    // the environment.
    setenv("FOLIOQUEST_REMEMBER_PRICES", "no", 1);
    EXPECT_FALSE(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).rememberPrices);
    {
        QSettings writer(file, QSettings::IniFormat);
        writer.setValue("Prices/Remember", false);
    }
    EXPECT_FALSE(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).rememberPrices)
        << "a stored bool";
    // The opposite direction: the file now holds false, and the variable turns it into true.
    setenv("FOLIOQUEST_REMEMBER_PRICES", "1", 1);
    EXPECT_TRUE(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).rememberPrices);
}

TEST_F(SettingsEnvironment, StoredValuesThenEnvironmentWins)
{
    const QString file = QString::fromStdString((m_dir / "stored.ini").string());
    {
        QSettings writer(file, QSettings::IniFormat);
        writer.setValue("Service/BaseAddress", QStringLiteral("http://books.example"));
        writer.setValue("Service/AccessCode", QStringLiteral("StoredCode0123456789012345678X"));
        writer.setValue("Support/MailAddress", QStringLiteral("help@books.example"));
    }
    const QSettings stored(file, QSettings::IniFormat);
    // The fixture has cleared the variables, so these three values come from the file alone.
    ServiceSettings settings = LoadServiceSettings(stored);
    EXPECT_EQ(settings.baseAddress, "http://books.example");
    EXPECT_EQ(settings.accessCode, "StoredCode0123456789012345678X");
    EXPECT_EQ(settings.supportMail, "help@books.example");

    setenv("FOLIOQUEST_SERVICE_URL", "http://127.0.0.1:9999", 1);
    setenv("FOLIOQUEST_ACCESS_CODE", "EnvCode", 1);
    setenv("FOLIOQUEST_SUPPORT_MAIL", "", 1); // empty does not override
    // The same QSettings object is loaded again with only the environment changed, so the
    // variables must be looked up on each call and not remembered from the first.
    settings = LoadServiceSettings(stored);
    EXPECT_EQ(settings.baseAddress, "http://127.0.0.1:9999");
    EXPECT_EQ(settings.accessCode, "EnvCode");
    EXPECT_EQ(settings.supportMail, "help@books.example");
}

TEST_F(SettingsEnvironment, WhatCountsAsThePriceIsReadAsWrittenByHandOrByPreferences)
{
    const QString file = QString::fromStdString((m_dir / "rules.ini").string());
    // The file does not exist yet, which must give the default rules and not an empty set of
    // conditions.
    EXPECT_EQ(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).priceRules, PriceRules {});
    // As a student writes it in the file: the conditions unquoted (a list to Qt), store names with spaces.
    std::ofstream(m_dir / "rules.ini")
        << "[Prices]\nConditions=Used, Rental\nLeftOutStores=Rentaleaf, Campus Corner Books\n";
    // The conditions listed replace the default ones instead of adding to them: new books count by
    // default, but "Used, Rental" leaves them out, so the first flag is false. The spaces after
    // the commas are dropped, while those inside "Campus Corner Books" stay.
    EXPECT_EQ(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).priceRules,
        (PriceRules { false, true, true, { "Rentaleaf", "Campus Corner Books" } }));
    // Conditions that name nothing known keep the default.
    std::ofstream(m_dir / "rules.ini") << "[Prices]\nConditions=cheap\n";
    EXPECT_EQ(LoadServiceSettings(QSettings(file, QSettings::IniFormat)).priceRules, PriceRules {});

    // What Preferences stores reads back the same, a store name with a comma included.
    const PriceRules rules { true, false, true, { "South, North & Sons" } };
    {
        QSettings writer(file, QSettings::IniFormat);
        StorePriceRules(writer, rules);
    }
    // A comma separates stores in a line written by hand, yet "South, North & Sons" has to come
    // back as one store and not as two.
    EXPECT_EQ(LoadPriceRules(QSettings(file, QSettings::IniFormat)), rules);
    {
        QSettings writer(file, QSettings::IniFormat);
        // Storing the defaults over other rules has to undo them completely: the store left out
        // before must not survive in the file.
        StorePriceRules(writer, PriceRules {});
    }
    EXPECT_EQ(LoadPriceRules(QSettings(file, QSettings::IniFormat)), PriceRules {});
}

TEST_F(SettingsEnvironment, PreferencesStoreOnlyWhatChanged)
{
    const QString file = QString::fromStdString((m_dir / "chosen.ini").string());
    // The settings in use when the choice is made. StoreChosenSettings gets them next to the
    // chosen ones, so it can tell which values differ.
    ServiceSettings before;
    before.baseAddress = "http://books.example";
    before.accessCode = "old-code";
    ServiceSettings chosen = before;
    chosen.priceRules = PriceRules { false, true, true, { "Rentaleaf" } };
    chosen.notify = false;
    // Differs from the code in use although the first call below passes false. That makes the last
    // argument, and not a comparison of the two codes, decide whether the code is written.
    chosen.accessCode = "typed-over";
    {
        // The address is the one in use and no new code was typed: neither is written.
        QSettings stored(file, QSettings::IniFormat);
        StoreChosenSettings(stored, before, chosen, false);
    }
    {
        const QSettings stored(file, QSettings::IniFormat);
        EXPECT_FALSE(stored.contains(QStringLiteral("Service/BaseAddress")));
        EXPECT_FALSE(stored.contains(QStringLiteral("Service/AccessCode")));
        EXPECT_EQ(LoadServiceSettings(stored).priceRules, chosen.priceRules);
        EXPECT_FALSE(LoadServiceSettings(stored).notify);
    }
    chosen.baseAddress = "https://other.example";
    // The first call stored false, so true has to replace it in the file; leaving the old entry
    // alone would fail the last check.
    chosen.notify = true;
    {
        QSettings stored(file, QSettings::IniFormat);
        // The address now differs from the one in before, and true says that a new code was typed,
        // so both are written this time.
        StoreChosenSettings(stored, before, chosen, true);
    }
    const ServiceSettings read = LoadServiceSettings(QSettings(file, QSettings::IniFormat));
    EXPECT_EQ(read.baseAddress, "https://other.example");
    EXPECT_EQ(read.accessCode, "typed-over");
    EXPECT_TRUE(read.notify);
}
