// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/feeds/XmlRecords.h"

#include "bookserver/feeds/XmlChildren.h"

#include "service/AsciiText.h"
#include "service/XmlShape.h"

#include <algorithm>

namespace folioquest {

namespace {

// Scans an XML stream through a growing buffer and copies out, one per call, the elements whose
// names were asked for. Next drives it: it passes over text up to a "<", recognises the markup
// there, finds its end and hands tags to StartTag or EndTag, which keep the stack of open elements
// and the namespace declarations in force. Positions are offsets into the buffer; Fill lengthens
// it at the back and Compact shortens it at the front, moving the stored offsets along. The first
// fault is kept and ends the reading for good.
constexpr std::size_t kReadBytes = 64 << 10;
// The part of the buffer already scanned is dropped once it is this large.
constexpr std::size_t kKeepBytes = 4 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

// Reads from the stream already here, until the three bytes of a byte order mark could be compared
// or the input ends. A mark is skipped by starting the scan behind it; otherwise it would count as
// text before the first element.
CXmlRecordReader::CXmlRecordReader(std::istream& in, std::vector<std::string> recordNames)
    : m_in(in)
    , m_arrRecordNames(std::move(recordNames))
{
    while (m_buffer.size() < kByteOrderMark.size() && Fill()) { }
    if (std::string_view(m_buffer).starts_with(kByteOrderMark))
        m_nPos = kByteOrderMark.size();
}

// Appends up to 64 KB and cuts the buffer back to what really came, so after true there is at
// least one new byte. A short read is no end yet; a read that yields nothing is. Growing may move
// the buffer's memory: offsets stay valid across a call, views into it do not.
bool CXmlRecordReader::Fill()
{
    if (m_bEof)
        return false;
    const std::size_t had = m_buffer.size();
    m_buffer.resize(had + kReadBytes);
    m_in.read(m_buffer.data() + had, static_cast<std::streamsize>(kReadBytes));
    const auto got = static_cast<std::size_t>(m_in.gcount());
    m_buffer.resize(had + got);
    if (got == 0) {
        m_bEof = true;
        return false;
    }
    return true;
}

// Counts line feeds from the last counted position on, so going forward never rescans. A position
// further back is worked out by subtraction and leaves the counter alone. With "a\nb\nc",
// LineAt(4) gives 3; LineAt(2) then takes off the one line feed between 2 and 4 and gives 2.
std::uint64_t CXmlRecordReader::LineAt(std::size_t position)
{
    position = std::min(position, m_buffer.size());
    if (position >= m_nCounted) {
        m_nLines += static_cast<std::uint64_t>(
            std::count(m_buffer.begin() + static_cast<std::ptrdiff_t>(m_nCounted),
                m_buffer.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
        m_nCounted = position;
        return m_nLines;
    }
    return m_nLines
        - static_cast<std::uint64_t>(std::count(m_buffer.begin() + static_cast<std::ptrdiff_t>(position),
            m_buffer.begin() + static_cast<std::ptrdiff_t>(m_nCounted), '\n'));
}

// Keeps the first fault and its line, whatever is reported later. It returns false so that a
// caller can refuse and leave in one statement.
bool CXmlRecordReader::Refuse(std::uint64_t line, std::string what)
{
    if (m_strFault.empty()) {
        m_strFault = std::move(what);
        m_nFaultLine = line;
    }
    return false;
}

void CXmlRecordReader::Compact()
{
    // Inside a record the bytes from its "<" on must stay, because its text is copied from the
    // buffer only at its end tag.
    const std::size_t keep = m_bInRecord ? m_nRecordStart : m_nPos;
    if (keep < kKeepBytes)
        return;
    // The line feeds about to be erased must be counted first. Afterwards m_nCounted is at least
    // keep, so the subtraction below cannot wrap around.
    LineAt(keep);
    m_buffer.erase(0, keep);
    m_nPos -= keep;
    m_nCounted -= keep;
    if (m_bInRecord)
        m_nRecordStart -= keep;
}

CXmlRecordReader::Scan CXmlRecordReader::Find(std::string_view what, std::size_t from, std::size_t& at)
{
    std::size_t searchFrom = from;
    for (;;) {
        const std::size_t found = m_buffer.find(what, searchFrom);
        if (found != std::string::npos) {
            at = found;
            return Scan::Found;
        }
        if (m_buffer.size() - from > kMaxRecordBytes) {
            Refuse(LineAt(from), "a part of the document is longer than 16 MB");
            return Scan::Fault;
        }
        // Steps back one byte less than the length of what is sought, so that a terminator split
        // between two reads is still found. For "-->" and a buffer of 65536 bytes the search
        // resumes at 65534, but never before from.
        searchFrom = std::max(from, m_buffer.size() - std::min(m_buffer.size(), what.size() - 1));
        if (!Fill())
            return Scan::End;
    }
}

// Finds the ">" that ends a tag, passing over those in quoted values: in <a b="x>y"> it is the
// last one. The quote state and the index live on across Fill, so a tag may span several reads.
CXmlRecordReader::Scan CXmlRecordReader::TagEnd(std::size_t from, std::size_t& end)
{
    CTagQuotes quotes;
    for (std::size_t i = from;; ++i) {
        if (i >= m_buffer.size()) {
            if (i - from > kMaxRecordBytes) {
                Refuse(LineAt(from), "a tag is longer than 16 MB");
                return Scan::Fault;
            }
            if (!Fill())
                return Scan::End;
        }
        const char c = m_buffer[i];
        if (quotes.Quoted(c))
            continue;
        if (c == '>') {
            end = i;
            return Scan::Found;
        } else if (c == '<') {
            Refuse(LineAt(i), "a \"<\" inside a tag");
            return Scan::Fault;
        }
    }
}

// Like TagEnd, but a ">" counts only outside square brackets. In <!DOCTYPE a [<!ENTITY b "c">]>
// the first ">" comes at bracket depth 1 and is passed over; the second ends the declaration.
CXmlRecordReader::Scan CXmlRecordReader::SkipDeclaration(std::size_t from, std::size_t& end)
{
    CTagQuotes quotes;
    int brackets = 0;
    for (std::size_t i = from;; ++i) {
        if (i >= m_buffer.size()) {
            if (i - from > kMaxRecordBytes) {
                Refuse(LineAt(from), "a declaration is longer than 16 MB");
                return Scan::Fault;
            }
            if (!Fill())
                return Scan::End;
        }
        const char c = m_buffer[i];
        if (quotes.Quoted(c))
            continue;
        if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            end = i;
            return Scan::Found;
        }
    }
}

// Inside an open element any text is accepted unseen; with none open, only white space is.
bool CXmlRecordReader::Text(std::size_t start, std::size_t end)
{
    if (!m_arrOpen.empty())
        return true;
    for (std::size_t i = start; i < end; ++i)
        if (!IsSpace(m_buffer[i]))
            return Refuse(LineAt(i),
                m_strRoot.empty() ? "text before the first element; this is not an XML document"
                                  : "text after the document's last end tag");
    return true;
}

bool CXmlRecordReader::StartTag(std::size_t start, std::size_t end, Record& record, bool& emitted)
{
    std::string_view tag(m_buffer.data() + start + 1, end - start - 1);
    const bool selfClosing = tag.ends_with('/');
    if (selfClosing)
        tag.remove_suffix(1);
    const std::size_t nameEnd = std::min(tag.size(),
        static_cast<std::size_t>(
            std::find_if(tag.begin(), tag.end(), [](char c) { return IsSpace(c); }) - tag.begin()));
    const std::string_view name = tag.substr(0, nameEnd);
    if (name.empty())
        return Refuse(LineAt(start), "a \"<\" that starts no tag");
    // Inside a record too: its text goes to readers that must never meet a nesting without end.
    if (m_arrOpen.size() >= kMaxXmlNesting)
        return Refuse(LineAt(start), "elements nest more than 256 deep");
    // Inside a record only the names are tracked, to find its end. No namespace mark is pushed
    // here, and EndTag pops none for these elements; the two must stay in step.
    if (m_bInRecord) {
        if (!selfClosing)
            m_arrOpen.emplace_back(name);
        return true;
    }
    if (m_bRootClosed)
        return Refuse(LineAt(start), "a second root element <" + std::string(name) + ">");
    const bool root = m_strRoot.empty();
    if (root)
        m_strRoot = name;

    // Its namespace declarations, the only attributes read here.
    const std::size_t mark = m_arrNamespaces.size();
    std::string_view rest = tag.substr(nameEnd);
    for (;;) {
        while (!rest.empty() && IsSpace(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty())
            break;
        // Takes one attribute per round, with white space allowed around the "=". For xmlns:g =
        // "urn:x" the name is trimmed to xmlns:g, the closing quote is at 6 and the value is the 5
        // characters between, kept as written with no entities decoded.
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return Refuse(LineAt(start), "an attribute without a value in <" + std::string(name) + ">");
        std::string_view attribute = rest.substr(0, equals);
        while (!attribute.empty() && IsSpace(attribute.back()))
            attribute.remove_suffix(1);
        rest.remove_prefix(equals + 1);
        while (!rest.empty() && IsSpace(rest.front()))
            rest.remove_prefix(1);
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\''))
            return Refuse(LineAt(start), "an attribute value without quotes in <" + std::string(name) + ">");
        const std::size_t close = rest.find(rest.front(), 1);
        if (close == std::string_view::npos)
            return Refuse(LineAt(start), "an unclosed attribute value in <" + std::string(name) + ">");
        const std::string_view value = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        if (root)
            m_arrRootAttributes.emplace_back(attribute, value);
        if (attribute == "xmlns")
            m_arrNamespaces.emplace_back("", value);
        else if (attribute.starts_with("xmlns:"))
            m_arrNamespaces.emplace_back(attribute.substr(6), value);
    }

    // An element with nothing open around it is not taken as a record, even if its name is on the
    // list.
    const bool isRecord = !m_arrOpen.empty()
        && std::find(m_arrRecordNames.begin(), m_arrRecordNames.end(), name) != m_arrRecordNames.end();
    if (isRecord) {
        m_bInRecord = true;
        m_nRecordStart = start;
        m_nRecordDepth = m_arrOpen.size();
        m_nRecordLine = LineAt(start);
    }
    // A self-closing element never goes on the stack, as no end tag will take it off. A record is
    // therefore complete here, and another element's declarations go out of force at once.
    if (selfClosing) {
        if (isRecord) {
            record.name = name;
            record.text = m_buffer.substr(start, end + 1 - start);
            record.line = m_nRecordLine;
            m_bInRecord = false;
            emitted = true;
            // Its declarations stay in view for the caller of this record; the next call drops them.
            m_nPendingNamespaceMark = mark;
        } else {
            m_arrNamespaces.resize(mark);
        }
        return true;
    }
    m_arrNamespaceMarks.push_back(mark);
    m_arrOpen.emplace_back(name);
    return true;
}

bool CXmlRecordReader::EndTag(std::size_t start, std::size_t end, Record& record, bool& emitted)
{
    std::string_view name(m_buffer.data() + start + 2, end - start - 2);
    while (!name.empty() && IsSpace(name.back()))
        name.remove_suffix(1);
    if (m_arrOpen.empty())
        return Refuse(LineAt(start), "</" + std::string(name) + "> closes no element");
    if (name != m_arrOpen.back())
        return Refuse(
            LineAt(start), "</" + std::string(name) + "> where </" + m_arrOpen.back() + "> was expected");
    m_arrOpen.pop_back();
    if (m_bInRecord) {
        // m_nRecordDepth is the stack's size before the record was pushed. In <feed><item><b> it
        // is 1 for item: closing b leaves 2 open, still inside; closing item leaves 1, and the
        // record is done.
        if (m_arrOpen.size() > m_nRecordDepth)
            return true;
        // Next checks the size only between pieces of markup, so the last text and the end tag can
        // still take the record past the limit.
        if (end + 1 - m_nRecordStart > kMaxRecordBytes) {
            std::string what = "<";
            what.append(name).append("> is longer than 16 MB");
            return Refuse(m_nRecordLine, std::move(what));
        }
        record.name = name;
        record.text = m_buffer.substr(m_nRecordStart, end + 1 - m_nRecordStart);
        record.line = m_nRecordLine;
        m_bInRecord = false;
        emitted = true;
        // The record's own declarations stay in view for the caller; the next call drops them.
        m_nPendingNamespaceMark = m_arrNamespaceMarks.back();
        m_arrNamespaceMarks.pop_back();
        return true;
    }
    m_arrNamespaces.resize(m_arrNamespaceMarks.back());
    m_arrNamespaceMarks.pop_back();
    if (m_arrOpen.empty())
        m_bRootClosed = true;
    return true;
}

// The first attribute of that name wins. Before Next has read the root's start tag the result is
// empty, as it is for an absent attribute.
std::string CXmlRecordReader::RootAttribute(std::string_view name) const
{
    for (const auto& [attribute, value] : m_arrRootAttributes)
        if (attribute == name)
            return value;
    return {};
}

bool CXmlRecordReader::Next(Record& record)
{
    if (!m_strFault.empty())
        return false;
    for (;;) {
        // Done before anything else is read: the mark belongs to the previous record, and applying
        // it after new declarations were added would drop those too.
        if (m_nPendingNamespaceMark != kNoMark) {
            m_arrNamespaces.resize(m_nPendingNamespaceMark);
            m_nPendingNamespaceMark = kNoMark;
        }
        // The buffer may be cut only here, before this round takes any offsets of its own such as
        // open and end.
        Compact();
        if (m_bInRecord && m_nPos - m_nRecordStart > kMaxRecordBytes)
            return Refuse(m_nRecordLine, "<" + m_arrOpen[m_nRecordDepth] + "> is longer than 16 MB");
        std::size_t open = 0;
        const Scan text = Find("<", m_nPos, open);
        if (text == Scan::Fault)
            return false;
        if (text == Scan::End) {
            if (!Text(m_nPos, m_buffer.size()))
                return false;
            m_nPos = m_buffer.size();
            if (m_strRoot.empty())
                return Refuse(LineAt(m_nPos), "the document holds no element");
            if (!m_arrOpen.empty())
                return Refuse(LineAt(m_nPos), "the document ends inside <" + m_arrOpen.back() + ">");
            return false;
        }
        if (!Text(m_nPos, open))
            return false;
        // Nine bytes are the length of "<![CDATA[", the longest opening told apart below. One Fill
        // may bring fewer, hence the loop; near the end of the input the comparisons simply fail.
        while (m_buffer.size() < open + 9 && Fill()) { }
        const std::string_view ahead = std::string_view(m_buffer).substr(open);
        std::size_t end = 0;
        Scan markup = Scan::Found;
        std::size_t after = 0;
        bool emitted = false;
        // The longer openings are tried before "<!", which would match them too. Each search
        // starts behind its opening, so that "<!-->" does not close itself with its own dashes.
        if (ahead.starts_with("<?")) {
            markup = Find("?>", open + 2, end);
            after = end + 2;
        } else if (ahead.starts_with("<!--")) {
            markup = Find("-->", open + 4, end);
            after = end + 3;
        } else if (ahead.starts_with("<![CDATA[")) {
            if (m_arrOpen.empty())
                return Refuse(LineAt(open), "character data outside the root element");
            markup = Find("]]>", open + 9, end);
            after = end + 3;
        } else if (ahead.starts_with("<!")) {
            if (!m_strRoot.empty())
                return Refuse(LineAt(open), "a declaration inside the document");
            markup = SkipDeclaration(open + 2, end);
            after = end + 1;
        } else if (ahead.starts_with("</")) {
            markup = TagEnd(open + 2, end);
            if (markup == Scan::Found && !EndTag(open, end, record, emitted))
                return false;
            after = end + 1;
        } else {
            markup = TagEnd(open + 1, end);
            if (markup == Scan::Found && !StartTag(open, end, record, emitted))
                return false;
            after = end + 1;
        }
        // When no end was found, after holds no usable position, so both cases must leave before
        // m_nPos is set.
        if (markup == Scan::Fault)
            return false;
        if (markup == Scan::End)
            return Refuse(LineAt(open), "the document ends inside a tag");
        m_nPos = after;
        if (emitted)
            return true;
    }
}

} // namespace folioquest
