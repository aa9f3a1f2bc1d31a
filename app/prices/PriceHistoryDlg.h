// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Price history" of a saved book: the picture of its lowest counted prices over time and, beside it, the
// same points as a table that screen readers read (date, condition, price, store).
#include "app/prices/PriceChart.h"

#include <QDialog>
#include <string>

class QLabel;
class QTableWidget;

class CPriceHistoryDlg : public QDialog
{
    Q_OBJECT

public:
    // strTitle: the book's title; nDpi sizes the picture, the table and the font for the layout.
    CPriceHistoryDlg(const std::string& strTitle, CPriceChart::History history, int nDpi, QWidget* pParent);

    CPriceChart& Chart() const { return *m_pChart; }
    QTableWidget& Table() const { return *m_pTable; }
    // What the picture shows in words: the lowest ever and the target.
    QString Summary() const;

private:
    CPriceChart* m_pChart = nullptr;
    QTableWidget* m_pTable = nullptr;
    QLabel* m_pSummary = nullptr;
};
