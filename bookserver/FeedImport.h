#pragma once
// `folioquest-bookserver import-offers`: a store's price list from a tab-separated feed file replaces
// that store's offers. The feed is checked whole before anything changes: one bad line refuses it.
#include "OfferSource.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace folioquest {

class CCatalogue;

// The first line of every feed.
inline constexpr std::string_view kFeedHeader = "isbn\tnote\tprice\tlink";

// One line of a feed, without its line end: the offer (ISBN-13, price written "$12.34"), or what is
// wrong with the line.
std::variant<FeedOffer, std::string> ParseFeedLine(std::string_view line);

struct FeedImportResult
{
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0; // lines for ISBNs the catalogue does not hold
    std::string error; // "FEED:LINE: what is wrong" (or what failed); empty on success
};

// Reads the feed and, when every line is good, makes it storeName's offers. On an error nothing changed.
FeedImportResult ImportFeed(const std::filesystem::path& feedPath, std::string_view storeName,
    CCatalogue& catalogue, COfferSource& offers);

// The whole command: arguments after "import-offers"; the exit code (0 imported, 1 refused, 2 usage).
int RunImportOffers(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

std::string ImportOffersUsage();

} // namespace folioquest
