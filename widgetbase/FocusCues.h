#pragma once
// Focus frames are keyboard cues: a window shows them once the keyboard is in use and hides them again
// after a mouse click, so that a mouse user sees the window exactly as before. A window keeps the choice
// in a property of its own; controls ask ShowsFocusCue before they draw a focus frame.
class QPainter;
class QRect;
class QWidget;

namespace folioquest {

// The top-level window's property: whether focus frames are drawn. A window without it shows none.
inline constexpr char kFocusCuesProperty[] = "folioquestFocusCues";

// Whether the control draws its focus frame now: it has the keyboard focus and its window shows cues.
bool ShowsFocusCue(const QWidget& control);
// Whether the control's window shows focus frames at all: a control repaints on a change of focus only
// then, so a mouse user's window repaints no more than before.
bool FocusCuesShown(const QWidget& control);

// Shows or hides the focus frames of window; the control with the focus is repainted on a change.
void SetFocusCues(QWidget& window, bool bShown);

// Draws a focus frame just inside rect: a dotted black line over a white one, seen on any picture.
void DrawFocusFrame(QPainter& painter, const QRect& rect);

} // namespace folioquest
