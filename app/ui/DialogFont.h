// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog font of the program's windows ("MS Shell Dlg" 8 point) at a given DPI.
#include <QFont>

namespace folioquest {

// LOGFONT height -MulDiv(8, DPI, 72): -11 at 96 DPI, -13 at 120.
QFont DialogFont(int nDpi);

} // namespace folioquest
