// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/InformationPicture.h"

#include "app/window/DialogLayout.h"
#include "app/window/Pictures.h"
#include "resources/Resources.h"

#include <QFile>
#include <QPainter>

namespace folioquest {

namespace {

// A device bitmap has no transparency: what shows through becomes black.
QImage OverBlack(QImage picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    // Set before the painter starts, so that the picture, drawn at its own ratio, covers the black
    // image pixel for pixel; left at ratio 1, a doubled picture would fill only a quarter of it.
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

// nWidth in pixels; the picture keeps its device pixels a pixel.
QImage ScaledToWidth(const QImage& picture, int nWidth)
{
    const qreal fRatio = picture.devicePixelRatio();
    // For a picture of 1448 by 1000 device pixels at ratio 2 and nWidth 1086, the factor is 1086 *
    // 2 / 1448 = 1.5, and the result has 2172 by 1500 device pixels.
    const double fFactor = double(nWidth) * fRatio / double(picture.width());
    const double fHeight = double(picture.height()) * fFactor;
    const int nDeviceWidth = qRound(nWidth * fRatio);
    QImage scaled(nDeviceWidth, int(fHeight), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QImage source = picture;
    // Both images count in device pixels while painting; the ratio goes on the result once the
    // painter has ended.
    source.setDevicePixelRatio(1);
    painter.drawImage(QRectF(0, 0, nDeviceWidth, float(fHeight)), source);
    painter.end();
    scaled.setDevicePixelRatio(fRatio);
    return scaled;
}

} // namespace

QImage LoadInformationPicture()
{
    QFile file(PngResourcePath(kInformationPage));
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return {};
    return QImage::fromData(file.readAll(), "PNG");
}

QImage InformationBitmap(int nLayoutScale, qreal fPixelRatio)
{
    QImage picture;
    if (fPixelRatio > 1.0) {
        QFile file(DoubleResourcePath(kInformationPage, u"png"));
        if (file.open(QIODevice::ReadOnly))
            picture = QImage::fromData(file.readAll(), "PNG");
        picture.setDevicePixelRatio(2.0);
    }
    // Reached at ratio 1, and also when the doubled rendering is missing or does not decode: the
    // ordinary picture then stands in.
    if (picture.isNull())
        picture = LoadInformationPicture();
    if (picture.isNull())
        return {};
    // Scaled while still transparent and laid on black afterwards, so smoothed edges blend into
    // the black.
    if (IsLargeLayout(nLayoutScale))
        picture = ScaledToWidth(picture, kLargeInformationWidth);
    return OverBlack(std::move(picture));
}

} // namespace folioquest
