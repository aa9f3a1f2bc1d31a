// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line on a light strip, so that it reads on the window's background: what a search found, beside the
// page buttons, or why some offers are dimmed, under them. Screen readers read its text as its name.
#include <QLabel>

class CListFootLine : public QLabel
{
    Q_OBJECT

public:
    explicit CListFootLine(QWidget* pParent);

    // Shows strText under list, across its width, within the window's client height; where the window
    // has no room under the list, inside the list's bottom edge. An empty text hides the line.
    void ShowUnder(const QWidget& list, const QString& strText, int nClientHeight);
    // Shows strText on the row of button, from nLeft to just before the button, its end beside the button.
    void ShowBefore(const QWidget& button, int nLeft, const QString& strText);

private:
    void Show(const QRect& rect, const QString& strText);
};
