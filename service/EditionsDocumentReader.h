// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the service's editions document (/api_editions.php): the other editions of a book's work, newest
// first, each with its relation to the book asked about and its cheapest new or used offer. The document
// is read by element names; an edition that does not read is left out and named, so that the rest still
// show.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct EditionListing
{
    std::string isbn; // thirteen digits
    std::string title;
    std::string published; // as the catalogue has it; may be empty
    std::string relation; // "newer edition", "older edition", "other format", "other market" or "edition"
    std::optional<std::string> lowest; // the cheapest new or used offer's price; none: no such offer
};

struct EditionsDocumentContents
{
    bool readable = false; // the document loaded and its top element is <results>
    std::vector<EditionListing> editions; // in document order, each ISBN once
    std::vector<std::string> problems; // "edition 2 (9780134153544): no relation"; a refusal's message
};

EditionsDocumentContents ReadEditionsDocument(std::string_view bytes);
EditionsDocumentContents ReadEditionsDocumentFile(const std::string& path);

// Whether the text is one of the relations an edition can have.
bool IsEditionRelation(std::string_view relation);

} // namespace folioquest
