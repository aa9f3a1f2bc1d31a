// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/StoreTermsCommand.h"

#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/feeds/FeedText.h"
#include "bookserver/feeds/MerchantFeed.h"
#include "bookserver/offers/OfferDatabase.h"
#include "bookserver/offers/OfferStores.h"
#include "bookserver/program/CommandWords.h"
#include "service/PriceText.h"

#include <exception>
#include <memory>
#include <optional>
#include <ostream>

namespace folioquest {

// Parses the words after store-terms, checks them, and stores or removes the shipping terms of one
// store. RunStoreTerms first gathers the options, then turns the price texts into one
// ShippingTerms value, and only then opens the catalogue and the offer store, so a mistake in the
// command line is reported before any database is touched. Prices must agree in currency with each
// other and, where a price of the store can be found, with its offers. TermsLine words the
// confirmation of what was stored.
std::string StoreTermsUsage()
{
    return "Usage: folioquest-bookserver store-terms [--catalogue PATH] [--offers URL] --store NAME\n"
           "           --shipping PRICE [--per-book PRICE] [--free-over PRICE]\n"
           "       folioquest-bookserver store-terms [--catalogue PATH] [--offers URL] --store NAME --clear\n"
           "\n"
           "Sets what store NAME charges to send an order: --shipping per order, --per-book for each book\n"
           "after the first (default 0), and --free-over, the subtotal at or above which shipping is free\n"
           "(without it, never). Prices are written as feeds write them, with their ISO 4217 code\n"
           "(\"3.99 USD\"), all in one currency, that of the store's offers when it has any. The terms\n"
           "replace the store's earlier ones, its shipped terms included; --clear forgets them, so that\n"
           "the store's shipping is not known (a store without terms is not in /api_stores.php). NAME may\n"
           "be a shipped store's name or short name. A running server answers with the new terms from its\n"
           "next request.\n"
           "\n"
           "--catalogue PATH: the catalogue of the store (default catalogue.sqlite). Without --offers the\n"
           "terms are kept beside it, with the offers, in CATALOGUE.offers.sqlite; with --offers URL (a\n"
           "postgresql:// connection string to the primary, set up by offers-init) in that database.\n";
}

namespace {

// Expects prices already written with their currency. An empty freeOver means no threshold:
// shipping "3.99 USD" and freeOver "35.00 USD" read as "shipping 3.99 USD an order" and "free at a
// subtotal of 35.00 USD or more".
std::string TermsLine(const ShippingTerms& terms)
{
    return terms.storeName + ": shipping " + terms.shipping + " an order, " + terms.perBook
        + " for each further book, "
        + (terms.freeOver.empty() ? std::string("never free")
                                  : "free at a subtotal of " + terms.freeOver + " or more")
        + ".\n";
}

} // namespace

int RunStoreTerms(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::string cataloguePath = "catalogue.sqlite";
    std::string offersDatabase;
    std::string store;
    // An empty optional means the option was not given, which the checks on --clear and the
    // defaults below depend on.
    std::optional<std::string> shipping;
    std::optional<std::string> perBook;
    std::optional<std::string> freeOver;
    bool clear = false;
    const auto usage = [&err](const std::string& what) { return UsageMistake(err, what, StoreTermsUsage()); };
    // Words are handled in order, so a help word ends the command with 0 unless a mistake before
    // it has already ended it with a usage error.
    for (CCommandWords words(arguments); words.Next();) {
        if (words.IsHelp()) {
            out << StoreTermsUsage();
            return 0;
        }
        const std::string& option = words.Name();
        if (option == "--clear") {
            clear = true;
            continue;
        }
        std::string plain;
        std::optional<std::string> price;
        // At most one of value and priceValue is set, and it points at the variable to fill; both
        // null means an unknown option. An option given twice keeps its last value.
        std::string* value = option == "--catalogue" ? &cataloguePath
            : option == "--offers"                   ? &offersDatabase
            : option == "--store"                    ? &store
                                                     : nullptr;
        std::optional<std::string>* priceValue = option == "--shipping" ? &shipping
            : option == "--per-book"                                    ? &perBook
            : option == "--free-over"                                   ? &freeOver
                                                                        : nullptr;
        // Checked before the value is taken, so a misspelt option is reported as unknown, not as
        // lacking a value. The word may be a connection string typed without --offers, hence the
        // redaction.
        if (!value && !priceValue)
            return usage("unknown option " + RedactedConnectionString(option));
        const std::optional<std::string> given = words.TakeValue();
        if (!given)
            return usage(option + " needs a value");
        if (value)
            *value = *given;
        else
            *priceValue = *given;
    }
    if (store.empty() || cataloguePath.empty())
        return usage("store-terms needs --store NAME");
    if (clear && (shipping || perBook || freeOver))
        return usage("--clear forgets the terms; it takes no prices");
    if (!clear && !shipping)
        return usage("store-terms needs --shipping PRICE, or --clear");
    // The limit counts bytes, not characters: an accented letter such as é takes two or more in
    // UTF-8.
    if (store.size() > kMaxStoreBytes || !IsValidUtf8(store) || HasControlCharacter(store)) {
        err << "folioquest-bookserver: the store name must be UTF-8 text of at most " << kMaxStoreBytes
            << " bytes without control characters\n";
        return 2;
    }

    ShippingTerms terms;
    std::string currency;
    if (!clear) {
        const std::pair<const char*, const std::optional<std::string>*> given[]
            = { { "--shipping", &shipping }, { "--per-book", &perBook }, { "--free-over", &freeOver } };
        // Runs parallel to given: the same index must name the same price in both arrays.
        std::string* fields[] = { &terms.shipping, &terms.perBook, &terms.freeOver };
        for (std::size_t i = 0; i < std::size(given); ++i) {
            const std::optional<std::string>& text = *given[i].second;
            if (!text)
                continue;
            const std::optional<Price> price = ParsePrice(*text);
            const std::optional<std::string> shown = price ? ShownPrice(*price) : std::nullopt;
            // An unparsed price leaves shown empty too, so price is only dereferenced when it has
            // a value. Zero passes; only negative amounts are refused.
            if (!shown || price->cents < 0)
                return usage(std::string(given[i].first)
                    + " is a price with its currency, such as 3.99 USD, not " + Quoted(*text));
            // The first price given sets the currency, and later ones must match: 3.99 USD
            // followed by 1.00 EUR ends here.
            if (!currency.empty() && price->currency != currency)
                return usage("--shipping, --per-book and --free-over are in one currency");
            currency = price->currency;
            *fields[i] = *shown;
        }
        // The currency is known here because --shipping is required without --clear. A missing
        // --free-over stays empty, which stands for never free.
        if (terms.perBook.empty())
            terms.perBook = *ShownPrice(Price { currency, 0 });
    }

    try {
        CCatalogue catalogue(cataloguePath);
        // A name the catalogue does not know is kept as typed, so terms can also be set for a
        // store that was not shipped.
        terms.storeName = catalogue.StoreName(store).value_or(store);
        const std::unique_ptr<COfferSource> offers = OpenOfferStore(cataloguePath, offersDatabase, "", 1);
        // Must come before the currency check: with --clear no currency was read, so it would
        // differ from that of the offers.
        if (clear) {
            offers->SetTerms(terms.storeName, std::nullopt);
            out << "The shipping terms of " << terms.storeName
                << " are forgotten; its shipping is not known.\n";
            return 0;
        }
        // Terms count against the store's prices, so they must be in the same currency: its feed's, else
        // its shipped offers'.
        const FeedPriceSample feed = offers->FeedPrice(terms.storeName);
        // A store with a feed is judged by the feed alone; if that has no first price, the shipped
        // offers are not consulted.
        const std::optional<std::string> sample
            = feed.hasFeed ? feed.firstPrice : catalogue.FirstShippedPrice(terms.storeName);
        // Without a sample, or with one that does not parse, any currency is accepted. A sample of
        // 12.50 EUR against terms in USD returns 1 before anything is stored.
        if (const std::optional<Price> offered = sample ? ParsePrice(*sample) : std::nullopt;
            offered && CurrencyCode(*offered) != currency) {
            err << "folioquest-bookserver: the offers of " << terms.storeName << " are in "
                << CurrencyCode(*offered) << " (" << *sample << "); give its terms in "
                << CurrencyCode(*offered) << "\nNothing changed.\n";
            return 1;
        }
        offers->SetTerms(terms.storeName, terms);
        out << TermsLine(terms);
        return 0;
    } catch (const std::exception& error) {
        err << "folioquest-bookserver: " << WithoutPasswords(error.what(), offersDatabase)
            << "\nNothing changed.\n";
        return 1;
    }
}

} // namespace folioquest
