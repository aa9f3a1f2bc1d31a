// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress dialog of a long task of the window: a label, a bar up to nMaximum (0: a busy bar) and
// Cancel. It stays as it is at the maximum until its owner closes it, and shows as soon as it is shown:
// the owner decides when the task has taken long enough to show it.
#include <QProgressDialog>

QProgressDialog* NewProgressDialog(const QString& strLabel, const QString& strTitle,
    const QString& strAccessibleName, int nMaximum, Qt::WindowModality modality, QWidget* pParent);
