// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws a book's cover: a colour scheme and pattern of its own, with the title and authors set in type.
// Needs a QGuiApplication (the offscreen platform will do) for fonts.
#include "bookserver/catalogue/BookRecords.h"

#include <string>

class QImage;

namespace folioquest {

class CCoverRenderer
{
public:
    // The size of a served cover: the client shows it in its details panel at this size less 30 each
    // way, to the left of the book's text.
    static constexpr int kWidth = 110;
    static constexpr int kHeight = 160;
    // Covers are drawn this many times larger, then scaled down smoothly.
    static constexpr int kDrawScale = 3;

    static QImage Draw(const Book& book, const std::string& subject);
    // Draw, encoded as JPEG bytes.
    static std::string RenderJpeg(const Book& book, const std::string& subject);
};

} // namespace folioquest
