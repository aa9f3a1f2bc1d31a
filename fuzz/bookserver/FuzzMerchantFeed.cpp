// Any bytes as a Merchant Center feed, tab-separated or XML: every offer read is one the service can
// store and the client can show, and nothing follows a fault.
#include "FeedOfferOracle.h"
#include "MerchantFeed.h"

#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const auto now = std::chrono::sys_days(std::chrono::year(2026) / 6 / 15);
    CheckFeedEntries(*folioquest::ReadMerchantFeed(in, now));
    return 0;
}
