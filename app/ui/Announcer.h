// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Says a short sentence through screen readers (what a search found, which book opened): a notification
// that appears with the sentence as its name. It paints nothing and takes neither focus nor clicks, so
// the window looks the same with it.
#include <QWidget>

class QLineEdit;

class CAnnouncer : public QWidget
{
    Q_OBJECT

public:
    explicit CAnnouncer(QWidget* pParent);

    void Say(const QString& strMessage);
    // Says strMessage once its window is the active one again, after the focus has been read there: the
    // result of a dialog that is closing, which the window's own return would otherwise talk over. A
    // newer sentence replaces one still waiting.
    void SayWhenActive(const QString& strMessage);
    // The last sentence said; empty before the first.
    QString LastMessage() const { return accessibleName(); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QString m_strWaiting;
    bool m_bWatching = false;
};

// An announcer for a part of a dialog (pPart), placed in the window the dialog stands over: a screen reader
// reads a notification inside a dialog after the dialog's name and every loose label in it, so each
// sentence would come with the dialog read again. It goes with pPart. A dialog over no window keeps it.
CAnnouncer* MakeDialogAnnouncer(QWidget* pPart);

// Lets screen readers say an empty edit box that Tab or its mnemonic brings the focus to: the box would
// select its nothing first, and a screen reader takes that for the news and leaves the box unnamed.
void KeepFocusOfEmptyEditSpoken(QLineEdit& edit);

// Registers the roles screen readers need for the window's own classes: the notification of CAnnouncer,
// the main window as a frame (an application window, not a dialog over one), and the loading bar named
// "loadingBar" read by its name without a value. Safe to call any number of times.
void InstallAppAccessibility();
