// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/program/BuildCatalogueCommand.h"

#include "bookserver/import/CatalogueImport.h"
#include "bookserver/program/CommandWords.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>

namespace folioquest {

// Turns the words after build-catalogue into one call of BuildCatalogue, and its result into a
// sentence and an exit code. RunBuildCatalogue reads the words from left to right; the first one
// it cannot place ends the command with the usage text and code 2, before anything is built.
// Options that are missing altogether are noticed only after the last word. A build that reports
// an error or throws gives 1 with the reason on err, a finished one gives 0 with its counts on
// out.
std::string BuildCatalogueUsage()
{
    return "Usage: folioquest-bookserver build-catalogue --catalogue PATH --from FILE... [--with-shipped]\n"
           "\n"
           "Builds the catalogue PATH from the books in each FILE (one --from may name several):\n"
           "- ONIX for Books 3.0 product records (reference names or short tags): the title and subtitle, "
           "the\n"
           "  contributors in their order, the publication date and the ISBN-13 of each product, its "
           "edition,\n"
           "  its work (RelatedWork 01) and its other editions (RelatedProduct 03, 05, 06, 13, 27, 32, 33);\n"
           "- CSV whose first line names the columns title, author, published and isbn, and optionally work\n"
           "  (books with the same value are editions of one work) and edition (a number or words) (any\n"
           "  order; other columns are not read; separated by commas or semicolons; ISBN-13 or ISBN-10).\n"
           "Records without an ISBN are counted and skipped; a record given again replaces the earlier one.\n"
           "With --with-shipped the shipped textbooks, their stores and offers are in the catalogue too.\n"
           "A bad record refuses the build, naming its line, record and field. The catalogue is built "
           "beside\n"
           "PATH and takes its place only when complete; a file at PATH that is not a catalogue is never\n"
           "replaced. Servers started on PATH afterwards answer from the new catalogue.\n";
}

int RunBuildCatalogue(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
    const CoverRenderer& renderCover)
{
    std::string catalogue;
    std::vector<std::filesystem::path> sources;
    bool withShipped = false;
    bool takingSources = false;
    const auto usage
        = [&err](const std::string& what) { return UsageMistake(err, what, BuildCatalogueUsage()); };
    for (CCommandWords words(arguments); words.Next();) {
        // Help takes effect where it stands: a mistake in an earlier word is reported first, later
        // words are not looked at.
        if (words.IsHelp()) {
            out << BuildCatalogueUsage();
            return 0;
        }
        const std::string& option = words.Name();
        if (option == "--catalogue" || option == "--from") {
            const std::optional<std::string> value = words.TakeValue();
            if (!value)
                return usage(option + " needs a value");
            if (option == "--catalogue")
                catalogue = *value;
            else
                sources.emplace_back(*value);
            // After --from, plain words are further sources until another option comes. "--from
            // a.csv b.xml --with-shipped c.csv" takes a.csv and b.xml and refuses c.csv.
            takingSources = option == "--from";
        } else if (option == "--with-shipped") {
            withShipped = true;
            takingSources = false;
        } else if (option.starts_with("-") && option != "-") {
            // A lone "-" is not treated as an option: it goes on to the branches below as a plain
            // word.
            return usage("unknown option " + option);
        } else if (takingSources) {
            sources.emplace_back(option);
        } else {
            return usage("a file to read books from follows --from: " + option);
        }
    }
    // Also catches "--catalogue=", whose value is given but empty.
    if (catalogue.empty())
        return usage("build-catalogue needs --catalogue PATH");
    if (sources.empty() && !withShipped)
        return usage("build-catalogue needs --from FILE (or --with-shipped)");
    try {
        const CatalogueBuildResult result = BuildCatalogue(catalogue, sources, withShipped, renderCover);
        // A refusal arrives as text in the result, other failures as exceptions; both end with
        // code 1.
        if (!result.error.empty()) {
            err << "folioquest-bookserver: " << result.error
                << "\nNo catalogue was built; nothing changed.\n";
            return 1;
        }
        out << "Built " << catalogue << " with " << result.books
            << (result.books == 1 ? " book: " : " books: ");
        // fromSources runs parallel to sources, one count per file in the order given. Two files
        // might read "Built c.sqlite with 3 books: 2 from a.csv, 1 from b.xml; skipped 0 records
        // without an ISBN."
        for (std::size_t i = 0; i < sources.size(); ++i)
            out << (i ? ", " : "") << result.fromSources[i] << " from " << sources[i].string();
        // The comma is needed only when counts of files precede it.
        if (withShipped)
            out << (sources.empty() ? "" : ", ") << result.shipped << " shipped textbooks";
        out << "; skipped " << result.withoutIsbn << (result.withoutIsbn == 1 ? " record" : " records")
            << " without an ISBN";
        if (result.replaced)
            out << "; " << result.replaced << (result.replaced == 1 ? " book was" : " books were")
                << " given again (the later record kept)";
        out << ".\n";
        return 0;
    } catch (const std::exception& error) {
        err << "folioquest-bookserver: " << error.what() << "\nNo catalogue was built; nothing changed.\n";
        return 1;
    }
}

} // namespace folioquest
