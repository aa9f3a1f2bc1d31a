// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The price line under each row of a results page ("from $24.00 used at Second Chapter Used Books"): the
// offers of the page's books asked of the service in one request once the rows are shown (the rows never
// wait for it), counted by the student's price rules, and every row's line put up at once. A service
// that does not answer the request shows no lines.
#include "service/EditionPrices.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class CListCtrlEx;
class CServiceWorker;

class CResultPrices : public QObject
{
    Q_OBJECT

public:
    using SettingsOf = std::function<const folioquest::ServiceSettings&()>;

    // list: the window's list; fnSettings: the service and the rules now; fnResultsShown: whether the list
    // shows results (another view's rows are never given lines).
    CResultPrices(CListCtrlEx& list, SettingsOf fnSettings, std::function<bool()> fnResultsShown,
        QObject* pParent = nullptr);
    ~CResultPrices() override;

    // The rows of the results page just shown: their offers are asked for.
    void Ask(const std::vector<std::string>& arrRows);
    // The price rules changed: the lines shown are counted again.
    void Recount();
    // Nothing more is asked or shown; the request is waited for.
    void CancelAndWait();

signals:
    // Every row's line of the page is up (each "" when the service listed no offer of its book).
    void shown();

private:
    // Whether the list still shows the rows that were asked for.
    bool ShowsAskedRows() const;
    void Show();

    CListCtrlEx& m_list;
    SettingsOf m_fnSettings;
    std::function<bool()> m_fnResultsShown;
    CServiceWorker* m_pWorker = nullptr;
    std::vector<std::string> m_arrRows;
    std::vector<folioquest::BookOffersListing> m_arrBooks;
    bool m_bAnswered = false;
};
