// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's message boxes, with the program's title, as the user answers them.
class QString;
class QUrl;
class QWidget;

// A Yes/No question with Yes as the default answer (Enter), or No with bNoByDefault; true for Yes.
bool AskYesNo(QWidget* pParent, const QString& strQuestion, bool bNoByDefault = false);
// "Are you sure you wish to delete this book?", with the book's title and authors (the first two lines
// of its row text) under the words; Yes is the default answer. True for Yes.
bool ConfirmBookDeletion(QWidget* pParent, const QString& strRowText);
// An error with an OK button.
void ShowError(QWidget* pParent, const QString& strText);
// A warning with an OK button: something went wrong, and the rest went on.
void ShowWarning(QWidget* pParent, const QString& strText);
// A message with an OK button (what a finished task did).
void ShowInformation(QWidget* pParent, const QString& strText);
// An address the desktop did not open: the box shows it, and "Copy address" puts it on the clipboard.
// True when it was copied.
bool ShowUnopenedAddress(QWidget* pParent, const QUrl& url);
// The book service refused the access code: where to set it. True when the student asks for Preferences.
bool AskToOpenPreferencesForTheAccessCode(QWidget* pParent);
