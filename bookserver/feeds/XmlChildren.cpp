// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/feeds/XmlChildren.h"

#include "service/AsciiText.h"

#include <cstdint>

namespace folioquest {

namespace {

// Matches the UTF-8 bytes of U+FEFF, U+FFFE and U+FFFF. Each is three bytes long, which is the
// fixed step ElementText takes over a match.
bool IsLeadingMark(std::string_view text)
{
    return text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xEF\xBF\xBE")
        || text.starts_with("\xEF\xBF\xBF");
}

// A character XML 1.0 does not allow in a document (tab, line feed and carriage return it does).
bool IsControl(char c)
{
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 characters would be negative
    // there and pass for control characters.
    return static_cast<unsigned char>(c) < 0x20 && !IsSpace(c);
}

// Where the tag that starts at `from` ("<" at from) ends (its ">"), quoted values skipped; npos if never.
std::size_t TagEnd(std::string_view text, std::size_t from)
{
    CTagQuotes quotes;
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        const char c = text[i];
        // Feeding each character to the quote tracker first keeps the ">" in a="x>y" from ending
        // the tag.
        if (quotes.Quoted(c))
            continue;
        if (c == '>') {
            return i;
        } else if (c == '<') {
            // A "<" outside quotes means another tag begins before this one closed, so the tag
            // counts as unterminated.
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// The end of a comment, processing instruction or CDATA section starting at `from`: the index after its
// closing delimiter, npos if it has none; 0 when none starts there.
std::size_t SkipSpecial(std::string_view text, std::size_t from)
{
    // The result 0 cannot be mistaken for an end, since an end always lies past the opening
    // delimiter. Callers must test for 0 before npos, because the two lead to different handling.
    const std::string_view rest = text.substr(from);
    std::string_view close;
    if (rest.starts_with("<!--"))
        close = "-->";
    else if (rest.starts_with("<![CDATA["))
        close = "]]>";
    else if (rest.starts_with("<?"))
        close = "?>";
    else
        return 0;
    const std::size_t end = text.find(close, from + 2);
    return end == std::string_view::npos ? end : end + close.size();
}

// Expects a code point that DecodeReference has already checked; surrogates and values above
// 0x10FFFF are not caught here. The lead byte carries the top bits and each further byte six more:
// 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Decodes the reference at text[at] ("&amp;", "&#233;", "&#xE9;"); the index after it, or npos.
std::size_t DecodeReference(std::string_view text, std::size_t at, std::string& out)
{
    const std::size_t end = text.find(';', at);
    // The distance limit makes a bare "&" with a semicolon far behind it a fault at once. The
    // longest code point in hexadecimal, "&#x10FFFF;", has a distance of 9, which leaves room for
    // a few leading zeros.
    if (end == std::string_view::npos || end - at > 12)
        return std::string_view::npos;
    const std::string_view name = text.substr(at + 1, end - at - 1);
    if (name == "amp")
        out += '&';
    else if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() >= 2 && name.front() == '#') {
        // Only a lower-case "x" marks hexadecimal, as in XML; in "&#X41;" the "X" is read as a
        // digit and refused.
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return std::string_view::npos;
        std::uint32_t code = 0;
        for (char c : digits) {
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = static_cast<std::uint32_t>(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return std::string_view::npos;
            code = code * (hex ? 16 : 10) + digit;
            // Testing after each digit also keeps the sum from overflowing: at most 0x10FFFF * 16
            // + 15 is reached, well within 32 bits.
            if (code > 0x10FFFF)
                return std::string_view::npos;
        }
        // Only characters an XML document may hold.
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF)
            || (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
        if (!allowed)
            return std::string_view::npos;
        AppendUtf8(out, code);
    } else {
        return std::string_view::npos;
    }
    return end + 1;
}

// A name as XML (and TinyXML) reads one: a letter, "_" or a non-ASCII character first, then also digits,
// "-", "." and ":".
bool IsName(std::string_view name)
{
    // Works byte by byte: the bytes of a non-ASCII character are 0x80 or more, so such a character
    // passes whole without being decoded.
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
            || static_cast<unsigned char>(c) >= 0x80;
    };
    if (name.empty() || !letter(name.front()))
        return false;
    for (char c : name)
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != ':')
            return false;
    return true;
}

std::string_view TagName(std::string_view tag)
{
    // Takes the tag's text without its angle brackets. The name comes out empty when white space
    // or "/" stands first, as in "< a>", and IsName then refuses it.
    std::size_t end = 0;
    while (end < tag.size() && !IsSpace(tag[end]) && tag[end] != '/')
        ++end;
    return tag.substr(0, end);
}

} // namespace

// Walks the record once, keeping the open elements on a stack, and lists the elements directly
// below the root. For <p><a>x</a><b/></p> it gives a with content "x" and b with none. Deeper
// elements are checked for nesting but stay as markup in their parent's content. A fault anywhere
// refuses the whole record, so a caller never gets a partial list.
std::optional<std::vector<XmlChild>> ChildElements(std::string_view record)
{
    std::size_t pos = 0;
    while (pos < record.size() && IsSpace(record[pos]))
        ++pos;
    if (pos >= record.size() || record[pos] != '<')
        return std::nullopt;
    std::vector<XmlChild> children;
    // Names of the elements now open, root first. Size 1 means the scan stands directly in the
    // root, size 2 directly in one of its children.
    std::vector<std::string_view> open;
    std::size_t contentStart = 0;
    for (;;) {
        const std::size_t lt = record.find('<', pos);
        if (lt == std::string_view::npos)
            return std::nullopt;
        if (open.empty() && lt != pos)
            return std::nullopt; // text before the root element
        // Comments, processing instructions and CDATA are stepped over before tags are looked for,
        // so a "<" inside them is not taken for one. With no element open they are refused, so a
        // record must start at its root element.
        if (const std::size_t skipped = SkipSpecial(record, lt); skipped != 0) {
            if (skipped == std::string_view::npos || open.empty())
                return std::nullopt;
            pos = skipped;
            continue;
        }
        const std::size_t gt = TagEnd(record, lt);
        if (gt == std::string_view::npos)
            return std::nullopt;
        std::string_view tag = record.substr(lt + 1, gt - lt - 1);
        // What is left beginning with "<!" is a declaration such as DOCTYPE, which a record may
        // not hold.
        if (tag.starts_with('!'))
            return std::nullopt;
        if (tag.starts_with('/')) {
            std::string_view name = tag.substr(1);
            while (!name.empty() && IsSpace(name.back()))
                name.remove_suffix(1);
            if (open.empty() || open.back() != name || !IsName(name))
                return std::nullopt;
            open.pop_back();
            // After the pop, one open element means a direct child has just closed. It is still
            // the last in the list, because deeper elements add no entry, and its content runs
            // from contentStart up to this end tag.
            if (open.size() == 1)
                children.back().content = record.substr(contentStart, lt - contentStart);
            pos = gt + 1;
            if (open.empty()) {
                // Once the root has closed, only white space may follow; a second root or stray
                // text refuses the record.
                for (; pos < record.size(); ++pos)
                    if (!IsSpace(record[pos]))
                        return std::nullopt;
                return children;
            }
            continue;
        }
        const bool selfClosing = tag.ends_with('/');
        // The slash goes before the name and attributes are split, so <b x="1"/> leaves x="1" as
        // the attributes, without a trailing "/".
        if (selfClosing)
            tag.remove_suffix(1);
        const std::string_view name = TagName(tag);
        if (!IsName(name))
            return std::nullopt;
        // The entry is made at the start tag, with empty content. A self-closing child keeps it
        // so, and any other has it filled in at its end tag.
        if (open.size() == 1)
            children.push_back(XmlChild { name, tag.substr(name.size()), {} });
        pos = gt + 1;
        if (selfClosing) {
            // A root element without content ends the record.
            if (open.empty() && record.substr(pos).find_first_not_of(" \t\r\n") != std::string_view::npos)
                return std::nullopt;
            if (open.empty())
                return children;
            continue;
        }
        open.push_back(name);
        // Two open elements mean this start tag was a direct child's, so its content begins here.
        // Deeper start tags must not move the mark.
        if (open.size() == 2)
            contentStart = pos;
    }
}

// Drops tags and comments, decodes references and folds white space: "  A &amp;\n B " gives "A &
// B". Tags add no space of their own, so "a<i>b</i>" gives "ab". An unfinished construct, a bad
// reference or a control character gives nullopt, while empty content gives an empty string.
std::optional<std::string> ElementText(std::string_view content)
{
    std::string out;
    out.reserve(content.size());
    // A space is owed, not yet written. It goes out only when more text follows, which is how
    // trailing white space disappears.
    bool space = false;
    for (std::size_t i = 0; i < content.size();) {
        const char c = content[i];
        if (c == '<') {
            if (content.substr(i).starts_with("<![CDATA[")) {
                const std::size_t end = content.find("]]>", i + 9);
                if (end == std::string_view::npos)
                    return std::nullopt;
                // The owed space belongs before the section. White space inside the section is
                // kept as it stands, not folded.
                if (space)
                    out += ' ';
                space = false;
                // Line ends read as XML reads them: CR LF and a lone CR are LF.
                const std::string_view data = content.substr(i + 9, end - i - 9);
                for (std::size_t k = 0; k < data.size(); ++k) {
                    if (IsControl(data[k]))
                        return std::nullopt;
                    if (data[k] != '\r')
                        out += data[k];
                    else if (k + 1 == data.size() || data[k + 1] != '\n')
                        out += '\n';
                }
                i = end + 3;
                continue;
            }
            const std::size_t skipped = SkipSpecial(content, i);
            const std::size_t end = skipped != 0 ? skipped : TagEnd(content, i);
            if (end == std::string_view::npos)
                return std::nullopt;
            // SkipSpecial gives the index after the construct, TagEnd the index of the ">" itself,
            // hence the extra step.
            i = skipped != 0 ? end : end + 1;
            continue;
        }
        if (IsSpace(c)) {
            // White space before the first text owes nothing, so leading white space is dropped.
            space = !out.empty();
            ++i;
            continue;
        }
        // A byte-order mark (or U+FFFE, U+FFFF) among the leading white space is white space to XML
        // readers that skip one wherever a document may start, as TinyXML does.
        if (out.empty() && IsLeadingMark(content.substr(i))) {
            i += 3;
            continue;
        }
        if (IsControl(c))
            return std::nullopt;
        if (space)
            out += ' ';
        space = false;
        if (c == '&') {
            // The decoded character goes straight to the output: "&lt;" never starts a tag, and
            // "&#32;" is a space that folding does not touch.
            i = DecodeReference(content, i, out);
            // Without this check npos would end the loop and pass the text so far off as complete.
            if (i == std::string_view::npos)
                return std::nullopt;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// Reads the pairs in order instead of searching for the name, so text inside another value, as in
// a="b=c", cannot pass for an attribute. The first match wins and what follows it is not examined.
// An absent name and a malformed pair before it both give nullopt.
std::optional<std::string> AttributeValue(std::string_view attributes, std::string_view name)
{
    for (;;) {
        while (!attributes.empty() && IsSpace(attributes.front()))
            attributes.remove_prefix(1);
        const std::size_t equals = attributes.find('=');
        if (attributes.empty() || equals == std::string_view::npos)
            return std::nullopt;
        std::string_view attribute = attributes.substr(0, equals);
        while (!attribute.empty() && IsSpace(attribute.back()))
            attribute.remove_suffix(1);
        attributes.remove_prefix(equals + 1);
        while (!attributes.empty() && IsSpace(attributes.front()))
            attributes.remove_prefix(1);
        if (attributes.empty() || (attributes.front() != '"' && attributes.front() != '\''))
            return std::nullopt;
        // The value ends at the same kind of quote that opened it, so "it's" in double quotes is
        // read whole.
        const std::size_t close = attributes.find(attributes.front(), 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view value = attributes.substr(1, close - 1);
        // The pair is cut off before the names are compared, so the next round starts at the
        // following attribute.
        attributes.remove_prefix(close + 1);
        if (attribute != name)
            continue;
        std::string out;
        for (std::size_t i = 0; i < value.size();) {
            if (value[i] == '&') {
                i = DecodeReference(value, i, out);
                if (i == std::string_view::npos)
                    return std::nullopt;
            } else {
                out += value[i++];
            }
        }
        return out;
    }
}

} // namespace folioquest
