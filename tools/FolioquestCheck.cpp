// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// folioquest-check: shows how the client reads a search results document, a book details document,
// a stores, editions or batch offers document or a saved list file, and which request addresses it
// sends, without starting the window.
#include "service/BookDetailsReader.h"
#include "service/EditionsDocumentReader.h"
#include "service/LowestDocumentReader.h"
#include "service/RequestAddress.h"
#include "service/SavedList.h"
#include "service/SearchResultsReader.h"
#include "service/StoresDocumentReader.h"

#ifdef FOLIOQUEST_CHECK_STORED_SETTINGS
#include "app/settings/SettingsLoader.h"
#else
#include "service/SettingsEnvironment.h"
#endif

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;
using namespace folioquest;

// Exit status for a wrong command line. A failed resave gives 1 and everything else 0, even a
// document that could not be read: scripts have to look at "readable" in the output for that.
constexpr int kUsageExit = 2;

// Printed to standard output for a help request and to standard error after a usage error. A new
// command needs a line here as well as a branch in Run.
const char* const kUsage = R"(Usage:
  folioquest-check search FILE [--page N]
  folioquest-check details FILE
  folioquest-check savedlist FILE [--resave OUT]
  folioquest-check stores FILE
  folioquest-check editions FILE
  folioquest-check lowest FILE
  folioquest-check address search KEYWORDS PAGE
  folioquest-check address details ISBN
  folioquest-check address editions ISBN
  folioquest-check address lowest ISBN...

Prints how the Folioquest client reads FILE, as one JSON object, or the request address it sends
(with the access code shown as REDACTED).
)";

// Thrown by the argument checks below and caught in main, which puts the program's name before the
// message and the usage text after it.
struct UsageError
{
    std::string message;
};

std::uint32_t ParsePage(const std::string& text)
{
    // The test is whether there is a value, not what it is, so page 0 is returned like any other
    // number.
    if (const std::optional<std::uint32_t> page = ParsePageNumber(text))
        return *page;
    throw UsageError { "not a page number from 0 to 4294967295: " + text };
}

// Positional arguments, and the value of the one option a command allows.
struct Arguments
{
    // The words that are not options, in the order given.
    std::vector<std::string> positional;
    // Empty when the option was not given, which lets a command choose its own default.
    std::optional<std::string> option;
};

// Sorts the words after the command. An empty allowedOption means that the command takes no
// option, so every word of the "--name" kind is refused. For "results --page 3" with "--page"
// allowed, positional holds "results" and option holds "3".
Arguments SplitArguments(const std::vector<std::string>& args, const std::string& allowedOption)
{
    Arguments split;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!allowedOption.empty() && args[i] == allowedOption) {
            // The option as the last word and the option given twice end in the same message.
            if (i + 1 >= args.size() || split.option)
                throw UsageError { allowedOption + " needs one value" };
            // The step forward takes the next word as the value whatever it looks like, so the
            // loop never sees it as an argument of its own.
            split.option = args[++i];
        } else if (args[i].size() > 2 && args[i].rfind("--", 0) == 0) {
            // Only words longer than "--" itself get here; a bare "--" and words with a single
            // dash, such as "-x", count as positional.
            throw UsageError { "unknown option: " + args[i] };
        } else {
            split.positional.push_back(args[i]);
        }
    }
    return split;
}

// Keeps a missing text apart from an empty one: the first prints as null, the second as "".
json OrNull(const std::optional<std::string>& text)
{
    return text ? json(*text) : json(nullptr);
}

// Indents by two spaces and leaves non-ASCII characters unescaped. Keys appear in the order the
// commands set them, because the json type used here is the ordered one.
void Print(const json& object)
{
    // Bytes that are not UTF-8 are shown as U+FFFD rather than failing the whole output.
    std::cout << object.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

// The build decides where the settings come from: the loader of stored settings, or default
// settings with the environment's overrides applied. Only the address command needs them.
ServiceSettings Settings()
{
#ifdef FOLIOQUEST_CHECK_STORED_SETTINGS
    return LoadServiceSettings();
#else
    return ApplyEnvironmentOverrides(ServiceSettings {});
#endif
}

int CheckSearch(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "--page");
    if (split.positional.size() != 1)
        throw UsageError { "search takes one FILE" };
    // The page does not affect how the file is read; it only goes into the caption, which is null
    // when the document gives no total.
    const std::uint32_t page = split.option ? ParsePage(*split.option) : 1;
    const SearchResults results = ReadSearchResultsFile(split.positional[0]);
    json object;
    object["readable"] = results.readable;
    object["message_row"] = OrNull(results.messageRow);
    object["caption"] = results.totalPages ? json(PageCaption(page, *results.totalPages)) : json(nullptr);
    object["total_pages"] = results.totalPages ? json(*results.totalPages) : json(nullptr);
    object["rows"] = results.rows;
    Print(object);
    return 0;
}

int CheckDetails(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "");
    if (split.positional.size() != 1)
        throw UsageError { "details takes one FILE" };
    const BookDetails details = ReadBookDetailsFile(split.positional[0]);
    // Made an array explicitly, because a default json value is null and a document without offers
    // would print null instead of [].
    json offers = json::array();
    // A braced list of pairs that each begin with a string becomes a JSON object, so each offer
    // adds one object to the array.
    for (const BookOffer& offer : details.offers)
        offers.push_back(
            { { "store", offer.store }, { "price_cell", PriceCell(offer) }, { "link", offer.link } });
    json object;
    object["readable"] = details.readable;
    object["message_row"] = OrNull(details.messageRow);
    object["cover"] = OrNull(details.coverAddress);
    object["offers"] = offers;
    Print(object);
    return 0;
}

int CheckStores(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "");
    if (split.positional.size() != 1)
        throw UsageError { "stores takes one FILE" };
    const StoresDocumentContents document = ReadStoresDocumentFile(split.positional[0]);
    json stores = json::array();
    // Only freeOver can be missing, and then prints as null; the other fields are passed on as the
    // reader returned them.
    for (const StoreShipping& store : document.stores)
        stores.push_back({ { "name", store.name }, { "shipping", store.shipping },
            { "perbook", store.perBook }, { "freeover", OrNull(store.freeOver) } });
    json object;
    object["readable"] = document.readable;
    object["stores"] = stores;
    object["problems"] = document.problems;
    Print(object);
    return 0;
}

int CheckEditions(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "");
    if (split.positional.size() != 1)
        throw UsageError { "editions takes one FILE" };
    const EditionsDocumentContents document = ReadEditionsDocumentFile(split.positional[0]);
    json editions = json::array();
    // As with the stores, one field is optional: an edition without a lowest price keeps the key
    // with a null value.
    for (const EditionListing& edition : document.editions)
        editions.push_back(
            { { "isbn", edition.isbn }, { "title", edition.title }, { "published", edition.published },
                { "relation", edition.relation }, { "lowest", OrNull(edition.lowest) } });
    json object;
    object["readable"] = document.readable;
    object["editions"] = editions;
    object["problems"] = document.problems;
    Print(object);
    return 0;
}

int CheckLowest(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "");
    if (split.positional.size() != 1)
        throw UsageError { "lowest takes one FILE" };
    const LowestDocumentContents document = ReadLowestDocumentFile(split.positional[0]);
    json books = json::array();
    for (const BookOffersListing& book : document.books) {
        // Declared inside the loop so that each book starts with an empty array and does not
        // collect the offers of the books before it.
        json offers = json::array();
        for (const ListedOffer& offer : book.offers)
            offers.push_back({ { "note", offer.note }, { "store", offer.store }, { "price", offer.price } });
        books.push_back({ { "isbn", book.isbn }, { "offers", offers } });
    }
    json object;
    object["readable"] = document.readable;
    object["books"] = books;
    object["problems"] = document.problems;
    Print(object);
    return 0;
}

// Prints what was read first and saves afterwards, so the JSON is on standard output even when
// saving fails.
int CheckSavedList(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "--resave");
    if (split.positional.size() != 1)
        throw UsageError { "savedlist takes one FILE" };
    const SavedListContents contents = LoadSavedList(split.positional[0]);
    json object;
    object["readable"] = contents.readable;
    object["books"] = contents.books;
    Print(object);
    if (split.option) {
        // A value returned here is the failure message; no value means that the list was saved.
        if (const std::optional<std::string> failure = SaveSavedList(contents.books, *split.option)) {
            std::cerr << "folioquest-check: " << *failure << '\n';
            return 1;
        }
    }
    return 0;
}

// Builds the address with the same functions and settings as the client, but sends nothing.
int CheckAddress(const std::vector<std::string>& args)
{
    const Arguments split = SplitArguments(args, "");
    const std::vector<std::string>& words = split.positional;
    const ServiceSettings settings = Settings();
    std::string address;
    // Each branch checks the word count before the name, so words[0] is never read from an empty
    // list. Keywords must be one argument: "address search 'war peace' 2" has three words, without
    // the quotes four, which is a usage error. For "lowest" the limit is one higher than the ISBN
    // count because the word itself is counted.
    if (words.size() == 3 && words[0] == "search")
        address = SearchAddress(settings, words[1], ParsePage(words[2]));
    else if (words.size() == 2 && words[0] == "details")
        address = DetailsAddress(settings, words[1]);
    else if (words.size() == 2 && words[0] == "editions")
        address = EditionsAddress(settings, words[1]);
    else if (words.size() >= 2 && words.size() <= 1 + kLowestBatchLimit && words[0] == "lowest")
        address = LowestAddress(settings, std::vector<std::string>(words.begin() + 1, words.end()));
    else
        throw UsageError { "address takes \"search KEYWORDS PAGE\", \"details ISBN\", \"editions ISBN\" or "
                           "\"lowest ISBN...\" (at most "
            + std::to_string(kLowestBatchLimit) + " ISBNs)" };
    // The access code is replaced only in the finished address, just before printing, so the rest
    // appears as it was built.
    std::cout << RedactAccessCode(address, settings.accessCode) << '\n';
    return 0;
}

int Run(const std::vector<std::string>& args)
{
    if (args.empty())
        throw UsageError { "no command" };
    const std::string& command = args[0];
    // Leaves the command's name out, so each command sees only its own arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "search")
        return CheckSearch(rest);
    if (command == "details")
        return CheckDetails(rest);
    if (command == "savedlist")
        return CheckSavedList(rest);
    if (command == "stores")
        return CheckStores(rest);
    if (command == "editions")
        return CheckEditions(rest);
    if (command == "lowest")
        return CheckLowest(rest);
    if (command == "address")
        return CheckAddress(rest);
    throw UsageError { "unknown command: " + command };
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the sole argument. "search --help" goes on to SplitArguments and
    // ends as an unknown option.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    try {
        return Run(args);
    } catch (const UsageError& error) {
        // Usage errors are thrown before a command prints anything, so standard output stays empty
        // and a caller that reads JSON from it gets no partial object.
        std::cerr << "folioquest-check: " << error.message << "\n\n" << kUsage;
        return kUsageExit;
    }
}
