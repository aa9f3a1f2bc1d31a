// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform/ProgramEnding.h"

// Records the request before any return, so IsUnattended() holds even during an exit; FinishExit
// leaves Begin() to the caller.
CProgramEnding::Step CProgramEnding::StopRequested()
{
    m_bStopRequested = true;
    if (m_bEnding)
        return Step::None;
    if (!m_bListLoaded) {
        m_bEnding = true;
        return Step::EndAtOnce;
    }
    return Step::FinishExit;
}
