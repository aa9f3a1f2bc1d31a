// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a book's price history: the lowest counted price of each look over time, one line per
// condition, the lowest ever marked with its date and store, and the target as a line across.
#include "service/PriceHistoryPoints.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

class CPriceChart : public QWidget
{
    Q_OBJECT

public:
    struct History
    {
        std::vector<folioquest::HistoryPoint> points;
        // Drawn only when in the points' currency.
        std::optional<folioquest::Price> target;
    };

    // Where prices and times land: the plot's rectangle and the ranges its edges stand for.
    struct Scale
    {
        QRect rcPlot;
        std::int64_t tFirst = 0;
        std::int64_t tLast = 0;
        std::int64_t nLowCents = 0; // at the plot's bottom edge
        std::int64_t nHighCents = 0; // at its top edge
    };

    explicit CPriceChart(QWidget* pParent = nullptr);

    void SetHistory(History history);
    const History& GetHistory() const { return m_history; }

    // The scale of a picture of history painted into rcChart with font.
    static Scale ScaleFor(const QRect& rcChart, const History& history, const QFont& font);
    // The centre of a point's mark. A history of one moment is drawn in the middle.
    static QPointF PointAt(const Scale& scale, std::int64_t seen, std::int64_t nCents);
    // The colour of a condition's line and marks.
    static QColor ConditionColour(folioquest::Condition condition);
    static QColor TargetColour();
    // The name of a condition as the legend and the table say it.
    static QString ConditionText(folioquest::Condition condition);

    // Paints the whole picture into rcChart; callable without a screen.
    static void Draw(QPainter& painter, const QRect& rcChart, const History& history, const QFont& font);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    History m_history;
};
