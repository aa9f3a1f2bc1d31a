// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compares the shape scan with the tree TinyXML builds for the same text (the parser keeps every
// element it started, even when it gives up), for texts the scan lets through.
#include "service/XmlShape.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline void CheckShapeAgainstParser(std::string_view bytes)
{
    std::string text(bytes.substr(0, bytes.find('\0')));
    const folioquest::XmlShape shape = folioquest::ScanXmlShape(text);
    if (shape.maxDepth > folioquest::kMaxXmlNesting || shape.maxAttributes > folioquest::kMaxXmlAttributes)
        return;
    text.append(4, '\0');
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);

    std::vector<std::pair<const TiXmlNode*, std::size_t>> pending { { &doc, 0 } };
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (const TiXmlElement* element = node->ToElement()) {
            std::size_t attributes = 0;
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                ++attributes;
            if (depth > shape.maxDepth || attributes > shape.maxAttributes)
                std::abort();
        }
        for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.emplace_back(child, depth + 1);
    }
}
