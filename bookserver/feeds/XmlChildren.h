// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The elements directly inside one small XML record (a feed's item), read without building a document:
// a feed of a million items reads each item's few fields in one pass over its text. The record comes
// from CXmlRecordReader; this reads it iteratively, so no nesting reaches a recursion.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// Follows the quoted attribute values inside a tag, one character after another.
class CTagQuotes
{
public:
    // Whether c belongs to a quoted value, its quotes included; outside one, c is markup.
    bool Quoted(char c)
    {
        if (m_quote != 0) {
            if (c == m_quote)
                m_quote = 0;
            return true;
        }
        if (c == '"' || c == '\'') {
            m_quote = c;
            return true;
        }
        return false;
    }

private:
    char m_quote = 0;
};

struct XmlChild
{
    std::string_view name; // as written, prefix included
    std::string_view attributes; // the start tag after the name
    std::string_view content; // everything between the start and end tag, as written
};

// The children of the record's root element, in order; nothing when the record is not one element whose
// tags nest and match, with nothing but markup around it.
std::optional<std::vector<XmlChild>> ChildElements(std::string_view record);

// The text an element's content stands for, as TinyXML reads it by default: the five entities and
// character references decoded, CDATA sections as they stand (line ends as LF), comments and the tags of
// elements inside left out, runs of white space one space and none around. Nothing for a reference that
// is not one, or a control character XML does not allow.
std::optional<std::string> ElementText(std::string_view content);

// The decoded value of an attribute of a start tag's attributes; nothing when it has none of that name
// or its value does not decode.
std::optional<std::string> AttributeValue(std::string_view attributes, std::string_view name);

} // namespace folioquest
