// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkPolicy.h"

#include "PercentEncoding.h"
#include "service/AsciiText.h"

namespace folioquest {

namespace {

// Characters that stand as themselves anywhere after the authority (RFC 3986 unreserved, reserved
// sub-delimiters and the separators of path, query and fragment).
bool StandsAsItself(unsigned char byte)
{
    if (IsUnreserved(byte))
        return true;
    switch (byte) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case ':':
    case '@':
    case '/':
    case '?':
        return true;
    default:
        return false;
    }
}

// Appends `part`, keeping escapes that are complete and the characters keep() allows.
template <typename Keep> void AppendTolerant(std::string& out, std::string_view part, Keep keep)
{
    // Existing escapes survive, so an address that is already encoded is not encoded twice.
    // "a%20b" stays as it is, while "50%" becomes "50%25" because no two hex digits follow. Only
    // the percent sign is handled in the kept case; its digits are copied by the next two rounds.
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto byte = static_cast<unsigned char>(part[i]);
        if (byte == '%' && i + 2 < part.size() && IsHexDigit(part[i + 1]) && IsHexDigit(part[i + 2]))
            out.push_back('%');
        else if (byte != '%' && keep(byte))
            out.push_back(part[i]);
        else
            AppendPercentEscape(out, byte);
    }
}

// The host of an authority ("user@host:port"), brackets of an IPv6 literal included.
std::string_view HostOf(std::string_view authority)
{
    // The last "@" ends the user part, so an earlier one belongs to the user name or password and
    // is not taken for the start of the host.
    const std::size_t nAt = authority.rfind('@');
    if (nAt != std::string_view::npos)
        authority.remove_prefix(nAt + 1);
    // An IPv6 literal has colons of its own, so it must be cut at its bracket before the port's
    // colon is looked for. An unclosed bracket gives an empty host, which WebAddress refuses.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t nClose = authority.find(']');
        return nClose == std::string_view::npos ? std::string_view() : authority.substr(0, nClose + 1);
    }
    return authority.substr(0, authority.find(':'));
}

} // namespace

std::optional<std::string> WebAddress(std::string_view text)
{
    text = Trimmed(text, IsCSpace);
    const std::size_t nColon = text.find(':');
    if (nColon == std::string_view::npos)
        return std::nullopt;
    const std::string_view scheme = text.substr(0, nColon);
    if (!EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "https"))
        return std::nullopt;
    std::string_view rest = text.substr(nColon + 1);
    if (rest.substr(0, 2) != "//")
        return std::nullopt;
    rest.remove_prefix(2);
    const std::size_t nAuthorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, nAuthorityEnd);
    const std::string_view host = HostOf(authority);
    if (host.empty() || host.find_first_of(" \t\"<>\\^`{|}%") != std::string_view::npos)
        return std::nullopt;

    std::string out;
    out.reserve(text.size() + 16);
    for (const char ch : scheme)
        out.push_back(ToLower(ch));
    out += "://";
    out += authority;
    const std::string_view tail
        = nAuthorityEnd == std::string_view::npos ? std::string_view() : rest.substr(nAuthorityEnd);
    // Everything up to the first "#" is path and query; after it, the fragment, where a further "#" is text.
    const std::size_t nHash = tail.find('#');
    AppendTolerant(out, tail.substr(0, nHash), StandsAsItself);
    if (nHash != std::string_view::npos) {
        out.push_back('#');
        AppendTolerant(out, tail.substr(nHash + 1), StandsAsItself);
    }
    return out;
}

} // namespace folioquest
