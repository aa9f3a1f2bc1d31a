#pragma once
// Draws a book's cover: a colour scheme and pattern of its own, with the title and authors set in type.
// Needs a QGuiApplication (the offscreen platform will do) for fonts.
#include "BookRecords.h"

#include <string>

class QImage;

namespace folioquest {

class CCoverRenderer
{
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 540;

    static QImage Draw(const Book& book, const std::string& subject);
    // Draw, encoded as JPEG bytes.
    static std::string RenderJpeg(const Book& book, const std::string& subject);
};

} // namespace folioquest
