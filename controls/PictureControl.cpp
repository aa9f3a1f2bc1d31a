#include "PictureControl.h"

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
}
