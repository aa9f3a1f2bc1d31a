// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The purchase plan of the saved list, for the window: made off the interface thread whenever My List's
// prices are shown (the stores' terms asked of the service on the first showing and after every price
// check), said on the total line under the list, shown whole by "The plan…" (Ctrl+P), and a saved book
// left out of it or put back (Ctrl+L), which its note line then says.
#include "service/ServiceSettings.h"
#include "service/TermPlan.h"

#include <QKeySequence>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAnnouncer;
class CPlanDlg;
class CPlanWorker;
class CSavedPrices;
class CTermTotalLine;
class QWidget;

class CPlanPart : public QObject
{
    Q_OBJECT

public:
    static QKeySequence PlanKey() { return QKeySequence(Qt::CTRL | Qt::Key_P); }
    static QKeySequence LeaveOutKey() { return QKeySequence(Qt::CTRL | Qt::Key_L); }

    // fnRows: the saved list; fnSettings: the service and the price rules now. Makes the two keys on window.
    // A plan that changes the total line while it shows is said through announcer.
    CPlanPart(QWidget& window, int nDpi, CTermTotalLine& totalLine, CSavedPrices& prices,
        CAnnouncer& announcer, std::function<std::vector<std::string>()> fnRows,
        std::function<folioquest::ServiceSettings()> fnSettings);
    ~CPlanPart() override;

    // My List's prices are being shown with these notes and this total: the notes of books left out say so,
    // and a new plan is made, whose line replaces the total when it comes. Returns the total line to show
    // meanwhile: the last plan's while the list, its left-out books and the rules are as they were for it.
    std::string Show(std::vector<std::string>& arrNotes, const std::string& strTotal);
    // Whether the current saved book is left out of the plan; nothing when no saved book is current or
    // prices are not remembered.
    std::optional<bool> CurrentLeftOut() const;
    // Leaves the current saved book out of the plan, or puts it back.
    void ToggleLeftOut();
    // "The plan…": the plan in a dialog, made anew first.
    void ShowPlan();
    // The plan shown last; null before the first.
    const std::shared_ptr<const folioquest::TermPlan>& Plan() const { return m_pPlan; }
    bool IsMaking() const;
    // The plan's dialog while it is open.
    CPlanDlg* Dialog() const { return m_pDlg; }
    void CancelAndWait();

signals:
    // A book was left out or put back: the saved list's lines follow.
    void leftOutChanged();
    // A new plan is on the total line (and in the dialog while it is open).
    void planned();

private:
    // arrLeftOut: per saved row, whether it is left out; read from the memory when not given.
    void Make(std::optional<std::vector<bool>> arrLeftOut = std::nullopt);
    void Apply(std::shared_ptr<const folioquest::TermPlan> pPlan);

    QWidget& m_window;
    int m_nDpi;
    CTermTotalLine& m_totalLine;
    CSavedPrices& m_prices;
    CAnnouncer& m_announcer;
    std::function<std::vector<std::string>()> m_fnRows;
    std::function<folioquest::ServiceSettings()> m_fnSettings;
    CPlanWorker* m_pWorker = nullptr;
    std::shared_ptr<const folioquest::TermPlan> m_pPlan;
    // What the plan under way is made of, and what the plan shown was made of.
    struct Basis
    {
        std::vector<std::string> arrRows;
        std::vector<bool> arrLeftOut;
        folioquest::PriceRules rules;
        std::uint64_t nChanges = 0; // of the memory, when the plan was asked for
        bool operator==(const Basis&) const = default;
    };
    Basis m_making;
    Basis m_shown;
    bool m_bRefreshTerms = true;
    CPlanDlg* m_pDlg = nullptr; // while it is open
};
