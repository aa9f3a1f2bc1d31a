// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editions/ResultPrices.h"

#include "app/editions/ServiceWorker.h"
#include "listview/ListCtrlEx.h"
#include "service/BookRow.h"
#include "service/RequestAddress.h"

using namespace folioquest;

// Puts price notes under the rows of a results list from a single request for the whole page. Ask
// stores the rows and starts a worker job; the job reads the answer on the worker's thread and
// returns a closure that fills m_arrBooks on the interface thread and calls Show. Recount calls
// Show again over the kept offers, so changed rules need no new request.
CResultPrices::CResultPrices(
    CListCtrlEx& list, SettingsOf fnSettings, std::function<bool()> fnResultsShown, QObject* pParent)
    : QObject(pParent)
    , m_list(list)
    , m_fnSettings(std::move(fnSettings))
    , m_fnResultsShown(std::move(fnResultsShown))
    , m_pWorker(new CServiceWorker(this))
{
}

CResultPrices::~CResultPrices()
{
    CancelAndWait();
}

void CResultPrices::Ask(const std::vector<std::string>& arrRows)
{
    m_arrRows = arrRows;
    m_arrBooks.clear();
    m_bAnswered = false;
    const std::vector<std::string> arrIsbns = BatchIsbns(ExtractIsbns(arrRows));
    // With no ISBN to ask about, an earlier page's request is still cancelled, or its answer would
    // be stored for these rows.
    if (arrIsbns.empty()) {
        m_pWorker->Cancel();
        return;
    }
    // The address is built before the job starts, so the worker's thread never calls m_fnSettings.
    m_pWorker->Start([this, strAddress = LowestAddress(m_fnSettings(), arrIsbns)](
                         const CServiceWorker::Fetch& fnFetch) -> CServiceWorker::Apply {
        std::string strBody;
        if (!fnFetch(strAddress, strBody))
            return {};
        LowestDocumentContents contents = ReadLowestDocument(strBody);
        if (!contents.readable)
            return {};
        return [this, books = std::move(contents.books)]() mutable {
            m_arrBooks = std::move(books);
            m_bAnswered = true;
            Show();
        };
    });
}

void CResultPrices::Recount()
{
    if (m_bAnswered)
        Show();
}

void CResultPrices::CancelAndWait()
{
    m_pWorker->CancelAndWait();
}

bool CResultPrices::ShowsAskedRows() const
{
    // The count is compared first, so the loop below stays within the list's rows.
    if (!m_fnResultsShown() || !m_list.IsWindow() || !m_list.isVisible()
        || m_list.GetItemCount() != int(m_arrRows.size()))
        return false;
    for (std::size_t nRow = 0; nRow < m_arrRows.size(); ++nRow)
        if (m_list.GetItemText(int(nRow), 0) != m_arrRows[nRow])
            return false;
    return true;
}

void CResultPrices::Show()
{
    if (!ShowsAskedRows())
        return;
    const std::vector<std::string> arrLines
        = ResultPriceLines(ExtractIsbns(m_arrRows), m_arrBooks, m_fnSettings().priceRules);
    // The rows were read out already: their prices come as what describes them.
    m_list.SetNotesSpokenApart(true);
    for (std::size_t nRow = 0; nRow < arrLines.size(); ++nRow)
        m_list.SetItemNote(int(nRow), arrLines[nRow]);
    m_list.viewport()->update();
    emit shown();
}
