// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress bar of the request that travels: named after what is awaited, moving with the download,
// and holding the keyboard focus while the rows travel, so a screen reader's user hears what is coming.
#include <QObject>
#include <functional>

class CRequestFlow;
class QProgressBar;

class CLoadingBar : public QObject
{
    Q_OBJECT

public:
    // fnFocusView: where the focus goes when the bar goes while holding it.
    CLoadingBar(QProgressBar& bar, CRequestFlow& requests, std::function<void()> fnFocusView);

    // Shows the bar with the focus; called before the last view's controls are hidden, so the focus goes
    // nowhere else on the way.
    void TakeFocus();

private:
    QProgressBar& m_bar;
    std::function<void()> m_fnFocusView;
};
