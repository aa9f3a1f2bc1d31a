// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/ImportOffersCommand.h"

#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/feeds/FeedFetch.h"
#include "bookserver/feeds/FeedText.h"
#include "bookserver/import/CatalogueSources.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/offers/OfferStores.h"
#include "bookserver/program/CommandWords.h"
#include "service/AsciiText.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

namespace folioquest {

// Replaces one store's offers from the command line, in stages that each can end the command.
// RunImportOffers first reads and checks all options, giving code 2 for a mistake before any
// database is opened. It then opens the catalogue and the offer store, fetches the feed when it is
// a web address, and hands the file to ImportFeed. An unchanged feed ends early with 0, a failed
// fetch or a refused feed with 1. After a successful import it writes the counts and shipping
// terms, and last of all records the fetched version as imported.
std::string ImportOffersUsage()
{
    return "Usage: folioquest-bookserver import-offers [--catalogue PATH] [--offers URL] --store NAME\n"
           "           [--format tsv|merchant|onix] [--country CC] [--link TEMPLATE] [--force]\n"
           "           [--max-feed-bytes N] FEED\n"
           "\n"
           "Replaces the offers of store NAME with those of FEED, its complete current price list: a file,\n"
           "or an http or https address that is fetched first (when FEED is not given, FOLIOQUEST_FEED\n"
           "names it). A fetched feed that has not changed since its last import (its server says so) is\n"
           "not imported again; --force imports it anyway. A feed that gives no offer at all is refused\n"
           "while the store has offers (a feed cut short or of another format looks just like that);\n"
           "--force imports it too, leaving the store without offers. Fetched feeds larger than\n"
           "--max-feed-bytes "
           "(4 GB) are refused, and so are files when it is given.\n"
           "\n"
           "--format tsv (the default): UTF-8 text separated by tabs, with the header line\n"
           "\"isbn<TAB>note<TAB>price<TAB>link\" and one offer per line: an ISBN-13 or ISBN-10 (hyphens\n"
           "allowed), a note (\"New\", \"Used\"), a price (12.34 or $12.34) and the offer's http or https\n"
           "address.\n"
           "--format merchant: a Merchant Center product feed as stores publish it for shopping search\n"
           "engines, tab-separated or RSS 2.0 / Atom XML: gtin (or an ISBN-13 id), price and sale_price\n"
           "(\"12.34 USD\"), sale_price_effective_date, condition, availability, link. Items that are not\n"
           "books, out of stock or preorders give no offer. The shipping and free_shipping_threshold most\n"
           "items give become the store's shipping terms (see store-terms --help).\n"
           "--format onix: an ONIX for Books 3.0 price list (reference names or short tags): each available\n"
           "product's retail prices, one offer (\"New\") per currency and territory; --country CC takes "
           "only\n"
           "the prices for that country. Without it, only the prices in the currency of the store's offers\n"
           "are taken; a list in several currencies for a store without offers is refused. Each offer\n"
           "links to the record's page of the work (WebsiteRole 02),\n"
           "or to --link TEMPLATE, in which {isbn} stands for the ISBN-13.\n"
           "\n"
           "Entries for books that are not in the catalogue are skipped; any bad entry refuses the whole\n"
           "feed, naming its line, item and field, and nothing changes. NAME may be a shipped store's name "
           "or\n"
           "short name, whose shipped offers the feed replaces. A running server answers with the new "
           "offers\n"
           "from its next request.\n"
           "\n"
           "--catalogue PATH: the catalogue the offers are for (default catalogue.sqlite).\n"
           "Without --offers the offers are kept beside the catalogue in CATALOGUE.offers.sqlite. With\n"
           "--offers URL (a postgresql:// connection string to the primary, set up by offers-init) they go\n"
           "to that database, which every server started with the same --offers answers from. Keep the\n"
           "password out of URL: libpq reads it from PGPASSFILE or ~/.pgpass, or from PGPASSWORD.\n";
}

namespace {

// Gives "1 offer", but "0 offers" and "2 offers".
std::string CountedItems(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// The same counters are worded by format: notBooks counts items that are not books in a merchant
// feed, but products without an ISBN-13 in an ONIX list. The store's own format reports only
// skipped.
std::string ImportedLine(const FeedImportResult& result, const std::string& storeName, FeedFormat format)
{
    std::string line
        = "Imported " + CountedItems(result.imported, "offer", "offers") + " for " + storeName + "; skipped ";
    switch (format) {
    case FeedFormat::Own:
        return line + CountedItems(result.skipped, "line", "lines") + " for ISBNs not in the catalogue.\n";
    case FeedFormat::Merchant:
        return line + CountedItems(result.notBooks, "item that is not a book", "items that are not books")
            + ", " + std::to_string(result.notAvailable) + " not in stock and "
            + std::to_string(result.skipped) + " for ISBNs not in the catalogue.\n";
    case FeedFormat::Onix:
        return line + CountedItems(result.notBooks, "product", "products") + " without an ISBN-13, "
            + std::to_string(result.notAvailable) + " not available and " + std::to_string(result.skipped)
            + " for ISBNs not in the catalogue.\n";
    }
    // Reached only with a value that is none of the three formats; a new format needs a case of
    // its own above.
    return line;
}

// Which terms the feed's items gave, and how many said otherwise.
std::string TermsLine(const FeedImportResult& result)
{
    // The caller must have checked that the result has terms, as an empty optional may not be
    // dereferenced.
    const ShippingTerms& terms = *result.terms;
    // With 10 items that give shipping and 2 that differ, 8 agree, and the line says "8 of the 10
    // items".
    const std::uint64_t agreeing = result.itemsWithShipping - result.itemsWithOtherShipping;
    std::string line = "Shipping for " + terms.storeName + ": " + terms.shipping + " an order, "
        + (terms.freeOver.empty() ? std::string("never free") : "free at " + terms.freeOver + " or more");
    if (result.itemsWithOtherShipping == 0)
        return line + ", as "
            + (agreeing == 1 ? std::string("the 1 item that gives shipping says")
                             : "all " + std::to_string(agreeing) + " items that give shipping say")
            + ".\n";
    return line + ", the most common terms: " + std::to_string(agreeing) + " of the "
        + std::to_string(result.itemsWithShipping) + " items that give shipping say so, the others differ.\n";
}

} // namespace

int RunImportOffers(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::string cataloguePath = "catalogue.sqlite";
    std::string store;
    std::string feed;
    std::string offersDatabase;
    std::string format = "tsv";
    std::string country;
    std::string linkTemplate;
    std::string maxBytes;
    bool force = false;
    const auto usage
        = [&err](const std::string& what) { return UsageMistake(err, what, ImportOffersUsage()); };
    for (CCommandWords words(arguments); words.Next();) {
        if (words.IsHelp()) {
            out << ImportOffersUsage();
            return 0;
        }
        const std::string& option = words.Name();
        // Maps an option to the variable its value goes to, and gives null for any other word. All
        // of these take their value the same way, and an option given twice keeps the later value.
        std::string* value = option == "--catalogue" ? &cataloguePath
            : option == "--store"                    ? &store
            : option == "--offers"                   ? &offersDatabase
            : option == "--format"                   ? &format
            : option == "--country"                  ? &country
            : option == "--link"                     ? &linkTemplate
            : option == "--max-feed-bytes"           ? &maxBytes
                                                     : nullptr;
        if (value) {
            const std::optional<std::string> given = words.TakeValue();
            if (!given)
                return usage(option + " needs a value");
            *value = *given;
        } else if (option == "--force") {
            force = true;
        } else if (option.starts_with("-") && option != "-") {
            // A mistyped word can carry a connection string with its password: CCommandWords
            // splits only words that begin with "--", so "-offers=..." arrives here whole. It is
            // redacted before it is printed.
            return usage("unknown option " + RedactedConnectionString(option));
        } else if (feed.empty()) {
            // The first plain word is the feed wherever it stands among the options; a second one
            // is refused rather than replacing it.
            feed = option;
        } else {
            return usage("one feed at a time");
        }
    }
    // The environment is asked only when the command line names no feed, and a variable that is
    // set but empty counts as not set.
    if (feed.empty())
        if (const char* named = std::getenv("FOLIOQUEST_FEED"); named && *named)
            feed = named;
    if (store.empty() || feed.empty() || cataloguePath.empty())
        return usage("import-offers needs --store NAME and a feed");
    // The limit is in bytes, so a name with accented letters reaches it with fewer characters.
    // Refusing control characters also keeps line breaks in the given name out of the identity
    // below, whose parts are separated by them.
    if (store.size() > kMaxStoreBytes || !IsValidUtf8(store) || HasControlCharacter(store)) {
        err << "folioquest-bookserver: the store name must be UTF-8 text of at most " << kMaxStoreBytes
            << " bytes without control characters\n";
        return 2;
    }
    FeedImportOptions options;
    if (format == "tsv")
        options.format = FeedFormat::Own;
    else if (format == "merchant")
        options.format = FeedFormat::Merchant;
    else if (format == "onix")
        options.format = FeedFormat::Onix;
    else
        return usage("--format is tsv, merchant or onix, not " + Quoted(format));
    // Refused rather than ignored, so nobody takes a feed for filtered by country when it was not.
    if (options.format != FeedFormat::Onix && (!country.empty() || !linkTemplate.empty()))
        return usage("--country and --link are for --format onix");
    // Checks the form only: "us" and "USA" are refused, while two capitals that name no country
    // pass.
    if (!country.empty() && (country.size() != 2 || !std::all_of(country.begin(), country.end(), IsUpper)))
        return usage("--country is a two-letter ISO 3166-1 code such as US, not " + Quoted(country));
    // The template is checked as the address it will become, with a sample ISBN filled in. Each
    // {isbn} of 6 characters turns into 13 digits, so a template of 40 bytes with one of them is
    // measured as 47. The search resumes at the replaced text, which holds no further {isbn}, so
    // the loop ends.
    if (!linkTemplate.empty()) {
        std::string sample = linkTemplate;
        for (std::size_t at = sample.find("{isbn}"); at != std::string::npos; at = sample.find("{isbn}", at))
            sample.replace(at, 6, "9780000000002");
        if (sample.size() > kMaxLinkBytes || !IsWebAddress(sample))
            return usage("--link must be an http or https address, with {isbn} for the ISBN-13");
    }
    options.onix = OnixPriceListOptions { country, linkTemplate };
    // The same flag is passed to Fetch below: it both lets an unchanged feed through and allows a
    // feed without offers to empty the store.
    options.bAllowEmptying = force;
    FeedFetchLimits limits;
    if (!maxBytes.empty()) {
        // At most 18 digits always fit into 64 bits, so std::stoull cannot throw here, outside the
        // try block. Digits are checked first, as std::stoull would accept "12abc" as 12.
        if (maxBytes.size() > 18 || !IsDigits(maxBytes) || std::stoull(maxBytes) == 0)
            return usage("--max-feed-bytes is a number of bytes, not " + Quoted(maxBytes));
        limits.maxBytes = std::stoull(maxBytes);
    }

    try {
        CCatalogue catalogue(cataloguePath);
        // A shipped store may be named by its name or its short name; the feed then replaces its offers.
        const std::string storeName = catalogue.StoreName(store).value_or(store);
        const std::unique_ptr<COfferSource> offers = OpenOfferStore(cataloguePath, offersDatabase, "", 1);

        std::filesystem::path feedFile = feed;
        // Stays empty for a local file, which is therefore imported on every run and has nothing
        // to remember at the end.
        std::optional<CFeedFetch> fetch;
        if (IsFeedAddress(feed)) {
            // The address may hold a user name and password, so messages use this redacted form.
            options.feedName = RedactedAddress(feed);
            // An unchanged feed counts as unchanged only for the same store, offers and catalogue.
            const CatalogueStamp stamp = ReadCatalogueStamp(cataloguePath);
            // Everything that changes what an import would store goes in, so the same feed
            // imported first with --country US and then with CA has two identities. The line
            // breaks keep neighbouring parts from running together.
            const std::string identity = storeName + '\n' + offersDatabase + '\n'
                + std::filesystem::absolute(cataloguePath).string() + '\n' + stamp.kind + '\n' + stamp.version
                + '\n' + format + '\n' + country + '\n' + linkTemplate;
            fetch.emplace(FeedStateDirectoryFor(cataloguePath), feed, identity);
            // force is passed on so that a feed the server calls unchanged can still be imported.
            switch (fetch->Fetch(limits, force)) {
            case CFeedFetch::Outcome::Unchanged:
                out << "The feed at " << options.feedName
                    << " has not changed since its last import; nothing changed.\n";
                return 0;
            case CFeedFetch::Outcome::Failed:
                err << "folioquest-bookserver: " << options.feedName << ": " << fetch->Error()
                    << "\nNothing changed.\n";
                return 1;
            case CFeedFetch::Outcome::Fetched:
                break;
            }
            feedFile = fetch->File();
        } else if (!maxBytes.empty()) {
            // Files are measured only when --max-feed-bytes was given; a file of exactly that size
            // is accepted. When the size cannot be read, the check is passed over and ImportFeed
            // is called with the file all the same.
            std::error_code ec;
            const auto size = std::filesystem::file_size(feedFile, ec);
            if (!ec && size > limits.maxBytes) {
                err << "folioquest-bookserver: " << feed << ": the feed is larger than " << limits.maxBytes
                    << " bytes\nThe feed was refused; nothing changed.\n";
                return 1;
            }
        }

        const FeedImportResult result = ImportFeed(feedFile, storeName, catalogue, *offers, options);
        if (!result.error.empty()) {
            err << "folioquest-bookserver: " << result.error << "\nThe feed was refused; nothing changed.\n";
            return 1;
        }
        out << ImportedLine(result, storeName, options.format);
        // These items were left out of an import that otherwise succeeded, so they are listed on
        // out and the exit code stays 0.
        if (!result.wrongIsbns.empty()) {
            out << "Not imported, " << CountedItems(result.wrongIsbns.size(), "item", "items")
                << " with a wrong ISBN:\n";
            for (const std::string& item : result.wrongIsbns)
                out << "  " << item << "\n";
        }
        if (result.terms)
            out << TermsLine(result);
        // Comes only after a successful import: a feed recorded earlier and then refused would
        // count as unchanged on the next run and not be tried again. Failing to record it costs
        // just a repeated import, so it is a warning and the code is still 0.
        if (fetch && !fetch->RememberImported())
            err << "folioquest-bookserver: cannot keep what the feed's server said of this version; the next "
                   "run imports it again\n";
        return 0;
    } catch (const std::exception& error) {
        err << "folioquest-bookserver: " << error.what() << "\nNothing changed.\n";
        return 1;
    }
}

} // namespace folioquest
