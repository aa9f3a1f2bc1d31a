// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/import/CatalogueSources.h"

#include "bookserver/catalogue/CatalogueBuilder.h"
#include "bookserver/catalogue/ShippedData.h"
#include "service/Fnv1a.h"
#include "service/Isbn.h"
#include "service/PriceText.h"
#include "service/SqliteHandles.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace folioquest {

namespace {

using Row = std::vector<std::string_view>;

// Rows of a tab-separated text after its header line; carriage returns before line feeds are dropped.
std::vector<Row> ParseTsv(std::string_view text, std::size_t columns, std::string_view fileName)
{
    // The fields are views into text, not copies, so the rows are good only as long as the
    // characters behind text stay in memory.
    std::vector<Row> rows;
    bool header = true;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed has to be caught here: npos + 1 wraps to 0, so the plain
        // substr would start the text over and the loop would not end.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        if (line.empty())
            continue;
        Row row;
        // A line with n tabs gives n + 1 fields, empty ones included: "a<TAB><TAB>b" gives "a", ""
        // and "b", and a tab at the end gives an empty last field. That is how a row without a
        // value in its last column still has the full number of fields.
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find('\t', start);
            row.push_back(
                line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        if (row.size() != columns)
            throw std::runtime_error(std::string(fileName) + " line " + std::to_string(lineNumber) + " has "
                + std::to_string(row.size()) + " fields instead of " + std::to_string(columns));
        rows.push_back(std::move(row));
    }
    return rows;
}

// isbn13, title, authors, published, subject, then the work key and the edition label (empty: the book
// stands alone).
constexpr std::size_t kBookColumns = 7;

// Mixed into the shipped data's version: a catalogue of an older layout is rebuilt even from the same data.
constexpr std::string_view kCatalogueLayout = "works";

// slug, name, shipping, perbook, freeover (empty: never free).
constexpr std::size_t kStoreColumns = 5;

// Reads the columns by position, so the row must come from ParseTsv with kStoreColumns. Shipping
// and perbook must each be a price; freeover may be empty, but is checked like the others when
// given. The texts are passed on as written, not reformatted.
ShippingTerms StoreTermsOf(const Row& store)
{
    for (std::size_t column = 2; column < kStoreColumns; ++column) {
        const bool optional = column == 4;
        if ((store[column].empty() && !optional) || (!store[column].empty() && !ParsePrice(store[column])))
            throw std::runtime_error(
                "stores.tsv gives " + std::string(store[1]) + " a shipping price that is not one");
    }
    return ShippingTerms { std::string(store[1]), std::string(store[2]), std::string(store[3]),
        std::string(store[4]) };
}

// splitmix64: a well-mixed number from a counter, so book i is the same on every build.
std::uint64_t Mix(std::uint64_t x)
{
    // Unsigned arithmetic wraps by definition, which the mixing relies on. Each step can be
    // undone, so two different counters never give the same number.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Pick chooses from these lists by remainder, so adding, removing or moving a word changes which
// books the numbers stand for. EnsureCatalogue does not rebuild a synthetic catalogue for that; an
// existing file keeps its old books.
constexpr std::array kSubjects { "Linear Algebra", "Calculus", "Organic Chemistry", "Physical Chemistry",
    "Microeconomics", "Macroeconomics", "Thermodynamics", "Fluid Mechanics", "Electromagnetism",
    "Quantum Mechanics", "Classical Mechanics", "Statistics", "Probability", "Number Theory", "Topology",
    "Real Analysis", "Complex Analysis", "Geometry", "Differential Equations", "Numerical Methods",
    "Operating Systems", "Computer Networks", "Databases", "Compilers", "Algorithms", "Data Structures",
    "Machine Learning", "Computer Graphics", "Cryptography", "Software Engineering", "Digital Logic",
    "Signal Processing", "Control Systems", "Circuit Analysis", "Materials Science", "Structural Engineering",
    "Biochemistry", "Cell Biology", "Genetics", "Microbiology", "Ecology", "Evolution", "Neuroscience",
    "Immunology", "Pharmacology", "Anatomy", "Physiology", "Pathology", "Nursing Practice", "Public Health",
    "Epidemiology", "Psychology", "Sociology", "Anthropology", "Political Science", "International Relations",
    "World History", "European History", "American History", "Philosophy", "Ethics", "Logic", "Linguistics",
    "Rhetoric", "Composition", "Literature", "Poetry", "Art History", "Music Theory", "Accounting",
    "Corporate Finance", "Marketing", "Management", "Business Law", "Econometrics", "Game Theory",
    "Astronomy", "Astrophysics", "Geology", "Oceanography", "Meteorology", "Climate Science",
    "Environmental Science", "Spanish", "French", "German", "Japanese", "Latin", "Mandarin Chinese", "Optics",
    "Acoustics", "Robotics", "Artificial Intelligence", "Statistical Learning", "Discrete Mathematics",
    "Abstract Algebra", "Set Theory", "Graph Theory", "Combinatorics" };
// Each form ends with a space because the subject is appended to it directly.
constexpr std::array kForms { "Introduction to ", "Principles of ", "Fundamentals of ", "Essentials of ",
    "Foundations of ", "Elements of ", "A First Course in ", "Advanced ", "Applied ", "Modern ", "Topics in ",
    "Readings in ", "Lectures on ", "Exploring ", "Understanding ", "Concepts of " };
// Appended straight after the subject, so each one brings its own colon or space. The repeated
// empty entries are weights: 3 of 16 leave the title without a qualifier.
constexpr std::array kQualifiers { "", "", "", ": A Modern Approach", ": Theory and Practice",
    ": An Integrated Approach", " for Engineers", " for Scientists", ": Methods and Applications",
    ": A Visual Introduction", " with Applications", ": Problems and Solutions", " in Context",
    ": A Concise Course", ": From First Principles", " for the Life Sciences" };
// Two of the twelve are empty, so about one book in six names no edition.
constexpr std::array kEditions { "", "", "Second Edition", "Third Edition", "Fourth Edition", "Fifth Edition",
    "Sixth Edition", "Seventh Edition", "Eighth Edition", "Ninth Edition", "Tenth Edition",
    "Eleventh Edition" };
constexpr std::array kFirstNames { "Alice", "Benjamin", "Clara", "Daniel", "Elena", "Felix", "Grace", "Henry",
    "Irene", "Jonas", "Karen", "Liam", "Maria", "Nathan", "Olivia", "Peter", "Quinn", "Rosa", "Samuel",
    "Teresa", "Umar", "Vera", "William", "Xenia", "Yusuf", "Zoe", "Amara", "Bruno", "Chloe", "Dmitri",
    "Esther", "Farid", "Greta", "Hiro", "Ingrid", "Jamal", "Keiko", "Lucas", "Mina", "Noor", "Oscar", "Priya",
    "Rafael", "Sofia", "Tomas", "Ulla", "Victor", "Wen", "Yara", "Zain" };
constexpr std::array kLastNames { "Abbott", "Baker", "Castillo", "Dawson", "Eriksen", "Fischer", "Garcia",
    "Hoffman", "Ibrahim", "Jensen", "Kowalski", "Larsen", "Moreau", "Nakamura", "Okafor", "Petrov", "Quigley",
    "Rossi", "Schneider", "Tanaka", "Underwood", "Varga", "Whitfield", "Xu", "Yamamoto", "Zimmerman",
    "Adeyemi", "Bergstrom", "Chandra", "Delacroix", "Esposito", "Fontaine", "Gallagher", "Haddad", "Ishikawa",
    "Jovanovic", "Kaur", "Lindqvist", "Mendoza", "Novak", "Oliveira", "Park", "Ramirez", "Sato", "Thornton",
    "Ueda", "Vasquez", "Walsh", "Yilmaz", "Zhang", "Albrecht", "Brennan", "Cho", "Dubois", "Engel", "Farrell",
    "Gupta", "Hughes", "Iverson", "Keller", "Lombardi", "Murphy", "Nguyen", "Oyelaran", "Pereira", "Reyes",
    "Sandoval", "Takahashi", "Volkov", "Weber" };
// The price bands in BuildSyntheticCatalogue compare with "New" and "Used" by spelling; whatever
// else stands here is priced as a rental.
constexpr std::array kSyntheticNotes { "New", "Used", "Rental" };

// Returns the element by value, which for the lists above is a plain character pointer; a caller
// that joins two of them must make the first a std::string.
template <typename Array> auto Pick(const Array& values, std::uint64_t random)
{
    return values[random % values.size()];
}

// Writes the two decimals digit by digit so that a leading zero is kept: 1205 cents give "$12.05",
// 40 cents "$0.40".
std::string DollarPrice(std::uint64_t cents)
{
    std::string text(1, '$');
    text += std::to_string(cents / 100);
    text += '.';
    const auto fraction = cents % 100;
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

} // namespace

// Each hash is the starting value of the next, so a change to the layout name or to one of the
// three texts carries through to the result. The text has 16 hexadecimal digits, highest first,
// with leading zeros kept. When the layout of the file changes, kCatalogueLayout must change too,
// or EnsureCatalogue keeps the old files.
std::string ShippedDataVersion()
{
    std::uint64_t hash = Fnv1a(kCatalogueLayout);
    hash = Fnv1a(ShippedBooksTsv(), hash);
    hash = Fnv1a(ShippedStoresTsv(), hash);
    hash = Fnv1a(ShippedOffersTsv(), hash);
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int shift = 60; shift >= 0; shift -= 4)
        text += digits[(hash >> shift) & 0xF];
    return text;
}

// One byte of title weighs as much as four of authors: a title of 6 bytes with 10 of authors gives
// 34 and comes after one of 7 with 5, which gives 33. Lengths are in bytes, so a letter that takes
// two in UTF-8 counts twice.
std::size_t CatalogueOrderKey(std::string_view title, std::string_view authors)
{
    return title.size() * 4 + authors.size();
}

ShippedData ReadShippedData()
{
    const auto stores = ParseTsv(ShippedStoresTsv(), kStoreColumns, "stores.tsv");
    const auto books = ParseTsv(ShippedBooksTsv(), kBookColumns, "books.tsv");
    const auto offerRows = ParseTsv(ShippedOffersTsv(), 4, "offers.tsv");

    ShippedData data;
    // Filled before the offers are read, so that each offer's store can be checked against it.
    std::set<std::string_view> storeSlugs;
    for (const Row& store : stores) {
        storeSlugs.insert(store[0]);
        data.stores.emplace_back(store[0], store[1]);
        data.storeTerms.emplace_back(std::string(store[0]), StoreTermsOf(store));
    }
    // Offers gathered by the ISBN in their first column; those of one book stay in the order of
    // their rows.
    std::map<std::string_view, std::vector<Offer>> offers;
    for (const Row& row : offerRows) {
        if (!storeSlugs.count(row[1]))
            throw std::runtime_error("offers.tsv names an unknown store " + std::string(row[1]));
        offers[row[0]].push_back(Offer { std::string(row[1]), {}, std::string(row[2]), std::string(row[3]) });
    }
    for (const Row& row : books) {
        if (!IsValidIsbn13(row[0]))
            throw std::runtime_error("books.tsv holds an invalid ISBN-13 " + std::string(row[0]));
        // Column 4, the subject, is not part of Book and goes into ShippedBook below, so the work
        // key and the edition label are set from columns 5 and 6 by hand.
        Book book { std::string(row[0]), std::string(row[1]), std::string(row[2]), std::string(row[3]) };
        book.work = std::string(row[5]);
        book.edition = std::string(row[6]);
        // For a book without offers the lookup makes an empty list, so the book is still kept.
        data.books.push_back(ShippedBook { std::move(book), std::string(row[4]), offers[row[0]] });
    }
    return data;
}

void BuildShippedCatalogue(const std::filesystem::path& path, const CoverRenderer& renderCover)
{
    // Read and checked before the builder exists, so bad data throws before anything is begun at
    // path.
    ShippedData data = ReadShippedData();
    // Stable, so books with equal keys stay in the order of the data and every build of the same
    // data adds them alike.
    std::stable_sort(data.books.begin(), data.books.end(), [](const ShippedBook& a, const ShippedBook& b) {
        return CatalogueOrderKey(a.book.title, a.book.authors)
            < CatalogueOrderKey(b.book.title, b.book.authors);
    });
    CCatalogueBuilder builder(path, "shipped", ShippedDataVersion());
    for (const auto& [slug, name] : data.stores)
        builder.AddStore(slug, name);
    for (const auto& [slug, terms] : data.storeTerms)
        builder.SetStoreTerms(slug, terms);
    for (const ShippedBook& shipped : data.books) {
        const std::string cover = renderCover ? renderCover(shipped.book, shipped.subject) : std::string();
        builder.AddBook(shipped.book, shipped.offers, cover);
    }
    builder.Finish();
}

// Depends on index alone. BuildSyntheticCatalogue relies on this: it makes each book once to sort
// it and again to store it. The title parts and the year are taken from different bit positions of
// one mixed number, so that they vary separately.
Book SyntheticBook(std::uint64_t index)
{
    const std::uint64_t r = Mix(index);
    std::string title = std::string(Pick(kForms, r)) + Pick(kSubjects, r >> 8) + Pick(kQualifiers, r >> 16);
    const std::string_view edition = Pick(kEditions, r >> 20);
    if (!edition.empty())
        title += std::string(", ") + std::string(edition);

    // A second number for the authors, so they do not follow from the title. It gives one to three
    // of them, each mixed anew from a + i.
    const std::uint64_t a = Mix(index ^ 0xA5A5A5A5ULL);
    std::string authors;
    const int authorCount = 1 + static_cast<int>(a % 3);
    for (int i = 0; i < authorCount; ++i) {
        const std::uint64_t n = Mix(a + static_cast<std::uint64_t>(i));
        if (i > 0)
            authors += ", ";
        authors += std::string(Pick(kFirstNames, n)) + " " + Pick(kLastNames, n >> 12);
    }

    std::string isbn = std::to_string(index);
    // Pads the number to nine digits: 42 gives 979000000042, and the check digit 1 makes
    // 9790000000421. The min keeps the subtraction from wrapping when index has more than nine
    // digits.
    isbn = "979" + std::string(9 - std::min<std::size_t>(9, isbn.size()), '0') + isbn;
    isbn += Isbn13CheckDigit(isbn);
    // The remainder runs from 0 to 55, so the years run from 1970 to 2025.
    return Book { isbn, title, authors, std::to_string(1970 + (r >> 28) % 56) };
}

void BuildSyntheticCatalogue(const std::filesystem::path& path, std::uint64_t count)
{
    // The last number allowed, 999999999, is the largest that fits the nine digits SyntheticBook
    // has for it; it also fits the 32 bits used in the order below.
    if (count > 1'000'000'000ULL)
        throw std::runtime_error("a synthetic catalogue holds at most 1000000000 books");
    const auto stores = ParseTsv(ShippedStoresTsv(), kStoreColumns, "stores.tsv");
    CCatalogueBuilder builder(path, "synthetic", std::to_string(count));
    for (const Row& store : stores)
        builder.AddStore(store[0], store[1]);
    for (const Row& store : stores)
        builder.SetStoreTerms(store[0], StoreTermsOf(store));

    // Eight bytes for each book instead of its texts, so a large catalogue can be sorted without
    // holding all its books in memory.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order; // (catalogue order key, book number)
    order.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const Book book = SyntheticBook(i);
        order.emplace_back(static_cast<std::uint32_t>(CatalogueOrderKey(book.title, book.authors)),
            static_cast<std::uint32_t>(i));
    }
    // Pairs compare by key and then by number, and no number occurs twice, so a plain sort gives
    // one fixed order.
    std::sort(order.begin(), order.end());

    std::vector<Offer> offers;
    for (const auto& [key, i] : order) {
        const std::uint64_t r = Mix(i ^ 0x5EEDULL);
        // A list price from $25.00 to $274.99.
        const std::uint64_t listCents = 2500 + r % 25000;
        offers.clear();
        // Three to eight offers, but no more than there are stores. The offers go to neighbouring
        // stores and wrap around, so none sells a book twice: with five stores and a first store
        // of 3, three offers go to 3, 4 and 0.
        const std::size_t offerCount = 3 + (r >> 20) % 6;
        const std::size_t firstStore = (r >> 24) % stores.size();
        for (std::size_t k = 0; k < offerCount && k < stores.size(); ++k) {
            const std::uint64_t o = Mix(r + k);
            const std::string note = Pick(kSyntheticNotes, o);
            // New costs 85 to 104 percent of the list price, used 40 to 74, a rental 18 to 37. The
            // cents are rounded down: 85 percent of 10001 is 8500, "$85.00".
            const std::uint64_t percent = note == "New" ? 85 + o % 20
                : note == "Used"                        ? 40 + o % 35
                                                        : 18 + o % 20;
            offers.push_back(Offer { std::string(stores[(firstStore + k) % stores.size()][0]), {}, note,
                DollarPrice(listCents * percent / 100) });
        }
        builder.AddBook(SyntheticBook(i), offers, {});
    }
    builder.Finish();
}

CatalogueStamp ReadCatalogueStamp(const std::filesystem::path& path)
{
    CatalogueStamp stamp;
    std::error_code ec;
    // The error code form does not throw; a missing file, a directory or a failed check all give
    // the empty stamp.
    if (!std::filesystem::is_regular_file(path, ec))
        return stamp;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.string().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a connection even when opening fails, and that one must be closed
    // too, so it gets its owner before rc is looked at.
    SqliteConnection db(raw);
    if (rc != SQLITE_OK)
        return stamp;
    sqlite3_stmt* statement = nullptr;
    // Opening does not read the file yet. One that is not a database, or has no meta table, is
    // found out here.
    if (sqlite3_prepare_v2(db.get(), "SELECT key, value FROM meta", -1, &statement, nullptr) != SQLITE_OK)
        return stamp;
    // Declared after db and so destroyed before it: a connection is not closed while a statement
    // on it is still open.
    SqliteStatement owned(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = ColumnText(statement, 0);
        if (key == "kind")
            stamp.kind = ColumnText(statement, 1);
        else if (key == "version")
            stamp.version = ColumnText(statement, 1);
    }
    return stamp;
}

} // namespace folioquest

namespace folioquest {

std::string EnsureCatalogue(const std::filesystem::path& path, std::optional<std::uint64_t> syntheticBooks,
    const CoverRenderer& renderCover)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        const CatalogueStamp stamp = ReadCatalogueStamp(path);
        if (stamp.kind.empty())
            throw std::runtime_error(path.string() + " exists but is not a Folioquest catalogue");
        // A synthetic catalogue is kept whatever syntheticBooks asks for, even another number of
        // books; to get a new one the file has to be removed first. Versions are hashes without an
        // order, so any difference, not just an older one, leads to the rebuild.
        if (stamp.kind != "shipped" || stamp.version == ShippedDataVersion())
            return {};
        BuildShippedCatalogue(path, renderCover);
        return "rebuilt " + path.string() + " from the newer shipped textbooks";
    }
    // Tests whether a number was given, not its value: 0 builds a synthetic catalogue without
    // books.
    if (syntheticBooks) {
        BuildSyntheticCatalogue(path, *syntheticBooks);
        return "built " + path.string() + " with " + std::to_string(*syntheticBooks) + " synthetic books";
    }
    BuildShippedCatalogue(path, renderCover);
    return "built " + path.string() + " from the shipped textbooks";
}

} // namespace folioquest
