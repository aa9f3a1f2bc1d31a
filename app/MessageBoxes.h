// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's message boxes, with the program's title, as the user answers them.
class QString;
class QWidget;

// A Yes/No question with Yes as the default answer; true for Yes.
bool AskYesNo(QWidget* pParent, const QString& strQuestion);
// An error with an OK button.
void ShowError(QWidget* pParent, const QString& strText);
// A warning with an OK button: something went wrong, and the rest went on.
void ShowWarning(QWidget* pParent, const QString& strText);
// A message with an OK button (what a finished task did).
void ShowInformation(QWidget* pParent, const QString& strText);
