#include "PictureControl.h"

#include "PictureAccessible.h"
#include "widgetbase/FocusCues.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

CPictureControl::CPictureControl(QWidget* pParent)
    : QWidget(pParent)
{
    // The control never paints a background: without a picture the parent shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
    connect(
        this, &CPictureControl::repaintRequested, this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    InstallPictureAccessibility();
}

CPictureControl::~CPictureControl() = default;

bool CPictureControl::Create(int nCtrlId, const QRect& rect, QWidget* pParent, bool bVisible)
{
    if (parentWidget() != pParent)
        setParent(pParent);
    setGeometry(rect);
    m_nCtrlId = nCtrlId;
    AutoLoad();
    setVisible(bVisible);
    return true;
}

void CPictureControl::Attach(int nCtrlId)
{
    m_nCtrlId = nCtrlId;
    AutoLoad();
}

void CPictureControl::AutoLoad()
{
    // Until a first explicit resource load names a type there is nothing to find; a control that
    // already holds a picture keeps it.
    if (!m_bAutoLoad || m_nCtrlId <= 0)
        return;
    // One hold of the lock from the test to the load, so a worker's picture cannot be replaced.
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (HasImage())
        return;
    const std::string strType = m_strResType;
    LoadFromResource(static_cast<unsigned>(m_nCtrlId), strType.c_str());
}

bool CPictureControl::LoadFromResource(unsigned nId, const char* pszType)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    InvalidateClient();
    const bool bLoaded = m_picture.LoadFromResource(nId, pszType) && HasImage();
    m_strResType = pszType ? pszType : "";
    return bLoaded;
}

bool CPictureControl::LoadFromFile(const char* pszPath)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    InvalidateClient();
    return m_picture.LoadFromFile(pszPath) && HasImage();
}

QSize CPictureControl::GetImageSize()
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return QSize(static_cast<int>(m_picture.GetWidth()), static_cast<int>(m_picture.GetHeight()));
}

void CPictureControl::SetCaption(std::string_view text)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_picture.SetCaption(text);
    InvalidateClient();
}

std::string CPictureControl::GetCaption()
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_picture.GetCaption();
}

std::string CPictureControl::GetResType()
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_strResType;
}

bool CPictureControl::HasImage() const
{
    return m_picture.GetWidth() > 0 && m_picture.GetHeight() > 0;
}

void CPictureControl::InvalidateClient()
{
    // The whole client area, whatever the old picture's size: the new one is stretched over all of
    // it, so repainting less would leave parts of the old picture on screen.
    if (QThread::currentThread() == thread())
        update();
    else
        emit repaintRequested();
}

bool CPictureControl::DrawImage(QPainter& painter)
{
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_picture.IsEmpty())
        return true;
    const QRect rcClient = rect();
    const QRect rcImage(
        m_xImage, m_yImage, static_cast<int>(m_picture.GetWidth()), static_cast<int>(m_picture.GetHeight()));
    if (!rcImage.intersects(rcClient))
        return false;
    m_picture.Draw(painter, rcClient);
    return true;
}

void CPictureControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawImage(painter);
    if (m_bControl && folioquest::ShowsFocusCue(*this))
        folioquest::DrawFocusFrame(painter, rect());
}

void CPictureControl::SetAccessibleControl(QAccessible::Role role, const QString& strName)
{
    m_bControl = true;
    m_role = role;
    setAccessibleName(strName);
    setFocusPolicy(Qt::TabFocus);
}

QAccessible::Role CPictureControl::GetAccessibleRole()
{
    if (m_bControl)
        return m_role;
    const std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_picture.GetCaption().empty() ? QAccessible::Graphic : QAccessible::StaticText;
}

void CPictureControl::SetSelected(bool bSelected)
{
    if (m_bSelected == bSelected)
        return;
    m_bSelected = bSelected;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CPictureControl::Press()
{
    if (m_bControl && isVisible())
        emit pressed();
}

void CPictureControl::keyPressEvent(QKeyEvent* pEvent)
{
    const int nKey = pEvent->key();
    const bool bPress = nKey == Qt::Key_Space || nKey == Qt::Key_Return || nKey == Qt::Key_Enter;
    if (!m_bControl || !bPress || (pEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    if (!pEvent->isAutoRepeat())
        Press();
}

void CPictureControl::focusInEvent(QFocusEvent*)
{
    // Only the focus frame shows the focus: while frames are hidden nothing needs repainting.
    if (folioquest::FocusCuesShown(*this))
        update();
}

void CPictureControl::focusOutEvent(QFocusEvent*)
{
    if (folioquest::FocusCuesShown(*this))
        update();
}
