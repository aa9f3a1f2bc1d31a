// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plan/PlanPart.h"

#include "app/plan/PlanDlg.h"
#include "app/plan/PlanWorker.h"
#include "app/prices/SavedPrices.h"
#include "app/term/TermTotalLine.h"
#include "app/ui/Announcer.h"
#include "service/BookRow.h"
#include "service/PriceMemory.h"

#include <QShortcut>
#include <QWidget>

using namespace folioquest;

CPlanPart::CPlanPart(QWidget& window, int nDpi, CTermTotalLine& totalLine, CSavedPrices& prices,
    CAnnouncer& announcer, std::function<std::vector<std::string>()> fnRows,
    std::function<ServiceSettings()> fnSettings)
    : QObject(&window)
    , m_window(window)
    , m_nDpi(nDpi)
    , m_totalLine(totalLine)
    , m_prices(prices)
    , m_announcer(announcer)
    , m_fnRows(std::move(fnRows))
    , m_fnSettings(std::move(fnSettings))
{
    if (CPriceMemory* pMemory = m_prices.Memory()) {
        m_pWorker = new CPlanWorker(*pMemory, this);
        connect(m_pWorker, &CPlanWorker::planned, this, &CPlanPart::Apply);
    }
    // A check has new looks, and the stores may charge otherwise now.
    connect(&m_prices, &CSavedPrices::checked, this, [this] {
        m_bRefreshTerms = true;
        Make();
    });
    for (const auto& [keys, fnCommand] : { std::pair { PlanKey(), &CPlanPart::ShowPlan },
             std::pair { LeaveOutKey(), &CPlanPart::ToggleLeftOut } }) {
        auto* pShortcut = new QShortcut(keys, &m_window);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, fnCommand);
    }
}

CPlanPart::~CPlanPart()
{
    CancelAndWait();
}

std::string CPlanPart::Show(std::vector<std::string>& arrNotes, const std::string& strTotal)
{
    CPriceMemory* pMemory = m_prices.Memory();
    if (!pMemory)
        return strTotal;
    const std::vector<bool> arrLeftOut = pMemory->LeftOutOfPlan(ExtractIsbns(m_fnRows()));
    for (std::size_t nRow = 0; nRow < arrNotes.size() && nRow < arrLeftOut.size(); ++nRow)
        if (arrLeftOut[nRow])
            arrNotes[nRow]
                = arrNotes[nRow].empty() ? "Left out of the plan" : arrNotes[nRow] + "; left out of the plan";
    // Nothing the plan is made of changed since the plan asked for last: that plan stands (or comes).
    const Basis now { m_fnRows(), arrLeftOut, m_fnSettings().priceRules, pMemory->Changes() };
    if (now != m_making || m_bRefreshTerms || (!IsMaking() && m_shown != m_making))
        Make(arrLeftOut);
    // Of the same books by the same rules, the last plan's line stays until the new plan comes (new looks
    // change a price or two, rarely the kind of line), so it does not flicker to the sum and back.
    const bool bSame = m_pPlan && m_shown.arrRows == m_making.arrRows
        && m_shown.arrLeftOut == m_making.arrLeftOut && m_shown.rules == m_making.rules;
    return bSame && PlanLineTells(*m_pPlan) ? PlanTotalLine(*m_pPlan, m_shown.rules) : strTotal;
}

void CPlanPart::Make(std::optional<std::vector<bool>> arrLeftOut)
{
    if (!m_pWorker)
        return;
    ServiceSettings settings = m_fnSettings();
    m_making.arrRows = m_fnRows();
    m_making.arrLeftOut = arrLeftOut ? std::move(*arrLeftOut)
                                     : m_prices.Memory()->LeftOutOfPlan(ExtractIsbns(m_making.arrRows));
    m_making.rules = settings.priceRules;
    // Read before the worker reads the memory: a change meanwhile makes the next showing plan again.
    m_making.nChanges = m_prices.Memory()->Changes();
    m_pWorker->Start({ m_making.arrRows, m_making.arrLeftOut, std::move(settings),
        std::exchange(m_bRefreshTerms, false) });
}

bool CPlanPart::IsMaking() const
{
    return m_pWorker && m_pWorker->IsBusy();
}

void CPlanPart::Apply(std::shared_ptr<const TermPlan> pPlan)
{
    m_pPlan = std::move(pPlan);
    // The worker hands over the latest request's plan only.
    m_shown = m_making;
    if (PlanLineTells(*m_pPlan)) {
        const QString strLine = QString::fromStdString(PlanTotalLine(*m_pPlan, m_shown.rules));
        // A listener hears the plan once it changes what the list's total says; the dialog says it anew.
        if (strLine != m_totalLine.text() && m_totalLine.isVisible() && !m_pDlg)
            m_announcer.Say(strLine);
        m_totalLine.SetTotal(strLine);
    }
    if (m_pDlg)
        m_pDlg->SetPlan(m_pPlan, m_shown.rules);
    emit planned();
}

std::optional<bool> CPlanPart::CurrentLeftOut() const
{
    const std::optional<std::string> row = m_prices.Commands().CurrentRow();
    const std::optional<std::string> isbn = row ? ExtractIsbn(*row) : std::nullopt;
    CPriceMemory* pMemory = m_prices.Memory();
    if (!isbn || isbn->empty() || !pMemory)
        return std::nullopt;
    return pMemory->LeftOutOfPlan({ *isbn }).front();
}

void CPlanPart::ToggleLeftOut()
{
    const std::optional<bool> leftOut = CurrentLeftOut();
    if (!leftOut)
        return;
    const std::optional<std::string> isbn = ExtractIsbn(*m_prices.Commands().CurrentRow());
    m_prices.Memory()->SetLeftOutOfPlan(*isbn, !*leftOut);
    emit leftOutChanged();
}

void CPlanPart::ShowPlan()
{
    if (m_pDlg)
        return;
    CPlanDlg dialog(m_nDpi, &m_window);
    m_pDlg = &dialog;
    dialog.SetPlan(m_pPlan, m_shown.rules);
    // The plan follows the list and the rules as they are now.
    Make();
    dialog.exec();
    m_pDlg = nullptr;
}

void CPlanPart::CancelAndWait()
{
    if (m_pWorker)
        m_pWorker->CancelAndWait();
}
