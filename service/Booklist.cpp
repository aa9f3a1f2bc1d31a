// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Booklist.h"

#include "service/AsciiText.h"

#include <algorithm>
#include <optional>

namespace folioquest {

namespace {

// A group of an ISBN as written: digits and single hyphens, an ISBN-10's X at its end.
struct Group
{
    // Offsets into the scanned line; nEnd is one past the last digit or X, so a trailing hyphen
    // stays outside the group.
    std::size_t nBegin = 0;
    std::size_t nEnd = 0;
    std::size_t nDigits = 0; // X counted as one
};

std::vector<Group> GroupsOf(std::string_view line)
{
    std::vector<Group> groups;
    // An X counts only where no letter or digit follows it. Reads line[i] unchecked, so i must be
    // inside the line.
    const auto isFinalX = [&line](std::size_t i) {
        return (line[i] == 'X' || line[i] == 'x') && (i + 1 == line.size() || !IsAlnum(line[i + 1]));
    };
    std::size_t i = 0;
    while (i < line.size()) {
        // An ISBN-10's X set apart by a space, as the groups before it are.
        if (isFinalX(i) && i > 0 && line[i - 1] == ' ' && !groups.empty() && groups.back().nEnd == i - 1) {
            // In "0 8044 2957 X" the X becomes a group of its own, which brings the count to 1 + 4
            // + 4 + 1 = 10.
            groups.push_back({ i, i + 1, 1 });
            ++i;
            continue;
        }
        if (!IsDigit(line[i])) {
            ++i;
            continue;
        }
        Group group { i, i, 0 };
        while (i < line.size()) {
            if (IsDigit(line[i])) {
                ++group.nDigits;
                group.nEnd = ++i;
            } else if (line[i] == '-' && i + 1 < line.size() && (IsDigit(line[i + 1]) || isFinalX(i + 1))) {
                // Steps over the hyphen without moving nEnd. The condition has already seen a
                // digit or final X behind it, so the next pass extends the group; "1--2" therefore
                // gives two groups.
                ++i;
            } else if (isFinalX(i)) {
                ++group.nDigits;
                group.nEnd = ++i;
                break;
            } else {
                break;
            }
        }
        // Digits run on into a word ("2nd"): no part of an ISBN.
        if (i < line.size() && IsAlnum(line[i])) {
            // Skips the rest of the word, so that digits further inside it do not start a new
            // group.
            while (i < line.size() && IsAlnum(line[i]))
                ++i;
            continue;
        }
        groups.push_back(group);
    }
    return groups;
}

// The ISBNs of one line (or one CSV field): groups next to each other (one space or hyphen apart) are
// joined until they hold thirteen or ten characters; an ISBN that checks is taken before one that does not.
void ScanLine(std::string_view line, std::size_t nLine, std::vector<BooklistEntry>& entries)
{
    const std::vector<Group> groups = GroupsOf(line);
    // Exactly one character may lie between the groups; two spaces or a comma and a space keep
    // them apart.
    const auto joined = [](const Group& a, const Group& b, std::string_view text) {
        return b.nBegin == a.nEnd + 1 && (text[a.nEnd] == ' ' || text[a.nEnd] == '-');
    };
    std::size_t i = 0;
    while (i < groups.size()) {
        std::optional<std::size_t> nTen;
        std::optional<std::size_t> nThirteen;
        std::size_t nDigits = 0;
        // Adds whole groups from i onwards and notes where the sum is exactly 10 and 13. "978 0
        // 306 40615 7" sums to 3, 4, 7, 12, 13, so only nThirteen is set. Past 13 no further group
        // can help.
        for (std::size_t j = i; j < groups.size(); ++j) {
            if (j > i && !joined(groups[j - 1], groups[j], line))
                break;
            nDigits += groups[j].nDigits;
            if (nDigits == 10)
                nTen = j;
            if (nDigits >= 13) {
                if (nDigits == 13)
                    nThirteen = j;
                break;
            }
        }
        const auto reading = [&](std::optional<std::size_t> nLast) -> std::optional<BooklistEntry> {
            if (!nLast)
                return std::nullopt;
            // The text is cut from the line as written, with the separators between its groups.
            const std::string_view text
                = line.substr(groups[i].nBegin, groups[*nLast].nEnd - groups[i].nBegin);
            const IsbnReading isbn = ReadIsbn(text);
            if (isbn.verdict == IsbnReading::Verdict::NotIsbn)
                return std::nullopt;
            return BooklistEntry { nLine, std::string(text), isbn };
        };
        const std::optional<BooklistEntry> thirteen = reading(nThirteen);
        const std::optional<BooklistEntry> ten = reading(nTen);
        const auto isValid = [](const std::optional<BooklistEntry>& entry) {
            return entry && entry->reading.verdict == IsbnReading::Verdict::Valid;
        };
        // Must stay a reference to thirteen or ten, because the address comparison below tells
        // which one was taken. In "0306406152 123" both lengths are reached, and the valid ten
        // wins unless the thirteen checks as well.
        const std::optional<BooklistEntry>& chosen = isValid(thirteen) ? thirteen
            : isValid(ten)                                             ? ten
            : thirteen                                                 ? thirteen
                                                                       : ten;
        if (!chosen) {
            // Only the first group is given up: "12 0306406152" reaches 2 and 12 from its first
            // group, then 10 from its second.
            ++i;
            continue;
        }
        entries.push_back(*chosen);
        // Continues behind the last group used, so no digit belongs to two entries.
        i = (&chosen == &thirteen ? *nThirteen : *nTen) + 1;
    }
}

struct CsvRecord
{
    // The line of the text on which the record starts, counted from 1.
    std::size_t nLine = 0;
    std::vector<std::string> fields;
};

// RFC 4180 with the given delimiter: quoted fields may hold delimiters, doubled quotes and line breaks.
std::vector<CsvRecord> ReadCsv(std::string_view text, char delimiter)
{
    std::vector<CsvRecord> records;
    // A record starts with one empty field, so fields.back() and fields[0] exist at every point.
    CsvRecord record { 1, { std::string() } };
    std::size_t nLine = 1;
    bool bQuoted = false;
    bool bFieldStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (bQuoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.fields.back() += '"';
                ++i;
            } else if (c == '"') {
                bQuoted = false;
            } else {
                if (c == '\n')
                    ++nLine;
                record.fields.back() += c;
            }
            continue;
        }
        // A quote opens a quoted field only as its first character; later in an unquoted field it
        // is kept as text.
        if (c == '"' && bFieldStart) {
            bQuoted = true;
            bFieldStart = false;
        } else if (c == delimiter) {
            record.fields.emplace_back();
            bFieldStart = true;
        } else if (c == '\n') {
            records.push_back(std::move(record));
            record = CsvRecord { ++nLine, { std::string() } };
            bFieldStart = true;
        } else if (c != '\r') {
            record.fields.back() += c;
            bFieldStart = false;
        }
    }
    // Keeps a last record that has no line feed behind it. After a closing line feed only one
    // empty field is left, which is dropped.
    if (record.fields.size() > 1 || !record.fields.front().empty())
        records.push_back(std::move(record));
    return records;
}

// "ISBN", "ISBN-13", "isbn 10", "EAN-13": a column of ISBNs.
bool NamesIsbnColumn(std::string_view field)
{
    // Punctuation, spaces and case are dropped before comparing, but the whole name must match:
    // "ISBN number" becomes "isbnnumber" and is refused.
    std::string name;
    for (const char c : field)
        if (IsAlnum(c))
            name += ToLower(c);
    return name == "isbn" || name == "isbn13" || name == "isbn10" || name == "ean" || name == "ean13";
}

// The delimiter of a header row: the one of comma, semicolon and tab it uses most (outside quotes).
std::optional<char> DelimiterOf(std::string_view line)
{
    std::size_t nCommas = 0, nSemicolons = 0, nTabs = 0;
    bool bQuoted = false;
    for (const char c : line) {
        if (c == '"')
            bQuoted = !bQuoted;
        else if (!bQuoted && c == ',')
            ++nCommas;
        else if (!bQuoted && c == ';')
            ++nSemicolons;
        else if (!bQuoted && c == '\t')
            ++nTabs;
    }
    if (nCommas == 0 && nSemicolons == 0 && nTabs == 0)
        return std::nullopt;
    // On a tie the comma goes before the semicolon, and the semicolon before the tab.
    if (nCommas >= nSemicolons && nCommas >= nTabs)
        return ',';
    return nSemicolons >= nTabs ? ';' : '\t';
}

} // namespace

// Tries the text as a table with a named ISBN column first, and otherwise scans it line by line.
std::vector<BooklistEntry> ReadBooklist(std::string_view text)
{
    // A byte order mark is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<BooklistEntry> entries;

    // Leading blanks are skipped only to find the line that shows the delimiter; ReadCsv gets the
    // whole text, so its line numbers still count them.
    std::size_t nFirst = 0;
    while (nFirst < text.size() && (text[nFirst] == '\n' || text[nFirst] == '\r' || text[nFirst] == ' '))
        ++nFirst;
    const std::string_view firstLine = text.substr(nFirst, text.find('\n', nFirst) - nFirst);
    if (const std::optional<char> delimiter = DelimiterOf(firstLine)) {
        const std::vector<CsvRecord> records = ReadCsv(text, *delimiter);
        const auto header = std::find_if(records.begin(), records.end(),
            [](const CsvRecord& r) { return r.fields.size() > 1 || !r.fields[0].empty(); });
        std::vector<std::size_t> columns;
        if (header != records.end())
            for (std::size_t c = 0; c < header->fields.size(); ++c)
                if (NamesIsbnColumn(header->fields[c]))
                    columns.push_back(c);
        // Ordinary prose with a comma in its first line also gets this far; without an ISBN column
        // it falls through to the line scan.
        if (!columns.empty()) {
            for (auto record = header + 1; record != records.end(); ++record) {
                // Marks where this row's entries begin. Later valid ones are compared with the
                // row's first entry only, so different ISBNs in one row all stay.
                const std::size_t nBefore = entries.size();
                for (const std::size_t c : columns)
                    if (c < record->fields.size())
                        ScanLine(record->fields[c], record->nLine, entries);
                // The ISBN-10 and ISBN-13 columns of one row name one book.
                for (std::size_t n = nBefore + 1; n < entries.size(); ++n)
                    if (entries[n].reading.verdict == IsbnReading::Verdict::Valid
                        && entries[nBefore].reading == entries[n].reading)
                        entries.erase(entries.begin() + std::ptrdiff_t(n--));
            }
            // Once an ISBN column is found its result stands, even when empty; other columns are
            // not searched.
            return entries;
        }
    }

    std::size_t nLine = 1;
    // nStart passes text.size() only after the last line, with or without a closing line feed, has
    // been scanned; an empty line adds no entry but is counted.
    for (std::size_t nStart = 0; nStart <= text.size(); ++nLine) {
        const std::size_t nEnd = std::min(text.find('\n', nStart), text.size());
        ScanLine(text.substr(nStart, nEnd - nStart), nLine, entries);
        nStart = nEnd + 1;
    }
    return entries;
}

} // namespace folioquest
