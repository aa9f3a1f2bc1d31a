// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loads a service document into TinyXML the way TiXmlDocument::LoadFile(TIXML_ENCODING_UTF8) does,
// after making sure the parser can take it safely.
#include <string>

class TiXmlDocument;

namespace folioquest {

// False when the bytes do not parse, or nest too deeply for the recursive parser (the document then
// counts as unreadable and the parser never sees it).
bool LoadXmlDocument(TiXmlDocument& doc, std::string bytes);

// The same for a file; false as well when the file cannot be read.
bool LoadXmlFile(TiXmlDocument& doc, const std::string& path);

} // namespace folioquest
