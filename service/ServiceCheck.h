// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the book service says to the client's settings: whether it answers at the address, and whether it
// takes the access code. The local book server answers a code it does not take with the message
// "Invalid access code." in place of results or details.
#include "FileDownload.h"
#include "ServiceSettings.h"

#include <string>
#include <string_view>

namespace folioquest {

// Whether a service message (a document's message in place of results) says the access code was refused.
bool IsAccessCodeRefusal(std::string_view message);

struct ServiceCheck
{
    enum class Outcome {
        Accepted, // a book service answered and took the code
        CodeRefused, // it answered that the code is not accepted
        NotAService, // something answered, but not with a book service's document
        Unreachable, // nothing answered (or it answered with an HTTP error)
        Cancelled,
    };
    Outcome outcome = Outcome::Unreachable;
    std::string message; // the service's message, when it sent one
};

// Asks the service at settings.baseAddress for an empty search, as the client would search; on the
// calling thread.
ServiceCheck CheckService(
    const ServiceSettings& settings, DownloadCancel& cancel, const DownloadLimits& limits = {});

// What to tell the student of a check: one or two sentences, never the access code.
std::string ServiceCheckText(const ServiceCheck& check, const std::string& strBaseAddress);

} // namespace folioquest
