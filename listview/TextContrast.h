// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How well text reads on its background, by the contrast ratio of WCAG 2 (1 to 21), and the colour of
// dimmed text that keeps a readable contrast.
#include <QColor>

namespace folioquest {

// The least contrast of readable text (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(const QColor& colour);
// (L1 + 0.05) / (L2 + 0.05) of the lighter over the darker colour.
double ContrastRatio(const QColor& first, const QColor& second);

// crDim as it is where it reads on crBack with at least kReadableContrast; else the first colour on the
// way from crDim to crText that does (crText itself when none before it does).
QColor ReadableDimColour(const QColor& crDim, const QColor& crText, const QColor& crBack);

} // namespace folioquest
