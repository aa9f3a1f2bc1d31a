// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/answers/StatusPage.h"

#include "service/PriceText.h"
#include "service/XmlText.h"

namespace folioquest {

namespace {

// 1234567 as "1,234,567", as the page reads best for a large catalogue.
std::string Grouped(std::uint64_t number)
{
    // Appended digit by digit: GCC's optimiser takes an insert into the same string for an overlapping
    // copy.
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three.
        // In "1234567" that is at 1 (six left) and 4 (three left). The test for 0 keeps "123456"
        // from starting with a comma.
        if (at > 0 && (digits.size() - at) % 3 == 0)
            grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

// True for a missing price and for one that reads as zero. Text that cannot be read as a price
// counts as a charge, so the page shows it as it stands.
bool IsNothing(const std::string& price)
{
    const std::optional<Price> read = ParsePrice(price);
    return price.empty() || (read && read->cents == 0);
}

// The result is markup with its prices already escaped, so the caller appends it without escaping
// it again.
std::string TermsText(const std::optional<ShippingTerms>& terms)
{
    if (!terms)
        return "not known";
    // Both charges must be nothing. A store with "$0.00" shipping and "$1.00" per book goes on to
    // "$0.00 an order, $1.00 each further book".
    if (IsNothing(terms->shipping) && IsNothing(terms->perBook))
        return "free";
    std::string text = EscapeMarkup(terms->shipping) + " an order";
    if (!IsNothing(terms->perBook))
        text += ", " + EscapeMarkup(terms->perBook) + " each further book";
    if (!terms->freeOver.empty())
        text += ", free from " + EscapeMarkup(terms->freeOver);
    return text;
}

// Appended unescaped inside the style element. The class names n, nw and quiet are the ones the
// markup in StatusPage uses.
constexpr std::string_view kStyle
    = "body{font-family:sans-serif;max-width:56em;margin:2em auto;padding:0 1em;color:#222;line-height:1.4}"
      "h1{font-size:1.6em;margin-bottom:.2em}h2{font-size:1.2em;margin-top:1.6em}"
      "table{border-collapse:collapse;width:100%}"
      "th,td{text-align:left;padding:.35em .7em;border-bottom:1px solid #ccc;vertical-align:top}"
      "th{background:#eee}.n{text-align:right;white-space:nowrap}.nw{white-space:nowrap}"
      ".quiet{color:#555}";

} // namespace

// Works from the status values alone and reads no catalogue. Texts from the status go through
// EscapeMarkup, here or in TermsText, and numbers through Grouped.
std::string StatusPage(const ServiceStatus& status)
{
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                      "<title>Folioquest book service</title><style>";
    out += kStyle;
    out += "</style></head><body>";
    out += "<h1>Folioquest book service</h1>";
    out += "<p class=\"quiet\">Running. This page needs no access code; every request of the client "
           "does.</p>";

    out += "<h2>Catalogue</h2><p>" + Grouped(status.books) + (status.books == 1 ? " book" : " books")
        + ", built " + (status.builtAt ? EscapeMarkup(*status.builtAt) : std::string("(not recorded)"))
        + ".</p>";

    out += "<h2>Stores</h2>";
    // The warning stands before the table and does not replace it, as the stores are still listed
    // with the catalogue's offers.
    if (status.offersUnreadable)
        out += "<p><strong>The store of offers cannot be read right now</strong>: the stores below show the "
               "catalogue's own offers.</p>";
    if (status.stores.empty()) {
        out += "<p>No store.</p>";
    } else {
        out += "<table><thead><tr><th scope=\"col\">Store</th><th scope=\"col\" class=\"n\">Offers</th>"
               "<th scope=\"col\">From</th><th scope=\"col\">Shipping</th><th scope=\"col\">Last import "
               "(UTC)</th>"
               "</tr></thead><tbody>";
        // The rows keep the order of the vector; nothing is sorted here.
        for (const ServiceStatus::Store& store : status.stores) {
            out += "<tr><td>" + EscapeMarkup(store.name) + "</td><td class=\"n\">" + Grouped(store.offers)
                + "</td><td class=\"nw\">" + (store.fromFeed ? "its feed" : "the catalogue") + "</td><td>"
                + TermsText(store.terms) + "</td><td class=\"nw\">"
                + (store.imported ? EscapeMarkup(*store.imported) : std::string("not recorded"))
                + "</td></tr>";
        }
        out += "</tbody></table>";
    }

    out += "<h2>Connections</h2><p>";
    // An absent count differs from zero: without a value the page says "Not counted.", while 0
    // would be shown as a number.
    out += status.openConnections ? Grouped(*status.openConnections) + " open now (this one too)."
                                  : std::string("Not counted.");
    out += "</p>";
    out += "<p class=\"quiet\">Made " + EscapeMarkup(status.madeAt) + ". Times are UTC.</p>";
    out += "</body></html>\n";
    return out;
}

} // namespace folioquest
