// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plain values that travel between the catalogue, its builder and the HTTP answers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace folioquest {

struct Book
{
    std::string isbn; // ISBN-13, digits only
    std::string title;
    std::string authors; // "First Author, Second Author"
    std::string published;
    // Books with the same work key are editions of one work; empty: the book stands alone.
    std::string work = {};
    std::string edition = {}; // the edition's label: "3", "Third Edition", "International", "eBook"
};

// A relation a catalogue source states between two of its books: `other` seen from `isbn`.
struct EditionLink
{
    std::string isbn;
    std::string other;
    std::string relation; // "newer edition", "older edition", "other format" or "other market"
};

// Another edition of a book's work, and how it stands to the book.
struct OtherEdition
{
    Book book;
    std::string relation;
};

struct Offer
{
    std::string storeSlug; // path segment of the store's page
    std::string storeName;
    std::string note; // "New", "Used" or "Rental"
    std::string price; // "$12.50"
    std::string link = {}; // the store's own page from its feed; empty: the local store page
};

// What a store charges to send an order, each price in the store's currency as the service writes prices
// ("$3.99"): shipping per order, perBook for each book after the first, nothing at all when the order's
// subtotal is at or above freeOver (empty: shipping is never free).
struct ShippingTerms
{
    std::string storeName;
    std::string shipping;
    std::string perBook;
    std::string freeOver = {};
};

// One page of keyword search results.
struct SearchPage
{
    std::uint64_t totalBooks = 0; // at most kMaxSearchResults
    bool moreThanShown = false; // the keywords matched more books than kMaxSearchResults
    std::uint32_t totalPages = 0;
    std::vector<Book> books;
};

// Renders a cover picture (JPEG bytes) for a book; the subject is a short label such as "Physics".
using CoverRenderer = std::function<std::string(const Book& book, const std::string& subject)>;

inline constexpr std::uint32_t kBooksPerPage = 10;
// A search answers with at most this many books (100 pages), so a very broad query costs no more
// than a narrow one.
inline constexpr std::uint32_t kMaxSearchResults = 1000;
// Up to this many matches are ordered by FTS5's bm25 relevance; beyond it, by catalogue order, in which
// books with shorter titles and author lists come first (what bm25 prefers when every word matches).
inline constexpr std::uint32_t kExactRankLimit = 100;

} // namespace folioquest
