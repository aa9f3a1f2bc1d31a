// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Target price…": sets or clears a saved book's target price, an amount in the book's currency. OK
// stays off while the amount does not read as one; an empty box clears the target.
#include "service/PriceText.h"

#include <QDialog>
#include <optional>
#include <string>

class CAnnouncer;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class CTargetDlg : public QDialog
{
    Q_OBJECT

public:
    CTargetDlg(const std::string& strTitle, std::string strCurrency,
        const std::optional<folioquest::Price>& target, int nDpi, QWidget* pParent);

    // The target as the box holds it now: nothing for an empty box (no target).
    std::optional<folioquest::Price> Target() const;
    // Whether the box holds an amount, or nothing at all.
    bool IsValid() const;

    QLineEdit& AmountEdit() const { return *m_pAmount; }
    QDialogButtonBox& Buttons() const { return *m_pButtons; }

private:
    void UpdateOk();

    std::string m_strCurrency;
    QLineEdit* m_pAmount = nullptr;
    QLabel* m_pProblem = nullptr;
    QDialogButtonBox* m_pButtons = nullptr;
    CAnnouncer* m_pAnnouncer = nullptr;
};
