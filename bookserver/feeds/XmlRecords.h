// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a large XML document one record at a time: every element of one of the given names that lies
// outside another record comes out as a text of its own, with the line it starts on, so that a feed of
// a million items is never held (or parsed) whole. Only the document's structure is checked here: tags
// that nest and match, one root element, nothing but markup around it, a sane depth. Each record's text
// is then a small document for TinyXML.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folioquest {

class CXmlRecordReader
{
public:
    // A record larger than this is refused rather than collected.
    static constexpr std::size_t kMaxRecordBytes = 16 * 1024 * 1024;

    struct Record
    {
        std::string name; // the element's name as written
        std::string text; // from its "<" to the end of its end tag
        std::uint64_t line = 0; // the line its start tag begins on, from 1
    };
    // A namespace declaration in force: its prefix ("" for the default namespace) and its name.
    using Namespace = std::pair<std::string, std::string>;

    CXmlRecordReader(std::istream& in, std::vector<std::string> recordNames);

    // The next record; false at the end of the document, or at its first fault (Fault says which).
    bool Next(Record& record);

    // What is wrong with the document, empty while nothing is; FaultLine is where.
    const std::string& Fault() const { return m_strFault; }
    std::uint64_t FaultLine() const { return m_nFaultLine; }
    // The root element's name, once it has been read, and the value of one of its attributes as written
    // (empty when it has none of that name).
    const std::string& RootName() const { return m_strRoot; }
    std::string RootAttribute(std::string_view name) const;
    // The declarations of the elements around the last record, outermost first.
    const std::vector<Namespace>& Namespaces() const { return m_arrNamespaces; }

private:
    enum class Scan { Found, End, Fault };

    bool Fill();
    Scan Find(std::string_view what, std::size_t from, std::size_t& at);
    Scan SkipDeclaration(std::size_t from, std::size_t& end);
    Scan TagEnd(std::size_t from, std::size_t& end);
    bool StartTag(std::size_t start, std::size_t end, Record& record, bool& emitted);
    bool EndTag(std::size_t start, std::size_t end, Record& record, bool& emitted);
    bool Text(std::size_t start, std::size_t end);
    void Compact();
    std::uint64_t LineAt(std::size_t position);
    bool Refuse(std::uint64_t line, std::string what);

    std::istream& m_in;
    std::vector<std::string> m_arrRecordNames;
    std::string m_buffer;
    std::size_t m_nPos = 0; // where the scan goes on
    bool m_bEof = false;
    // Lines: every line feed before m_nCounted is in m_nLines.
    std::size_t m_nCounted = 0;
    std::uint64_t m_nLines = 1;

    std::vector<std::string> m_arrOpen; // names of the open elements, outermost first
    std::vector<std::size_t> m_arrNamespaceMarks; // m_arrNamespaces' size before each open element
    std::vector<Namespace> m_arrNamespaces;
    std::string m_strRoot;
    std::vector<std::pair<std::string, std::string>> m_arrRootAttributes;
    bool m_bRootClosed = false;
    bool m_bInRecord = false;
    std::size_t m_nRecordStart = 0;
    std::size_t m_nRecordDepth = 0;
    static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);
    std::size_t m_nPendingNamespaceMark = kNoMark; // the last record's own declarations end here
    std::uint64_t m_nRecordLine = 0;
    std::string m_strFault;
    std::uint64_t m_nFaultLine = 0;
};

} // namespace folioquest
