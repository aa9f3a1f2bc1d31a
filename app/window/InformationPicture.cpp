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
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

QImage ScaledToWidth(const QImage& picture, int nWidth)
{
    const double fFactor = double(nWidth) / double(picture.width());
    const double fHeight = double(picture.height()) * fFactor;
    QImage scaled(nWidth, int(fHeight), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, nWidth, float(fHeight)), picture);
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

QImage InformationBitmap(int nLayoutScale)
{
    QImage picture = LoadInformationPicture();
    if (picture.isNull())
        return {};
    if (IsLargeLayout(nLayoutScale))
        picture = ScaledToWidth(picture, kLargeInformationWidth);
    return OverBlack(std::move(picture));
}

} // namespace folioquest
