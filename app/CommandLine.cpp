#include "CommandLine.h"

#include "SettingsLoader.h"
#include "service/ListExport.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <memory>
#include <ostream>

namespace folioquest {

namespace {

constexpr std::string_view kExportOption = "--export-list";

} // namespace

std::optional<int> RunCommandLine(
    const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::optional<std::string> strTarget;
    bool bAsked = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& strArgument = arguments[i];
        if (strArgument == kExportOption) {
            bAsked = true;
            if (i + 1 < arguments.size())
                strTarget = arguments[++i];
        } else if (strArgument.starts_with(std::string(kExportOption) + "=")) {
            bAsked = true;
            strTarget = strArgument.substr(kExportOption.size() + 1);
        }
    }
    if (!bAsked)
        return std::nullopt;
    if (!strTarget || strTarget->empty() || arguments.size() > 2) {
        err << "Usage: folioquest --export-list FILE.csv\n"
               "Writes the saved list (\"MyList.arc\" in the current folder) with the lowest prices seen to\n"
               "FILE.csv and ends, without a window.\n";
        return 2;
    }

    // As the window does: the list and the prices of the current folder, the setting of this user.
    const SavedListContents list = LoadSavedList(kSavedListFile);
    std::unique_ptr<CPriceMemory> pMemory;
    if (LoadServiceSettings().rememberPrices)
        pMemory = std::make_unique<CPriceMemory>(kPriceMemoryFile);
    const ListExportResult result = ExportSavedList(*strTarget, list.books, pMemory.get());
    if (result.failure) {
        err << "folioquest: " << *result.failure << "\n";
        return 1;
    }
    // The rows are there but the prices are not: no success to report.
    if (result.pricesMissing) {
        err << "folioquest: " << *result.pricesMissing << "\n";
        return 1;
    }
    // Whatever else went wrong with the memory on the way (the reason above when there was one).
    if (const std::optional<std::string> memoryFailure = pMemory ? pMemory->TakeFailure() : std::nullopt)
        err << "folioquest: " << *memoryFailure << "\n";
    out << "folioquest: wrote " << list.books.size() << (list.books.size() == 1 ? " book" : " books")
        << " to " << *strTarget << "\n";
    return 0;
}

} // namespace folioquest
