// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resources.h"

#include <QFile>
#include <QPixmap>

#include <array>
#include <mutex>

// Q_INIT_RESOURCE declares a function of the global namespace, so it must be called from there.
static void RegisterArtResources()
{
    Q_INIT_RESOURCE(folioquest_art);
}

namespace folioquest {

namespace {
constexpr std::array kIconSizes { 16, 24, 32, 48, 64, 128, 256 };
}

void InitResources()
{
    // The path functions all call this first, so the art is registered before a path is used, and
    // call_once keeps that to one run even with several threads.
    static std::once_flag once;
    std::call_once(once, RegisterArtResources);
}

QString PngResourcePath(int id)
{
    InitResources();
    return ResourcePath(static_cast<unsigned>(id), u"png");
}

QString IconResourcePath(int size)
{
    InitResources();
    // Size 0 names the file without a size suffix; 32 gives the name ending in "-32.png".
    if (size == 0)
        return QStringLiteral(":/icon/%1.png").arg(kIconResourceId);
    return QStringLiteral(":/icon/%1-%2.png").arg(kIconResourceId).arg(size);
}

QString CursorResourcePath()
{
    InitResources();
    return QStringLiteral(":/cursor/%1.png").arg(kLinkCursorResourceId);
}

QString PictureTextWithHeadings(int id)
{
    InitResources();
    QFile file(QStringLiteral(":/text/%1.txt").arg(id));
    // A picture without a text gives an empty string, the same as an empty text file.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString PictureText(int id)
{
    QStringList arrLines = PictureTextWithHeadings(id).split(QLatin1Char('\n'));
    // Only the exact prefix "# " is dropped: "# Title" becomes "Title", while "## Title" and
    // "#Title" stay as they are.
    for (QString& strLine : arrLines)
        if (strLine.startsWith(QLatin1String("# ")))
            strLine.remove(0, 2);
    return arrLines.join(QLatin1Char('\n'));
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : kIconSizes)
        icon.addFile(IconResourcePath(size), QSize(size, size));
    return icon;
}

QCursor LinkCursor()
{
    // QPixmap needs a running QGuiApplication, so this must not be called before one exists.
    return QCursor(QPixmap(CursorResourcePath()), kLinkCursorHotSpotX, kLinkCursorHotSpotY);
}

} // namespace folioquest
