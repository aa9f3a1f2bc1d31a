#pragma once
// Pixel helpers for widget tests: where the ink of a painted image lies.
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <functional>

// Bounding box of the pixels that satisfy isInk; an empty rectangle when there are none.
inline QRect InkBounds(
    const QImage& image, const std::function<bool(QRgb)>& isInk, const QRect& rcArea = QRect())
{
    const QRect rc = rcArea.isNull() ? image.rect() : rcArea.intersected(image.rect());
    int nLeft = INT_MAX, nTop = INT_MAX, nRight = INT_MIN, nBottom = INT_MIN;
    for (int y = rc.top(); y <= rc.bottom(); ++y)
        for (int x = rc.left(); x <= rc.right(); ++x)
            if (isInk(image.pixel(x, y))) {
                nLeft = std::min(nLeft, x);
                nRight = std::max(nRight, x);
                nTop = std::min(nTop, y);
                nBottom = std::max(nBottom, y);
            }
    if (nLeft == INT_MAX)
        return {};
    return QRect(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
}

inline std::function<bool(QRgb)> IsColour(const QColor& cr)
{
    const QRgb rgb = cr.rgb();
    return [rgb](QRgb px) { return (px & 0xFFFFFF) == (rgb & 0xFFFFFF); };
}

inline std::function<bool(QRgb)> IsNot(const QColor& cr)
{
    const QRgb rgb = cr.rgb();
    return [rgb](QRgb px) { return (px & 0xFFFFFF) != (rgb & 0xFFFFFF); };
}

// What the screen holds where the widget is once pending repaints are done: only what was
// invalidated has been painted again, unlike QWidget::grab, which paints everything afresh.
inline QImage ScreenPixels(QWidget& widget)
{
    QCoreApplication::processEvents();
    QWidget* pWindow = widget.window();
    const QImage window = pWindow->screen()->grabWindow(pWindow->winId()).toImage();
    const QRect rc(widget.mapTo(pWindow, QPoint(0, 0)), widget.size());
    return window.copy(rc).convertToFormat(QImage::Format_RGB32);
}
