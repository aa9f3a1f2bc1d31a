// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/import/CatalogueImport.h"

#include "bookserver/catalogue/CatalogueBuilder.h"
#include "bookserver/editions/EditionRelation.h"
#include "bookserver/feeds/FeedText.h"
#include "bookserver/feeds/OnixReader.h"
#include "service/AsciiText.h"
#include "service/Isbn.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

namespace folioquest {

namespace {

// Merges the shipped data and feed files into one catalogue. A CSV and an ONIX source each hand
// out one SourceRecord per call of Next; BuildCatalogue joins the records by ISBN, sorts them,
// lets GroupWorks settle the work keys and passes the result to a CCatalogueBuilder. Next returns
// false both at the end and at a fault, so a caller must look at Fault afterwards to tell them
// apart.
constexpr std::size_t kMaxTextBytes = 2000;
// 1048576 bytes, the "1 MB" of the messages. It bounds what the reader gathers in memory when a
// quote is never closed.
constexpr std::size_t kMaxCsvRecordBytes = 1 << 20;

// Text as a catalogue keeps it: every control character (a line break above all: a row of the client
// is a line per field) becomes a space, runs of spaces one, none around.
std::string CleanText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool space = false;
    for (char c : text) {
        // Without the cast, a signed char would put the bytes from 0x80 up below 0x20 and break
        // UTF-8 characters apart.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            // The space is only noted here and written before the next kept character, so none
            // leads or trails: " a \n b " becomes "a b".
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

// Finds its columns by the names in the header, in whatever order they come; a column with an
// unknown name is ignored but still counts toward the width of a row. The stream is held by
// reference and must outlive the object. The first fault is final: it is kept, and later calls of
// Next return false.
class CCatalogueCsv : public CCatalogueSource
{
public:
    explicit CCatalogueCsv(std::istream& in)
        : m_in(in)
    {
    }

    bool Next(SourceRecord& record) override
    {
        if (!m_strFault.empty())
            return false;
        // The header is read by the first Next rather than the constructor, so a bad header
        // reaches the caller through Fault like a bad row.
        if (!m_bHeaderRead && !ReadHeader())
            return false;
        std::vector<std::string> fields;
        std::uint64_t line = 0;
        if (!ReadRecord(fields, line))
            return false;
        // Counts data records, without the header and blank lines, so the row in a message can
        // differ from the line in the file, which goes to Refuse separately.
        ++m_nRow;
        const std::string where = "row " + std::to_string(m_nRow);
        // An exact match is needed: a stray separator would shift values into the wrong columns,
        // and the indexing by column below relies on the fields being there.
        if (fields.size() != m_nColumns)
            return Refuse(line,
                where + ": " + std::to_string(fields.size()) + " fields where the header names "
                    + std::to_string(m_nColumns));
        for (const auto& [column, name] :
            { std::pair { m_nTitle, "title" }, std::pair { m_nAuthors, "author" },
                std::pair { m_nPublished, "published" }, std::pair { m_nIsbn, "isbn" },
                std::pair { m_nWork, "work" }, std::pair { m_nEdition, "edition" } }) {
            if (column == kNone)
                continue;
            // These checks see the raw field, so blanks that CleanText would drop still count
            // toward the length. Ignored columns are not checked.
            if (!IsValidUtf8(fields[column]))
                return Refuse(line, where + ", " + name + ": the text is not UTF-8");
            if (fields[column].size() > kMaxTextBytes)
                return Refuse(
                    line, where + ", " + name + ": longer than " + std::to_string(kMaxTextBytes) + " bytes");
        }
        // Callers may pass the same record again and again, as BuildCatalogue does, so nothing of
        // the previous row may remain.
        record = SourceRecord {};
        record.line = line;
        const std::string isbnText = CleanText(fields[m_nIsbn]);
        if (isbnText.empty()) {
            // A missing ISBN is no fault: the row is handed over for the caller to count, and its
            // title is not looked at. An ISBN that is present but malformed stops the import.
            record.hasIsbn = false;
            return true;
        }
        const std::optional<std::string> isbn = NormaliseIsbn(isbnText);
        if (!isbn)
            return Refuse(line, where + ", isbn: " + Quoted(isbnText) + " is not an ISBN-13 or ISBN-10");
        record.book.isbn = *isbn;
        record.book.title = CleanText(fields[m_nTitle]);
        if (record.book.title.empty())
            return Refuse(line, where + ", title: missing");
        if (m_nAuthors != kNone)
            record.book.authors = CleanText(fields[m_nAuthors]);
        if (m_nPublished != kNone)
            record.book.published = CleanText(fields[m_nPublished]);
        if (m_nWork != kNone)
            record.book.work = CleanText(fields[m_nWork]);
        if (m_nEdition != kNone)
            record.book.edition = CleanText(fields[m_nEdition]);
        return true;
    }

    const std::string& Fault() const override { return m_strFault; }
    std::uint64_t FaultLine() const override { return m_nFaultLine; }

private:
    // Marks a column the header does not name.
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    bool ReadHeader()
    {
        m_bHeaderRead = true;
        // The header tells the separator: Excel writes ";" where the decimal sign is a comma.
        std::string header;
        const LineRead headerRead = ReadBoundedLine(m_in, header, kMaxCsvRecordBytes);
        if (headerRead == LineRead::TooLong)
            return Refuse(1, "a row longer than 1 MB");
        if (headerRead == LineRead::End)
            return Refuse(
                1, "the file is empty; its first line must name the columns title, author, published, isbn");
        // The header line was taken outside ReadRecord, which does the counting for the rows, so
        // it is added by hand.
        ++m_nLine;
        // A UTF-8 byte order mark would otherwise stick to the first column name, which would then
        // not be recognised.
        if (header.starts_with("\xEF\xBB\xBF"))
            header.erase(0, 3);
        // "title;author;isbn" has two semicolons and no comma, so ';' is chosen; a tie keeps the
        // comma.
        if (std::count(header.begin(), header.end(), ';') > std::count(header.begin(), header.end(), ','))
            m_cSeparator = ';';
        std::istringstream line(header);
        std::vector<std::string> names;
        std::uint64_t ignored = 0;
        // ReadRecord counts line breaks into m_nLine, which must go on describing the main stream,
        // so the count is put back after the header is parsed from a stream of its own.
        const std::uint64_t lines = m_nLine;
        const bool read = ReadRecord(names, ignored, &line);
        m_nLine = lines;
        if (!read)
            return Refuse(
                1, m_strFault.empty() ? std::string("the first line must name the columns") : m_strFault);
        m_nColumns = names.size();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string name = Lower(CleanText(names[i]));
            std::size_t* column = name == "title"                                 ? &m_nTitle
                : name == "author" || name == "authors"                           ? &m_nAuthors
                : name == "published" || name == "publish date" || name == "year" ? &m_nPublished
                : name == "isbn" || name == "isbn13" || name == "isbn-13"         ? &m_nIsbn
                : name == "work"                                                  ? &m_nWork
                : name == "edition"                                               ? &m_nEdition
                                                                                  : nullptr;
            if (!column)
                continue;
            // Alternative names share one slot, so a header with both "author" and "authors" is
            // refused as well.
            if (*column != kNone)
                return Refuse(1, "the header names " + Quoted(name) + " twice");
            *column = i;
        }
        if (m_nTitle == kNone || m_nIsbn == kNone)
            return Refuse(1,
                "the first line must name the columns title, author, published, isbn (a title and "
                "an isbn column at least)");
        return true;
    }

    // One record (quoted fields may hold line breaks); false at the end of the text or at a fault.
    bool ReadRecord(std::vector<std::string>& fields, std::uint64_t& line, std::istream* from = nullptr)
    {
        std::istream& in = from ? *from : m_in;
        // Characters are taken straight from the buffer, which avoids the checks in.get() makes
        // for each one.
        std::streambuf& buffer = *in.rdbuf();
        constexpr auto eof = std::char_traits<char>::eof();
        fields.clear();
        std::string field;
        std::size_t bytes = 0;
        // inQuotes holds between the quotes. quoted stays set after they close, so that an empty
        // quoted field is not mistaken for a blank line. closed means that only a separator, a
        // line end or the end of the text may follow. A separator resets the last two.
        bool inQuotes = false;
        bool quoted = false;
        bool closed = false;
        // m_nLine counts finished lines, so the record starts on the next one. Faults name this
        // line, even when they are met further down in a quoted field.
        line = m_nLine + 1;
        for (;;) {
            const int next = buffer.sbumpc();
            if (next == eof) {
                if (inQuotes)
                    return Refuse(line, "a quoted field that never ends");
                // A last row without a line break is still a record; the end is reported only when
                // nothing was read since the previous one.
                if (fields.empty() && field.empty() && !quoted)
                    return false;
                fields.push_back(std::move(field));
                return true;
            }
            const char c = static_cast<char>(next);
            if (++bytes > kMaxCsvRecordBytes)
                return Refuse(line, "a row longer than 1 MB");
            if (inQuotes) {
                if (c == '"') {
                    // A doubled quote stands for one, so "say ""hi""" is read as say "hi"; the
                    // next character is only peeked at, as it may be a separator.
                    if (buffer.sgetc() == '"') {
                        buffer.sbumpc();
                        field += '"';
                    } else {
                        inQuotes = false;
                        closed = true;
                    }
                } else {
                    if (c == '\n')
                        ++m_nLine;
                    field += c;
                }
            } else if (c == m_cSeparator) {
                fields.push_back(std::move(field));
                field.clear();
                quoted = closed = false;
            } else if (c == '\r') {
                // Dropped outside quotes, so files with CRLF and with LF read alike. Inside quotes
                // it stays in the field.
                continue;
            } else if (c == '\n') {
                ++m_nLine;
                if (fields.empty() && field.empty() && !quoted) {
                    // A blank line holds no record.
                    line = m_nLine + 1;
                    // Skipped blank lines must not use up the size allowed for the record after
                    // them.
                    bytes = 0;
                    continue;
                }
                fields.push_back(std::move(field));
                return true;
            } else if (c == '"' && field.empty() && !quoted) {
                // A quote opens a quoted field only as its first character; in 7" single it is
                // plain text.
                inQuotes = quoted = true;
            } else if (closed) {
                return Refuse(line, "text after the closing quote of a field");
            } else {
                field += c;
            }
        }
    }

    // Keeps the first fault and ignores later ones. It returns false so that a caller can report
    // and leave in one statement.
    bool Refuse(std::uint64_t line, std::string what)
    {
        if (m_strFault.empty()) {
            m_strFault = std::move(what);
            m_nFaultLine = line;
        }
        return false;
    }

    std::istream& m_in;
    char m_cSeparator = ',';
    bool m_bHeaderRead = false;
    std::size_t m_nColumns = 0;
    std::size_t m_nTitle = kNone;
    std::size_t m_nAuthors = kNone;
    std::size_t m_nPublished = kNone;
    std::size_t m_nIsbn = kNone;
    std::size_t m_nWork = kNone;
    std::size_t m_nEdition = kNone;
    std::uint64_t m_nLine = 0; // line breaks read so far
    std::uint64_t m_nRow = 0;
    std::string m_strFault;
    std::uint64_t m_nFaultLine = 0;
};

// Turns the products of a COnixReader into records. A fault can come from the reader or from the
// checks made here; Fault and FaultLine choose between the two by the same test, so text and line
// belong together.
class CCatalogueOnix : public CCatalogueSource
{
public:
    explicit CCatalogueOnix(std::istream& in)
        : m_reader(in)
    {
    }

    bool Next(SourceRecord& record) override
    {
        if (!m_strFault.empty())
            return false;
        OnixProduct product;
        // Records of deleted products are left out as if they were not there.
        do {
            if (!m_reader.Next(product))
                return false;
        } while (product.notification == "05");
        record = SourceRecord {};
        record.line = product.line;
        if (product.isbn.empty()) {
            record.hasIsbn = false;
            return true;
        }
        record.book.isbn = product.isbn;
        record.book.title = CleanText(product.title);
        if (record.book.title.empty())
            return Refuse(product.line, product.Where() + ", TitleText: missing");
        // Contributors A and B become "A, B".
        for (const std::string& contributor : product.contributors)
            record.book.authors += (record.book.authors.empty() ? "" : ", ") + CleanText(contributor);
        record.book.published = product.published;
        record.book.work = CleanText(product.work);
        record.book.edition = CleanText(product.edition);
        // Lengths are taken after cleaning here, and for the authors from the joined text, so many
        // short names can exceed the limit together.
        if (record.book.title.size() > kMaxTextBytes || record.book.authors.size() > kMaxTextBytes
            || record.book.work.size() > kMaxTextBytes || record.book.edition.size() > kMaxTextBytes)
            return Refuse(product.line,
                product.Where() + ": the title, the contributors, the work or the edition are longer than "
                    + std::to_string(kMaxTextBytes) + " bytes");
        // A product that names itself would join nothing, so such a link is left out.
        for (const OnixRelatedProduct& related : product.related)
            if (related.isbn != product.isbn)
                record.links.push_back(EditionLink { product.isbn, related.isbn, related.relation });
        return true;
    }

    const std::string& Fault() const override { return m_strFault.empty() ? m_reader.Fault() : m_strFault; }
    std::uint64_t FaultLine() const override
    {
        return m_strFault.empty() ? m_reader.FaultLine() : m_nFaultLine;
    }

private:
    // Needs no test for an earlier fault, because Next stops at its start once one is set.
    bool Refuse(std::uint64_t line, std::string what)
    {
        m_strFault = std::move(what);
        m_nFaultLine = line;
        return false;
    }

    COnixReader m_reader;
    std::string m_strFault;
    std::uint64_t m_nFaultLine = 0;
};

} // namespace

std::unique_ptr<CCatalogueSource> ReadCatalogueCsv(std::istream& in)
{
    return std::make_unique<CCatalogueCsv>(in);
}

std::unique_ptr<CCatalogueSource> ReadCatalogueOnix(std::istream& in)
{
    return std::make_unique<CCatalogueOnix>(in);
}

std::unique_ptr<CCatalogueSource> OpenCatalogueSource(std::istream& in)
{
    // Skips blanks and the bytes of a UTF-8 byte order mark, then goes by the first other
    // character: '<' means ONIX, and anything else, an empty file included, is read as CSV.
    char first = 0;
    while (in.get(first))
        if (first != ' ' && first != '\t' && first != '\r' && first != '\n' && first != '\xEF'
            && first != '\xBB' && first != '\xBF')
            break;
    // A file read to its end has failbit set, and seekg would do nothing until it is cleared. The
    // source must start again at the first byte, so the stream has to be seekable.
    in.clear();
    in.seekg(0);
    if (first == '<')
        return ReadCatalogueOnix(in);
    return ReadCatalogueCsv(in);
}

// Books joined by a link or by an equal work key, directly or through others, end up with one work
// key: the least key among them, or the group's least ISBN when none has a key. A lone book
// without a key stays without one. The books are changed in place.
void GroupWorks(std::vector<Book*>& books, const std::vector<EditionLink>& links)
{
    // Union-find over the books and every ISBN a link names (a book the catalogue does not hold still
    // joins the editions that name it).
    std::map<std::string, std::size_t, std::less<>> nodes;
    std::vector<std::size_t> parent;
    const auto nodeOf = [&](const std::string& isbn) {
        // A new ISBN gets the next index and starts as its own root; for a known one emplace
        // changes nothing and its index is returned.
        const auto [found, added] = nodes.emplace(isbn, parent.size());
        if (added)
            parent.push_back(parent.size());
        return found->second;
    };
    const auto find = [&](std::size_t node) {
        // Each step points the node at its grandparent, which shortens the path for later
        // searches.
        while (parent[node] != node)
            node = parent[node] = parent[parent[node]];
        return node;
    };
    const auto unite = [&](std::size_t a, std::size_t b) {
        a = find(a);
        b = find(b);
        // The larger root goes under the smaller, so a parent's index is never above its child's
        // and no cycle can form: joining 4 and 2 sets parent[4] to 2.
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    };
    std::map<std::string, std::size_t, std::less<>> byWork;
    for (const Book* book : books) {
        const std::size_t node = nodeOf(book->isbn);
        // The first book with a work key stands for that key, and later books with the same key
        // are joined to it. For the first one this joins the node to itself, which does nothing.
        if (!book->work.empty())
            unite(node, byWork.emplace(book->work, node).first->second);
    }
    for (const EditionLink& link : links)
        unite(nodeOf(link.isbn), nodeOf(link.other));

    std::map<std::size_t, std::string> names; // the least work key of each group that has one
    std::map<std::size_t, std::string> leastIsbns;
    std::map<std::size_t, std::size_t> members;
    // The roots are final from here on. Collecting by root before the last link was joined could
    // split one group over two entries.
    for (const auto& [isbn, node] : nodes) {
        const std::size_t root = find(node);
        if (!leastIsbns.count(root)) // nodes are in ISBN order
            leastIsbns.emplace(root, isbn);
    }
    for (const Book* book : books) {
        const std::size_t root = find(nodeOf(book->isbn));
        // Counts books, not nodes: one book linked to an ISBN that no book here has is still a
        // group of one and gets no key from it.
        ++members[root];
        if (book->work.empty())
            continue;
        const auto [name, added] = names.emplace(root, book->work);
        // Keys compare as text, so "W10" is less than "W9".
        if (!added && book->work < name->second)
            name->second = book->work;
    }
    for (Book* book : books) {
        const std::size_t root = find(nodeOf(book->isbn));
        // A key found in the group also goes to its books that had none. The fallback ISBN may be
        // one that just a link names.
        if (const auto name = names.find(root); name != names.end())
            book->work = name->second;
        else if (members[root] > 1)
            book->work = leastIsbns[root];
    }
}

// The checks that return an error all come before the builder is made, so a source with a fault in
// its last row stops the build before any book is handed on.
CatalogueBuildResult BuildCatalogue(const std::filesystem::path& target,
    const std::vector<std::filesystem::path>& sources, bool withShipped, const CoverRenderer& renderCover)
{
    CatalogueBuildResult result;
    std::error_code ec;
    // With an error code, exists does not throw; it gives false when the path cannot be examined.
    if (std::filesystem::exists(target, ec) && ReadCatalogueStamp(target).kind.empty()) {
        result.error = target.string() + " exists but is not a Folioquest catalogue; it is left as it is";
        return result;
    }

    struct Entry
    {
        Book book;
        std::string subject;
        std::vector<Offer> offers;
    };
    std::vector<Entry> entries;
    // Holds indexes because entries moves its elements as it grows. They are valid until the sort
    // below.
    std::map<std::string, std::size_t> byIsbn;
    std::vector<std::pair<std::string, std::string>> stores;
    std::vector<std::pair<std::string, ShippingTerms>> storeTerms;
    std::vector<EditionLink> links;
    if (withShipped) {
        ShippedData shipped = ReadShippedData();
        stores = std::move(shipped.stores);
        storeTerms = std::move(shipped.storeTerms);
        for (ShippedBook& book : shipped.books) {
            byIsbn.emplace(book.book.isbn, entries.size());
            entries.push_back(
                Entry { std::move(book.book), std::move(book.subject), std::move(book.offers) });
        }
        result.shipped = entries.size();
    }
    for (const std::filesystem::path& path : sources) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            result.error = "cannot read " + path.string();
            return result;
        }
        const std::unique_ptr<CCatalogueSource> source = OpenCatalogueSource(in);
        std::uint64_t read = 0;
        SourceRecord record;
        while (source->Next(record)) {
            if (!record.hasIsbn) {
                ++result.withoutIsbn;
                continue;
            }
            ++read;
            // Links add up over all records: those of an earlier record stay when a later one
            // replaces its book.
            links.insert(links.end(), record.links.begin(), record.links.end());
            // A later record of a book is the newer one; a shipped book keeps its offers, and its work
            // when the record names none.
            const auto [found, added] = byIsbn.emplace(record.book.isbn, entries.size());
            if (added) {
                // A book known only from a source has no subject and no offers, and without a
                // subject no cover is drawn for it below.
                entries.push_back(Entry { std::move(record.book), {}, {} });
            } else {
                Book& kept = entries[found->second].book;
                // A record that names its own work does not take over the old edition. What is to
                // be kept must be moved out before kept is overwritten; subject and offers lie
                // outside the book and stay.
                if (record.book.work.empty()) {
                    record.book.work = std::move(kept.work);
                    if (record.book.edition.empty())
                        record.book.edition = std::move(kept.edition);
                }
                kept = std::move(record.book);
                // Includes books repeated within one source. Such records are in read too, so the
                // counts per source can add up to more than result.books.
                ++result.replaced;
            }
        }
        if (!source->Fault().empty()) {
            result.error = path.string() + ":" + std::to_string(source->FaultLine()) + ": " + source->Fault();
            return result;
        }
        if (!in.eof() && in.bad()) {
            result.error = "cannot read " + path.string() + " to its end";
            return result;
        }
        result.fromSources.push_back(read);
    }
    if (entries.empty()) {
        result.error = "the sources hold no book with an ISBN; no catalogue was built";
        return result;
    }

    // Being stable, the sort leaves books with equal keys in the order they came in: shipped ones
    // first, then source by source.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return CatalogueOrderKey(a.book.title, a.book.authors)
            < CatalogueOrderKey(b.book.title, b.book.authors);
    });
    // The pointers are taken after the sort, and entries must not grow or be reordered while they
    // are in use.
    std::vector<Book*> books;
    books.reserve(entries.size());
    for (Entry& entry : entries)
        books.push_back(&entry.book);
    GroupWorks(books, links);
    // Rounded down to whole seconds, so that count() below gives seconds and not the clock's finer
    // ticks.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    CCatalogueBuilder builder(target, "built", std::to_string(now.time_since_epoch().count()));
    for (const auto& [slug, name] : stores)
        builder.AddStore(slug, name);
    for (const auto& [slug, terms] : storeTerms)
        builder.SetStoreTerms(slug, terms);
    for (const Entry& entry : entries) {
        // Shipped books keep the covers they have in the shipped catalogue; others are drawn when asked.
        const std::string cover
            = renderCover && !entry.subject.empty() ? renderCover(entry.book, entry.subject) : std::string();
        builder.AddBook(entry.book, entry.offers, cover);
    }
    // Each stated relation holds the other way round too, unless the other record states its own.
    for (const EditionLink& link : links)
        builder.AddEditionLink(
            EditionLink { link.other, link.isbn, std::string(InverseEditionRelation(link.relation)) });
    // The stated links follow the inverses on purpose: if A names B and B names A, the pair from B
    // to A is passed twice, first as the inverse of A's link and then as B's own.
    for (const EditionLink& link : links)
        builder.AddEditionLink(link);
    builder.Finish();
    result.books = entries.size();
    return result;
}

} // namespace folioquest
