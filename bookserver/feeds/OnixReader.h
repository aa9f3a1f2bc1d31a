// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ONIX for Books 3.0, the book trade's product records, in reference names (<Product>,
// <ProductIdentifier>, ...) or short tags (<product>, <productidentifier>, <b244>, ...): read product by
// product, never whole, into what the catalogue and the offers use of each.
#include "bookserver/feeds/FeedEntries.h"
#include "bookserver/feeds/XmlRecords.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace folioquest {

// Where a price or a market applies: ISO 3166-1 country codes and ONIX region codes ("WORLD", "ROW").
struct OnixTerritory
{
    std::vector<std::string> countriesIncluded;
    std::vector<std::string> regionsIncluded;
    std::vector<std::string> countriesExcluded;
    std::vector<std::string> regionsExcluded;

    bool IsGiven() const;
    // True when the territory takes in the country; one not given takes in every country.
    bool Includes(std::string_view country) const;
    // "US CA", "WORLD except GB", "" when not given.
    std::string Text() const;
};

struct OnixPrice
{
    std::string type; // PriceType, ONIX list 58 ("01" RRP excluding tax, "02" RRP including tax, ...)
    std::string amount; // PriceAmount as written
    std::string currency; // CurrencyCode, else the message's DefaultCurrencyCode
    OnixTerritory territory; // the price's own, else its market's
};

struct OnixSupply
{
    std::string availability; // ProductAvailability, ONIX list 65 ("20" available, "31" out of stock, ...)
    std::vector<OnixPrice> prices;
    std::string link; // the supplier's page for the work (WebsiteRole 02)
};

// A product a record names as another edition of its work (RelatedProduct), and how it stands to the
// record's product: "newer edition", "older edition", "other format" or "other market".
struct OnixRelatedProduct
{
    std::string isbn;
    std::string relation;
};

struct OnixProduct
{
    std::uint64_t number = 0; // 1 for the message's first product
    std::uint64_t line = 0;
    std::string reference; // RecordReference
    std::string notification; // NotificationType ("03" confirmed, "05" delete, ...)
    std::string isbn; // ISBN-13 digits (ProductIDType 15, or a GTIN-13 of a book); empty when none
    std::string title; // TitleText (or TitlePrefix and TitleWithoutPrefix), then ": " and the Subtitle
    std::vector<std::string> contributors; // names, in their sequence
    std::string published; // the publication date: "2019-03-15", "2019-03" or "2019"
    std::string link; // the publisher's page for the work (WebsiteRole 02)
    std::vector<OnixSupply> supplies;
    // The work the product is a manifestation of (RelatedWork, WorkRelationCode 01): its first
    // WorkIdentifier's IDValue; empty when the record names none.
    std::string work;
    std::string edition; // EditionNumber and EditionStatement: "3", "3 International edition"
    std::vector<OnixRelatedProduct> related; // RelatedProduct codes 03, 05, 06, 13, 27, 32 and 33

    // "product 3 (RecordReference \"com.example.123\")", for messages.
    std::string Where() const;
};

class COnixReader
{
public:
    explicit COnixReader(std::istream& in);

    // The next product; false at the end of the message or at its first fault (Fault says which).
    bool Next(OnixProduct& product);
    const std::string& Fault() const { return m_strFault; }
    std::uint64_t FaultLine() const { return m_nFaultLine; }

private:
    bool Refuse(std::uint64_t line, std::string what);

    CXmlRecordReader m_records;
    bool m_bShortTags = false;
    bool m_bChecked = false;
    std::string m_strDefaultCurrency;
    std::uint64_t m_nProducts = 0;
    std::string m_strFault;
    std::uint64_t m_nFaultLine = 0;
};

// How an ONIX price list becomes a store's offers.
struct OnixPriceListOptions
{
    // Only prices for this ISO 3166-1 country ("US"); empty: every price.
    std::string country;
    // The offers' web address, "{isbn}" standing for the ISBN-13; empty: the record's page for the work.
    std::string linkTemplate;
    // Only prices in this ISO 4217 currency ("USD"); empty: every currency.
    std::string currency = {};
};

// The consumer prices (recommended or fixed retail, with or without tax) of every product that is
// available, one offer per currency and territory, with the note "New".
std::unique_ptr<CFeedEntries> ReadOnixPriceList(std::istream& in, OnixPriceListOptions options);

} // namespace folioquest
