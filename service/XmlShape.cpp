// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XmlShape.h"

#include "service/AsciiText.h"

#include <algorithm>
#include <array>

namespace folioquest {
namespace {

// Walks the text once by a position that the skip functions move forward, following the parser's
// tokens without building nodes. run() chooses the token kind from the characters at the position
// and keeps the current depth in a local counter, while skipElementTag records the greatest depth
// and attribute count in m_shape. kError stands for a place where the parser gives up: it passes
// up through the skip functions and ends the scan, and the figures reached so far are still
// returned. IsWithinXmlLimits then compares them with the two limits.
constexpr std::size_t kError = std::string_view::npos;

bool IsWhite(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// TinyXML's "letter": ASCII letters, and every byte from 127 up (it has no idea what a letter is there).
bool IsNameStart(unsigned char c)
{
    return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsNameChar(unsigned char c)
{
    // A colon may stand inside a name but not start it, as are digits, '-' and '.'.
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// How many bytes the parser steps over for a character whose first byte is `lead`.
std::size_t Utf8Step(unsigned char lead)
{
    // Only the first byte decides; the bytes after it are not checked. 0xC0, 0xC1 and everything
    // from 0xF5 up count as single bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

class ShapeScanner
{
public:
    // Keeps only a view, so the text must outlive the scanner.
    ShapeScanner(std::string_view text, std::size_t stopAbove)
        : m_text(text)
        , m_nStopAbove(stopAbove)
    {
    }

    XmlShape run()
    {
        std::size_t depth = 0;
        std::size_t p = skipWhiteSpace(0);
        // Either figure passing the bound ends the scan, since the text is then over it whatever
        // follows.
        while (p < m_text.size() && !stopped()) {
            if (at(p) != '<') {
                p = skipText(p);
            } else if (at(p + 1) == '/') {
                // At the top a stray end tag is an unknown node; inside an element it ends that element.
                if (depth > 0)
                    --depth;
                p = skipPast(p + 2, ">");
            } else if (startsWith(p, "<?xml", true)) {
                p = skipDeclaration(p + 5);
            } else if (startsWith(p, "<!--")) {
                p = skipPast(p + 4, "-->");
            } else if (startsWith(p, "<![CDATA[")) {
                p = skipPast(p + 9, "]]>");
            } else if (at(p + 1) == '!' || !IsNameStart(at(p + 1))) {
                // The catch-all for "<!" and for "<" before a byte that starts no name; it must
                // come after the comment and CDATA tests, whose contents may hold a '>'.
                p = skipPast(p + 1, ">");
            } else {
                bool opened = false;
                p = skipElementTag(p + 1, depth, opened);
                // Only a start tag with content deepens the nesting: <a><b/><c> records depths 1,
                // 2 and 2, because <b/> leaves the counter at 1.
                if (opened)
                    ++depth;
            }
            if (p == kError)
                break;
            p = skipWhiteSpace(p);
        }
        return m_shape;
    }

private:
    unsigned char at(std::size_t i) const
    {
        // Reads past the end give 0, so lookahead such as at(p + 2) needs no bounds check and
        // loops that test for 0 end there.
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0;
    }

    // Strictly greater: with a bound of 256 the scan goes on at 256 and stops at 257, which is
    // enough to show that the limit is passed.
    bool stopped() const { return m_shape.maxDepth > m_nStopAbove || m_shape.maxAttributes > m_nStopAbove; }

    bool startsWith(std::size_t p, std::string_view s, bool ignoreCase = false) const
    {
        // With ignoreCase only the text is lowered, so `s` must be given in lower case.
        for (std::size_t i = 0; i < s.size(); ++i) {
            unsigned char c = at(p + i);
            unsigned char e = static_cast<unsigned char>(s[i]);
            if (ignoreCase)
                c = static_cast<unsigned char>(ToLower(static_cast<char>(c)));
            if (c != e)
                return false;
        }
        return true;
    }

    // Position just after the first `end` at or after `p`, or the end of the text.
    std::size_t skipPast(std::size_t p, std::string_view end) const
    {
        // A missing terminator is no error here: the rest of the text is swallowed and the scan
        // ends normally.
        if (p >= m_text.size())
            return m_text.size();
        std::size_t found = m_text.find(end, p);
        return found == std::string_view::npos ? m_text.size() : found + end.size();
    }

    std::size_t skipWhiteSpace(std::size_t p) const
    {
        while (p < m_text.size()) {
            // The byte-order mark EF BB BF and the sequences EF BF BE and EF BF BF are skipped
            // like white space.
            if (at(p) == 0xEF
                && ((at(p + 1) == 0xBB && at(p + 2) == 0xBF)
                    || (at(p + 1) == 0xBF && (at(p + 2) == 0xBE || at(p + 2) == 0xBF)))) {
                p += 3;
                continue;
            }
            if (!IsWhite(at(p)))
                break;
            ++p;
        }
        return p;
    }

    // One character as the parser reads text: a whole UTF-8 sequence by its first byte, or an entity.
    std::size_t skipCharacter(std::size_t p) const
    {
        std::size_t step = Utf8Step(at(p));
        if (step == 1 && at(p) == '&')
            return skipEntity(p);
        // A sequence cut off by the end gives a position beyond the text. Callers therefore test
        // with `<` against the size, not for equality.
        return p + step;
    }

    std::size_t skipEntity(std::size_t p) const
    {
        if (at(p + 1) == '#' && at(p + 2) != 0) {
            // A numeric reference runs to the next ';' and is read backwards from there.
            bool hex = at(p + 2) == 'x';
            if (hex && at(p + 3) == 0)
                return kError;
            std::size_t semicolon = m_text.find(';', p + (hex ? 3 : 2));
            if (semicolon == std::string_view::npos)
                return kError;
            const unsigned char stop = hex ? 'x' : '#';
            // For &#x41; the loop checks '1' and '4' and stops at 'x'. The search for ';' began
            // just after the stop character, so going backwards always meets it; a reference
            // without digits passes.
            for (std::size_t q = semicolon - 1; at(q) != stop; --q) {
                if (hex ? !IsHexDigit(static_cast<char>(at(q))) : !IsDigit(static_cast<char>(at(q))))
                    return kError;
            }
            return semicolon + 1;
        }
        static constexpr std::array<std::string_view, 5> kEntities { "&amp;", "&lt;", "&gt;", "&quot;",
            "&apos;" };
        for (std::string_view entity : kEntities) {
            if (startsWith(p, entity))
                return p + entity.size();
        }
        // An '&' that starts no known entity is one ordinary character.
        return p + 1;
    }

    std::size_t skipText(std::size_t p) const
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_text.data());
        while (p < m_text.size()) {
            const unsigned char c = bytes[p];
            if (c == '<')
                break;
            // Most text is single bytes (white space included); only entities and UTF-8 lead
            // bytes need a closer look.
            if (c < 0xC2 && c != '&') {
                // This shortcut must agree with Utf8Step, which gives 1 for the same bytes;
                // otherwise a '<' inside a skipped sequence would be judged differently.
                ++p;
                continue;
            }
            p = skipCharacter(p);
            if (p == kError)
                return kError;
        }
        return p;
    }

    std::size_t skipName(std::size_t p) const
    {
        if (!IsNameStart(at(p)))
            return kError;
        while (IsNameChar(at(p)))
            ++p;
        return p;
    }

    std::size_t skipAttribute(std::size_t p) const
    {
        p = skipWhiteSpace(p);
        p = skipName(p);
        if (p == kError || at(p) == 0)
            return kError;
        p = skipWhiteSpace(p);
        if (at(p) != '=')
            return kError;
        p = skipWhiteSpace(p + 1);
        const unsigned char quote = at(p);
        if (quote == 0)
            return kError;
        // Inside quotes '>' and '/' are plain characters, so <a b="x>y"> is one tag. A missing
        // closing quote is an error.
        if (quote == '"' || quote == '\'') {
            ++p;
            while (p < m_text.size() && at(p) != quote) {
                p = skipCharacter(p);
                if (p == kError)
                    return kError;
            }
            return p < m_text.size() ? p + 1 : kError;
        }
        // An unquoted value runs to white space, '/' or '>' and may be empty; a quote inside it is
        // an error.
        while (at(p) != 0 && !IsWhite(at(p)) && at(p) != '/' && at(p) != '>') {
            if (at(p) == '"' || at(p) == '\'')
                return kError;
            ++p;
        }
        return p;
    }

    std::size_t skipDeclaration(std::size_t p) const
    {
        while (at(p) != 0) {
            if (at(p) == '>')
                return p + 1;
            p = skipWhiteSpace(p);
            // These three are read as attributes so that a '>' inside their quoted values does not
            // end the declaration. Other words are passed over up to white space or '>'.
            if (startsWith(p, "version", true) || startsWith(p, "encoding", true)
                || startsWith(p, "standalone", true)) {
                p = skipAttribute(p);
                if (p == kError)
                    return kError;
            } else {
                while (at(p) != 0 && at(p) != '>' && !IsWhite(at(p)))
                    ++p;
            }
        }
        return kError;
    }

    // From the element's name to the end of its start tag; `opened` tells whether content follows.
    std::size_t skipElementTag(std::size_t p, std::size_t depth, bool& opened)
    {
        // Recorded before the name is read, so a tag that turns out malformed still counts and the
        // figure is not too low.
        m_shape.maxDepth = std::max(m_shape.maxDepth, depth + 1);
        // The parser skips white space (byte-order marks included) between "<" and the name.
        p = skipName(skipWhiteSpace(p));
        std::size_t attributes = 0;
        while (p != kError) {
            p = skipWhiteSpace(p);
            const unsigned char c = at(p);
            if (c == 0)
                return kError;
            if (c == '/')
                return at(p + 1) == '>' ? p + 2 : kError;
            if (c == '>') {
                opened = true;
                return p + 1;
            }
            // Counted before the attribute is read, for the same reason as the depth.
            m_shape.maxAttributes = std::max(m_shape.maxAttributes, ++attributes);
            // Without this check an element with a huge number of attributes would be scanned to
            // its end; kError ends run() while m_shape keeps the count.
            if (stopped())
                return kError;
            p = skipAttribute(p);
        }
        return kError;
    }

    std::string_view m_text;
    std::size_t m_nStopAbove;
    XmlShape m_shape;
};

} // namespace

XmlShape ScanXmlShape(std::string_view text, std::size_t stopAbove)
{
    return ShapeScanner(text, stopAbove).run();
}

bool IsWithinXmlLimits(std::string_view text)
{
    // The default bound is kMaxXmlNesting and serves both figures. It must not be lower than
    // kMaxXmlAttributes, or the scan could stop early on attributes, with deeper nesting still
    // uncounted, and pass.
    const XmlShape shape = ScanXmlShape(text);
    return shape.maxDepth <= kMaxXmlNesting && shape.maxAttributes <= kMaxXmlAttributes;
}

} // namespace folioquest
