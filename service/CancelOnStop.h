// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The download cancel of a worker thread: asking the thread to stop cancels the transfer it is in, so that
// a waiting transfer wakes at once instead of at its next byte.
#include "FileDownload.h"

#include <stop_token>
#include <utility>

namespace folioquest {

class CancelOnStop
{
public:
    explicit CancelOnStop(std::stop_token stop)
        : m_onStop(std::move(stop), Canceller { m_cancel })
    {
    }
    CancelOnStop(const CancelOnStop&) = delete;
    CancelOnStop& operator=(const CancelOnStop&) = delete;

    DownloadCancel& Cancel() { return m_cancel; }
    bool IsCancelled() const { return m_cancel.IsCancelled(); }

private:
    struct Canceller
    {
        DownloadCancel& cancel;
        void operator()() const { cancel.Cancel(); }
    };

    // Made before the callback, which runs at once when the stop was asked for already.
    DownloadCancel m_cancel;
    std::stop_callback<Canceller> m_onStop;
};

} // namespace folioquest
