// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of the information page, ready for its scrolling view.
#include <QImage>

namespace folioquest {

// PNG resource 149 decoded; a null image when it is missing or does not decode.
QImage LoadInformationPicture();

// The picture as the view shows it: at its own size in the normal layout, scaled to 1086 pixels wide
// in the large one, with opaque black behind any transparent pixel. Null when the picture is missing.
// Above one device pixel a pixel (fPixelRatio), made from its rendering at twice the pixels, at that
// ratio.
QImage InformationBitmap(int nLayoutScale, qreal fPixelRatio = 1.0);

} // namespace folioquest
