// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageText.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>

// Builds the joined text and two parallel arrays with one entry per paragraph. The lines "# Title"
// and " Body " give "Title", a line feed and "Body", with starts 0 and 6 and headings true and
// false.
CPageText::CPageText(const QString& strMarkedText)
{
    const QStringList arrLines = strMarkedText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& strLine : arrLines) {
        const bool bHeading = strLine.startsWith(QLatin1String("# "));
        const QString strWords = bHeading ? strLine.mid(2).trimmed() : strLine.trimmed();
        // A heading mark with no words adds nothing, so no paragraph is empty and the starts rise
        // strictly, as the binary search in ParagraphAt needs.
        if (strWords.isEmpty())
            continue;
        if (!m_strText.isEmpty())
            m_strText += QLatin1Char('\n');
        m_arrStarts.push_back(int(m_strText.size()));
        m_arrHeadings.push_back(bHeading);
        m_strText += strWords;
    }
}

int CPageText::ParagraphAt(int nOffset) const
{
    if (m_arrStarts.empty())
        return -1;
    // Finds the first start beyond the offset and steps back one. With starts 0 and 6, offset 5,
    // the line feed, belongs to paragraph 0 and offset 6 to paragraph 1; a negative offset gives
    // 0.
    const auto it = std::upper_bound(m_arrStarts.begin(), m_arrStarts.end(), nOffset);
    return it == m_arrStarts.begin() ? 0 : int(it - m_arrStarts.begin()) - 1;
}

// Out-of-range numbers are clamped: below zero gives 0 and past the last gives the text length, so
// UnitAt can ask for the next paragraph's start to get an end.
int CPageText::ParagraphStart(int nParagraph) const
{
    if (nParagraph < 0 || nParagraph >= ParagraphCount())
        return nParagraph < 0 ? 0 : int(m_strText.size());
    return m_arrStarts[std::size_t(nParagraph)];
}

bool CPageText::IsHeading(int nParagraph) const
{
    return nParagraph >= 0 && nParagraph < ParagraphCount() && m_arrHeadings[std::size_t(nParagraph)];
}

QString CPageText::Paragraph(int nParagraph) const
{
    if (nParagraph < 0 || nParagraph >= ParagraphCount())
        return QString();
    const int nStart = ParagraphStart(nParagraph);
    const int nEnd
        = nParagraph + 1 < ParagraphCount() ? ParagraphStart(nParagraph + 1) - 1 : int(m_strText.size());
    return m_strText.mid(nStart, nEnd - nStart);
}

std::pair<int, int> CPageText::UnitAt(int nOffset, QAccessible::TextBoundaryType type) const
{
    const int nLength = int(m_strText.size());
    if (nLength == 0)
        return { 0, 0 };
    // An offset at the very end counts as the last character.
    nOffset = std::clamp(nOffset, 0, nLength - 1);
    if (type == QAccessible::NoBoundary)
        return { 0, nLength };
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        const int nParagraph = ParagraphAt(nOffset);
        const int nNext = ParagraphStart(nParagraph + 1);
        return { ParagraphStart(nParagraph), nNext };
    }
    if (type == QAccessible::CharBoundary)
        return { nOffset, nOffset + 1 };
    // Words and sentences end at the paragraph's end: a heading is a sentence of its own.
    const int nParagraph = ParagraphAt(nOffset);
    const int nStart = ParagraphStart(nParagraph);
    const QString strParagraph = Paragraph(nParagraph);
    QTextBoundaryFinder finder(
        type == QAccessible::SentenceBoundary ? QTextBoundaryFinder::Sentence : QTextBoundaryFinder::Word,
        strParagraph);
    const int nInside = std::min(nOffset - nStart, int(strParagraph.size()));
    finder.setPosition(nInside);
    // toPreviousBoundary() would leave the unit when already on its start, so that case is tested
    // first. The finder moves as it searches, hence the second setPosition() before looking
    // forward.
    int nUnitStart = finder.isAtBoundary() ? nInside : finder.toPreviousBoundary();
    finder.setPosition(nInside);
    int nUnitEnd = finder.toNextBoundary();
    if (nUnitStart < 0)
        nUnitStart = 0;
    if (nUnitEnd < 0 || nUnitEnd <= nUnitStart)
        nUnitEnd = int(strParagraph.size());
    // The line feed after a paragraph belongs to its last unit.
    if (nUnitEnd == int(strParagraph.size()) && nParagraph + 1 < ParagraphCount())
        ++nUnitEnd;
    // Turns paragraph offsets back into whole-text ones: a last paragraph "Body" starting at 6 has
    // its word at 0 to 4, returned as 6 to 10.
    return { nStart + nUnitStart, nStart + nUnitEnd };
}
