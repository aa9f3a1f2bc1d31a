// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/ServerOptions.h"

#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/program/CommandWords.h"

#include <charconv>
#include <map>

namespace folioquest {

namespace {

// Turns the server's command line into a ParsedOptions and writes the help text.
// ParseServerOptions walks the words once and returns at the first bad one with error filled in;
// the options are then only partly read, so a caller must look at error before using them. The
// numeric limits share one table of ranges and setters instead of a branch each, and ParseNumber
// does the reading for them, the port and the book count.
bool ParseNumber(const std::string& text, std::uint64_t maximum, std::uint64_t& value)
{
    if (text.empty())
        return false;
    // from_chars accepts no leading space or plus sign, and no minus for an unsigned type. It
    // stops at the first character that is not a digit: "80x" yields 80 with end on the x.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The error covers text without digits and numbers beyond 64 bits, the end test refuses
    // trailing characters, and the last test is the caller's bound. With a maximum of 65535,
    // "70000" is read in full and fails only there, so value may already be changed when the
    // result is false.
    return error == std::errc() && end == text.data() + text.size() && value <= maximum;
}

// One row of the limits table. Both bounds are inclusive, and set can be a plain function pointer
// because the lambdas below capture nothing.
struct LimitOption
{
    // Compared by ParseServerOptions itself, as ParseNumber knows only an upper bound.
    std::uint64_t minimum;
    std::uint64_t maximum;
    // The middle of the error message, as in "--header-timeout must be a number of seconds from 1
    // to 3600".
    const char* what;
    void (*set)(HttpLimits& limits, std::uint64_t value);
};

// Keyed by the option exactly as typed. A limit added here is parsed and range-checked without a
// new branch, but its help text has to be written in ServerUsage.
const std::map<std::string, LimitOption> kLimitOptions = {
    { "--header-timeout",
        { 1, 3600, "a number of seconds",
            [](HttpLimits& limits, std::uint64_t value) {
                // The narrowing loses nothing: a setter runs only after the range check, so the
                // value is 3600 at most.
                limits.headerTimeoutSeconds = static_cast<int>(value);
            } } },
    { "--keep-alive-timeout",
        { 1, 3600, "a number of seconds",
            [](HttpLimits& limits, std::uint64_t value) {
                limits.keepAliveTimeoutSeconds = static_cast<int>(value);
            } } },
    { "--max-header-bytes",
        { 1024, 1024 * 1024, "a number of bytes",
            [](HttpLimits& limits, std::uint64_t value) { limits.maxHeaderBytes = value; } } },
    { "--max-connections",
        { 1, 10'000'000, "a number of connections",
            [](HttpLimits& limits, std::uint64_t value) { limits.maxConnections = value; } } },
    { "--max-connections-per-client",
        { 1, 10'000'000, "a number of connections",
            [](HttpLimits& limits, std::uint64_t value) { limits.maxConnectionsPerClient = value; } } },
};

} // namespace

// An empty error means success. An option given twice keeps its last value, because each branch
// simply overwrites the field.
ParsedOptions ParseServerOptions(const std::vector<std::string>& arguments)
{
    ParsedOptions parsed;
    ServerOptions& options = parsed.options;
    for (CCommandWords words(arguments); words.Next();) {
        const std::string& name = words.Name();
        // Declared inside the loop so that no value is carried over from the option before.
        std::optional<std::string> value;
        // Sets both value and the error, so a branch only has to return when this is false.
        // Options without a value, such as --quiet, must not call it, or they would take the word
        // that follows.
        const auto takeValue = [&]() -> bool {
            value = words.TakeValue();
            if (!value)
                parsed.error = name + " needs a value";
            return value.has_value();
        };

        // Help does not end the loop: a bad word after --help still sets error, which RunServe
        // looks at before help.
        if (words.IsHelp()) {
            options.help = true;
        } else if (name == "--quiet") {
            options.quiet = true;
        } else if (name == "--bind") {
            if (!takeValue())
                return parsed;
            if (value->empty()) {
                parsed.error = "--bind needs an address";
                return parsed;
            }
            options.bindAddress = *value;
        } else if (name == "--port") {
            if (!takeValue())
                return parsed;
            std::uint64_t port = 0;
            // Zero is let through because it asks for any free port. Parsing into 64 bits and
            // checking the bound first keeps a number such as 70000 from being narrowed.
            if (!ParseNumber(*value, 65535, port)) {
                parsed.error = "--port must be a number from 0 to 65535";
                return parsed;
            }
            options.port = static_cast<int>(port);
        } else if (name == "--catalogue") {
            if (!takeValue())
                return parsed;
            if (value->empty()) {
                parsed.error = "--catalogue needs a file name";
                return parsed;
            }
            options.cataloguePath = *value;
        } else if (name == "--synthetic") {
            if (!takeValue())
                return parsed;
            std::uint64_t count = 0;
            // Zero passes ParseNumber, which has no lower bound, so it is refused separately.
            if (!ParseNumber(*value, 1'000'000'000ULL, count) || count == 0) {
                parsed.error = "--synthetic must be a number of books from 1 to 1000000000";
                return parsed;
            }
            options.syntheticBooks = count;
        } else if (const auto limit = kLimitOptions.find(name); limit != kLimitOptions.end()) {
            if (!takeValue())
                return parsed;
            const LimitOption& option = limit->second;
            std::uint64_t number = 0;
            // The minimum is tested only once the number has been read: "--max-header-bytes 512"
            // is under the maximum but below 1024, so it is refused.
            if (!ParseNumber(*value, option.maximum, number) || number < option.minimum) {
                parsed.error = name + " must be " + option.what + " from " + std::to_string(option.minimum)
                    + " to " + std::to_string(option.maximum);
                return parsed;
            }
            option.set(options.limits, number);
        } else if (name == "--offers" || name == "--offers-read") {
            if (!takeValue())
                return parsed;
            // Refusing an empty value here lets an empty string mean "not given" in the check
            // after the loop and in RunServe.
            if (value->empty()) {
                parsed.error = name + " needs a connection string";
                return parsed;
            }
            (name == "--offers" ? options.offers : options.offersRead) = *value;
        } else {
            // A connection string that lost its --offers would end up in this message, password
            // included, hence the redaction.
            parsed.error = "unknown option " + RedactedConnectionString(name);
            return parsed;
        }
    }
    // This has to wait until every word is read, since --offers-read may come before --offers.
    if (!options.offersRead.empty() && options.offers.empty())
        parsed.error = "--offers-read needs --offers, the primary it is a replica of";
    return parsed;
}

std::string ServerUsage()
{
    // A default-constructed HttpLimits supplies the limits printed below, so a default changed
    // there shows in the help by itself. The default address, port and catalogue name are typed
    // into the text and have to be kept in step by hand.
    const HttpLimits defaults;
    return "Usage: folioquest-bookserver [--bind ADDR] [--port N] [--catalogue PATH] [--synthetic N]\n"
           "                             [--offers URL [--offers-read URL]] [--header-timeout S]\n"
           "                             [--keep-alive-timeout S] [--max-header-bytes N] [--max-connections "
           "N]\n"
           "                             [--max-connections-per-client N] [--quiet] [--help]\n"
           "       folioquest-bookserver import-offers [--catalogue PATH] [--offers URL] --store NAME "
           "[--format tsv|merchant|onix] FEED\n"
           "       folioquest-bookserver offers-init [--catalogue PATH] --offers URL\n"
           "       folioquest-bookserver store-terms [--catalogue PATH] [--offers URL] --store NAME "
           "--shipping PRICE|--clear\n"
           "       folioquest-bookserver build-catalogue --catalogue PATH --from FILE... [--with-shipped]\n"
           "\n"
           "Serves the Folioquest book service over a SQLite catalogue.\n"
           "\n"
           "  --bind ADDR             address to listen on (default 127.0.0.1)\n"
           "  --port N                port to listen on, 0 for any free port (default 8480)\n"
           "  --catalogue PATH        catalogue database (default catalogue.sqlite); built from the shipped\n"
           "                          textbooks when the file does not exist\n"
           "  --synthetic N           when the catalogue has to be built, fill it with N invented books\n"
           "  --offers URL            keep offers in PostgreSQL at URL (postgresql://...), shared by every\n"
           "                          node; set it up with offers-init\n"
           "  --offers-read URL       read offers for book details from URL, a streaming replica of "
           "--offers\n"
           "  --header-timeout S      answer 408 and close when a request is not whole S seconds after its\n"
           "                          first byte (default "
        + std::to_string(defaults.headerTimeoutSeconds)
        + ")\n"
          "  --keep-alive-timeout S  close a connection left without a request for S seconds (default "
        + std::to_string(defaults.keepAliveTimeoutSeconds)
        + ")\n"
          "  --max-header-bytes N    refuse a request line and header fields of more than N bytes (431; 414\n"
          "                          when the request line alone is longer; default "
        + std::to_string(defaults.maxHeaderBytes)
        + ")\n"
          "  --max-connections N     close connections beyond N at once (default "
        + std::to_string(defaults.maxConnections)
        + "; at most the open-file\n"
          "                          limit allows, which is raised to its hard limit)\n"
          "  --max-connections-per-client N\n"
          "                          close connections from one client address beyond N at once (default "
        + std::to_string(defaults.maxConnectionsPerClient)
        + ")\n"
          "  --quiet                 no request log on standard error\n"
          "  --help                  this text\n"
          "\n"
          "The access code is taken from FOLIOQUEST_ACCESS_CODE, else it is the demo code the client uses.\n"
          "The first line on standard output is \"listening on http://HOST:PORT\"; SIGINT or SIGTERM "
          "stops.\n"
          "A school's own catalogue is built from ONIX records and CSV lists (build-catalogue --help).\n"
          "Offers from store feeds (import-offers --help) are kept beside the catalogue in\n"
          "CATALOGUE.offers.sqlite, or in the --offers database, and answered from the next request on.\n"
          "Keep database passwords out of the command line: libpq reads them from PGPASSFILE or ~/.pgpass,\n"
          "or from PGPASSWORD in the environment.\n";
}

} // namespace folioquest
