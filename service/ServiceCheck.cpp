// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServiceCheck.h"

#include "RequestAddress.h"
#include "SearchResultsReader.h"
#include "service/AsciiText.h"

#include <algorithm>

namespace folioquest {

// Tries the settings with a real request and turns the reply into an outcome, then into words.
// CheckService narrows the outcome in order: the transfer, whether the body reads as a results
// document, and whether its message is a refusal. ServiceCheckText quotes the message only for a
// refusal. The refusal test looks for a phrase within the lower-cased message, so capitals and a
// closing full stop make no difference.
bool IsAccessCodeRefusal(std::string_view message)
{
    return Lower(message).find("invalid access code") != std::string::npos;
}

ServiceCheck CheckService(
    const ServiceSettings& settings, DownloadCancel& cancel, const DownloadLimits& limits)
{
    CDocumentSession session;
    std::string body;
    // Nothing to look for: the service answers at once, without a catalogue read.
    switch (session.Fetch(SearchAddress(settings, "", 1), body, cancel, limits)) {
    case DownloadStatus::Succeeded:
        break;
    case DownloadStatus::Cancelled:
        return { ServiceCheck::Outcome::Cancelled, {} };
    case DownloadStatus::Failed:
        return { ServiceCheck::Outcome::Unreachable, {} };
    }
    const SearchResults results = ReadSearchResultsDocument(body);
    if (!results.readable)
        return { ServiceCheck::Outcome::NotAService, {} };
    // No message becomes an empty text, which is no refusal. Any other message, such as one about
    // finding nothing, also counts as acceptance and is kept in the result.
    const std::string message = results.messageRow.value_or(std::string());
    if (IsAccessCodeRefusal(message))
        return { ServiceCheck::Outcome::CodeRefused, message };
    return { ServiceCheck::Outcome::Accepted, message };
}

std::string ServiceCheckText(const ServiceCheck& check, const std::string& strBaseAddress)
{
    switch (check.outcome) {
    case ServiceCheck::Outcome::Accepted:
        return "The book service at " + strBaseAddress + " answered and accepts the access code.";
    case ServiceCheck::Outcome::CodeRefused:
        return "The book service at " + strBaseAddress + " answered \"" + check.message
            + "\": it does not accept this access code.";
    case ServiceCheck::Outcome::NotAService:
        return "Something answered at " + strBaseAddress + ", but not as a book service. Check the address.";
    case ServiceCheck::Outcome::Unreachable:
        return "No book service answered at " + strBaseAddress
            + ". Check the address, and that the computer is online.";
    // A cancelled check has nothing to tell, so the text is empty.
    case ServiceCheck::Outcome::Cancelled:
        break;
    }
    return {};
}

} // namespace folioquest
