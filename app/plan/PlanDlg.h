// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "The plan…": the cheapest way to buy the saved list with shipping, store by store. Each store's row
// says its books, subtotal and shipping; each book's row its title, condition and price. Buy Now (or
// Enter) opens the book's store page, or on a store's row each of that store's book pages one after
// another. Below: the total and what it saves against each book at its own cheapest store, the cheapest
// single store, and the books not in the plan with the reason.
#include "service/PriceRules.h"
#include "service/TermPlan.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CPlanDlg : public QDialog
{
    Q_OBJECT

public:
    CPlanDlg(int nDpi, QWidget* pParent);

    // Shows plan (again, when a newer one comes while the dialog is open), counted by rules.
    void SetPlan(std::shared_ptr<const folioquest::TermPlan> pPlan, const folioquest::PriceRules& rules);

    QTreeWidget& Tree() const { return *m_pTree; }
    QString Summary() const;
    QString OneStore() const;
    QPushButton& BuyNowButton() const { return *m_pBuyNow; }
    // The store pages the current row stands for: its book's, or each of its store's books'.
    QStringList CurrentAddresses() const;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void BuyNow();

    std::shared_ptr<const folioquest::TermPlan> m_pPlan;
    QLabel* m_pSummary = nullptr;
    QLabel* m_pOneStore = nullptr;
    QTreeWidget* m_pTree = nullptr;
    QPushButton* m_pBuyNow = nullptr;
};
