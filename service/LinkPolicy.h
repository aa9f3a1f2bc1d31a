// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program opens or fetches, decided in one place: web addresses (http and https) for offers,
// label links and downloads. Addresses are read tolerantly, as a browser's address bar reads them: a
// character that a strict parser refuses (a space, "|", "{", a "%" that starts no escape) is
// percent-encoded instead of making the whole address unusable.
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

// `text` (white space around it ignored) as an http or https address with a host, every byte a strict
// parser would refuse written as %XX; nothing for any other scheme and for text that names no host.
std::optional<std::string> WebAddress(std::string_view text);

} // namespace folioquest
