// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/ListFootLine.h"

#include <algorithm>

// Starts hidden and stays so until ShowUnder or ShowBefore is called. Those two only choose an
// alignment and a rectangle; both end in Show, which sets the words or hides the line.
CListFootLine::CListFootLine(QWidget* pParent)
    : QLabel(pParent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setForegroundRole(QPalette::Text);
    // Automatic format would take words that look like markup for rich text.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(6);
    hide();
}

void CListFootLine::ShowUnder(const QWidget& list, const QString& strText, int nClientHeight)
{
    const QRect rcList = list.geometry();
    const int nHeight = fontMetrics().height() + 6;
    // Set again on each call, since ShowBefore leaves the label aligned to the right.
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (nClientHeight - rcList.bottom() - 5 >= nHeight)
        Show(QRect(rcList.left(), rcList.bottom() + 3, rcList.width(), nHeight), strText);
    else
        Show(QRect(rcList.left() + 2, rcList.bottom() - 1 - nHeight, rcList.width() - 4, nHeight), strText);
}

void CListFootLine::ShowBefore(const QWidget& button, int nLeft, const QString& strText)
{
    const QRect rcButton = button.geometry();
    const int nHeight = std::max(rcButton.height(), fontMetrics().height() + 6);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As wide as its words, up to the room there is.
    const int nRight = rcButton.left() - 8;
    // The right end is fixed and the left one gives way. Words 100 wide ask for 116 with an indent
    // of 6; with room for only 80 the line is 80 wide and Show cuts the words to 68. Negative room
    // gives width 0.
    const int nWidth = std::min(nRight - nLeft, fontMetrics().horizontalAdvance(strText) + 2 * indent() + 4);
    Show(QRect(
             nRight - std::max(0, nWidth), rcButton.center().y() - nHeight / 2, std::max(0, nWidth), nHeight),
        strText);
}

void CListFootLine::Show(const QRect& rect, const QString& strText)
{
    if (strText.isEmpty()) {
        hide();
        return;
    }
    setGeometry(rect);
    // Cut in the middle where it is too long: the number and the end of the words stay.
    setText(fontMetrics().elidedText(strText, Qt::ElideMiddle, std::max(0, rect.width() - 2 * indent())));
    // The tooltip and the accessible name keep the full words where the label shows them cut.
    setToolTip(strText);
    setAccessibleName(strText);
    raise();
    show();
}
