// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the service's stores document (/api_stores.php): what each store charges to send an order. The
// document is read by element names; a store whose terms do not read is left out and named, so that the
// rest still count.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct StoreShipping
{
    std::string name;
    std::string shipping; // per order, as the service writes prices ("$3.99")
    std::string perBook; // for each book after the first
    std::optional<std::string> freeOver; // the subtotal from which shipping is free; none: never
};

struct StoresDocumentContents
{
    bool readable = false; // the document loaded and its top element is <stores>
    std::vector<StoreShipping> stores; // in document order, each name once
    std::vector<std::string> problems; // "store 2 (Campus Corner Books): shipping is not a price"
};

StoresDocumentContents ReadStoresDocumentFile(const std::string& path);
StoresDocumentContents ReadStoresDocument(std::string_view bytes);

} // namespace folioquest
