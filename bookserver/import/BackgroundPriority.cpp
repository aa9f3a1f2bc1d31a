// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/import/BackgroundPriority.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace folioquest {

void RunAtBackgroundPriority()
{
#ifdef _WIN32
    SetPriorityClass(GetCurrentProcess(), BELOW_NORMAL_PRIORITY_CLASS);
#else
    // On Linux this is the calling thread's nice value; 10 is what batch tools run at.
    setpriority(PRIO_PROCESS, 0, 10);
#endif
}

} // namespace folioquest
