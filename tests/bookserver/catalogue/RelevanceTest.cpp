// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/Relevance.h"
#include "TempDir.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/import/CatalogueSources.h"
#include "service/SqliteHandles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using folioquest::CRelevance;

namespace {

using Scores = std::vector<std::pair<sqlite3_int64, double>>;

Scores ScoresOf(sqlite3* db, const std::string& scoreSql, const std::string& match)
{
    auto statement = folioquest::PrepareStatement(
        db, ("SELECT rowid, " + scoreSql + " FROM books_fts WHERE books_fts MATCH ?1").c_str());
    folioquest::BindText(statement.get(), 1, match);
    Scores scores;
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        scores.emplace_back(
            sqlite3_column_int64(statement.get(), 0), sqlite3_column_double(statement.get(), 1));
    EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db);
    return scores;
}

// Bit for bit, so ties and the order they give stay exactly as bm25 has them.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class RelevanceTest : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new TempDir;
        folioquest::BuildSyntheticCatalogue(*s_pDir / "synthetic.sqlite", 3000);
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }

    void SetUp() override
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(
                      (*s_pDir / "synthetic.sqlite").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        m_db.reset(db);
    }

    static inline TempDir* s_pDir = nullptr;
    folioquest::SqliteConnection m_db;
};

void ExpectSameScores(const Scores& actual, const Scores& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << what;
        EXPECT_TRUE(SameBits(actual[i].second, expected[i].second))
            << what << " rowid " << expected[i].first << ": " << actual[i].second << " vs "
            << expected[i].second;
    }
}

// One and several phrases, prefixes and whole words, a word in many books, one in none, and a quoted
// piece without a word (FTS5 drops it, so phrases no longer line up with the quoted pieces).
const std::vector<std::string> kMatches
    = { R"("algebra"*)", R"("linear"* "algebra"*)", R"("of")", R"("introduction"* "to")", R"("a")",
          R"("advanced"* "modern"* "topics"*)", R"("nosuchword")", R"("-" "algebra"*)" };
const std::string kRelevance = "folioquest_relevance(books_fts, 10.0, 4.0)";

// Read lengths, and no lengths at all (every row then asks FTS5, as bm25 does). Each query is scored
// on its own, then twice as the catalogue runs it: once counting its phrases' matches, once reusing them.
TEST_P(RelevanceTest, ScoresEveryMatchExactlyAsTheCataloguesRankDoes)
{
    const bool knownLengths = GetParam();
    CRelevance relevance(m_db.get(), knownLengths ? nullptr : std::make_shared<const CRelevance::Lengths>());
    ASSERT_TRUE(relevance.Registered());
    ASSERT_EQ(relevance.SharedLengths()->empty(), !knownLengths);

    std::size_t compared = 0;
    for (const auto& match : kMatches) {
        const Scores expected = ScoresOf(m_db.get(), "rank", match);
        ExpectSameScores(ScoresOf(m_db.get(), kRelevance, match), expected, match);
        for (const char* round : { "counted", "reused" }) {
            CRelevance::CQuery query(relevance, match);
            ExpectSameScores(ScoresOf(m_db.get(), kRelevance, match), expected, match + " " + round);
        }
        compared += expected.size();
    }
    EXPECT_GT(compared, 1000u); // the table above reaches many books, not a handful
}

INSTANTIATE_TEST_SUITE_P(Lengths, RelevanceTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ReadOnce" : "LookedUpPerRow"; });

TEST(Relevance, ConnectionsOfOnePoolShareTheLengthsTheyRead)
{
    TempDir dir;
    folioquest::BuildSyntheticCatalogue(dir / "small.sqlite", 200);
    folioquest::CCatalogue first(dir / "small.sqlite");
    ASSERT_TRUE(first.BookLengths());
    EXPECT_EQ(first.BookLengths()->size(), 201u); // rowids 1..200
    folioquest::CCatalogue second(dir / "small.sqlite", first.BookLengths());
    EXPECT_EQ(second.BookLengths(), first.BookLengths());
    const auto book = folioquest::SyntheticBook(57);
    EXPECT_EQ(
        second.Search(book.title, 1).books.front().title, first.Search(book.title, 1).books.front().title);
}

} // namespace
