// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListExport.h"

#include "BookRow.h"
#include "ExportTarget.h"
#include "FileReplace.h"
#include "TermPlan.h"

#include <cstdio>

namespace folioquest {

namespace {

// Turns the saved list into CSV text and puts it in a file. ExportSavedList checks the target
// first, then gathers prices and plan stores, lets SavedListCsv build the whole text in memory and
// hands that text to WriteThenReplace. Books, histories and plan stores travel as parallel
// vectors, so one index means the same book in each. SplitBookRow cuts a stored row into the first
// four cells, and cells pass through CsvField on their way out.
struct BookFields
{
    std::string title;
    std::string author;
    std::string published;
    std::string isbn;
};

// The four lines of a book row, each without its label ("By: ", "Publish Date: ", "ISBN: ").
BookFields SplitBookRow(std::string_view row)
{
    BookFields fields;
    // targets and kLabels run in step: index i is both the i-th line of the row and the field it
    // fills. A new or moved line needs both arrays and the loop's 4 changed together.
    std::string* targets[] = { &fields.title, &fields.author, &fields.published, &fields.isbn };
    constexpr std::string_view kLabels[] = { "", "By: ", "Publish Date: ", "ISBN: " };
    for (std::size_t i = 0; i < 4 && !row.empty(); ++i) {
        const std::size_t end = row.find('\n');
        std::string_view line = row.substr(0, end);
        // A line without its label is kept whole rather than dropped.
        if (line.starts_with(kLabels[i]))
            line.remove_prefix(kLabels[i].size());
        *targets[i] = line;
        // A row with fewer lines leaves the later fields empty: "T\nBy: A" gives title T, author A
        // and nothing else. Lines after the fourth are ignored.
        row = end == std::string_view::npos ? std::string_view() : row.substr(end + 1);
    }
    return fields;
}

// Text from the book service that a spreadsheet would run as a formula ("=...", "+...", "-...", "@...")
// is kept as text by a leading apostrophe, as spreadsheets read it.
bool LooksLikeAFormula(std::string_view text)
{
    return !text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@');
}

} // namespace

std::string CsvField(std::string_view text)
{
    // The emptiness test comes first because front() and back() need at least one character. An
    // empty field is written unquoted.
    const bool edgeSpace = !text.empty()
        && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
    if (text.find_first_of(",\"\r\n") == std::string_view::npos && !edgeSpace)
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string SpreadsheetCell(std::string_view text)
{
    // The apostrophe goes on before quoting, so it lands inside the quotes: =1,2 becomes "'=1,2".
    return LooksLikeAFormula(text) ? CsvField("'" + std::string(text)) : CsvField(text);
}

std::string SavedListCsv(const std::vector<std::string>& books,
    const std::vector<std::optional<PriceHistory>>& histories,
    const std::function<CalendarDate(std::int64_t)>& toDate, const std::vector<std::string>* planStores)
{
    std::string out = "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest";
    out += planStores ? ",plan store\r\n" : "\r\n";
    for (std::size_t i = 0; i < books.size(); ++i) {
        const BookFields fields = SplitBookRow(books[i]);
        std::vector<std::string> cells = { fields.title, fields.author, fields.published, fields.isbn };
        // The size must match the header's column count, ten or eleven with the plan store. Cells
        // not filled below stay empty, so every row keeps the same width.
        cells.resize(planStores ? 11 : 10);
        if (planStores && i < planStores->size())
            cells[10] = (*planStores)[i];
        if (i < histories.size() && histories[i]) {
            const PriceHistory& history = *histories[i];
            const std::optional<SeenOffer>& lowest = history.latest.lowest;
            if (lowest && lowest->price) {
                cells[4] = FormatPrice(*lowest->price);
                cells[5] = lowest->store;
                cells[6] = lowest->note;
                cells[8] = lowest->link;
            }
            // The date is set for a look without a counted price too, so a row can have "seen"
            // filled while its price cells are empty.
            cells[7] = IsoDate(toDate(history.latest.seen));
            if (history.previous && history.previous->lowest && history.previous->lowest->price)
                cells[9] = FormatPrice(*history.previous->lowest->price);
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0)
                out += ',';
            if (LooksLikeAFormula(cells[c]))
                out += CsvField("'" + cells[c]);
            else
                out += CsvField(cells[c]);
        }
        out += "\r\n";
    }
    return out;
}

ListExportResult ExportSavedList(const std::string& path, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules, const std::filesystem::path& listFolder)
{
    ListExportResult result;
    const ExportTarget target = CheckExportTarget(path, listFolder);
    if (target.refusal) {
        result.failure = target.refusal;
        return result;
    }
    // Starts with one empty history per book, so an export without pMemory still has an entry at
    // each index. The loop below reads prices.books[i] unchecked and relies on the same from
    // ReadHistories.
    PriceHistories prices { std::vector<std::optional<PriceHistory>>(books.size()), std::nullopt };
    std::optional<std::vector<std::string>> planStores;
    if (pMemory) {
        prices = pMemory->ReadHistories(ExtractIsbns(books), rules);
        if (!pMemory->StoreTerms().empty())
            planStores = PlanStoresOfRows(TermPlanFromMemory(books, *pMemory, rules), books);
        // The plan's store is worth a column only where shipping moves a book away from its lowest price's
        // store; otherwise the store column says it already.
        bool bMoved = false;
        for (std::size_t i = 0; planStores && i < books.size(); ++i) {
            const std::optional<PriceHistory>& history = prices.books[i];
            const std::string lowest = history && history->latest.lowest ? history->latest.lowest->store : "";
            // A book without a lowest offer compares as an empty store name, so any plan store for
            // it counts as a move. One move is enough to keep the column for all books.
            bMoved = bMoved || (*planStores)[i] != lowest;
        }
        if (!bMoved)
            planStores.reset();
    }
    const std::string text
        = SavedListCsv(books, prices.books, LocalDate, planStores ? &*planStores : nullptr);
    // With an element size of 1, fwrite returns a byte count, so a short write differs from
    // text.size() and is reported as a failure.
    result.failure = WriteThenReplace(target.path,
        [&text](std::FILE* file) { return std::fwrite(text.data(), 1, text.size(), file) == text.size(); });
    // A write failure takes precedence: missing prices are mentioned only when there is a file to
    // speak of.
    if (!result.failure && prices.missing)
        result.pricesMissing = "\"" + path + "\" was written without the prices: " + *prices.missing + ".";
    return result;
}

} // namespace folioquest
