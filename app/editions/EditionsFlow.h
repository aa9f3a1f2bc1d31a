// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The other editions of the book whose details are shown: asked of the service once its offers are up
// (they never wait for it), priced by the student's rules (the editions' own offers asked for in one
// request; when that is not answered, the service's lowest price where it fits the rules, else each
// edition's details), and shown in a strip under the offers. An edition asked for opens as a saved book does,
// without being saved; Back from it returns to the book it was opened from. A service that does not answer
// the request shows nothing. What is learnt of each book's cheapest edition is kept for the saved list's
// lines.
#include "service/EditionPrices.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CEditionsBox;
class CListCtrlEx;
class CServiceWorker;

class CEditionsFlow : public QObject
{
    Q_OBJECT

public:
    using SettingsOf = std::function<const folioquest::ServiceSettings&()>;

    // offers: the window's list, under which the strip goes while it shows a book's offers.
    CEditionsFlow(CListCtrlEx& offers, SettingsOf fnSettings, QObject* pParent = nullptr);
    ~CEditionsFlow() override;

    // The offers of the book of strRow are shown: its editions are asked for.
    void BookShown(const std::string& strRow);
    // Back in the details of strShownRow: the row of the book its edition was opened from, if it is one.
    std::optional<std::string> BackFrom(const std::string& strShownRow);
    // The price rules changed: the editions shown are counted again (an edition's own offers, when known).
    void Recount();
    void CancelAndWait();

    // The cheapest edition known of the book with ISBN strIsbn, as last counted.
    std::optional<folioquest::PricedEdition> CheapestEditionOf(const std::string& strIsbn) const;

    CEditionsBox& Box() const { return *m_pBox; }
    // line is shown under the offers at times (why some are dimmed): it keeps its place between them and
    // the strip.
    void KeepUnderOffers(QWidget& line);

signals:
    // An edition was asked for: the row it opens as.
    void editionAsked(const std::string& strRow);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    struct Shown
    {
        std::string strRow;
        std::vector<folioquest::EditionListing> editions;
        std::optional<std::vector<folioquest::BookOffersListing>> books;
    };
    // The edition of row nRow of the strip is asked for.
    void Open(int nRow);
    void Show(Shown shown);
    void Put();
    // The offers, the line under them and the strip share the offers' first place.
    void Layout();
    void Hide();

    CListCtrlEx& m_offers;
    SettingsOf m_fnSettings;
    CServiceWorker* m_pWorker = nullptr;
    CEditionsBox* m_pBox = nullptr;
    // The book whose editions are asked for or shown.
    std::string m_strAskedRow;
    std::optional<Shown> m_shown;
    std::vector<folioquest::PricedEdition> m_arrPriced;
    // The place the offers share with the line under them and the strip, the height of the strip, and how
    // much of the place lies under the offers.
    QRect m_rcOffers;
    int m_nBoxHeight = 0;
    int m_nBelowOffers = 0;
    QWidget* m_pLineUnder = nullptr;
    bool m_bLayingOut = false;
    // Each edition opened (its row) with the row of the book it was opened from, latest last.
    std::vector<std::pair<std::string, std::string>> m_arrOpened;
    std::map<std::string, folioquest::PricedEdition> m_cheapest;
};
