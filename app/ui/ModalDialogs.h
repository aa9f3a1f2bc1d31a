// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The questions and dialogs open over a window, for the moments nobody may be there to answer them or the
// window is called forward.
class QWidget;

// Answers No (rejects) every modal dialog open over window, innermost first.
void RejectModalDialogs(const QWidget& window);

// Brings window forward, restored when minimized; a question or dialog open over it stays in front of it.
void BringForward(QWidget& window);
