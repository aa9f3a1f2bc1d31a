// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The offers of a book's details as rows of the window's list: the store and the price cell, drawn dimmer
// (and said so to screen readers) where the price rules do not count the offer.
#include "service/BookDetailsReader.h"
#include "service/PriceRules.h"

#include <string>
#include <vector>

class CListCtrlEx;

// Inserts a row for each offer, in order; the offers' links, row by row.
std::vector<std::string> InsertOfferRows(CListCtrlEx& list, const std::vector<folioquest::BookOffer>& offers);

// Dims the rows of the offers the rules do not count; the line that says why, "" when every offer counts.
std::string DimUncountedOffers(
    CListCtrlEx& list, const std::vector<folioquest::BookOffer>& offers, const folioquest::PriceRules& rules);
