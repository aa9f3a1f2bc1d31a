// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/term/TermTotalLine.h"

#include <algorithm>

// A label that starts hidden and is placed by its owner under a list. Its background is filled
// from the palette's Base colour, with Text on it.
CTermTotalLine::CTermTotalLine(QWidget* pParent)
    : QLabel(pParent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(6);
    setAccessibleDescription(QStringLiteral("Term total of My List"));
    hide();
}

void CTermTotalLine::Place(const QRect& rcList, int nClientHeight)
{
    const int nTop = rcList.bottom() + 3;
    // Clamped at 0: when the list reaches the bottom of the window the line gets no height rather
    // than a negative one.
    const int nHeight = std::clamp(nClientHeight - nTop - 2, 0, fontMetrics().height() + 6);
    setGeometry(rcList.left(), nTop, rcList.width(), nHeight);
}

void CTermTotalLine::SetTotal(const QString& strTotal)
{
    setText(strTotal);
    // The label's text is its name: screen readers say the total itself.
    setAccessibleName(strTotal);
    emit totalChanged();
}

int CTermTotalLine::TextWidth() const
{
    // A negative indent, QLabel's sign for choosing its own, counts as 0.
    return fontMetrics().horizontalAdvance(text()) + std::max(indent(), 0) + 2 * margin();
}
