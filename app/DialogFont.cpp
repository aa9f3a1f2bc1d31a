/*
 * Turns 8 points into a negative LOGFONT height, which measures characters, not cells.
 */
#include "DialogFont.h"

#include "widgetbase/LogFont.h"

namespace folioquest {

QFont DialogFont(int nDpi)
{
    return FontFromLogFont(-MulDiv(8, nDpi, 72), FwNormal, QStringLiteral("MS Shell Dlg"));
}

} // namespace folioquest
