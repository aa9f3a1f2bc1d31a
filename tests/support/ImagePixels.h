// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel helpers for tests of what was painted: where the ink lies, how many pixels pass a test, and
// how many differ between two pictures.
#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

using PixelTest = std::function<bool(QRgb)>;

// The part of rcArea inside the image; the whole image for a null rectangle.
inline QRect PixelArea(const QImage& image, const QRect& rcArea)
{
    return rcArea.isNull() ? image.rect() : rcArea.intersected(image.rect());
}

// Bounding box of the pixels that satisfy isInk; an empty rectangle when there are none.
inline QRect InkBounds(const QImage& image, const PixelTest& isInk, const QRect& rcArea = QRect())
{
    const QRect rc = PixelArea(image, rcArea);
    int nLeft = INT_MAX, nTop = INT_MAX, nRight = INT_MIN, nBottom = INT_MIN;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            if (isInk(image.pixel(x, y))) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
    if (nLeft == INT_MAX)
        return {};
    return QRect(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
}

// How many pixels of rcArea (the whole image for a null rectangle) satisfy test.
inline int CountPixels(const QImage& image, const QRect& rcArea, const PixelTest& test)
{
    const QRect rc = PixelArea(image, rcArea);
    int nCount = 0;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            nCount += test(image.pixel(x, y)) ? 1 : 0;
    return nCount;
}

// How many pixels of two pictures of the same size differ: at all with nTolerance 0, else by more than
// nTolerance (the sum of the red, green and blue differences). Their bounding box goes to pBounds.
inline int CountDifferentPixels(
    const QImage& a, const QImage& b, int nTolerance = 0, QRect* pBounds = nullptr)
{
    int nCount = 0;
    QRect bounds;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int nDifference = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
            if (nTolerance == 0 ? p != q : nDifference > nTolerance) {
                ++nCount;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    if (pBounds)
        *pBounds = bounds;
    return nCount;
}

// Colour tests that ignore alpha, as a screen shows it.
inline PixelTest IsColour(const QColor& cr)
{
    const QRgb rgb = cr.rgb();
    return [rgb](QRgb px) { return (px & 0xFFFFFF) == (rgb & 0xFFFFFF); };
}

inline PixelTest IsNot(const QColor& cr)
{
    const QRgb rgb = cr.rgb();
    return [rgb](QRgb px) { return (px & 0xFFFFFF) != (rgb & 0xFFFFFF); };
}
