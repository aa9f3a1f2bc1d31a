// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FNV-1a, 64 bits: a hash of text that is the same on every build and platform, for what must not
// change between runs (the shipped data's version, a book's cover design).
#include <cstdint>
#include <string_view>

namespace folioquest {

inline constexpr std::uint64_t kFnv1aOffsetBasis = 14695981039346656037ULL;

// Continues `hash` over `text`; start from kFnv1aOffsetBasis.
constexpr std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash = kFnv1aOffsetBasis)
{
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace folioquest
