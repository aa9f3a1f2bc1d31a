/*
 * Turns accepted keys and calls to Press() into one pressed() signal, and gaining the focus into
 * focused(), with a repaint of the frame while focus cues are shown.
 */
#include "LinkArea.h"

#include "PictureAccessible.h"
#include "widgetbase/FocusCues.h"

#include <QKeyEvent>
#include <QPainter>

CLinkArea::CLinkArea(QWidget* pParent)
    : QWidget(pParent)
{
    InstallPictureAccessibility();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing is filled behind the frame, so the picture beneath stays visible.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::TabFocus);
}

void CLinkArea::Press()
{
    if (isVisible())
        emit pressed();
}

void CLinkArea::paintEvent(QPaintEvent*)
{
    if (!folioquest::ShowsFocusCue(*this))
        return;
    QPainter painter(this);
    folioquest::DrawFocusFrame(painter, rect());
}

void CLinkArea::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    // Keypad Enter carries KeypadModifier, so that bit is ignored; Ctrl, Shift or Alt sends the
    // key to the base class.
    if ((nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Space)
        && (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        pEvent->accept();
        // A held key repeats; the repeats are consumed without pressing again.
        if (!pEvent->isAutoRepeat())
            Press();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

void CLinkArea::focusInEvent(QFocusEvent* pEvent)
{
    // The window coming back to the front restores the focus where it was: nothing to bring into view.
    if (pEvent->reason() != Qt::ActiveWindowFocusReason && pEvent->reason() != Qt::PopupFocusReason)
        emit focused();
    if (folioquest::FocusCuesShown(*this))
        update();
}

void CLinkArea::focusOutEvent(QFocusEvent*)
{
    if (folioquest::FocusCuesShown(*this))
        update();
}
