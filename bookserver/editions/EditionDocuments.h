// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answers about editions and batch prices: XML documents read by element names, so that the
// client's readers of the older documents never meet them. Every text taken from outside is escaped.
#include "bookserver/catalogue/BookRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace folioquest {

// An edition as the editions document lists it.
struct ListedEdition
{
    OtherEdition edition;
    std::optional<std::string> lowest; // the cheapest new or used offer's price
};

// <results>, then one <edition> (isbn, title, published, relation, and lowest when there is one) per
// edition; <results/> without any.
std::string EditionsDocument(const std::vector<ListedEdition>& editions);

// One book of the batch offers document and its offers, in their order.
struct OfferedBook
{
    std::string isbn;
    std::vector<Offer> offers;
};

// <results>, then one <book> (isbn, then one <offer> with note, store and price per offer) per book;
// <results/> without any.
std::string LowestDocument(const std::vector<OfferedBook>& books);

// The price of the first offer that is new or used and has a price an offer can have, with its currency:
// of offers sorted cheapest first, the cheapest in the first currency. Nothing when there is none.
std::optional<std::string> LowestNewOrUsed(const std::vector<Offer>& cheapestFirst);

} // namespace folioquest
