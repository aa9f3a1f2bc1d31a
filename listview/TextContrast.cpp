// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextContrast.h"

#include <algorithm>
#include <cmath>

namespace folioquest {

namespace {

// Measures how far apart two colours are in brightness and picks a dimmed text colour that still
// reads. Contrast is built from relative luminance, luminance from linearised channels, and the
// search for a dim colour blends towards the text colour until the contrast suffices.
double LinearChannel(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor MixedColour(const QColor& from, const QColor& to, double fShare)
{
    const auto mix = [fShare](int a, int b) { return int(std::lround(a + (b - a) * fShare)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

} // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF())
        + 0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double fFirst = RelativeLuminance(first);
    const double fSecond = RelativeLuminance(second);
    // The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, equal
    // colours give 1.
    return (std::max(fFirst, fSecond) + 0.05) / (std::min(fFirst, fSecond) + 0.05);
}

QColor ReadableDimColour(const QColor& crDim, const QColor& crText, const QColor& crBack)
{
    // Steps of 1/32 of the way: dim enough to tell apart, as near the dim colour as reads.
    for (int nStep = 0; nStep < 32; ++nStep) {
        const QColor crTried = MixedColour(crDim.toRgb(), crText.toRgb(), nStep / 32.0);
        if (ContrastRatio(crTried, crBack) >= kReadableContrast)
            return crTried;
    }
    // Step 32 would be crText itself, so it is returned unmeasured and may have less than
    // kReadableContrast.
    return crText;
}

} // namespace folioquest
