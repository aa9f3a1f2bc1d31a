/*
 * Keeps a yes/no property on a window that says whether focus frames appear, and paints the frame
 * itself. Controls read it from their top-level window, so the setter has to be given that window
 * for them to notice.
 */
#include "FocusCues.h"

#include <QPainter>
#include <QPen>
#include <QVariant>
#include <QWidget>

namespace folioquest {

bool ShowsFocusCue(const QWidget& control)
{
    return control.hasFocus() && FocusCuesShown(control);
}

bool FocusCuesShown(const QWidget& control)
{
    return control.window()->property(kFocusCuesProperty).toBool();
}

void SetFocusCues(QWidget& window, bool bShown)
{
    // An unset property reads as false, so hiding cues on a new window changes and repaints
    // nothing.
    if (window.property(kFocusCuesProperty).toBool() == bShown)
        return;
    window.setProperty(kFocusCuesProperty, bShown);
    if (QWidget* pFocus = window.focusWidget()) {
        // A scroll area draws its frame in its viewport, a child.
        pFocus->update();
        for (QWidget* pChild : pFocus->findChildren<QWidget*>())
            pChild->update();
    }
}

void DrawFocusFrame(QPainter& painter, const QRect& rect)
{
    // A one-pixel pen paints one column past the width: a rect 20 wide becomes 15 and covers
    // columns 2 to 17.
    const QRect rcFrame = rect.adjusted(2, 2, -3, -3);
    if (rcFrame.width() < 1 || rcFrame.height() < 1)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
    painter.drawRect(rcFrame);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(rcFrame);
    painter.restore();
}

} // namespace folioquest
