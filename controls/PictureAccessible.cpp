#include "PictureAccessible.h"

#include "BitmapCtrl.h"
#include "LinkArea.h"
#include "PictureControl.h"
#include "widgetbase/NarrowText.h"

#include <mutex>

namespace {

QAccessibleInterface* DisplayControlFactory(const QString& strClassName, QObject* pObject)
{
    if (pObject == nullptr || !pObject->isWidgetType())
        return nullptr;
    if (strClassName == QLatin1String("CPictureControl"))
        return new CPictureControlAccessible(static_cast<CPictureControl*>(pObject));
    if (strClassName == QLatin1String("CLinkArea"))
        return new CLinkAreaAccessible(static_cast<CLinkArea*>(pObject));
    if (strClassName == QLatin1String("CBitmapCtrl"))
        return new QAccessibleWidget(static_cast<QWidget*>(pObject), QAccessible::Graphic);
    return nullptr;
}

} // namespace

void InstallPictureAccessibility()
{
    static std::once_flag installed;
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
