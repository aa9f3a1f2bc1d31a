// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The term's total: one line under My List (how many books, what their lowest counted prices add up to,
// how many were never opened). A label on a light strip, so that it reads on the window's background;
// screen readers read its text as the list's summary.
#include <QLabel>

class CTermTotalLine : public QLabel
{
    Q_OBJECT

public:
    explicit CTermTotalLine(QWidget* pParent);

    // Under the list's window rectangle rcList, across its width, within the window's client height.
    void Place(const QRect& rcList, int nClientHeight);
    void SetTotal(const QString& strTotal);
    // The width the whole total needs, margins aside.
    int TextWidth() const;

signals:
    void totalChanged();
};
