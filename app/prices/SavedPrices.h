// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remembered prices of the saved list and what works on them, for the window: the notes under each
// saved book and the term's total, "Check prices now" with its progress and notifications, and the saved
// book's commands (target price, price history). It keeps no list of its own: the window hands it the
// saved rows and applies what it hands back.
#include "app/prices/PriceChecker.h"
#include "app/prices/PriceNotes.h"
#include "app/prices/SavedBookCommands.h"
#include "service/BookDetailsReader.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAnnouncer;
class CPriceWatch;
class QWidget;
namespace folioquest {
class CPriceMemory;
}

class CSavedPrices : public QObject
{
    Q_OBJECT

public:
    // The note line of each saved row ("" for a book never looked at), the total line under the list, and
    // why prices could not be remembered or read, the first time after it happened.
    struct RowPrices
    {
        std::vector<std::string> arrNotes;
        std::string strTotal;
        std::optional<std::string> failure;
    };

    // What a finished check tells. A reader that asked (the command line) gets strReport, each book's line
    // and then the summary, and whether every book was checked. Without one, strSentence is said in the
    // window, or shown in a box when bInBox: books left out are no success to pass over in silence.
    struct CheckTold
    {
        std::string strReport;
        bool bComplete = false;
        std::string strSentence;
        bool bInBox = false;
    };
    static CheckTold TellCheck(const CPriceChecker::Outcome& outcome);

    using Told = std::function<void(const std::string& strLines, bool bComplete)>;

    // Prices are remembered in the price memory's file when the settings say so. announcer: where the
    // window's checks are said; fnCurrentBook: the row of the saved book the commands work on. The window
    // owns the part and ends it before its lists go.
    CSavedPrices(const folioquest::ServiceSettings& settings, QWidget& window, int nDpi,
        CAnnouncer& announcer, CSavedBookCommands::CurrentBook fnCurrentBook);
    ~CSavedPrices() override;

    // Nothing when prices are not remembered.
    folioquest::CPriceMemory* Memory() const;
    CPriceWatch& Watch() const { return *m_pWatch; }
    CSavedBookCommands& Commands() const { return *m_pCommands; }

    RowPrices PricesOf(const std::vector<std::string>& arrRows) const;
    // What the details worker calls with the document it read for strIsbn; empty when nothing is remembered.
    std::function<void(const folioquest::BookDetails&)> RecorderFor(std::string strIsbn) const;
    // The store page of the lowest price last seen for the saved row strRow, as the rules count.
    std::optional<std::string> LowestPriceLink(const std::string& strRow) const;
    // The stores offers were seen at, for Preferences.
    std::vector<std::string> SeenStores() const;

    // Checks the saved rows. fnTold, when given, hears each book's line and the summary; without it the
    // progress shows beside the window and the end is told there. False while a check is under way.
    bool Check(std::vector<std::string> arrRows, Told fnTold);
    // Where a saved book's line learns of a cheaper edition.
    void SetEditionLookup(CPriceNotes::EditionLookup fnEdition);
    // Checks ask the service, notify and count the prices by settings from now on.
    void SetSettings(const folioquest::ServiceSettings& settings);
    // strRow was taken off the saved list (arrRemaining): its target goes with its last row.
    void BookRemoved(const std::string& strRow, const std::vector<std::string>& arrRemaining);
    // The window is ending: a command's dialog that returns, or a check that ends, tells nothing from now on.
    void Close();
    // The check ends and is waited for; nothing is told after this.
    void CancelAndWait();

signals:
    // A check has ended (its looks recorded): the saved list's lines follow, before the end is told.
    void checked();
    // A target was set or cleared: the saved list's lines follow.
    void pricesChanged();
    // A notification's action asks for the saved book strIsbn.
    void bookAsked(const std::string& strIsbn);

private:
    std::unique_ptr<CPriceNotes> m_pNotes;
    CSavedBookCommands* m_pCommands = nullptr;
    CPriceWatch* m_pWatch = nullptr;
    QWidget& m_window;
    CAnnouncer& m_announcer;
    bool m_bClosed = false;
};
