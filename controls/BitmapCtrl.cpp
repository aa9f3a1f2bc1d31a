// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitmapCtrl.h"

#include "LinkArea.h"
#include "LinkOpener.h"
#include "PictureAccessible.h"
#include "Resources.h"
#include "service/ServiceSettings.h"
#include "widgetbase/FocusCues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>

namespace {

const QColor kSurfaceGrey(0x80, 0x80, 0x80);

// Pixels one wheel notch scrolls: three of the view's page steps.
constexpr int kWheelStep = 3 * CBitmapCtrl::kPageStep;
// Pixels an arrow key scrolls; Page Up and Page Down scroll the visible height less this.
constexpr int kArrowStep = CBitmapCtrl::kPageStep;
// The link control reaches this far around the link, so its focus frame surrounds the words.
constexpr int kLinkFrameMargin = 3;

} // namespace

CBitmapCtrl::CBitmapCtrl(QWidget* pParent)
    : QFrame(pParent)
    , m_hNormalCursor(Qt::ArrowCursor)
    , m_strSupportMail(QString::fromUtf8(folioquest::kDefaultSupportMail.data(),
          static_cast<qsizetype>(folioquest::kDefaultSupportMail.size())))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    // The view paints every pixel of its own, so a repaint costs no repaint of the parent beneath.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    // ANSI_VAR_FONT: the platform's small variable-pitch sans-serif.
    m_surfaceFont.setStyleHint(QFont::SansSerif);
    m_surfaceFont.setFamily(QStringLiteral("MS Sans Serif"));
    m_surfaceFont.setPixelSize(11);

    m_horz.pBar = new QScrollBar(Qt::Horizontal, this);
    m_vert.pBar = new QScrollBar(Qt::Vertical, this);
    for (ScrollAxis* pAxis : { &m_horz, &m_vert }) {
        // A line step of the view is one pixel; the bars' own step only sets how far a wheel
        // notch over a bar goes.
        pAxis->pBar->setSingleStep(kPageStep);
        pAxis->pBar->hide();
    }
    connect(m_horz.pBar, &QScrollBar::actionTriggered, this,
        [this](int nAction) { OnBarAction(Qt::Horizontal, nAction); });
    connect(m_vert.pBar, &QScrollBar::actionTriggered, this,
        [this](int nAction) { OnBarAction(Qt::Vertical, nAction); });

    InstallPictureAccessibility();
    // The arrows and page keys scroll the picture; Tab goes on to the link. A click does not take the
    // focus.
    setFocusPolicy(Qt::TabFocus);
    m_pLinkArea = new CLinkArea(this);
    connect(m_pLinkArea, &CLinkArea::pressed, this, &CBitmapCtrl::OpenSupportMail);
    connect(m_pLinkArea, &CLinkArea::focused, this, &CBitmapCtrl::ScrollLinkIntoView);
    m_pLinkArea->setAccessibleName(m_strSupportMail);
    hide();
}

CBitmapCtrl::~CBitmapCtrl() = default;

bool CBitmapCtrl::Create(quint32 dwStyle, const QRect& rect, QWidget* pParent)
{
    m_nScrollBarSize = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (parentWidget() != pParent)
        setParent(pParent);
    setGeometry(rect);
    m_bCreated = true;

    // A fresh window has no scroll bars.
    SetScrollInfo(m_horz, false, 0, 0);
    SetScrollInfo(m_vert, false, 0, 0);
    m_rcClient = ClientRect();

    if (!m_bSurface) {
        // Later windows reuse this surface, with the size it got here, in the screen's device pixels.
        const qreal fRatio = devicePixelRatioF();
        m_memDC = QImage(m_rcClient.size() * fRatio, QImage::Format_RGB32);
        m_memDC.setDevicePixelRatio(fRatio);
        m_bSurface = true;
    }
    m_nScrollX = 0;
    m_nScrollY = 0;
    FillSurface();

    m_hLinkCursor = folioquest::LinkCursor();
    // The arrow, whatever the pointer showed last over an earlier window of this view.
    m_hNormalCursor = QCursor(Qt::ArrowCursor);
    setCursor(m_hNormalCursor);
    m_rcLink = kDefaultLinkRect;
    PlaceLinkArea();

    setVisible((dwStyle & WS_VISIBLE) != 0);
    return true;
}

void CBitmapCtrl::HideAndClear()
{
    hide();
    m_bCreated = false;
    // The page is read from its start each time it is shown.
    m_nCaret = 0;
}

void CBitmapCtrl::SetBitmap(const QImage& bitmap)
{
    m_nScrollX = 0;
    m_nScrollY = 0;
    SetScrollInfo(m_horz, false, 0, 0);
    SetScrollInfo(m_vert, false, 0, 0);
    m_rcClient = ClientRect();
    FillSurface();

    // Kept in the surface's own format, so each draw copies the pixels as they are, transparency
    // dropped; blending would leave earlier scroll positions showing through transparent parts.
    m_hBitmap = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
    if (m_hBitmap.isNull()) {
        if (m_bSurface && !m_memDC.isNull()) {
            QPainter painter(&m_memDC);
            painter.setFont(m_surfaceFont);
            painter.setPen(Qt::black);
            painter.drawText(QRect(QPoint(0, 0), m_memDC.deviceIndependentSize().toSize()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("File not found."));
        }
        PlaceLinkArea();
        InvalidateClient();
        return;
    }

    // Sizes and scrolling are in pixels; a picture rendered for a scaled screen has more device pixels.
    m_nBitmapWidth = qRound(m_hBitmap.deviceIndependentSize().width());
    m_nBitmapHeight = qRound(m_hBitmap.deviceIndependentSize().height());

    // The horizontal need is decided first; a vertical bar then takes width, which can make a
    // horizontal bar necessary after all, but the height is not given up a second time.
    bool bHorizontal = false;
    if (m_nBitmapWidth > m_rcClient.width()) {
        bHorizontal = true;
        m_rcClient.setHeight(std::max(0, m_rcClient.height() - m_nScrollBarSize));
    }
    bool bVertical = false;
    if (m_nBitmapHeight > m_rcClient.height()) {
        bVertical = true;
        // A view narrower than its bars keeps an empty area, never a negative one.
        m_rcClient.setWidth(std::max(0, m_rcClient.width() - m_nScrollBarSize));
        if (m_nBitmapWidth > m_rcClient.width())
            bHorizontal = true;
    }
    if (bHorizontal)
        SetScrollInfo(m_horz, true, m_nBitmapWidth - 1, m_rcClient.width());
    if (bVertical)
        SetScrollInfo(m_vert, true, m_nBitmapHeight - 1, m_rcClient.height());
    LayoutScrollBars();

    DrawPicture();
    PlaceLinkArea();
    InvalidateClient();
}

void CBitmapCtrl::OnHScroll(int nSBCode, int nPos, QScrollBar* pScrollBar)
{
    Scroll(m_horz, m_nScrollX, m_nBitmapWidth, m_rcClient.width(), nSBCode, nPos, pScrollBar);
}

void CBitmapCtrl::OnVScroll(int nSBCode, int nPos, QScrollBar* pScrollBar)
{
    Scroll(m_vert, m_nScrollY, m_nBitmapHeight, m_rcClient.height(), nSBCode, nPos, pScrollBar);
}

void CBitmapCtrl::Scroll(ScrollAxis& axis, int& nScroll, int nPictureSize, int nAreaSize, int nSBCode,
    int nPos, QScrollBar* pScrollBar)
{
    if (pScrollBar != axis.pBar)
        return;
    switch (nSBCode) {
    case SB_LINEUP:
    case SB_TOP:
        nScroll -= 1;
        break;
    case SB_LINEDOWN:
    case SB_BOTTOM:
        nScroll += 1;
        break;
    case SB_PAGEUP:
        nScroll -= kPageStep;
        break;
    case SB_PAGEDOWN:
        nScroll += kPageStep;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        nScroll = nPos;
        break;
    default:
        break;
    }
    // Lower bound first; a picture smaller than the area has nowhere to go, so the upper bound
    // never falls below 0.
    if (nScroll < 0)
        nScroll = 0;
    const int nMax = std::max(0, nPictureSize - nAreaSize);
    if (nScroll > nMax)
        nScroll = nMax;
    SetScrollPos(axis, nScroll);
    DrawPicture();
    PlaceLinkArea();
    InvalidateClient();
}

void CBitmapCtrl::OnBarAction(Qt::Orientation orientation, int nAction)
{
    QScrollBar* pBar = GetScrollBarCtrl(orientation);
    int nCode = SB_ENDSCROLL;
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub:
        nCode = SB_LINEUP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        nCode = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        nCode = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        nCode = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderToMinimum:
        nCode = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        nCode = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        nCode = SB_THUMBTRACK;
        break;
    default:
        break;
    }
    if (orientation == Qt::Horizontal)
        OnHScroll(nCode, pBar->sliderPosition(), pBar);
    else
        OnVScroll(nCode, pBar->sliderPosition(), pBar);
    // The bar moved itself by its own step before telling us; it shows our position instead.
    pBar->setSliderPosition(orientation == Qt::Horizontal ? m_horz.state.nPos : m_vert.state.nPos);
}

void CBitmapCtrl::SetScrollInfo(ScrollAxis& axis, bool bVisible, int nMax, int nPage)
{
    axis.state.bVisible = bVisible;
    axis.state.nMin = 0;
    axis.state.nMax = nMax;
    axis.state.nPage = nPage;
    const int nTop = std::max(0, nMax - std::max(nPage, 1) + 1);
    axis.state.nPos = std::clamp(axis.state.nPos, 0, nTop);
    {
        const QSignalBlocker blocker(axis.pBar);
        axis.pBar->setRange(0, nTop);
        axis.pBar->setPageStep(std::max(nPage, 1));
        axis.pBar->setValue(axis.state.nPos);
    }
    axis.pBar->setVisible(bVisible);
}

void CBitmapCtrl::SetScrollPos(ScrollAxis& axis, int nPos)
{
    // The bar keeps its position within its own range, as the platform's bars do.
    axis.state.nPos = std::clamp(nPos, axis.pBar->minimum(), axis.pBar->maximum());
    const QSignalBlocker blocker(axis.pBar);
    axis.pBar->setValue(axis.state.nPos);
}

void CBitmapCtrl::LayoutScrollBars()
{
    const QRect rcClient = ClientRect().translated(contentsRect().topLeft());
    const bool bBoth = m_horz.state.bVisible && m_vert.state.bVisible;
    const int nSize = m_nScrollBarSize;
    m_vert.pBar->setGeometry(
        rcClient.right() + 1 - nSize, rcClient.top(), nSize, rcClient.height() - (bBoth ? nSize : 0));
    m_horz.pBar->setGeometry(
        rcClient.left(), rcClient.bottom() + 1 - nSize, rcClient.width() - (bBoth ? nSize : 0), nSize);
}

void CBitmapCtrl::FillSurface()
{
    if (!m_bSurface || m_memDC.isNull())
        return;
    QPainter painter(&m_memDC);
    painter.fillRect(m_rcClient, kSurfaceGrey);
}

void CBitmapCtrl::DrawPicture()
{
    if (!m_bSurface || m_memDC.isNull() || m_hBitmap.isNull())
        return;
    // Only the part of the picture that falls on the surface is copied.
    QPainter painter(&m_memDC);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect rcTarget(QPoint(0, 0), m_memDC.deviceIndependentSize().toSize());
    const QRect rcSource = rcTarget.translated(m_nScrollX, m_nScrollY)
                               .intersected(QRect(0, 0, m_nBitmapWidth, m_nBitmapHeight));
    const qreal fRatio = m_hBitmap.devicePixelRatio();
    if (!rcSource.isEmpty())
        painter.drawImage(QRectF(rcSource.translated(-m_nScrollX, -m_nScrollY)), m_hBitmap,
            QRectF(QPointF(rcSource.topLeft()) * fRatio, QSizeF(rcSource.size()) * fRatio));
}

QRegion CBitmapCtrl::ClientRegion() const
{
    QRegion region(contentsRect());
    for (const ScrollAxis* pAxis : { &m_horz, &m_vert })
        if (pAxis->state.bVisible)
            region -= pAxis->pBar->geometry();
    return region;
}

void CBitmapCtrl::InvalidateClient()
{
    // The scroll bars repaint themselves when they change; the view repaints only what it shows.
    update(ClientRegion());
}

bool CBitmapCtrl::IsOnLink(const QPoint& ptClient) const
{
    return m_rcLink.contains(ptClient + QPoint(m_nScrollX, m_nScrollY));
}

QScrollBar* CBitmapCtrl::GetScrollBarCtrl(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_horz.pBar : m_vert.pBar;
}

CBitmapCtrl::ScrollBarState CBitmapCtrl::GetScrollBarState(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_horz.state : m_vert.state;
}

void CBitmapCtrl::Draw(QPainter& painter)
{
    drawFrame(&painter);
    const QPoint ptOrigin = contentsRect().topLeft();
    QRect rcSource;
    if (m_bSurface && !m_memDC.isNull()) {
        const qreal fRatio = m_memDC.devicePixelRatio();
        rcSource = QRect(QPoint(0, 0), m_rcClient.size())
                       .intersected(QRect(QPoint(0, 0), m_memDC.deviceIndependentSize().toSize()));
        painter.drawImage(QRectF(rcSource.translated(ptOrigin)), m_memDC,
            QRectF(QPointF(rcSource.topLeft()) * fRatio, QSizeF(rcSource.size()) * fRatio));
    }
    // A window made larger than the surface of the first Create shows grey beyond it.
    const QRegion rgnUncovered = QRegion(contentsRect()) - rcSource.translated(ptOrigin);
    for (const QRect& rc : rgnUncovered)
        painter.fillRect(rc, kSurfaceGrey);
    if (m_horz.state.bVisible && m_vert.state.bVisible) {
        // The corner between the two bars.
        const QRect rcClient = ClientRect().translated(ptOrigin);
        painter.fillRect(rcClient.right() + 1 - m_nScrollBarSize, rcClient.bottom() + 1 - m_nScrollBarSize,
            m_nScrollBarSize, m_nScrollBarSize, palette().color(QPalette::Button));
    }
}

void CBitmapCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
    if (folioquest::ShowsFocusCue(*this))
        folioquest::DrawFocusFrame(painter, ClientRect().translated(contentsRect().topLeft()));
}

void CBitmapCtrl::SetSupportMail(const QString& strAddress)
{
    m_strSupportMail = strAddress;
    // The link is named by the address it writes to.
    m_pLinkArea->setAccessibleName(m_strSupportMail);
}

void CBitmapCtrl::PlaceLinkArea()
{
    const QRect rcLink = m_rcLink.translated(contentsRect().topLeft() - QPoint(m_nScrollX, m_nScrollY));
    m_pLinkArea->setGeometry(
        rcLink.adjusted(-kLinkFrameMargin, -kLinkFrameMargin, kLinkFrameMargin, kLinkFrameMargin));
}

void CBitmapCtrl::ScrollLinkIntoView()
{
    // The owner may have moved the link since the last scroll.
    const QRect rcLink
        = m_rcLink.adjusted(-kLinkFrameMargin, -kLinkFrameMargin, kLinkFrameMargin, kLinkFrameMargin);
    const auto scrollTo = [](int nScroll, int nStart, int nEnd, int nArea) {
        if (nStart < nScroll)
            return nStart;
        if (nEnd > nScroll + nArea)
            return std::min(nStart, nEnd - nArea);
        return nScroll;
    };
    if (m_horz.state.bVisible)
        OnHScroll(SB_THUMBPOSITION,
            scrollTo(m_nScrollX, rcLink.left(), rcLink.right() + 1, m_rcClient.width()), m_horz.pBar);
    if (m_vert.state.bVisible)
        OnVScroll(SB_THUMBPOSITION,
            scrollTo(m_nScrollY, rcLink.top(), rcLink.bottom() + 1, m_rcClient.height()), m_vert.pBar);
    PlaceLinkArea();
}

void CBitmapCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    if ((pEvent->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QFrame::keyPressEvent(pEvent);
        return;
    }
    const int nPage = std::max(kArrowStep, m_rcClient.height() - kArrowStep);
    const int nMaxY = std::max(0, m_nBitmapHeight - m_rcClient.height());
    int nY = m_nScrollY;
    int nX = m_nScrollX;
    switch (pEvent->key()) {
    case Qt::Key_Up:
        nY -= kArrowStep;
        break;
    case Qt::Key_Down:
        nY += kArrowStep;
        break;
    case Qt::Key_PageUp:
        nY -= nPage;
        break;
    case Qt::Key_PageDown:
        nY += nPage;
        break;
    case Qt::Key_Home:
        nY = 0;
        break;
    case Qt::Key_End:
        nY = nMaxY;
        break;
    case Qt::Key_Left:
        nX -= kArrowStep;
        break;
    case Qt::Key_Right:
        nX += kArrowStep;
        break;
    default:
        QFrame::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    if (const int nParagraph = CaretParagraphAfterKey(pEvent->key()); nParagraph >= 0)
        SetCaret(m_pageText.ParagraphStart(nParagraph));
    if (nY != m_nScrollY && m_vert.state.bVisible)
        OnVScroll(SB_THUMBPOSITION, nY, m_vert.pBar);
    if (nX != m_nScrollX && m_horz.state.bVisible)
        OnHScroll(SB_THUMBPOSITION, nX, m_horz.pBar);
}

void CBitmapCtrl::SetPageText(CPageText text)
{
    m_pageText = std::move(text);
    m_nCaret = 0;
}

void CBitmapCtrl::SetCaret(int nOffset)
{
    m_nCaret = std::clamp(nOffset, 0, int(m_pageText.Text().size()));
    if (QAccessible::isActive()) {
        QAccessibleTextCursorEvent event(this, m_nCaret);
        QAccessible::updateAccessibility(&event);
    }
}

int CBitmapCtrl::CaretParagraphAfterKey(int nKey) const
{
    const int nCount = m_pageText.ParagraphCount();
    if (nCount == 0)
        return -1;
    const int nAt = m_pageText.ParagraphAt(m_nCaret);
    switch (nKey) {
    case Qt::Key_Up:
        return std::max(0, nAt - 1);
    case Qt::Key_Down:
        return std::min(nCount - 1, nAt + 1);
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return nCount - 1;
    case Qt::Key_PageUp:
        for (int n = nAt - 1; n >= 0; --n)
            if (m_pageText.IsHeading(n))
                return n;
        return 0;
    case Qt::Key_PageDown:
        for (int n = nAt + 1; n < nCount; ++n)
            if (m_pageText.IsHeading(n))
                return n;
        return nCount - 1;
    default:
        return -1;
    }
}

void CBitmapCtrl::focusInEvent(QFocusEvent*)
{
    if (folioquest::FocusCuesShown(*this))
        update();
}

void CBitmapCtrl::focusOutEvent(QFocusEvent*)
{
    if (folioquest::FocusCuesShown(*this))
        update();
}

void CBitmapCtrl::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton && IsOnLink(ClientPoint(pEvent->position().toPoint())))
        OpenSupportMail();
    pEvent->accept();
}

void CBitmapCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    pEvent->accept();
}

void CBitmapCtrl::mouseMoveEvent(QMouseEvent* pEvent)
{
    setCursor(IsOnLink(ClientPoint(pEvent->position().toPoint())) ? m_hLinkCursor : m_hNormalCursor);
    QFrame::mouseMoveEvent(pEvent);
}

void CBitmapCtrl::wheelEvent(QWheelEvent* pEvent)
{
    // The wheel scrolls the picture as the scroll bar would.
    ScrollAxis& axis = m_vert.state.bVisible ? m_vert : m_horz;
    if (!axis.state.bVisible) {
        pEvent->ignore();
        return;
    }
    const QPoint ptDelta = pEvent->angleDelta();
    const int nDelta = ptDelta.y() != 0 ? ptDelta.y() : ptDelta.x();
    const int nSteps = -nDelta * kWheelStep / 120;
    if (&axis == &m_vert)
        OnVScroll(SB_THUMBTRACK, m_nScrollY + nSteps, axis.pBar);
    else
        OnHScroll(SB_THUMBTRACK, m_nScrollX + nSteps, axis.pBar);
    pEvent->accept();
}

void CBitmapCtrl::resizeEvent(QResizeEvent* pEvent)
{
    QFrame::resizeEvent(pEvent);
    LayoutScrollBars();
}

QPoint CBitmapCtrl::ClientPoint(const QPoint& ptWidget) const
{
    return ptWidget - contentsRect().topLeft();
}

QRect CBitmapCtrl::ClientRect() const
{
    return QRect(QPoint(0, 0), contentsRect().size());
}

void CBitmapCtrl::OpenSupportMail()
{
    const QUrl url = folioquest::MailLinkUrl(m_strSupportMail);
    if (url.isValid() && !folioquest::OpenMailLink(m_strSupportMail))
        emit mailLinkNotOpened(url);
}
