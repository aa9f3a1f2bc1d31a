// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program/PlanCommand.h"

#include "app/prices/PriceChecker.h"
#include "app/prices/PriceWatch.h"
#include "app/settings/SettingsLoader.h"
#include "service/ExportTarget.h"
#include "service/FileReplace.h"
#include "service/PriceMemory.h"
#include "service/SavedList.h"

#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>

namespace folioquest {

// Prints nothing itself: the text and exit code go back to the caller, so RunPlanList can stream
// them and a running window can send them as its reply to a later start.
CommandOutcome PlanListOutcome(const TermPlan& plan, const PriceRules& rules, const std::string& strCheck,
    bool bChecked, const std::string& strCsvPath)
{
    CommandOutcome outcome;
    outcome.strOut = strCheck + (strCheck.empty() ? "" : "\n") + PlanReport(plan, rules);
    // Books left out as ByStudent do not spoil the result, and an empty leftOut counts as all
    // priced.
    const bool bAllPriced = std::none_of(plan.leftOut.begin(), plan.leftOut.end(),
        [](const TermPlanLeftOut& left) { return left.reason != LeftOutReason::ByStudent; });
    // A finished check with one book left out for another reason gives 1, as does a full plan
    // after an incomplete check.
    outcome.nExitCode = bChecked && bAllPriced ? 0 : 1;
    if (!strCsvPath.empty()) {
        // The plan's file goes only where an export may go: never over the list or the prices.
        const ExportTarget target = CheckExportTarget(strCsvPath, ".");
        // A refusal fills failure at once, so the write below is skipped and both cases share one
        // error path.
        std::optional<std::string> failure = target.refusal;
        if (!failure) {
            const std::string text = PlanCsv(plan);
            failure = WriteThenReplace(target.path, [&text](std::FILE* file) {
                return std::fwrite(text.data(), 1, text.size(), file) == text.size();
            });
        }
        // Exit code 2 replaces the 0 or 1 set above, but the report is kept, so the plan still
        // prints when its file fails.
        if (failure)
            return { 2, outcome.strOut, "folioquest: the plan was not written: " + *failure + "\n" };
        outcome.strOut += "Wrote the plan to \"" + strCsvPath + "\".\n";
    }
    return outcome;
}

int RunPlanList(const std::string& strCsvPath, std::ostream& out, std::ostream& err)
{
    const ServiceSettings settings = LoadServiceSettings();
    const SavedListContents list = LoadSavedList(kSavedListFile);
    if (!settings.rememberPrices) {
        err << "folioquest: prices are not remembered (Preferences), so there is no plan to make\n";
        return 2;
    }
    CPriceMemory memory(kPriceMemoryFile);
    // The plan is the point: a drop is told by --refresh-list and the window, not here.
    CPriceChecker::Settings check = CPriceChecker::SettingsFor(settings, &memory);
    check.bAlerts = false;
    CPriceChecker checker(check);
    CPriceChecker::Outcome outcome;
    QEventLoop loop;
    QObject::connect(&checker, &CPriceChecker::finished, &loop, [&](const CPriceChecker::Outcome& finished) {
        outcome = finished;
        loop.quit();
    });
    // The loop runs only when a check has started, since finished is what ends it; otherwise
    // outcome keeps its initial values.
    if (checker.Start(list.books))
        loop.exec();

    CDocumentSession session;
    DownloadCancel cancel;
    // The terms are refreshed before the plan is made, because the plan is worked out from the
    // same memory.
    RefreshStoreTerms(session, settings, memory, cancel);
    const TermPlan plan = TermPlanFromMemory(list.books, memory, settings.priceRules);
    const CommandOutcome told = PlanListOutcome(plan, settings.priceRules, CPriceWatch::ReportText(outcome),
        !outcome.bCancelled && outcome.nFailed == 0, strCsvPath);
    out << told.strOut;
    err << told.strErr;
    // Asked last, after the check and the terms have used the memory; a failure adds a line to err
    // but leaves the exit code as it was.
    if (const std::optional<std::string> failure = memory.TakeFailure())
        err << "folioquest: " << *failure << '\n';
    return told.nExitCode;
}

} // namespace folioquest
