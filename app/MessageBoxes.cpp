// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBoxes.h"

#include <QMessageBox>

namespace {

// Shows modal message boxes that share one title; the Show functions block until the box is
// closed.
QString Title()
{
    return QStringLiteral("Folioquest");
}

} // namespace

// Blocks in exec() until the user answers. Only the Yes button gives true, so closing the box with
// Escape, which Qt maps to No here, counts as a refusal.
bool AskYesNo(QWidget* pParent, const QString& strQuestion)
{
    QMessageBox box(QMessageBox::Question, Title(), strQuestion, QMessageBox::Yes | QMessageBox::No, pParent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowError(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Critical, Title(), strText, QMessageBox::Ok, pParent);
    box.exec();
}

void ShowWarning(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Warning, Title(), strText, QMessageBox::Ok, pParent);
    box.exec();
}

void ShowInformation(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Information, Title(), strText, QMessageBox::Ok, pParent);
    box.exec();
}
