// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DialogFont.h"

#include "widgetbase/LogFont.h"

namespace folioquest {

QFont DialogFont(int nDpi)
{
    return FontFromLogFont(-MulDiv(8, nDpi, 72), FwNormal, QStringLiteral("MS Shell Dlg"));
}

} // namespace folioquest
