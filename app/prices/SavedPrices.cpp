// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/SavedPrices.h"

#include "app/prices/PriceNotes.h"
#include "app/prices/PriceWatch.h"
#include "app/ui/Announcer.h"
#include "app/ui/MessageBoxes.h"
#include "service/PriceMemory.h"

#include <QDBusConnection>
#include <QWidget>

using namespace folioquest;

// Holds a window's notes, commands and price watch together around one price memory, which
// m_pNotes owns and the others reach through it. Questions about prices pass straight to the
// notes, while a check runs in m_pWatch and ends in the callback that Check gives it. That
// callback emits checked() first, then reports through TellCheck to the caller's fnTold or,
// without one, in the window. Close silences the window's part, and CancelAndWait ends the check
// itself.
CSavedPrices::CheckTold CSavedPrices::TellCheck(const CPriceChecker::Outcome& outcome)
{
    // Two failed books in a check that ran to its end give bComplete false and bInBox true. A
    // cancelled check gives false for both, even with failures, so it is announced without a box.
    return { CPriceWatch::ReportText(outcome), !outcome.bCancelled && outcome.nFailed == 0,
        CPriceChecker::SummaryLine(outcome) + ".", !outcome.bCancelled && outcome.nFailed > 0 };
}

CSavedPrices::CSavedPrices(const ServiceSettings& settings, QWidget& window, int nDpi, CAnnouncer& announcer,
    CSavedBookCommands::CurrentBook fnCurrentBook)
    : m_pNotes(std::make_unique<CPriceNotes>(
        settings.rememberPrices ? std::make_unique<CPriceMemory>(kPriceMemoryFile) : nullptr))
    , m_window(window)
    , m_announcer(announcer)
{
    m_pNotes->SetRules(settings.priceRules);
    // The notes exist by now, built in the initializer list: the commands keep a reference to them
    // and the checker's settings take their memory, null when prices are not remembered.
    m_pCommands = new CSavedBookCommands(window, nDpi, *m_pNotes, std::move(fnCurrentBook));
    connect(m_pCommands, &CSavedBookCommands::targetChanged, this, &CSavedPrices::pricesChanged);
    m_pWatch = new CPriceWatch(
        CPriceChecker::SettingsFor(settings, m_pNotes->Memory()), &window,
        [this](const std::string& strIsbn) { emit bookAsked(strIsbn); }, QDBusConnection::sessionBus(), this);
}

// m_pWatch is a child object, which the QObject base deletes only after the member m_pNotes and
// its memory are destroyed.
CSavedPrices::~CSavedPrices()
{
    // The check records into the memory: it ends before the memory goes.
    CancelAndWait();
}

CPriceMemory* CSavedPrices::Memory() const
{
    return m_pNotes->Memory();
}

CSavedPrices::RowPrices CSavedPrices::PricesOf(const std::vector<std::string>& arrRows) const
{
    // Read before TakeFailure, so that a failure of this very read comes back with its prices.
    CPriceNotes::ListPrices prices = m_pNotes->PricesFor(arrRows);
    return { std::move(prices.arrNotes), std::move(prices.strTotal), m_pNotes->TakeFailure() };
}

void CSavedPrices::SetEditionLookup(CPriceNotes::EditionLookup fnEdition)
{
    m_pNotes->SetEditionLookup(std::move(fnEdition));
}

std::function<void(const BookDetails&)> CSavedPrices::RecorderFor(std::string strIsbn) const
{
    return m_pNotes->RecorderFor(std::move(strIsbn));
}

std::optional<std::string> CSavedPrices::LowestPriceLink(const std::string& strRow) const
{
    return m_pNotes->LowestPriceLink(strRow);
}

std::vector<std::string> CSavedPrices::SeenStores() const
{
    return m_pNotes->SeenStores();
}

bool CSavedPrices::Check(std::vector<std::string> arrRows, Told fnTold)
{
    // No listener means that the window asked, and the window shows the progress.
    const bool bShowProgress = !fnTold;
    // The callback outlives this call, so it holds its own copy of fnTold. When the check is
    // refused it is dropped unused.
    const bool bStarted = m_pWatch->Check(
        std::move(arrRows), bShowProgress, [this, fnTold](const CPriceChecker::Outcome& outcome) {
            emit checked();
            const CheckTold told = TellCheck(outcome);
            // The progress dialog goes without a word: the end is said in the window, or shown in a box.
            if (fnTold)
                fnTold(told.strReport, told.bComplete);
            else if (told.bInBox && !m_bClosed)
                ShowInformation(&m_window, QString::fromStdString(told.strSentence));
            else if (!m_bClosed)
                m_announcer.SayWhenActive(QString::fromStdString(told.strSentence));
        });
    // The progress dialog shows only for a longer check, and never takes the focus: said here, a check
    // started from the keyboard is heard at once.
    if (bStarted && bShowProgress)
        m_announcer.Say(QStringLiteral("Checking prices\u2026"));
    return bStarted;
}

void CSavedPrices::SetSettings(const ServiceSettings& settings)
{
    // Everything is changed in place. The notes keep the memory they got in the constructor, so a
    // changed rememberPrices does not replace it here.
    m_pWatch->Checker().SetAlerts(settings.notify);
    m_pWatch->Checker().SetServiceSettings(settings);
    m_pNotes->SetRules(settings.priceRules);
}

void CSavedPrices::BookRemoved(const std::string& strRow, const std::vector<std::string>& arrRemaining)
{
    m_pCommands->BookRemoved(strRow, arrRemaining);
}

void CSavedPrices::Close()
{
    // Two flags are needed: this one covers the end of a check, the commands' own covers a target
    // dialog still open. The check itself goes on until CancelAndWait.
    m_bClosed = true;
    m_pCommands->Close();
}

void CSavedPrices::CancelAndWait()
{
    m_pWatch->CancelAndWait();
}
