// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/plan/PlanPart.h"

#include "app/plan/PlanDlg.h"
#include "app/plan/PlanWorker.h"
#include "app/prices/SavedPrices.h"
#include "app/term/TermTotalLine.h"
#include "service/BookRow.h"
#include "service/PriceMemory.h"

#include <QShortcut>
#include <QWidget>

using namespace folioquest;

CPlanPart::CPlanPart(QWidget& window, int nDpi, CTermTotalLine& totalLine, CSavedPrices& prices,
    std::function<std::vector<std::string>()> fnRows, std::function<ServiceSettings()> fnSettings)
    : QObject(&window)
    , m_window(window)
    , m_nDpi(nDpi)
    , m_totalLine(totalLine)
    , m_prices(prices)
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
    Make();
    const bool bSame = m_pPlan && m_shown == m_making;
    return bSame && PlanLineTells(*m_pPlan) ? PlanTotalLine(*m_pPlan, m_shown.rules) : strTotal;
}

void CPlanPart::Make()
{
    if (!m_pWorker)
        return;
    ServiceSettings settings = m_fnSettings();
    m_making.arrRows = m_fnRows();
    m_making.arrLeftOut = m_prices.Memory()->LeftOutOfPlan(ExtractIsbns(m_making.arrRows));
    m_making.rules = settings.priceRules;
    m_pWorker->Start({ m_making.arrRows, std::move(settings), std::exchange(m_bRefreshTerms, false) });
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
    if (PlanLineTells(*m_pPlan))
        m_totalLine.SetTotal(QString::fromStdString(PlanTotalLine(*m_pPlan, m_shown.rules)));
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
