// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/http/UsableCores.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace folioquest {

// Counts the cores in the affinity mask on Linux; elsewhere, or when that call fails, takes the
// machine's count, which hardware_concurrency may give as 0, hence the max.
unsigned UsableCores()
{
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        if (const int count = CPU_COUNT(&set); count > 0)
            return static_cast<unsigned>(count);
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace folioquest
