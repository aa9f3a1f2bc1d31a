// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedList.h"

#include "FileBytes.h"
#include "FileReplace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace folioquest {
namespace {

// Little-endian fields from the file's bytes; every read checks what is left first.
class ArchiveReader
{
public:
    explicit ArchiveReader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // Cannot wrap as long as m_nPos stays within the bytes, which read checks itself and take
    // leaves to its caller.
    std::size_t left() const { return m_bytes.size() - m_nPos; }

    // On failure neither the position nor value changes. The size must be at most 8, the bytes a
    // 64-bit value holds. The bytes 34 12 read with size 2 give 0x1234; the cast to unsigned char
    // keeps bytes from 0x80 up from being sign-extended.
    bool read(std::size_t size, std::uint64_t& value)
    {
        if (left() < size)
            return false;
        value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint64_t { static_cast<unsigned char>(m_bytes[m_nPos + i]) } << (8 * i);
        m_nPos += size;
        return true;
    }

    // The caller must compare size with left() first: substr would only shorten the part, while
    // m_nPos would still move by the full size. The view points into the reader's input and copies
    // nothing.
    std::string_view take(std::size_t size)
    {
        std::string_view part = m_bytes.substr(m_nPos, size);
        m_nPos += size;
        return part;
    }

private:
    std::string_view m_bytes;
    std::size_t m_nPos = 0;
};

// Expects a code point up to 0x10FFFF with surrogates already replaced, as WideToNarrow does.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// UTF-16 little-endian to the narrow code page, which is UTF-8 here; a lone surrogate becomes U+FFFD.
std::string WideToNarrow(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i]))
            | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8;
    };
    const std::size_t count = bytes.size() / 2;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t code = unit(i);
        // The i + 1 < count test must precede unit(i + 1), or a high surrogate at the end would
        // read past the bytes. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and ++i
        // consumes the second half so that it is not converted again.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00
            && unit(i + 1) <= 0xDFFF)
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(++i) - 0xDC00);
        else if (code >= 0xD800 && code <= 0xDFFF)
            code = 0xFFFD;
        AppendUtf8(out, code);
    }
    return out;
}

// The length prefix grows in steps: one byte, then two, four and eight, each wider form announced
// by the narrower one holding its largest value. FF 2C 01 is thus a length of 300. The narrow text
// is returned byte for byte.
std::optional<std::string> ReadString(ArchiveReader& in)
{
    std::size_t charSize = 1;
    std::uint64_t length = 0;
    if (!in.read(1, length))
        return std::nullopt;
    if (length == 0xFF) {
        if (!in.read(2, length))
            return std::nullopt;
        if (length == 0xFFFE) {
            // A wide string: its own length prefix follows.
            charSize = 2;
            // The length starts over at one byte. A value below 0xFF is final and skips the wider
            // forms below; a two-byte 0xFFFE here is an ordinary length, not a second marker.
            if (!in.read(1, length))
                return std::nullopt;
            if (length == 0xFF && !in.read(2, length))
                return std::nullopt;
        }
        if (length == 0xFFFF) {
            if (!in.read(4, length))
                return std::nullopt;
            if (length == 0xFFFFFFFF && (!in.read(8, length) || length > 0x7FFFFFFF))
                return std::nullopt;
        }
    }
    // Dividing what is left avoids the overflow that length * charSize could have, and proves the
    // size that take requires.
    if (length > in.left() / charSize)
        return std::nullopt;
    const std::string_view text = in.take(static_cast<std::size_t>(length) * charSize);
    return charSize == 1 ? std::string(text) : WideToNarrow(text);
}

// Collects the encoded bytes, handing them on in pieces so a long list never needs one large buffer.
class ArchiveWriter
{
public:
    using Sink = bool (*)(void* context, std::string_view bytes);

    // The context is handed to the sink untouched and must live as long as the writer is used.
    ArchiveWriter(Sink sink, void* context)
        : m_sink(sink)
        , m_pContext(context)
    {
    }

    // Writes the low byte first and never flushes, so the buffer may pass kChunk by the few bytes
    // of a prefix until the next append or flush.
    void put(std::uint64_t value, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            m_strBuffer.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    void append(std::string_view bytes)
    {
        if (m_strBuffer.size() + bytes.size() > kChunk) {
            // What is buffered must go out before a large part is passed straight to the sink, or
            // a text would land ahead of its own length prefix.
            flush();
            if (bytes.size() >= kChunk) {
                m_bOk = m_bOk && m_sink(m_pContext, bytes);
                return;
            }
        }
        m_strBuffer.append(bytes);
    }

    // Must be called last, since the tail of the output is still in the buffer. After one failed
    // sink call m_bOk stays false, the sink is not called again and later bytes are dropped.
    bool flush()
    {
        if (!m_strBuffer.empty())
            m_bOk = m_bOk && m_sink(m_pContext, m_strBuffer);
        m_strBuffer.clear();
        return m_bOk;
    }

private:
    static constexpr std::size_t kChunk = 256 * 1024;
    Sink m_sink;
    void* m_pContext;
    std::string m_strBuffer;
    bool m_bOk = true;
};

bool EncodeTo(const std::vector<std::string>& books, ArchiveWriter& out)
{
    // 0xFFFF is the marker for the four-byte count, so 65534 books still fit the short form, while
    // 65535 are written as FF FF, then FF FF 00 00.
    if (books.size() < 0xFFFF) {
        out.put(books.size(), 2);
    } else {
        out.put(0xFFFF, 2);
        out.put(books.size(), 4);
    }
    for (const std::string& book : books) {
        const std::uint64_t length = book.size();
        // The bounds leave out the values ReadString takes as markers: 0xFF, 0xFFFE for wide text
        // and 0xFFFF. A length of 255 becomes FF FF 00, and one of 65534 already needs the
        // four-byte form. The three-byte 0xFFFFFF is the one-byte and two-byte markers written
        // together.
        if (length < 0xFF) {
            out.put(length, 1);
        } else if (length < 0xFFFE) {
            out.put(0xFF, 1);
            out.put(length, 2);
        } else if (length < 0xFFFFFFFF) {
            out.put(0xFFFFFF, 3);
            out.put(length, 4);
        } else {
            out.put(0xFFFFFF, 3);
            out.put(0xFFFFFFFF, 4);
            out.put(length, 8);
        }
        out.append(book);
    }
    return out.flush();
}

} // namespace

bool AddToSavedList(std::vector<std::string>& books, std::string_view row)
{
    if (row.empty() || std::find(books.begin(), books.end(), row) != books.end())
        return false;
    books.emplace_back(row);
    return true;
}

bool AddAllToSavedList(std::vector<std::string>& books, const std::vector<std::string>& rows)
{
    bool bAdded = false;
    // AddToSavedList stands left of the || so that it runs for each row; the other way round,
    // adding would stop after the first success. A row repeated within rows is refused the second
    // time, being in books by then.
    for (const std::string& row : rows)
        bAdded = AddToSavedList(books, row) || bAdded;
    return bAdded;
}

void RemoveFromSavedList(std::vector<std::string>& books, std::size_t index)
{
    if (index < books.size())
        books.erase(books.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string EncodeSavedList(const std::vector<std::string>& books)
{
    std::string bytes;
    ArchiveWriter out(
        [](void* context, std::string_view part) {
            static_cast<std::string*>(context)->append(part);
            return true;
        },
        &bytes);
    // The result can be ignored because this sink always returns true.
    EncodeTo(books, out);
    return bytes;
}

SavedListContents DecodeSavedList(std::string_view bytes)
{
    SavedListContents contents;
    ArchiveReader in(bytes);
    std::uint64_t count = 0;
    if (!in.read(2, count) || (count == 0xFFFF && !in.read(4, count)))
        return contents;
    // Each element takes at least one byte, so a larger count is damage, not a size to allocate.
    if (count > in.left())
        return contents;
    // Sized before reading, so a failure at the third of five elements returns two texts and three
    // empty ones, with readable still false.
    contents.books.resize(static_cast<std::size_t>(count));
    for (std::string& book : contents.books) {
        std::optional<std::string> text = ReadString(in);
        if (!text)
            return contents;
        book = std::move(*text);
    }
    // Reached only when each element was read. Bytes after the last one are not looked at.
    contents.readable = true;
    return contents;
}

SavedListContents LoadSavedList(const std::string& path)
{
    const std::optional<std::string> bytes = ReadFileBytes(path);
    return bytes ? DecodeSavedList(*bytes) : SavedListContents {};
}

// The load comes before the move, so the readable part is already in memory. A missing file also
// counts as unreadable, but is_regular_file is false for it, and with the error_code argument it
// reports trouble without throwing.
SavedListContents LoadSavedListKeepingDamage(const std::string& path)
{
    SavedListContents contents = LoadSavedList(path);
    std::error_code error;
    // A folder or a device of that name is left alone: the save will say why it cannot write there.
    if (!contents.readable && std::filesystem::is_regular_file(path, error))
        KeepAside(path);
    return contents;
}

std::optional<std::string> SaveSavedList(const std::vector<std::string>& books, const std::string& path)
{
    return WriteThenReplace(path, [&books](std::FILE* file) {
        ArchiveWriter out(
            [](void* context, std::string_view part) {
                // A short write makes the sink return false, which EncodeTo passes on as the
                // callback's result.
                return std::fwrite(part.data(), 1, part.size(), static_cast<std::FILE*>(context))
                    == part.size();
            },
            file);
        return EncodeTo(books, out);
    });
}

} // namespace folioquest
