// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How one edition of a work stands to another: the words the editions document uses, what a catalogue
// source's explicit relation codes mean, and what the edition labels and years say when no source gave a
// relation.
#include "bookserver/catalogue/BookRecords.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

inline constexpr std::string_view kNewerEdition = "newer edition";
inline constexpr std::string_view kOlderEdition = "older edition";
inline constexpr std::string_view kOtherFormat = "other format";
inline constexpr std::string_view kOtherMarket = "other market";
inline constexpr std::string_view kSomeEdition = "edition";

// What a book's record says about one edition: its label ("3", "Third Edition", "International",
// "eBook") and its publication date ("2019-03-15", "2019").
struct EditionFacts
{
    std::string label;
    std::string published;
};

// The relation of `other` seen from `book`: by edition numbers when both labels have different ones;
// else "other market" when the labels name different markets ("International", "Global"); else "other
// format" when they name different formats ("eBook", "Loose-leaf"); else by the publication years; else
// "edition".
std::string_view DeriveEditionRelation(const EditionFacts& book, const EditionFacts& other);

// The same relation seen from the other book.
std::string_view InverseEditionRelation(std::string_view relation);

// The relation that an ONIX ProductRelationCode in book A's record gives the related product B, seen from
// A: 03 (A replaces B) an older edition, 05 (A is replaced by B) a newer one, 06, 13 and 27 another format,
// 32 and 33 another market. Nothing for codes that do not make B an edition of A's work.
std::optional<std::string_view> OnixProductRelation(std::string_view code);

// The edition number a label gives ("3", "3rd", "Third Edition", "3e"); nothing when it gives none.
std::optional<int> EditionNumber(std::string_view label);

// Newest first: by publication year, then date, then edition number; ties by ISBN, so the order is the
// same on every request.
void SortNewestFirst(std::vector<OtherEdition>& editions);

} // namespace folioquest
