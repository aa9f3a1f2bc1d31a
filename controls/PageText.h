// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of a picture of text, as a screen reader reads them: one paragraph a line, some of them
// headings, with the offsets that a text interface needs (the unit of text at an offset: a character, a
// word, a sentence, a line or paragraph).
#include <QAccessible>
#include <QString>
#include <utility>
#include <vector>

class CPageText
{
public:
    CPageText() = default;
    // Paragraphs one a line; a line that starts with "# " is a heading (the mark is not part of it).
    explicit CPageText(const QString& strMarkedText);

    // The paragraphs joined by line feeds.
    const QString& Text() const { return m_strText; }
    int ParagraphCount() const { return int(m_arrStarts.size()); }
    // The paragraph that holds offset nOffset (the last for an offset at the end); -1 without text.
    int ParagraphAt(int nOffset) const;
    int ParagraphStart(int nParagraph) const;
    bool IsHeading(int nParagraph) const;
    // The paragraph's words, without its line feed.
    QString Paragraph(int nParagraph) const;

    // The unit of the given kind that holds nOffset, as [start, end); a line is a paragraph with its line
    // feed. (0, 0) without text.
    std::pair<int, int> UnitAt(int nOffset, QAccessible::TextBoundaryType type) const;

private:
    QString m_strText;
    std::vector<int> m_arrStarts;
    std::vector<bool> m_arrHeadings;
};
