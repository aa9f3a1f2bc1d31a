// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/prices/PriceChart.h"

#include "service/LocalDate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

using namespace folioquest;

namespace {

// Paints a history of prices as a chart: a grid with prices and dates, a legend, an optional
// target line, one line and one kind of mark per condition, and a ring around the lowest price.
// SetHistory stores the data and asks for a repaint, and paintEvent hands it to Draw with the
// widget's area and font. Draw derives grid, margins and scale from the same history and font, and
// PointAt turns times and cents into positions for everything on the plot. The points must be in
// time order, as the first and last give the ends of the time axis, and the helpers need at least
// one point, so Draw and ScaleFor deal with an empty history first. The layers are painted from
// back to front, so their order decides what covers what.
constexpr std::array<Condition, 4> kConditions { Condition::New, Condition::Used, Condition::Rental,
    Condition::Other };

QString ChartText(const std::string& str)
{
    return QString::fromStdString(str);
}

// Prices are not converted, so a target in another currency has no place on the axis. GridFor and
// Draw both ask here, so such a target neither stretches the grid nor is drawn.
bool HasTarget(const CPriceChart::History& history)
{
    return history.target && !history.points.empty()
        && history.target->currency == history.points.front().price.currency;
}

// 1, 2 or 5 times a power of ten, at least nRough.
std::int64_t RoundStep(std::int64_t nRough)
{
    // For 375 the tries run 1, 2, 5, 10, 20, 50, 100, 200 and stop at 500. Anything up to 1, zero
    // included, gives 1.
    std::int64_t nPower = 1;
    for (;;) {
        for (const std::int64_t nFactor : { 1, 2, 5 })
            if (nFactor * nPower >= nRough)
                return nFactor * nPower;
        nPower *= 10;
    }
}

// In cents. GridFor makes both ends multiples of the step, so a loop from nLow by nStep lands
// exactly on nHigh.
struct PriceGrid
{
    std::int64_t nLow = 0;
    std::int64_t nHigh = 0;
    std::int64_t nStep = 1;
};

// About four steps of a round size from below the lowest price to above the highest.
PriceGrid GridFor(const CPriceChart::History& history)
{
    std::int64_t nLow = history.points.front().price.cents;
    std::int64_t nHigh = nLow;
    for (const HistoryPoint& point : history.points) {
        nLow = std::min(nLow, point.price.cents);
        nHigh = std::max(nHigh, point.price.cents);
    }
    // The target counts towards the range, so its line stays inside the plot even when no price
    // ever came near it.
    if (HasTarget(history)) {
        nLow = std::min(nLow, history.target->cents);
        nHigh = std::max(nHigh, history.target->cents);
    }
    // With a single price there is no span, so a fifth of that price, at least 100 cents, stands
    // in for it.
    const std::int64_t nSpan = nHigh > nLow ? nHigh - nLow : std::max<std::int64_t>(nLow / 5, 100);
    PriceGrid grid;
    // Adding 3 makes the division by four round up. Prices from 1999 to 3499 span 1500, a quarter
    // is 375 and the step 500; the grid then runs from 1500 to 3500 in four steps.
    grid.nStep = RoundStep(std::max<std::int64_t>(1, (nSpan + 3) / 4));
    grid.nLow = nLow / grid.nStep * grid.nStep;
    grid.nHigh = (nHigh + grid.nStep - 1) / grid.nStep * grid.nStep;
    // Happens when the only price is itself a multiple of the step: 1000 gives a step of 50 and
    // both ends at 1000, widened here to 950 and 1050. The lower end stops at 0, so a price of 0
    // gets 0 to 50.
    if (grid.nHigh == grid.nLow) {
        grid.nLow = std::max<std::int64_t>(0, grid.nLow - grid.nStep);
        grid.nHigh += grid.nStep;
    }
    return grid;
}

QString PriceText(std::int64_t nCents, const std::string& strCurrency)
{
    return ChartText(FormatPrice(Price { strCurrency, nCents }));
}

QString DateText(std::int64_t seen)
{
    return ChartText(ShortDate(LocalDate(seen)));
}

// The room around the plot: price labels to its left, the legend above, dates below.
struct Margins
{
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    int nPad = 0; // between the frame and the outermost points
};

// Sizes follow the font, so the chart keeps its proportions with larger text. At a text height of
// 16 the pad is 10, the top and bottom 42 and the right 26; the left depends on the wider of the
// two end labels.
Margins MarginsFor(const CPriceChart::History& history, const PriceGrid& grid, const QFontMetrics& metrics)
{
    const std::string& strCurrency = history.points.front().price.currency;
    Margins margins;
    margins.nPad = metrics.height() / 2 + 2;
    margins.nLeft = std::max(metrics.horizontalAdvance(PriceText(grid.nLow, strCurrency)),
                        metrics.horizontalAdvance(PriceText(grid.nHigh, strCurrency)))
        + metrics.height() + margins.nPad;
    margins.nTop = metrics.height() * 2 + margins.nPad;
    margins.nRight = metrics.height() + margins.nPad;
    margins.nBottom = metrics.height() * 2 + margins.nPad;
    return margins;
}

// A text height of 16 gives 4; small fonts stop at 3 so that the shapes can still be told apart.
int MarkRadius(const QFontMetrics& metrics)
{
    return std::max(3, metrics.height() / 4);
}

// A mark of its own shape per condition, so the lines are told apart without their colours.
void DrawMark(QPainter& painter, Condition condition, const QPointF& ptCentre, double dRadius)
{
    // Only the brush is set here. The outline comes from the caller's pen, and both callers switch
    // it off first.
    painter.setBrush(CPriceChart::ConditionColour(condition));
    switch (condition) {
    case Condition::New:
        painter.drawEllipse(ptCentre, dRadius, dRadius);
        break;
    case Condition::Used:
        painter.drawRect(QRectF(ptCentre.x() - dRadius, ptCentre.y() - dRadius, 2 * dRadius, 2 * dRadius));
        break;
    case Condition::Rental: {
        // Drawn a little larger than the circle, as a triangle of the same reach would look
        // smaller. MarkStamp sizes its image with the same 1.3, so the two must change together.
        const double dSide = dRadius * 1.3;
        const QPointF arrTriangle[] { { ptCentre.x(), ptCentre.y() - dSide },
            { ptCentre.x() + dSide, ptCentre.y() + dSide * 0.8 },
            { ptCentre.x() - dSide, ptCentre.y() + dSide * 0.8 } };
        painter.drawPolygon(arrTriangle, 3);
        break;
    }
    case Condition::Other: {
        const double dSide = dRadius * 1.3;
        const QPointF arrDiamond[] { { ptCentre.x(), ptCentre.y() - dSide },
            { ptCentre.x() + dSide, ptCentre.y() }, { ptCentre.x(), ptCentre.y() + dSide },
            { ptCentre.x() - dSide, ptCentre.y() } };
        painter.drawPolygon(arrDiamond, 4);
        break;
    }
    }
}

// One mark drawn once, to be stamped at every point of its condition: a history of a thousand looks
// paints within a frame.
QImage MarkStamp(Condition condition, double dRadius)
{
    // A radius of 4 gives 2 * 6 + 3 = 15 pixels. The widest shape reaches 5.2 from the middle at
    // 7.5, which leaves room for the smoothed edge.
    const int nSize = 2 * int(std::ceil(dRadius * 1.3)) + 3; // odd: its middle is a pixel's centre
    QImage stamp(nSize, nSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    stamp.fill(Qt::transparent);
    QPainter painter(&stamp);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    DrawMark(painter, condition, QPointF(nSize / 2.0, nSize / 2.0), dRadius);
    return stamp;
}

// A label over the lines, on a light ground so that it reads where a line passes under it.
void DrawLabel(
    QPainter& painter, const QRect& rcText, int nAlign, const QString& strText, const QColor& crText)
{
    // Measures the text where the alignment puts it, so the light ground covers the words and not
    // the whole rectangle. It uses the painter's current font, which must be set beforehand.
    const QRect rcUsed = painter.fontMetrics().boundingRect(rcText, nAlign, strText).adjusted(-2, 0, 2, 0);
    painter.fillRect(rcUsed, QColor(255, 255, 255, 210));
    painter.setPen(crText);
    painter.drawText(rcText, nAlign, strText);
}

} // namespace

CPriceChart::CPriceChart(QWidget* pParent)
    : QWidget(pParent)
{
    // Tells Qt not to clear the background before a paint, which holds because Draw begins by
    // filling the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPriceChart::SetHistory(History history)
{
    m_history = std::move(history);
    update();
}

QColor CPriceChart::ConditionColour(Condition condition)
{
    // Colours told apart also by people who see red and green alike.
    switch (condition) {
    case Condition::New:
        return QColor(0, 114, 178);
    case Condition::Used:
        return QColor(0, 158, 115);
    case Condition::Rental:
        return QColor(204, 121, 167);
    case Condition::Other:
        break;
    }
    // Reached by Other through its break, and by a value that has no case.
    return QColor(230, 159, 0);
}

QColor CPriceChart::TargetColour()
{
    return QColor(213, 94, 0);
}

CPriceChart::Scale CPriceChart::ScaleFor(const QRect& rcChart, const History& history, const QFont& font)
{
    Scale scale;
    // An empty history has no ends to take, so the scale keeps its default values.
    if (history.points.empty())
        return scale;
    const PriceGrid grid = GridFor(history);
    const QFontMetrics metrics(font);
    const Margins margins = MarginsFor(history, grid, metrics);
    // The pad comes off twice: once within the margins, which place the frame, and once more
    // between the frame and the plot. With a text height of 16 the frame starts 42 below the
    // chart's top and the plot 52.
    scale.rcPlot = rcChart.adjusted(margins.nLeft + margins.nPad, margins.nTop + margins.nPad,
        -(margins.nRight + margins.nPad), -(margins.nBottom + margins.nPad));
    scale.tFirst = history.points.front().seen;
    scale.tLast = history.points.back().seen;
    scale.nLowCents = grid.nLow;
    scale.nHighCents = grid.nHigh;
    return scale;
}

// Times run from left to right, while prices run upwards and so against the painter's y. On a plot
// with its top at 50 and a height of 201, with a scale from 1500 to 3500, a price of 3000 lies at
// 50 + 500 / 2000 * 200 = 100.
QPointF CPriceChart::PointAt(const Scale& scale, std::int64_t seen, std::int64_t nCents)
{
    const QRectF rcPlot(scale.rcPlot);
    // With one look, or several at the same moment, there is no time span to divide by, so the
    // point goes to the middle. The width less one puts the last look on the plot's last pixel.
    const double dX = scale.tLast > scale.tFirst ? rcPlot.left()
            + double(seen - scale.tFirst) / double(scale.tLast - scale.tFirst) * (rcPlot.width() - 1)
                                                 : rcPlot.left() + (rcPlot.width() - 1) / 2;
    const double dY = scale.nHighCents > scale.nLowCents ? rcPlot.top()
            + double(scale.nHighCents - nCents) / double(scale.nHighCents - scale.nLowCents)
                * (rcPlot.height() - 1)
                                                         : rcPlot.top() + (rcPlot.height() - 1) / 2;
    return { dX, dY };
}

QString CPriceChart::ConditionText(Condition condition)
{
    // The names ConditionName gives, for the translators.
    static constexpr const char* kNames[] { QT_TR_NOOP("New"), QT_TR_NOOP("Used"), QT_TR_NOOP("Rental"),
        QT_TR_NOOP("Other") };
    const char* pszName = ConditionName(condition);
    // Compared by content, since the two texts need not share an address. The entry from the list
    // is what goes to tr, as the translation tools collect the marked literals.
    for (const char* pszKnown : kNames)
        if (std::string_view(pszKnown) == pszName)
            return tr(pszKnown);
    // A name not in the list is shown as it is, untranslated.
    return QString::fromLatin1(pszName);
}

void CPriceChart::Draw(QPainter& painter, const QRect& rcChart, const History& history, const QFont& font)
{
    // The caller's painter gets its pen, brush, font and hints back; the early exit for an empty
    // history has to restore as well.
    painter.save();
    painter.fillRect(rcChart, Qt::white);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QColor crText(0, 0, 0);
    const QColor crGrid(215, 215, 215);
    if (history.points.empty()) {
        painter.setPen(crText);
        painter.drawText(rcChart, Qt::AlignCenter, tr("No price seen yet"));
        painter.restore();
        return;
    }

    const Scale scale = ScaleFor(rcChart, history, font);
    const PriceGrid grid = GridFor(history);
    const Margins margins = MarginsFor(history, grid, metrics);
    const std::string& strCurrency = history.points.front().price.currency;
    // Set outside the plot by the pad, so that marks and the ring on the outermost points have
    // room within the frame.
    const QRect rcFrame = scale.rcPlot.adjusted(-margins.nPad, -margins.nPad, margins.nPad, margins.nPad);
    const int nLine = metrics.height();
    const double dRadius = MarkRadius(metrics);

    // Prices up the side, on a grid of round steps.
    for (std::int64_t nCents = grid.nLow; nCents <= grid.nHigh; nCents += grid.nStep) {
        // Only the height is used, so any time would do.
        const int nY = qRound(PointAt(scale, scale.tFirst, nCents).y());
        painter.setPen(crGrid);
        painter.drawLine(rcFrame.left(), nY, rcFrame.right(), nY);
        // The label's box is two lines high and centred on the grid line, so the text sits level
        // with it.
        painter.setPen(crText);
        painter.drawText(
            QRect(rcChart.left(), nY - nLine, rcFrame.left() - rcChart.left() - nLine / 2, 2 * nLine),
            Qt::AlignRight | Qt::AlignVCenter, PriceText(nCents, strCurrency));
    }
    painter.setPen(QColor(120, 120, 120));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rcFrame);

    // Dates along the bottom: the first and the last look, and the one halfway when there is room.
    painter.setPen(crText);
    const int nDateTop = rcFrame.bottom() + nLine / 3;
    const QString strFirst = DateText(scale.tFirst);
    const QString strLast = DateText(scale.tLast);
    // When all looks fall on one day, a single date in the middle replaces two equal ones.
    if (strFirst == strLast) {
        painter.drawText(QRect(rcFrame.left(), nDateTop, rcFrame.width(), nLine), Qt::AlignHCenter, strFirst);
    } else {
        painter.drawText(QRect(rcFrame.left(), nDateTop, rcFrame.width(), nLine), Qt::AlignLeft, strFirst);
        painter.drawText(QRect(rcFrame.left(), nDateTop, rcFrame.width(), nLine), Qt::AlignRight, strLast);
        const QString strMiddle = DateText(scale.tFirst + (scale.tLast - scale.tFirst) / 2);
        // Left out when it repeats an end date or would crowd: three dates of 60 pixels at a text
        // height of 16 need a frame wider than 180 + 64 = 244.
        if (strMiddle != strFirst && strMiddle != strLast
            && metrics.horizontalAdvance(strFirst + strMiddle + strLast) + 4 * nLine < rcFrame.width())
            painter.drawText(
                QRect(rcFrame.left(), nDateTop, rcFrame.width(), nLine), Qt::AlignHCenter, strMiddle);
    }

    // The legend above: a mark and the name of each condition drawn.
    painter.setRenderHint(QPainter::Antialiasing, true);
    int nLegendX = rcFrame.left();
    const int nLegendY = rcChart.top() + nLine / 2;
    for (const Condition condition : kConditions) {
        // A condition without points gets no entry, and the next one moves up into its place.
        if (std::none_of(history.points.begin(), history.points.end(),
                [condition](const HistoryPoint& point) { return point.condition == condition; }))
            continue;
        painter.setPen(Qt::NoPen);
        DrawMark(painter, condition, QPointF(nLegendX + dRadius, nLegendY + nLine / 2.0), dRadius);
        nLegendX += int(2 * dRadius) + nLine / 3;
        painter.setPen(crText);
        const QString strName = ConditionText(condition);
        painter.drawText(
            QRect(nLegendX, nLegendY, metrics.horizontalAdvance(strName) + 2, nLine), Qt::AlignLeft, strName);
        nLegendX += metrics.horizontalAdvance(strName) + nLine;
    }

    // The target's line is drawn now and its label kept for later, because the price lines come in
    // between and would run across the text.
    QRect rcTargetLabel;
    QString strTargetLabel;
    if (HasTarget(history)) {
        const double dY = PointAt(scale, scale.tFirst, history.target->cents).y();
        QPen target(TargetColour(), std::max(2, nLine / 8), Qt::DashLine);
        painter.setPen(target);
        painter.drawLine(QPointF(rcFrame.left(), dY), QPointF(rcFrame.right(), dY));
        const QString strTarget = tr("Target %1").arg(PriceText(history.target->cents, strCurrency));
        // Under the line when the line runs along the top.
        const int nTextTop = dY - nLine - 2 < rcFrame.top() ? int(dY) + 3 : int(dY) - nLine - 2;
        rcTargetLabel = QRect(rcFrame.left() + nLine / 2, nTextTop, rcFrame.width() - nLine, nLine);
        strTargetLabel = strTarget;
    }

    // One line per condition, through its points in time order.
    for (const Condition condition : kConditions) {
        QPolygonF line;
        for (const HistoryPoint& point : history.points)
            if (point.condition == condition)
                line << PointAt(scale, point.seen, point.price.cents);
        // One point makes no line; its mark alone shows it.
        if (line.size() < 2)
            continue;
        // Thin lines drawn side by side, not one wide one: Qt strokes a wide line of a thousand points as
        // an outline to fill, many times slower than a one-pixel line, and the two look the same.
        painter.setPen(QPen(ConditionColour(condition), 1));
        // One shift goes sideways and one down, so that steep and flat stretches both gain
        // thickness. Each shift is undone before the next.
        for (const QPointF& ptOffset : { QPointF(0, 0), QPointF(1, 0), QPointF(0, 1) }) {
            painter.translate(ptOffset);
            painter.drawPolyline(line);
            painter.translate(-ptOffset);
        }
    }

    // The labels go over the lines and under the marks, so that no point is hidden.
    if (!strTargetLabel.isEmpty())
        DrawLabel(painter, rcTargetLabel, Qt::AlignRight, strTargetLabel, TargetColour().darker(130));
    // The lowest ever, with its price, date and store beside it.
    const std::optional<std::size_t> lowest = LowestPoint(history.points);
    // Relies on the early return above for a history without points.
    const HistoryPoint& lowestPoint = history.points[*lowest];
    const QPointF ptLowest = PointAt(scale, lowestPoint.seen, lowestPoint.price.cents);
    const QString strLowest = tr("Lowest %1, %2, %3")
                                  .arg(PriceText(lowestPoint.price.cents, strCurrency),
                                      DateText(lowestPoint.seen), ChartText(lowestPoint.store));
    // The cap keeps the bounds of the clamp below in order: a frame from 60 to 359 is 300 wide,
    // the label at most 298, and both bounds are then 61.
    const int nLowestWidth = std::min(metrics.horizontalAdvance(strLowest) + 2, rcFrame.width() - 2);
    const int nLowestX = std::clamp(
        int(ptLowest.x()) - nLowestWidth / 2, rcFrame.left() + 1, rcFrame.right() - nLowestWidth);
    // Placed below the point, clear of the ring, or above it when the text would reach the frame's
    // lower edge.
    const int nLowestY = ptLowest.y() + dRadius + 4 + nLine < rcFrame.bottom()
        ? int(ptLowest.y() + dRadius + 4)
        : int(ptLowest.y() - dRadius - 4 - nLine);
    DrawLabel(painter, QRect(nLowestX, nLowestY, nLowestWidth, nLine), Qt::AlignLeft,
        metrics.elidedText(strLowest, Qt::ElideRight, nLowestWidth), crText);

    std::array<QImage, kConditions.size()> arrStamps;
    for (const HistoryPoint& point : history.points) {
        // The condition's number is the index, so the values of Condition must run from 0 and stay
        // below the size of kConditions. A stamp is made when its condition first turns up.
        QImage& stamp = arrStamps[std::size_t(point.condition)];
        if (stamp.isNull())
            stamp = MarkStamp(point.condition, dRadius);
        const QPoint ptMark = PointAt(scale, point.seen, point.price.cents).toPoint();
        // Half of an odd width rounds down, so a stamp of 15 pixels starts 7 before the point and
        // its middle pixel lies on it.
        painter.drawImage(ptMark.x() - stamp.width() / 2, ptMark.y() - stamp.height() / 2, stamp);
    }
    // The ring comes last, 4 pixels outside the mark's radius, so that no neighbouring mark covers
    // it.
    painter.setPen(QPen(crText, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ptLowest, dRadius + 4, dRadius + 4);
    painter.restore();
}

void CPriceChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints the whole widget whatever part was asked for, as the layout depends on the full area.
    Draw(painter, rect(), m_history, font());
}
