// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/SavedBookCommands.h"

#include "app/prices/PriceHistoryDlg.h"
#include "app/prices/PriceNotes.h"
#include "app/prices/TargetDlg.h"
#include "app/ui/MessageBoxes.h"
#include "service/BookRow.h"
#include "service/PriceHistoryPoints.h"
#include "service/PriceMemory.h"
#include "service/TargetPrice.h"

#include <QShortcut>
#include <QWidget>

using namespace folioquest;

namespace {

// Ties the two keyboard commands and the removal of a saved book to the price memory, where a book
// is known by the ISBN read from its row text. Both commands start with IsAvailable, which is what
// allows them to dereference the current row, its ISBN and the memory without further tests.
// SetTarget writes the memory and emits targetChanged, ShowHistory only shows what was read, and
// BookRemoved clears a target that no remaining row needs.
std::string RowTitle(const std::string& strRow)
{
    return strRow.substr(0, strRow.find('\n'));
}

} // namespace

CSavedBookCommands::CSavedBookCommands(
    QWidget& window, int nDpi, CPriceNotes& notes, CurrentBook fnCurrentBook)
    : QObject(&window)
    , m_window(window)
    , m_nDpi(nDpi)
    , m_notes(notes)
    , m_fnCurrentBook(std::move(fnCurrentBook))
{
    for (const auto& [keys, fnCommand] : { std::pair { TargetKey(), &CSavedBookCommands::SetTarget },
             std::pair { HistoryKey(), &CSavedBookCommands::ShowHistory } }) {
        // The window owns the shortcuts; with this object as the connection's context, they stop
        // calling it once it is destroyed.
        auto* pShortcut = new QShortcut(keys, &m_window);
        pShortcut->setContext(Qt::WindowShortcut);
        connect(pShortcut, &QShortcut::activated, this, fnCommand);
    }
}

bool CSavedBookCommands::IsAvailable() const
{
    const std::optional<std::string> book = m_fnCurrentBook();
    return m_notes.IsOn() && book && ExtractIsbn(*book);
}

void CSavedBookCommands::SetTarget()
{
    if (!IsAvailable())
        return;
    const std::string strBook = *m_fnCurrentBook();
    const std::string strIsbn = *ExtractIsbn(strBook);
    CPriceMemory& memory = *m_notes.Memory();
    CTargetDlg dialog(RowTitle(strBook), BookCurrency(memory.Looks(strIsbn), m_notes.Rules()),
        memory.Target(strIsbn), m_nDpi, &m_window);
    // exec runs its own event loop, so the window can begin to close while the dialog is open;
    // Close has then set m_bClosed and the answer is dropped.
    if (dialog.exec() != QDialog::Accepted || m_bClosed)
        return;
    // A target that could not be kept is told with the list's prices.
    memory.SetTarget(strIsbn, dialog.Target());
    // Sent for a cleared target too, as both change the saved list's lines.
    emit targetChanged();
}

void CSavedBookCommands::ShowHistory()
{
    if (!IsAvailable())
        return;
    const std::string strBook = *m_fnCurrentBook();
    const std::string strIsbn = *ExtractIsbn(strBook);
    CPriceMemory& memory = *m_notes.Memory();
    // Both reads come before TakeFailure, so that trouble met by them is told now.
    CPriceChart::History history { HistoryPoints(memory.Looks(strIsbn), m_notes.Rules()),
        memory.Target(strIsbn) };
    // A memory that cannot be read shows no points: the student is told why, not left with an empty picture.
    if (const std::optional<std::string> failure = m_notes.TakeFailure())
        ShowWarning(
            &m_window, QStringLiteral("Some prices could not be read: ") + QString::fromStdString(*failure));
    CPriceHistoryDlg dialog(RowTitle(strBook), std::move(history), m_nDpi, &m_window);
    dialog.exec();
}

void CSavedBookCommands::BookRemoved(const std::string& strRow, const std::vector<std::string>& arrRemaining)
{
    const std::optional<std::string> isbn = ExtractIsbn(strRow);
    if (!isbn || !m_notes.IsOn())
        return;
    // ISBNs are compared, not row texts: two rows that differ in wording but name one book share
    // its target. A row without an ISBN never matches.
    for (const std::string& strOther : arrRemaining)
        if (ExtractIsbn(strOther) == isbn)
            return;
    m_notes.Memory()->SetTarget(*isbn, std::nullopt);
}
