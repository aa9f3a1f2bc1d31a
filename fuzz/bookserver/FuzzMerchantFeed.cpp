// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a Merchant Center feed, tab-separated or XML: every offer read is one the service can
// store and the client can show, and nothing follows a fault. The same bytes as one item: its fields,
// read in one pass without a document, are what TinyXML reads of them wherever TinyXML reads them too
// (UTF-8 text).
#include "FeedOfferOracle.h"
#include "bookserver/feeds/MerchantFeed.h"
#include "bookserver/feeds/XmlChildren.h"
#include "service/XmlDocumentLoader.h"

#include <tinyxml.h>

#include <cstdint>
#include <sstream>

namespace {

void CheckChildrenAgainstTinyXml(const std::string& bytes)
{
    // TinyXML steps over a UTF-8 sequence by its first byte, also over a quote or a "<" inside a broken
    // one; on text that is not UTF-8 the two readings may differ.
    if (!folioquest::IsValidUtf8(bytes))
        return;
    const std::optional<std::vector<folioquest::XmlChild>> children = folioquest::ChildElements(bytes);
    TiXmlDocument document;
    if (!children || !folioquest::LoadXmlDocument(document, bytes) || !document.RootElement())
        return;
    std::size_t i = 0;
    for (const TiXmlElement* element = document.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement(), ++i) {
        if (i >= children->size() || (*children)[i].name != element->ValueStr())
            std::abort();
        // Compared where the element holds at most one piece of text: TinyXML gives only the first.
        const TiXmlNode* first = element->FirstChild();
        if (first && (first->NextSibling() || !first->ToText()))
            continue;
        const std::optional<std::string> text = folioquest::ElementText((*children)[i].content);
        const char* expected = element->GetText();
        if (text && *text != (expected ? expected : ""))
            std::abort();
    }
    if (i != children->size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes);
    const auto now = std::chrono::sys_days(std::chrono::year(2026) / 6 / 15);
    CheckFeedEntries(*folioquest::ReadMerchantFeed(in, now));
    CheckChildrenAgainstTinyXml(bytes);
    return 0;
}
