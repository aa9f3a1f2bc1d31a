// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Says a short sentence through screen readers (what a search found, which book opened): a notification
// that appears with the sentence as its name. It paints nothing and takes neither focus nor clicks, so
// the window looks the same with it.
#include <QWidget>

class CAnnouncer : public QWidget
{
    Q_OBJECT

public:
    explicit CAnnouncer(QWidget* pParent);

    void Say(const QString& strMessage);
    // The last sentence said; empty before the first.
    QString LastMessage() const { return accessibleName(); }
};

// Registers the roles screen readers need for the window's own classes: the notification of CAnnouncer,
// the main window as a frame (an application window, not a dialog over one), and the loading bar named
// "loadingBar" read by its name without a value. Safe to call any number of times.
void InstallAppAccessibility();
