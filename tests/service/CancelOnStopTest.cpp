// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A worker's stop request cancels its download, also one asked for before the cancel was made.
#include "service/CancelOnStop.h"
#include "TempDir.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

TEST(CancelOnStopTest, AStopBeforeOrAfterCancelsTheDownload)
{
    const struct
    {
        const char* pszName;
        bool bStopBefore;
        bool bStopAfter;
    } arrCases[] = {
        { "stopped before", true, false },
        { "stopped after", false, true },
        { "never stopped", false, false },
    };
    for (const auto& stopCase : arrCases) {
        SCOPED_TRACE(stopCase.pszName);
        std::stop_source source;
        if (stopCase.bStopBefore)
            source.request_stop();
        CancelOnStop cancel(source.get_token());
        if (stopCase.bStopAfter)
            source.request_stop();
        const bool bStopped = stopCase.bStopBefore || stopCase.bStopAfter;
        EXPECT_EQ(cancel.IsCancelled(), bStopped);
        if (!bStopped)
            continue;
        // A cancelled download connects nowhere and creates no file.
        TempDir dir;
        const std::string strTarget = (dir / "download.bin").string();
        EXPECT_EQ(
            DownloadToFile("http://127.0.0.1:9/", strTarget, {}, cancel.Cancel()), DownloadStatus::Cancelled);
        EXPECT_FALSE(std::filesystem::exists(strTarget));
    }
}

} // namespace
