// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a picture loaded by numeric id lives in the Qt resource system. Registers nothing: the image
// holder looks its pictures up with it, and a test may register pictures of its own under these paths.
#include <QString>
#include <QStringView>

namespace folioquest {

// ":/<type>/<id>.<type>", the type name in lower case and the id taken as a 16-bit resource id:
// ":/png/<id>.png" for the program's pictures.
inline QString ResourcePath(unsigned id, QStringView type)
{
    const QString strType = type.toString().toLower();
    return QStringLiteral(":/%1/%2.%1").arg(strType).arg(id & 0xFFFFu);
}

// The same picture rendered at twice its pixels: ":/png/<id>@2x.png".
inline QString DoubleResourcePath(unsigned id, QStringView type)
{
    const QString strType = type.toString().toLower();
    return QStringLiteral(":/%1/%2@2x.%1").arg(strType).arg(id & 0xFFFFu);
}

} // namespace folioquest
