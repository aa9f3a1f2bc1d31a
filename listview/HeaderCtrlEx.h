// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QHeaderView>

// The header of the offers table: once bound to a list it is 28 pixels high whatever the list's font,
// and paints each item as a raised push button without its bottom edge, its text centred in a 24-pixel
// sans-serif font and cut at the button's inner edges. Unbound it is the plain header.
class CHeaderCtrlEx : public QHeaderView
{
    Q_OBJECT

public:
    explicit CHeaderCtrlEx(QWidget* pParent = nullptr);

    // Takes over the header's height and painting (the list's AttachHeader); Unbind gives them back.
    void Bind();
    void Unbind();
    bool IsBound() const { return m_bBound; }

    QSize sizeHint() const override;
    // Paints item nItem into rcItem, the item's rectangle in the header.
    void DrawItem(QPainter& dc, int nItem, const QRect& rcItem) const;

protected:
    void paintSection(QPainter* pPainter, const QRect& rect, int nLogicalIndex) const override;

private:
    // LOGFONT height of m_font; the header is this plus 4 pixels high.
    static constexpr int kFontHeight = 24;

    QFont m_font;
    bool m_bBound = false;
};
