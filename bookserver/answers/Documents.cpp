// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/answers/Documents.h"

#include "service/XmlText.h"

namespace folioquest {

namespace {

// The line break after the declaration lies outside the root element, so it adds no text node
// among the siblings the client counts.
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// No white space between elements: the client counts sibling nodes, so the document holds elements only.
void AppendElement(std::string& out, std::string_view name, std::string_view text)
{
    // The name is written as it stands, so it has to be a fixed element name and not outside text.
    out += '<';
    out += name;
    out += '>';
    // Escaping happens here, so callers pass plain text. Text escaped beforehand would arrive
    // changed: "&" would become "&amp;amp;". Empty text still gives a start and an end tag, which
    // keeps the later siblings in their positions.
    out += EscapeMarkup(text);
    out += "</";
    out += name;
    out += '>';
}

// Exactly 1 takes the singular, so 0 gives "0 books." The words come with their full stop, as the
// result ends the sentence.
std::string CountText(std::uint64_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace

std::string MessageDocument(std::string_view message)
{
    std::string out(kDeclaration);
    out += "<results>";
    AppendElement(out, "message", message);
    out += "</results>\n";
    return out;
}

// The page number is written as given, without a check against the page count. A page past the end
// gives a document with the counts and no book.
std::string SearchResultsDocument(const SearchPage& page, std::uint32_t pageNumber)
{
    std::string out(kDeclaration);
    // A rough size to save reallocations: ten books reserve 512 + 10 * 256 = 3072 bytes. Longer
    // texts just make the string grow.
    out.reserve(512 + page.books.size() * 256);
    out += "<results>";
    // With moreThanShown set, totalBooks is the limit and not the true count, so the text reads
    // "Found more than 1000 books; showing the first 1000."
    AppendElement(out, "message",
        page.moreThanShown ? "Found more than " + std::to_string(page.totalBooks)
                + " books; showing the first " + std::to_string(page.totalBooks) + "."
                           : "Found " + CountText(page.totalBooks, "book.", "books."));
    // The counts are written even when they are zero, so the first book stays the fifth child
    // after the message.
    AppendElement(out, "found", std::to_string(page.totalBooks));
    AppendElement(out, "page", std::to_string(pageNumber));
    AppendElement(out, "pages", std::to_string(page.totalPages));
    for (const Book& book : page.books) {
        out += "<book>";
        AppendElement(out, "title", book.title);
        AppendElement(out, "author", book.authors);
        AppendElement(out, "published", book.published);
        AppendElement(out, "isbn", book.isbn);
        out += "</book>";
    }
    out += "</results>\n";
    return out;
}

// The parts are joined without percent-encoding or a check for a doubled slash: baseAddress must
// not end in "/", and isbn13 must be bare digits.
std::string CoverAddress(std::string_view baseAddress, std::string_view isbn13)
{
    return std::string(baseAddress) + "/covers/" + std::string(isbn13) + ".jpg";
}

// The slug becomes one path segment unencoded, so it must hold no slash, space or other character
// with a meaning in an address.
std::string StorePageAddress(
    std::string_view baseAddress, std::string_view storeSlug, std::string_view isbn13)
{
    return std::string(baseAddress) + "/store/" + std::string(storeSlug) + "/" + std::string(isbn13);
}

std::string BookDetailsDocument(
    const Book& book, const std::vector<Offer>& offers, std::string_view baseAddress)
{
    std::string out(kDeclaration);
    out += "<results>";
    // Without offers this reads "Found 0 offers." and the document ends after the cover address.
    AppendElement(out, "message", "Found " + CountText(offers.size(), "offer.", "offers."));
    AppendElement(out, "isbn", book.isbn);
    // The address is made from the ISBN alone, so it is there even when the book has no cover
    // picture.
    AppendElement(out, "cover", CoverAddress(baseAddress, book.isbn));
    for (const Offer& offer : offers) {
        out += "<offer>";
        AppendElement(out, "note", offer.note);
        AppendElement(out, "store", offer.storeName);
        AppendElement(out, "price", offer.price);
        // The finished address is escaped like other text: an "&" in a feed's link is written as
        // an entity, and the client's parser turns it back.
        AppendElement(out, "link",
            offer.link.empty() ? StorePageAddress(baseAddress, offer.storeSlug, book.isbn) : offer.link);
        out += "</offer>";
    }
    out += "</results>\n";
    return out;
}

std::string StoresDocument(const std::vector<ShippingTerms>& stores)
{
    std::string out(kDeclaration);
    out += "<stores>";
    for (const ShippingTerms& store : stores) {
        out += "<store>";
        AppendElement(out, "name", store.storeName);
        AppendElement(out, "shipping", store.shipping);
        AppendElement(out, "perbook", store.perBook);
        // Left out instead of written empty. As the last child of its store, it shifts no sibling
        // when it is missing.
        if (!store.freeOver.empty())
            AppendElement(out, "freeover", store.freeOver);
        out += "</store>";
    }
    out += "</stores>\n";
    return out;
}

std::string StorePage(const Offer& offer, const Book& book)
{
    // Escaped once and used in the title, the heading and the closing line, so it must not be
    // escaped again there.
    const std::string store = EscapeMarkup(offer.storeName);
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>";
    out += EscapeMarkup(book.title) + " - " + store;
    out += "</title><style>body{font-family:sans-serif;max-width:40em;margin:3em auto;color:#222}"
           ".price{font-size:2em;font-weight:bold}.note{color:#555}</style></head><body>";
    out += "<h1>" + store + "</h1>";
    out += "<h2>" + EscapeMarkup(book.title) + "</h2>";
    out += "<p>By " + EscapeMarkup(book.authors) + " &middot; " + EscapeMarkup(book.published)
        + " &middot; ISBN " + EscapeMarkup(book.isbn) + "</p>";
    out += "<p><span class=\"price\">" + EscapeMarkup(offer.price) + "</span> <span class=\"note\">("
        + EscapeMarkup(offer.note) + ")</span></p>";
    out += "<p>" + store
        + " is a demonstration bookstore of the Folioquest local book service; "
          "nothing here is for sale.</p></body></html>\n";
    return out;
}

std::string ErrorPage(int status, std::string_view text)
{
    // Already escaped, and used for both the title and the heading: 404 with "Not Found" gives
    // "404 Not Found".
    const std::string title = std::to_string(status) + " " + EscapeMarkup(text);
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title
        + "</title></head><body><h1>" + title + "</h1></body></html>\n";
}

} // namespace folioquest
