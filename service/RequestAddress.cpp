#include "RequestAddress.h"

namespace folioquest {
namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

// The base address without trailing slashes, then the path and the access code.
std::string AddressStart(const ServiceSettings& settings, std::string_view path)
{
    std::string_view base = settings.baseAddress;
    while (!base.empty() && base.back() == '/')
        base.remove_suffix(1);
    std::string address(base);
    address.append(path).append("?auth_code=").append(PercentEncode(settings.accessCode));
    return address;
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with)
{
    if (what.empty())
        return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            encoded.push_back(ch);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[c >> 4]);
            encoded.push_back(kHex[c & 0x0F]);
        }
    }
    return encoded;
}

std::string SearchAddress(const ServiceSettings& settings, std::string_view keywords, std::uint32_t page)
{
    std::string address = AddressStart(settings, "/api_search_book.php");
    address.append("&keywords=").append(PercentEncode(keywords));
    address.append("&page=").append(std::to_string(page));
    return address;
}

std::string DetailsAddress(const ServiceSettings& settings, std::string_view isbn)
{
    std::string address = AddressStart(settings, "/api_search.php");
    address.append("&ISBN=").append(PercentEncode(isbn));
    return address;
}

std::string RedactAccessCode(std::string address, std::string_view accessCode)
{
    constexpr std::string_view kRedacted = "REDACTED";
    ReplaceAll(address, PercentEncode(accessCode), kRedacted);
    ReplaceAll(address, accessCode, kRedacted);
    return address;
}

} // namespace folioquest
