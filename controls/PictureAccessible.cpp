// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureAccessible.h"

#include "BitmapCtrl.h"
#include "LinkArea.h"
#include "PictureControl.h"
#include "widgetbase/NarrowText.h"

#include <algorithm>
#include <mutex>

namespace {

// Qt asks by class name, starting with the object's own class and going up through its base
// classes, so subclasses of these three are served too. A null answer leaves the object to other
// factories or to Qt's own. The widget check comes before the static casts, which do no checking
// themselves.
QAccessibleInterface* DisplayControlFactory(const QString& strClassName, QObject* pObject)
{
    if (pObject == nullptr || !pObject->isWidgetType())
        return nullptr;
    if (strClassName == QLatin1String("CPictureControl"))
        return new CPictureControlAccessible(static_cast<CPictureControl*>(pObject));
    if (strClassName == QLatin1String("CLinkArea"))
        return new CLinkAreaAccessible(static_cast<CLinkArea*>(pObject));
    if (strClassName == QLatin1String("CBitmapCtrl"))
        return new CBitmapCtrlAccessible(static_cast<CBitmapCtrl*>(pObject));
    return nullptr;
}

} // namespace

void InstallPictureAccessibility()
{
    static std::once_flag installed;
    // Controls can call this from their constructors, as CLinkArea does; the flag lets only the
    // first call register the factory.
    std::call_once(installed, [] { QAccessible::installFactory(&DisplayControlFactory); });
}

CPictureControlAccessible::CPictureControlAccessible(CPictureControl* pControl)
    : QAccessibleWidget(pControl)
{
}

CPictureControl* CPictureControlAccessible::Control() const
{
    return static_cast<CPictureControl*>(widget());
}

QAccessible::Role CPictureControlAccessible::role() const
{
    return Control()->GetAccessibleRole();
}

QString CPictureControlAccessible::text(QAccessible::Text t) const
{
    CPictureControl* pControl = Control();
    // Only the name is replaced, and only for a picture that is not a control. A blank caption,
    // and every other kind of text, falls through to the base class.
    if (t == QAccessible::Name && !pControl->IsAccessibleControl()) {
        // A caption drawn over the picture is what the picture says.
        const QString strCaption = folioquest::DisplayText(pControl->GetCaption()).trimmed();
        if (!strCaption.isEmpty())
            return strCaption;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State CPictureControlAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    if (Control()->GetAccessibleRole() == QAccessible::PageTab) {
        st.selectable = true;
        st.selected = Control()->IsSelected();
    }
    return st;
}

QStringList CPictureControlAccessible::actionNames() const
{
    QStringList names;
    // Tests the same condition as keyBindingsForAction, so the press action and its key are
    // offered together.
    if (Control()->IsAccessibleControl())
        names << pressAction();
    return names + QAccessibleWidget::actionNames();
}

void CPictureControlAccessible::doAction(const QString& strAction)
{
    if (strAction == pressAction())
        Control()->Press();
    else
        QAccessibleWidget::doAction(strAction);
}

QStringList CPictureControlAccessible::keyBindingsForAction(const QString& strAction) const
{
    if (strAction == pressAction() && Control()->IsAccessibleControl())
        return { QStringLiteral("Space") };
    return QAccessibleWidget::keyBindingsForAction(strAction);
}

CLinkAreaAccessible::CLinkAreaAccessible(CLinkArea* pLink)
    : QAccessibleWidget(pLink, QAccessible::Link)
{
}

CLinkArea* CLinkAreaAccessible::Link() const
{
    return static_cast<CLinkArea*>(widget());
}

QAccessible::State CLinkAreaAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.linked = true;
    return st;
}

QStringList CLinkAreaAccessible::actionNames() const
{
    return QStringList { pressAction() } + QAccessibleWidget::actionNames();
}

void CLinkAreaAccessible::doAction(const QString& strAction)
{
    // Runs the same Press() as the keyboard, so pressed() is emitted only while the link is
    // visible.
    if (strAction == pressAction())
        Link()->Press();
    else
        QAccessibleWidget::doAction(strAction);
}

QStringList CLinkAreaAccessible::keyBindingsForAction(const QString& strAction) const
{
    if (strAction == pressAction())
        return { QStringLiteral("Return") };
    return QAccessibleWidget::keyBindingsForAction(strAction);
}

CBitmapCtrlAccessible::CBitmapCtrlAccessible(CBitmapCtrl* pView)
    : QAccessibleWidget(pView, QAccessible::Graphic)
{
}

CBitmapCtrl* CBitmapCtrlAccessible::View() const
{
    return static_cast<CBitmapCtrl*>(widget());
}

// Switches the picture between a plain graphic and a readable document: role, state and the text
// interface all ask it anew, so they follow the view's current page text.
bool CBitmapCtrlAccessible::HasText() const
{
    return View()->GetPageText().ParagraphCount() > 0;
}

QAccessible::Role CBitmapCtrlAccessible::role() const
{
    return HasText() ? QAccessible::Document : QAccessible::Graphic;
}

QAccessible::State CBitmapCtrlAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    st.readOnly = HasText();
    st.multiLine = HasText();
    return st;
}

void* CBitmapCtrlAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters because the result is a void pointer: it must hold the address of the text
    // interface part of this object, which can differ from the object's own. Without text the base
    // class answers.
    if (t == QAccessible::TextInterface && HasText())
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

// The text has no selection: the range is empty, the count is 0 and the three calls that would
// change it do nothing.
void CBitmapCtrlAccessible::selection(int, int* pStart, int* pEnd) const
{
    *pStart = 0;
    *pEnd = 0;
}

int CBitmapCtrlAccessible::selectionCount() const
{
    return 0;
}

void CBitmapCtrlAccessible::addSelection(int, int) { }

void CBitmapCtrlAccessible::removeSelection(int) { }

void CBitmapCtrlAccessible::setSelection(int, int, int) { }

int CBitmapCtrlAccessible::cursorPosition() const
{
    return View()->GetCaret();
}

void CBitmapCtrlAccessible::setCursorPosition(int nPosition)
{
    View()->SetCaret(nPosition);
}

QString CBitmapCtrlAccessible::text(int nStart, int nEnd) const
{
    const QString& strText = View()->GetPageText().Text();
    // The end is settled first because it is the upper limit for the start. In ten characters, 4
    // to -1 reads 4 to 10, and 8 to 5 becomes an empty 5 to 5.
    if (nEnd < 0 || nEnd > strText.size())
        nEnd = int(strText.size());
    nStart = std::clamp(nStart, 0, nEnd);
    return strText.mid(nStart, nEnd - nStart);
}

QString CBitmapCtrlAccessible::textAtOffset(
    int nOffset, QAccessible::TextBoundaryType type, int* pStart, int* pEnd) const
{
    const auto [nStart, nEnd] = View()->GetPageText().UnitAt(nOffset, type);
    *pStart = nStart;
    *pEnd = nEnd;
    return text(nStart, nEnd);
}

QString CBitmapCtrlAccessible::textBeforeOffset(
    int nOffset, QAccessible::TextBoundaryType type, int* pStart, int* pEnd) const
{
    // The unit before is the one holding the character just ahead of this unit's start. With
    // paragraphs at 0 and 6, the paragraph at offset 7 starts at 6, so offset 5 is looked up and
    // the range 0 to 6 returned.
    const int nAt = View()->GetPageText().UnitAt(nOffset, type).first;
    if (nAt <= 0) {
        *pStart = *pEnd = 0;
        return QString();
    }
    return textAtOffset(nAt - 1, type, pStart, pEnd);
}

QString CBitmapCtrlAccessible::textAfterOffset(
    int nOffset, QAccessible::TextBoundaryType type, int* pStart, int* pEnd) const
{
    // A unit's end is exclusive, so it is also the first offset of the next unit. At the end of
    // the text both positions are the character count and the string is empty.
    const int nAfter = View()->GetPageText().UnitAt(nOffset, type).second;
    if (nAfter >= characterCount()) {
        *pStart = *pEnd = characterCount();
        return QString();
    }
    return textAtOffset(nAfter, type, pStart, pEnd);
}

int CBitmapCtrlAccessible::characterCount() const
{
    return int(View()->GetPageText().Text().size());
}

QRect CBitmapCtrlAccessible::characterRect(int) const
{
    // The words are a picture: no character has a place of its own.
    return QRect();
}

int CBitmapCtrlAccessible::offsetAtPoint(const QPoint&) const
{
    return -1;
}

void CBitmapCtrlAccessible::scrollToSubstring(int, int) { }

QString CBitmapCtrlAccessible::attributes(int nOffset, int* pStart, int* pEnd) const
{
    const CPageText& page = View()->GetPageText();
    // One run of attributes covers a whole paragraph with its line feed. Without text ParagraphAt
    // gives -1, IsHeading is false and the attributes are empty.
    const auto [nStart, nEnd] = page.UnitAt(nOffset, QAccessible::ParagraphBoundary);
    *pStart = nStart;
    *pEnd = nEnd;
    // Headings are the bold lines of the picture.
    return page.IsHeading(page.ParagraphAt(nOffset)) ? QStringLiteral("font-weight:bold;") : QString();
}
