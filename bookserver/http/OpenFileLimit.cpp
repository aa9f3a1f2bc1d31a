// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/http/OpenFileLimit.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace folioquest {

#ifdef _WIN32

std::uint64_t RaiseOpenFileLimit()
{
    return 0;
}

#else

std::uint64_t RaiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // Refused where a sandbox forbids it (the systemd unit sets LimitNOFILE instead).
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 0 : static_cast<std::uint64_t>(limit.rlim_cur);
}

#endif

} // namespace folioquest
