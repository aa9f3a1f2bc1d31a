// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the service's batch offers document (/api_lowest.php): every offer's note, store and price for
// each book asked about, so that the client can apply its own rules to find the lowest. Read by element
// names; a book or offer that does not read is left out and named, so that the rest still count.
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct ListedOffer
{
    std::string note; // "New", "Used", "Rental", ...
    std::string store;
    std::string price; // as the service writes prices ("$24.00")
};

struct BookOffersListing
{
    std::string isbn; // thirteen digits
    std::vector<ListedOffer> offers; // in document order; may be empty
};

struct LowestDocumentContents
{
    bool readable = false; // the document loaded and its top element is <results>
    std::vector<BookOffersListing> books; // in document order, each ISBN once
    std::vector<std::string> problems; // "book 1 (9780134153544), offer 2: price is not a price"
};

LowestDocumentContents ReadLowestDocument(std::string_view bytes);
LowestDocumentContents ReadLowestDocumentFile(const std::string& path);

} // namespace folioquest
