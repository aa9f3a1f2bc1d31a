// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramVersion.h"

namespace folioquest {

const char* ProgramVersion()
{
    return FOLIOQUEST_VERSION;
}

} // namespace folioquest
