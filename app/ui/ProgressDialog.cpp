// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/ProgressDialog.h"

#include <QCoreApplication>

// Builds a QProgressDialog that the caller shows, updates and closes; pParent, when given, owns
// it.
QProgressDialog* NewProgressDialog(const QString& strLabel, const QString& strTitle,
    const QString& strAccessibleName, int nMaximum, Qt::WindowModality modality, QWidget* pParent)
{
    auto* pProgress = new QProgressDialog(
        strLabel, QCoreApplication::translate("ProgressDialog", "Cancel"), 0, nMaximum, pParent);
    pProgress->setWindowTitle(strTitle);
    pProgress->setAccessibleName(strAccessibleName);
    pProgress->setWindowModality(modality);
    pProgress->setMinimumDuration(0);
    // Reaching the maximum would normally reset the bar, and the reset would hide the dialog; both
    // are off, so it stays.
    pProgress->setAutoClose(false);
    pProgress->setAutoReset(false);
    return pProgress;
}
