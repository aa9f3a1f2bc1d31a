// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/Relevance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace folioquest {

namespace {

// Per query, as bm25 keeps it: average book length and each phrase's inverse document frequency.
struct QueryStatistics
{
    double averageLength = 0.0;
    std::vector<double> idf;
    std::vector<double> frequency; // scratch for the row being scored
};

// Called by xQueryPhrase once per matching row; returning SQLITE_OK keeps the count going.
int CountRow(const Fts5ExtensionApi*, Fts5Context*, void* count)
{
    ++*static_cast<sqlite3_int64*>(count);
    return SQLITE_OK;
}

void DeleteStatistics(void* statistics)
{
    delete static_cast<QueryStatistics*>(statistics);
}

} // namespace

// On success the statistics belong to FTS5, which hands them back for the later rows of the same
// query and frees them through DeleteStatistics. On failure out is null and the error code is
// returned.
int CRelevance::QueryStatisticsOf(const Fts5ExtensionApi* api, Fts5Context* fts, void** out)
{
    auto* self = static_cast<CRelevance*>(api->xUserData(fts));
    if (auto* cached = api->xGetAuxdata(fts, 0)) {
        *out = cached;
        return SQLITE_OK;
    }
    auto* statistics = new QueryStatistics;
    const int phrases = api->xPhraseCount(fts);
    statistics->idf.assign(static_cast<std::size_t>(phrases), 0.0);
    statistics->frequency.assign(static_cast<std::size_t>(phrases), 0.0);
    sqlite3_int64 rows = 0;
    sqlite3_int64 tokens = 0;
    int rc = api->xRowCount(fts, &rows);
    // Column -1 asks for the tokens of all columns together.
    if (rc == SQLITE_OK)
        rc = api->xColumnTotalSize(fts, -1, &tokens);
    if (rc == SQLITE_OK)
        statistics->averageLength = static_cast<double>(tokens) / static_cast<double>(rows);
    // Phrase i of the query FTS5 parsed is the i-th quoted word, unless one of them held no word at all.
    const bool knownQuery = self->m_arrPhrases.size() == static_cast<std::size_t>(phrases);
    for (int i = 0; rc == SQLITE_OK && i < phrases; ++i) {
        sqlite3_int64 hits = 0;
        const std::string* phrase = knownQuery ? &self->m_arrPhrases[static_cast<std::size_t>(i)] : nullptr;
        // Without a known phrase both the lookup and the store are skipped, so a count is never
        // filed under the wrong word.
        const auto known = phrase ? self->m_mapPhraseMatches.find(*phrase) : self->m_mapPhraseMatches.end();
        if (known != self->m_mapPhraseMatches.end()) {
            hits = known->second;
        } else {
            rc = api->xQueryPhrase(fts, i, &hits, CountRow);
            if (rc == SQLITE_OK && phrase) {
                // The whole map is dropped when full, which bounds its memory; phrase points into
                // m_arrPhrases, so it outlives the clearing.
                if (self->m_mapPhraseMatches.size() >= kMaxKnownPhrases)
                    self->m_mapPhraseMatches.clear();
                self->m_mapPhraseMatches.emplace(*phrase, hits);
            }
        }
        if (rc == SQLITE_OK) {
            // Written as bm25 writes it, so the result is the same double.
            double idf = std::log((rows - hits + 0.5) / (hits + 0.5));
            // A phrase found in more than half the books gets a negative logarithm: 600 hits in
            // 1000 rows give about -0.405. The tiny positive weight keeps such a match from
            // lowering the score.
            if (idf <= 0.0)
                idf = 1e-6;
            statistics->idf[static_cast<std::size_t>(i)] = idf;
        }
    }
    if (rc == SQLITE_OK)
        rc = api->xSetAuxdata(fts, statistics, DeleteStatistics); // frees it itself on failure
    else
        delete statistics;
    *out = rc == SQLITE_OK ? statistics : nullptr;
    return rc;
}

namespace {

// A record holding more or fewer varints than this is refused by SumVarints, so the number must
// follow the columns of books_fts.
constexpr int kIndexedColumns = 2; // title, authors

// The length-in-tokens record of one book: a varint per indexed column. Anything else is left to the
// lookup bm25 makes, which reports it as it sees fit.
bool SumVarints(const unsigned char* data, int size, std::uint32_t& sum)
{
    sum = 0;
    int at = 0;
    for (int column = 0; column < kIndexedColumns; ++column) {
        std::uint32_t value = 0;
        int used = 0;
        while (true) {
            // Tested before the byte is read, so an empty record with a null pointer is refused
            // without being touched.
            if (at + used >= size || used >= 5)
                return false;
            const unsigned char byte = data[at + used++];
            // Seven bits per byte, highest first: 0x81 0x05 gives (1 << 7) | 5 = 133.
            value = (value << 7) | (byte & 0x7F);
            if (!(byte & 0x80))
                break;
        }
        at += used;
        sum += value;
    }
    return at == size;
}

} // namespace

// Fills the phrase list that QueryStatisticsOf matches by position. Only one CQuery may live per
// CRelevance at a time, as a second one replaces the list and the first to end empties it.
CRelevance::CQuery::CQuery(CRelevance& relevance, std::string_view ftsQuery)
    : m_relevance(relevance)
{
    // "word"* "wo""rd" ...: each phrase with its quotes and star, so a prefix and a whole word differ.
    auto& phrases = m_relevance.m_arrPhrases;
    phrases.clear();
    for (std::size_t at = 0; at < ftsQuery.size();) {
        if (ftsQuery[at] != '"') {
            ++at;
            continue;
        }
        // Looks for the closing quote, stepping over doubled ones: in "wo""rd"* the pair at 3 is
        // skipped, the quote at 7 closes, and the star makes the phrase nine characters long. An
        // unclosed phrase runs to the end of the text.
        std::size_t end = at + 1;
        while (end < ftsQuery.size()
            && !(ftsQuery[end] == '"' && (end + 1 >= ftsQuery.size() || ftsQuery[end + 1] != '"')))
            end += ftsQuery[end] == '"' ? 2 : 1;
        end = std::min(end + 1, ftsQuery.size());
        if (end < ftsQuery.size() && ftsQuery[end] == '*')
            ++end;
        phrases.emplace_back(ftsQuery.substr(at, end - at));
        at = end;
    }
}

CRelevance::CRelevance(sqlite3* db, std::shared_ptr<const Lengths> lengths)
    : m_pLengths(std::move(lengths))
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        // FTS5 writes the address of its interface through this pointer; the type name must match
        // exactly, or api stays null.
        sqlite3_bind_pointer(statement, 1, &api, "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (!api || api->iVersion < 2)
        return;
    if (!m_pLengths)
        m_pLengths = ReadLengths(db);
    // FTS5 keeps this as the function's user data, so the object must stay at its address for as
    // long as db may run the function.
    m_bRegistered = api->xCreateFunction(api, kFunctionName, this, Score, nullptr) == SQLITE_OK;
}

// Never returns null: if the index cannot be read the table is empty, and Score asks FTS5 for each
// length instead.
std::shared_ptr<const CRelevance::Lengths> CRelevance::ReadLengths(sqlite3* db)
{
    auto lengths = std::make_shared<Lengths>();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT id, sz FROM books_fts_docsize ORDER BY id", -1, &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return lengths;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Rows come in id order, so the table grows step by step: with 1000 entries an id up to
        // 8096 is taken and 8097 is skipped.
        const sqlite3_int64 id = sqlite3_column_int64(statement, 0);
        // Ids are dense in a built catalogue; a stray far one is left to the lookup bm25 makes.
        if (id < 0 || static_cast<std::uint64_t>(id) > 4 * lengths->size() + 4096)
            continue;
        const auto* blob = static_cast<const unsigned char*>(sqlite3_column_blob(statement, 1));
        std::uint32_t length = 0;
        const bool valid = SumVarints(blob, sqlite3_column_bytes(statement, 1), length);
        const auto index = static_cast<std::size_t>(id);
        // Ids passed over on the way are marked unknown, and so is a length of 65535 or more,
        // which sixteen bits cannot tell from the marker.
        if (index >= lengths->size())
            lengths->resize(index + 1, kUnknownLength);
        (*lengths)[index]
            = valid && length < kUnknownLength ? static_cast<std::uint16_t>(length) : kUnknownLength;
    }
    sqlite3_finalize(statement);
    lengths->shrink_to_fit();
    return lengths;
}

// Runs once per matching row: it sums the weighted occurrences of each phrase, finds the book's
// length, and combines both with the statistics of the query.
void CRelevance::Score(
    const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int argc, sqlite3_value** argv)
{
    // The constants bm25 uses: k1 limits what repeated words add, b sets how much length counts.
    // Changing either ends the agreement with bm25.
    const double k1 = 1.2;
    const double b = 0.75;
    const auto* self = static_cast<const CRelevance*>(api->xUserData(fts));

    void* data = nullptr;
    int rc = QueryStatisticsOf(api, fts, &data);
    auto* statistics = static_cast<QueryStatistics*>(data);
    int instances = 0;
    if (rc == SQLITE_OK) {
        // The scratch space is shared by all rows of the query, so the previous row's counts must
        // go first.
        std::fill(statistics->frequency.begin(), statistics->frequency.end(), 0.0);
        rc = api->xInstCount(fts, &instances);
    }
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
        int phrase = 0;
        int column = 0;
        int offset = 0;
        // Each occurrence adds its column's weight, or 1 if none was passed: with weights 10 and
        // 1, two hits in the title and one in the authors make 21.
        rc = api->xInst(fts, i, &phrase, &column, &offset);
        if (rc == SQLITE_OK)
            statistics->frequency[static_cast<std::size_t>(phrase)]
                += argc > column ? sqlite3_value_double(argv[column]) : 1.0;
    }

    double length = 0.0;
    if (rc == SQLITE_OK) {
        const sqlite3_int64 rowid = api->xRowid(fts);
        int tokens = kUnknownLength;
        const Lengths& lengths = *self->m_pLengths;
        if (rowid >= 0 && static_cast<std::uint64_t>(rowid) < lengths.size())
            tokens = lengths[static_cast<std::size_t>(rowid)];
        // Covers both a rowid outside the table and one marked unknown in it.
        if (tokens == kUnknownLength)
            rc = api->xColumnSize(fts, -1, &tokens);
        length = static_cast<double>(tokens);
    }
    if (rc != SQLITE_OK) {
        sqlite3_result_error_code(result, rc);
        return;
    }

    // With frequency 1 in a book of average length the fraction is 2.2 / 2.2 = 1, so the phrase
    // adds its plain idf; at twice that length it is 2.2 / 3.1, about 0.71. An absent phrase adds
    // nothing.
    double score = 0.0;
    for (std::size_t i = 0; i < statistics->idf.size(); ++i) {
        const double frequency = statistics->frequency[i];
        score += statistics->idf[i]
            * ((frequency * (k1 + 1.0))
                / (frequency + k1 * (1 - b + b * length / statistics->averageLength)));
    }
    // Negated as in bm25, so that ascending order puts the best match first.
    sqlite3_result_double(result, -1.0 * score);
}

} // namespace folioquest
