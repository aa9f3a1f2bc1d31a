// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/PriceWatch.h"

#include "app/ui/ProgressDialog.h"
#include "service/PriceText.h"

#include <QWidget>

using namespace folioquest;

// Runs price checks one at a time and turns the checker's signals into a progress dialog, desktop
// notifications and a call of the caller's fnDone. Check stores the count and the callback, starts
// the checker, then opens the dialog or arms a single-shot timer that will. While the check runs,
// progressed updates the counts that ShowProgress reads; finished closes the dialog first and then
// hands over the outcome. The window and the dialog are held by QPointers, so either may be
// destroyed in between.
CPriceWatch::CPriceWatch(
    CPriceChecker::Settings settings, QWidget* pWindow, Open fnOpen, QDBusConnection bus, QObject* pParent)
    : QObject(pParent)
    , m_checker(std::move(settings), this)
    , m_notifier(std::move(bus), this)
    , m_pWindow(pWindow)
    , m_fnOpen(std::move(fnOpen))
{
    m_progressTimer.setSingleShot(true);
    connect(&m_progressTimer, &QTimer::timeout, this, &CPriceWatch::OpenProgress);
    connect(&m_checker, &CPriceChecker::progressed, this, [this](int nDone, int nTotal) {
        m_nDone = nDone;
        m_nTotal = nTotal;
        ShowProgress();
    });
    connect(&m_checker, &CPriceChecker::alerted, this, [this](const CPriceChecker::Book& book) {
        const auto [strSummary, strBody] = AlertText(book);
        // The ISBN is copied into the action, which may run long after the signal's book reference
        // has ended.
        m_notifier.Notify(strSummary, strBody, [this, strIsbn = book.strIsbn] {
            if (m_fnOpen)
                m_fnOpen(strIsbn);
        });
    });
    connect(&m_checker, &CPriceChecker::finished, this, [this](const CPriceChecker::Outcome& outcome) {
        CloseProgress();
        // Taken out and cleared before the call, so that a callback stored by a new Check made
        // inside fnDone is not wiped afterwards.
        const Done fnDone = std::move(m_fnDone);
        m_fnDone = nullptr;
        if (fnDone)
            fnDone(outcome);
    });
}

bool CPriceWatch::Check(std::vector<std::string> arrRows, bool bShowProgress, Done fnDone)
{
    if (m_checker.IsRunning())
        return false;
    // Counted before arrRows is moved into Start.
    m_nTotal = int(arrRows.size());
    m_nDone = 0;
    m_fnDone = std::move(fnDone);
    if (!m_checker.Start(std::move(arrRows))) {
        // A refused start drops fnDone uncalled: the false is the caller's only answer.
        m_fnDone = nullptr;
        return false;
    }
    // A list checked in a moment shows no dialog that flashes and goes; a longer check shows it.
    if (bShowProgress && m_pWindow) {
        if (m_progressDelay.count() <= 0)
            OpenProgress();
        else
            m_progressTimer.start(m_progressDelay);
    }
    return true;
}

void CPriceWatch::OpenProgress()
{
    // The timer can fire when the check is over or the window gone, and a dialog already open is
    // not doubled.
    if (!m_checker.IsRunning() || !m_pWindow || m_pProgress)
        return;
    // Beside the window, not over it: the student goes on using the window meanwhile.
    m_pProgress
        = NewProgressDialog(QStringLiteral("Checking prices\u2026"), QStringLiteral("Check prices now"),
            QStringLiteral("Checking prices"), std::max(1, m_nTotal), Qt::NonModal, m_pWindow);
    // Nor does it take the keys: a space typed in the window 400 ms later would press its Cancel.
    m_pProgress->setAttribute(Qt::WA_ShowWithoutActivating);
    connect(m_pProgress, &QProgressDialog::canceled, this, [this] { m_checker.Cancel(); });
    ShowProgress();
    m_pProgress->show();
}

void CPriceWatch::CancelAndWait()
{
    m_checker.CancelAndWait();
    CloseProgress();
    // A finish delivered after this finds no callback, so fnDone stays silent.
    m_fnDone = nullptr;
}

void CPriceWatch::ShowProgress()
{
    if (!m_pProgress)
        return;
    // At least 1, because Qt shows a range of 0 to 0 as a busy bar without a value.
    const int nTotal = std::max(1, m_nTotal);
    m_pProgress->setMaximum(nTotal);
    m_pProgress->setValue(m_nDone);
    // m_nDone counts the books behind, the label names the one in hand: 3 done of 27 reads
    // "Checking 4 of 27". With all 27 done, the minimum keeps it from reading 28.
    m_pProgress->setLabelText(
        QStringLiteral("Checking %1 of %2").arg(std::min(m_nDone + 1, nTotal)).arg(m_nTotal));
}

void CPriceWatch::CloseProgress()
{
    // Without this, a check shorter than the delay would leave the timer running into the next
    // one.
    m_progressTimer.stop();
    if (m_pProgress)
        m_pProgress->deleteLater();
    // deleteLater keeps the dialog alive until the event loop runs, so the QPointer is not yet
    // null by itself. Left set, it would make OpenProgress take the old dialog for the new
    // check's.
    m_pProgress = nullptr;
}

// book.price must hold a value, as it is read without a test.
std::pair<QString, QString> CPriceWatch::AlertText(const CPriceChecker::Book& book)
{
    // The title is the row's first line; a row without a line break is taken whole, since substr
    // accepts npos.
    const QString strTitle = QString::fromStdString(book.strRow.substr(0, book.strRow.find('\n')));
    // Notification services may read the body as markup: what the book service wrote stays text.
    QString strBody = QString::fromStdString(FormatPrice(*book.price) + " " + book.strWhere).toHtmlEscaped();
    if (book.alert == PriceAlert::Target && book.target)
        strBody += QStringLiteral(", at or below your target of %1")
                       .arg(QString::fromStdString(FormatPrice(*book.target)));
    else
        strBody += QStringLiteral(", the lowest price seen for it");
    return { QStringLiteral("Price drop: %1").arg(strTitle), strBody };
}

std::string CPriceWatch::ReportText(const CPriceChecker::Outcome& outcome)
{
    std::string strText;
    for (const CPriceChecker::Book& book : outcome.books)
        strText += CPriceChecker::BookLine(book) + "\n";
    return strText + CPriceChecker::SummaryLine(outcome) + "\n";
}
