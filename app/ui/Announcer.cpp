// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Announcer.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <mutex>
#include <utility>

namespace {

// The window's loading bar moves by a timer, not by the transfer: a listener hears its name ("Searching…")
// and no percentage at each tick. The value it gives is the one screen readers take for "no amount".
class CLoadingBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit CLoadingBarAccessible(QWidget* pBar)
        : QAccessibleWidget(pBar, QAccessible::ProgressBar)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QVariant currentValue() const override { return 0; }
    void setCurrentValue(const QVariant&) override { }
    QVariant maximumValue() const override { return 0; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }
};

QAccessibleInterface* AppFactory(const QString& strClassName, QObject* pObject)
{
    if (pObject == nullptr || !pObject->isWidgetType())
        return nullptr;
    auto* pWidget = static_cast<QWidget*>(pObject);
    if (strClassName == QLatin1String("CAnnouncer"))
        return new QAccessibleWidget(pWidget, QAccessible::Notification);
    if (strClassName == QLatin1String("CFolioquestDlg"))
        return new QAccessibleWidget(pWidget, QAccessible::Window);
    if (strClassName == QLatin1String("QProgressBar") && pObject->objectName() == QLatin1String("loadingBar"))
        return new CLoadingBarAccessible(pWidget);
    return nullptr;
}

// Gives an empty edit box the focus as a click would: nothing is selected before the focus is reported.
class CEmptyEditFocus : public QObject
{
public:
    explicit CEmptyEditFocus(QLineEdit& edit)
        : QObject(&edit)
    {
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(pEvent)->reason();
        auto* pEdit = static_cast<QLineEdit*>(pWatched);
        if (!pEdit->text().isEmpty()
            || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
                && reason != Qt::ShortcutFocusReason))
            return false;
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(pEdit, &plain);
        return true;
    }
};

} // namespace

void KeepFocusOfEmptyEditSpoken(QLineEdit& edit)
{
    edit.installEventFilter(new CEmptyEditFocus(edit));
}

void InstallAppAccessibility()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&AppFactory); });
}

CAnnouncer::CAnnouncer(QWidget* pParent)
    : QWidget(pParent)
{
    InstallAppAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A showing object without an area: its coming and going repaints nothing of the window.
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 0, 0);
    hide();
}

void CAnnouncer::Say(const QString& strMessage)
{
    // Screen readers speak a notification when it appears: it goes and comes back with the new text.
    hide();
    setAccessibleName(strMessage);
    show();
}

void CAnnouncer::SayWhenActive(const QString& strMessage)
{
    QWidget* pWindow = window();
    if (pWindow->isActiveWindow()) {
        m_strWaiting.clear();
        Say(strMessage);
        return;
    }
    m_strWaiting = strMessage;
    if (!m_bWatching) {
        pWindow->installEventFilter(this);
        m_bWatching = true;
    }
}

bool CAnnouncer::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == window() && pEvent->type() == QEvent::WindowActivate && !m_strWaiting.isEmpty()) {
        // The focus is given back after the activation: the sentence follows what is read there.
        QTimer::singleShot(0, this, [this] {
            if (!m_strWaiting.isEmpty())
                Say(std::exchange(m_strWaiting, QString()));
        });
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

CAnnouncer* MakeDialogAnnouncer(QWidget* pPart)
{
    QWidget* pOwner = pPart->window()->parentWidget();
    if (pOwner == nullptr)
        return new CAnnouncer(pPart);
    auto* pAnnouncer = new CAnnouncer(pOwner->window());
    QObject::connect(pPart, &QObject::destroyed, pAnnouncer, [pAnnouncer] { delete pAnnouncer; });
    return pAnnouncer;
}
