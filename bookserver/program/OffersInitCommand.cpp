// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/OffersInitCommand.h"

#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/program/CommandWords.h"

#include <exception>
#include <optional>
#include <ostream>

namespace folioquest {

// Turns the words after the command name into one call of InitialiseOfferDatabase, and its outcome
// into the exit code. Options are read and checked first, so a usage mistake is reported before a
// database is touched. An unknown option, the connection string and an exception's message go
// through redacting helpers before they are printed.
int RunOffersInit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    const std::string usage
        = "Usage: folioquest-bookserver offers-init [--catalogue PATH] --offers URL\n"
          "\n"
          "Creates or updates the tables of the offers database at URL (a postgresql:// connection string)\n"
          "and loads the shipped offers of the catalogue for every store the database has no offers of yet.\n"
          "Running it again is safe: imported feeds stay as they are.\n"
          "Keep the password out of URL: libpq reads it from PGPASSFILE or ~/.pgpass, or from PGPASSWORD.\n";
    std::string cataloguePath = "catalogue.sqlite";
    std::string offers;
    for (CCommandWords words(arguments); words.Next();) {
        if (words.IsHelp()) {
            out << usage;
            return 0;
        }
        const std::string& option = words.Name();
        // The refused word is redacted because it may be a connection string given without its
        // option.
        if (option != "--catalogue" && option != "--offers")
            return UsageMistake(err, "unknown option " + RedactedConnectionString(option), usage);
        const std::optional<std::string> value = words.TakeValue();
        if (!value)
            return UsageMistake(err, option + " needs a value", usage);
        (option == "--catalogue" ? cataloguePath : offers) = *value;
    }
    // An absent --offers and one with an empty value look the same here, since both leave the
    // string empty.
    if (offers.empty() || cataloguePath.empty())
        return UsageMistake(err, "offers-init needs --offers URL", usage);
    try {
        const std::size_t loaded = InitialiseOfferDatabase(offers, cataloguePath);
        // The count picks the noun: 1 gives "1 store", while 0 gives "0 stores", as on a second
        // run with nothing left to load.
        out << "The offers database at " << RedactedConnectionString(offers) << " has schema version "
            << kOfferSchemaVersion << "; loaded the shipped offers of " << loaded
            << (loaded == 1 ? " store" : " stores") << ".\n";
        return 0;
    } catch (const std::exception& error) {
        // The exception comes from below and may quote the connection string, so passwords are
        // taken out of its text.
        err << "folioquest-bookserver: " << WithoutPasswords(error.what(), offers) << "\nNothing changed.\n";
        return 1;
    }
}

} // namespace folioquest
