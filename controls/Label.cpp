// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Label.h"

#include "LinkOpener.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

using folioquest::LogFont;

namespace {

// Text formats of the label, as the Windows DrawText flags they stand for.
constexpr int DT_LEFT = 0x0000;
constexpr int DT_CENTER = 0x0001;
constexpr int DT_RIGHT = 0x0002;
constexpr int DT_VCENTER = 0x0004;
constexpr int DT_WORDBREAK = 0x0010;
constexpr int DT_SINGLELINE = 0x0020;
constexpr int DT_EXPANDTABS = 0x0040;

// An ampersand is a mnemonic prefix, as for every DrawText without DT_NOPREFIX: it is not drawn and
// underlines the next character; "&&" draws one ampersand.
int QtTextFlags(int nFormat)
{
    // DT_LEFT is zero, so left and top are the defaults and the tests below replace them. With
    // DT_CENTER, DT_VCENTER and DT_SINGLELINE (0x25) the result is centred both ways on one line.
    int nFlags = Qt::AlignTop | Qt::AlignLeft | Qt::TextShowMnemonic;
    if (nFormat & DT_CENTER)
        nFlags = (nFlags & ~Qt::AlignLeft) | Qt::AlignHCenter;
    else if (nFormat & DT_RIGHT)
        nFlags = (nFlags & ~Qt::AlignLeft) | Qt::AlignRight;
    // DT_VCENTER counts only together with DT_SINGLELINE; wrapped or multi-line text stays at the
    // top.
    if (nFormat & DT_SINGLELINE) {
        nFlags |= Qt::TextSingleLine;
        if (nFormat & DT_VCENTER)
            nFlags = (nFlags & ~Qt::AlignTop) | Qt::AlignVCenter;
    }
    if (nFormat & DT_WORDBREAK)
        nFlags |= Qt::TextWordWrap;
    if (nFormat & DT_EXPANDTABS)
        nFlags |= Qt::TextExpandTabs;
    return nFlags;
}

} // namespace

CLabel::CLabel(QWidget* pParent, quint32 dwStyle, int nCtrlId)
    : QLabel(pParent)
    , m_crText(palette().color(QPalette::WindowText))
    , m_hDefaultBrush(palette().color(QPalette::Button))
    , m_dwStyle(dwStyle)
    , m_nCtrlId(nCtrlId)
{
    // DrawFrame paints the border and the edge, so QLabel's own frame stays off and takes no room
    // from contentsRect().
    setFrameShape(QFrame::NoFrame);
    // Attach: the label starts with the font its window was given (a dialog's own font when the
    // label sits on one).
    m_logFont = folioquest::LogFontFromFont(font(), logicalDpiY());
    FontChanged();
    // These three derive the margins and widget attributes from the style bits and flags. They run
    // here because no setter has been called yet.
    UpdateFrame();
    UpdateMouseTransparency();
    UpdateOpaquePaint();
}

CLabel::~CLabel() = default;

CLabel& CLabel::SetLabelBackground(const QColor& cr, const QColor& crEnd, bool bGradient)
{
    m_crBack = cr;
    m_crGradientEnd = crEnd;
    m_bGradient = bGradient;
    // A gradient leaves the brush without a style. DrawClient takes that as "no solid colour",
    // which also makes the off phase of flashing text black.
    m_hBackBrush = bGradient ? QBrush() : QBrush(cr);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelTextColor(const QColor& cr)
{
    m_crText = cr;
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelText(const QString& strText)
{
    setText(strText);
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelBold(bool bBold)
{
    // 700 and 400 are the bold and normal weights of the LOGFONT scale. Any other weight, such as
    // 600 from SetLabelLogFont, is replaced by one of these two.
    m_logFont.lfWeight = bBold ? 700 : 400;
    // The font must be rebuilt before RedrawLabel, because that call may paint at once with
    // m_font.
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelFaceName(const QString& strFace, unsigned char nCharSet)
{
    m_logFont.lfCharSet = nCharSet;
    m_logFont.SetFaceName(strFace);
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelUnderline(bool bUnderline)
{
    m_logFont.lfUnderline = bUnderline ? 1 : 0;
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelItalic(bool bItalic)
{
    m_logFont.lfItalic = bItalic ? 1 : 0;
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelPointSize(int nPointSize)
{
    // The height is worked out for the vertical resolution at the time of this call. A zero width
    // lets the font keep its natural proportions for that height.
    m_logFont.lfHeight = folioquest::LogHeightFromPoints(nPointSize, logicalDpiY());
    m_logFont.lfWidth = 0;
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetLabelSunken(bool bSunken)
{
    m_dwExStyle = bSunken ? (m_dwExStyle | WS_EX_STATICEDGE) : (m_dwExStyle & ~WS_EX_STATICEDGE);
    UpdateFrame();
    return *this;
}

CLabel& CLabel::SetLabelBorder(bool bBorder)
{
    m_dwStyle = bBorder ? (m_dwStyle | WS_BORDER) : (m_dwStyle & ~WS_BORDER);
    UpdateFrame();
    return *this;
}

CLabel& CLabel::SetLabelTransparent(bool bTransparent)
{
    m_bTransparent = bTransparent;
    m_dwExStyle |= WS_EX_TRANSPARENT;
    UpdateOpaquePaint();
    RedrawLabel();
    return *this;
}

// Text and background flashing share one timer, one phase and one kind, so starting either
// replaces the other. A repeated start begins again in the off phase, and the next tick turns it
// on.
CLabel& CLabel::SetTextFlashing(bool bFlash)
{
    if (m_bTimerSet)
        m_flashTimer.stop();
    if (bFlash) {
        m_bFlashPhase = false;
        m_bTimerSet = true;
        StartFlashTimer();
        m_nFlashKind = FlashText;
    } else {
        // Without a flash kind DrawClient ignores the phase, so the next paint shows the normal
        // colours.
        m_nFlashKind = FlashNone;
    }
    return *this;
}

CLabel& CLabel::SetBackgroundFlashing(bool bFlash)
{
    if (m_bTimerSet)
        m_flashTimer.stop();
    if (bFlash) {
        m_bFlashPhase = false;
        m_bTimerSet = true;
        StartFlashTimer();
        m_nFlashKind = FlashBackground;
    }
    return *this;
}

// Web and mail links share m_nLinkKind and the notify bit: the last call of SetWebLink or
// SetMailLink wins, and passing false to either removes whichever link was set. The notify bit
// must be on for the label to receive clicks at all, hence the update of the mouse attribute.
CLabel& CLabel::SetWebLink(bool bLink, bool bNotifyParent)
{
    m_nLinkKind = bLink ? LinkWeb : LinkNone;
    m_bNotifyParent = bNotifyParent;
    m_dwStyle = bLink ? (m_dwStyle | SS_NOTIFY) : (m_dwStyle & ~SS_NOTIFY);
    UpdateMouseTransparency();
    return *this;
}

CLabel& CLabel::SetLinkCursor(const std::optional<QCursor>& cursor)
{
    m_hLinkCursor = cursor;
    if (m_hLinkCursor)
        setCursor(*m_hLinkCursor);
    else
        unsetCursor();
    return *this;
}

CLabel& CLabel::SetEmbossedText(bool bEmbossed, bool bDownRight)
{
    m_bEmbossed = bEmbossed;
    m_bEmbossDown = bDownRight;
    RedrawLabel();
    return *this;
}

// nAngle is in whole degrees while the font fields hold tenths: 45 is stored as 450, and
// DrawClient divides it by 10 again. The text is turned only while bRotated is set.
CLabel& CLabel::SetTextAngle(int nAngle, bool bRotated)
{
    m_logFont.lfEscapement = nAngle * 10;
    m_logFont.lfOrientation = nAngle * 10;
    m_bRotated = bRotated;
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetEmbossColor(const QColor& cr)
{
    m_crEmboss = cr;
    RedrawLabel();
    return *this;
}

// Replaces the whole description, including weight, face, size and the escapement that rotated
// text is turned by. Later calls such as SetLabelBold change single fields of the new one.
CLabel& CLabel::SetLabelLogFont(const LogFont& logFont)
{
    m_logFont = logFont;
    FontChanged();
    RedrawLabel();
    return *this;
}

CLabel& CLabel::SetMailLink(bool bLink, bool bNotifyParent)
{
    m_nLinkKind = bLink ? LinkMail : LinkNone;
    m_bNotifyParent = bNotifyParent;
    m_dwStyle = bLink ? (m_dwStyle | SS_NOTIFY) : (m_dwStyle & ~SS_NOTIFY);
    UpdateMouseTransparency();
    return *this;
}

CLabel& CLabel::SetLinkTarget(const QString& strTarget)
{
    m_strLinkTarget = strTarget;
    return *this;
}

void CLabel::SetStaticStyle(quint32 dwStyle)
{
    // Only the alignment type and SS_CENTERIMAGE are taken from dwStyle. The border and notify
    // bits keep their values, since margins and mouse handling depend on them and are not updated
    // here.
    const quint32 dwMask = SS_TYPEMASK | SS_CENTERIMAGE;
    m_dwStyle = (m_dwStyle & ~dwMask) | (dwStyle & dwMask);
    update();
}

// repaint() paints before it returns, so callers must store all new state first, and nothing
// called from paintEvent may use this. A hidden label is skipped because showing it paints it
// anyway.
void CLabel::RedrawLabel()
{
    // A label that is not transparent covers its own area; a transparent one leaves the parent's
    // pixels beneath, which the toolkit repaints with it.
    if (isVisible())
        repaint();
}

// m_font is derived from m_logFont and is what DrawClient uses, so each change to m_logFont must
// be followed by this call.
void CLabel::FontChanged()
{
    m_font = folioquest::FontFromLogFont(m_logFont);
}

void CLabel::UpdateFrame()
{
    const int nBorder = (m_dwStyle & WS_BORDER) ? 1 : 0;
    const int nEdge = (m_dwExStyle & WS_EX_STATICEDGE) ? 1 : 0;
    // The margin matches the lines DrawFrame paints, and contentsRect() is what remains. With
    // border and edge a label of 100 by 20 has a client area of 96 by 16. A change to the line
    // widths must be made in both places.
    const int nMargin = nBorder + nEdge;
    setContentsMargins(nMargin, nMargin, nMargin, nMargin);
    update();
}

void CLabel::UpdateMouseTransparency()
{
    // A static control without the notify style lets clicks and the cursor through to its parent.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(m_dwStyle & SS_NOTIFY));
}

void CLabel::UpdateOpaquePaint()
{
    // An opaque label covers every pixel itself, so nothing beneath is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_bTransparent);
}

void CLabel::StartFlashTimer()
{
    m_flashTimer.start(kFlashPeriodMs, Qt::PreciseTimer, this);
}

int CLabel::TextFormat(const QString& strText) const
{
    // SS_CENTERIMAGE takes precedence over the alignment type. Text with a CR LF pair cannot be a
    // single line, so it is centred only horizontally and starts at the top.
    if (m_dwStyle & SS_CENTERIMAGE)
        return strText.contains(QLatin1String("\r\n")) ? DT_CENTER : (DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    int nFormat = 0;
    // The type bits hold one number rather than separate flags, so they are masked and compared as
    // a whole. Types not named here are drawn left-aligned and wrapped.
    switch (m_dwStyle & SS_TYPEMASK) {
    case SS_CENTER:
        nFormat = DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        nFormat = DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_LEFTNOWORDWRAP:
        nFormat = DT_LEFT;
        break;
    default:
        nFormat = DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (strText.contains(QLatin1Char('\t')))
        nFormat |= DT_EXPANDTABS;
    return nFormat;
}

void CLabel::FillGradient(QPainter& painter, const QRect& rcClient) const
{
    const int nWidth = rcClient.width();
    if (nWidth <= 0)
        return;
    // At most 100 bands, and none narrower than a pixel: a width of 40 gives 40 bands of one
    // pixel.
    const int nBands = std::min(nWidth, 100);
    const int nDivisor = std::max(nBands, 1);

    // 8.8 fixed point per component, stepping toward the end colour.
    int anValue[3] = { m_crBack.red() * 256, m_crBack.green() * 256, m_crBack.blue() * 256 };
    // Division drops the remainder, so the last band comes close to the end colour without always
    // reaching it. Red from 0 to 255 over 100 bands steps by 652; after 99 steps it is 64548,
    // which is drawn as 252.
    const int anStep[3] = {
        ((m_crGradientEnd.red() - m_crBack.red()) * 256) / nDivisor,
        ((m_crGradientEnd.green() - m_crBack.green()) * 256) / nDivisor,
        ((m_crGradientEnd.blue() - m_crBack.blue()) * 256) / nDivisor,
    };
    const int nBandWidth = nWidth / nDivisor;
    const int nRight = rcClient.left() + nWidth;
    // The bands stop one row short of the bottom, as a null-pen rectangle does.
    const int nHeight = rcClient.height() - 1;

    int x = rcClient.left();
    for (int i = 0; i < nBands; ++i) {
        // The last band takes up the pixels lost in the width division. At a width of 250 the
        // bands are 2 wide, 99 of them cover 198 pixels and the last covers the remaining 52.
        const int r = (i == nBands - 1) ? nRight : x + nBandWidth;
        const QColor cr((anValue[0] / 256) & 0xFF, (anValue[1] / 256) & 0xFF, (anValue[2] / 256) & 0xFF);
        if (nHeight > 0 && r > x)
            painter.fillRect(QRect(x, rcClient.top(), r - x, nHeight), cr);
        for (int c = 0; c < 3; ++c)
            anValue[c] += anStep[c];
        x = r;
    }
}

void CLabel::DrawFrame(QPainter& painter) const
{
    QRect rc = rect();
    if (m_dwStyle & WS_BORDER) {
        painter.fillRect(rc.left(), rc.top(), rc.width(), 1, Qt::black);
        painter.fillRect(rc.left(), rc.bottom(), rc.width(), 1, Qt::black);
        painter.fillRect(rc.left(), rc.top(), 1, rc.height(), Qt::black);
        painter.fillRect(rc.right(), rc.top(), 1, rc.height(), Qt::black);
        // The static edge goes inside the border, so when both styles are set neither covers the
        // other.
        rc.adjust(1, 1, -1, -1);
    }
    if (m_dwExStyle & WS_EX_STATICEDGE) {
        const QColor crShadow = palette().color(QPalette::Dark);
        const QColor crLight = palette().color(QPalette::Light);
        painter.fillRect(rc.left(), rc.top(), rc.width(), 1, crShadow);
        painter.fillRect(rc.left(), rc.top(), 1, rc.height(), crShadow);
        // The light lines come after the shadow lines and so own the top-right and bottom-left
        // corner pixels.
        painter.fillRect(rc.left(), rc.bottom(), rc.width(), 1, crLight);
        painter.fillRect(rc.right(), rc.top(), 1, rc.height(), crLight);
    }
}

// Positions come only from rcClient, so the same code draws into the widget or into a buffer whose
// origin is zero. The painter's state is restored for the caller.
void CLabel::DrawClient(QPainter& painter, const QRect& rcClient)
{
    const QString strText = text();
    painter.save();
    painter.setFont(m_font);
    painter.setPen(m_crText);

    if (!m_bTransparent) {
        // Background flashing shows the plain button face in its off phase.
        if (m_nFlashKind == FlashBackground && !m_bFlashPhase)
            painter.fillRect(rcClient, m_hDefaultBrush);
        else if (m_bGradient)
            FillGradient(painter, rcClient);
        else
            painter.fillRect(rcClient, m_hBackBrush.style() != Qt::NoBrush ? m_hBackBrush : m_hDefaultBrush);
    }

    // In the off phase of text flashing the text takes the background brush's colour, black
    // when there is no such brush.
    const QColor crFlash = m_hBackBrush.style() != Qt::NoBrush ? m_hBackBrush.color() : QColor(0, 0, 0);
    // On an opaque label with a solid background the text then has the colour beneath it and
    // disappears until the next tick.
    if (!m_bFlashPhase && m_nFlashKind == FlashText)
        painter.setPen(crFlash);

    if (m_bRotated) {
        // Baseline at the centre of the label, turned by the font's escapement.
        painter.translate(rcClient.left() + rcClient.width() / 2, rcClient.top() + rcClient.height() / 2);
        // QPainter turns clockwise for positive angles and the escapement counts counterclockwise,
        // hence the minus: 900 gives -90 degrees and text that reads upward. Drawing at a point
        // uses no alignment, wrapping or mnemonic handling.
        painter.rotate(-m_logFont.lfEscapement / 10.0);
        painter.drawText(QPoint(0, 0), strText);
    } else {
        const int nFlags = QtTextFlags(TextFormat(strText));
        painter.drawText(rcClient, nFlags, strText);
        // The second copy lies one pixel away diagonally and is painted over the first, so the
        // emboss colour wins where they overlap. Rotated text has no such copy.
        if (m_bEmbossed) {
            painter.setPen(m_crEmboss);
            const int nOffset = m_bEmbossDown ? 1 : -1;
            painter.drawText(rcClient.translated(nOffset, nOffset), nFlags, strText);
        }
    }
    painter.restore();
}

void CLabel::Draw(QPainter& painter)
{
    DrawFrame(painter);
    const QRect rcClient = contentsRect();
    // A label no larger than its margins has no client area, and a painter cannot open on an empty
    // image.
    if (rcClient.isEmpty())
        return;
    // Transparent labels draw straight onto the widget, since copying a filled buffer would cover
    // the parent's pixels. The clip keeps long or rotated text off the frame, as the buffer's
    // edges do in the other case.
    if (m_bTransparent) {
        painter.save();
        painter.setClipRect(rcClient, Qt::IntersectClip);
        DrawClient(painter, rcClient);
        painter.restore();
        return;
    }
    // Drawn off-screen and copied in one transfer, so text changes and flashing do not flicker.
    // The buffer starts as the button face: the gradient leaves the bottom row to it.
    QImage buffer(rcClient.size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(m_hDefaultBrush.color());
    {
        // The inner block ends this painter before the buffer is copied.
        QPainter bufferPainter(&buffer);
        DrawClient(bufferPainter, QRect(QPoint(0, 0), rcClient.size()));
    }
    painter.drawImage(rcClient.topLeft(), buffer);
}

void CLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter);
}

void CLabel::timerEvent(QTimerEvent* pEvent)
{
    // The phase is flipped before the redraw, which may paint immediately and reads it.
    m_bFlashPhase = !m_bFlashPhase;
    RedrawLabel();
    QLabel::timerEvent(pEvent);
}

void CLabel::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(pEvent);
        return;
    }
    // Notifying the parent replaces opening the link: the receiver of the signal decides what a
    // click does.
    if (m_bNotifyParent) {
        emit labelNotify(this, m_nCtrlId, kNotifyCode);
    } else {
        const QString strText = text();
        if (m_nLinkKind == LinkWeb)
            folioquest::OpenWebLink(m_strLinkTarget.isEmpty() ? strText : m_strLinkTarget);
        else if (m_nLinkKind == LinkMail)
            folioquest::OpenMailLink(strText);
    }
    pEvent->accept();
}

void CLabel::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // Qt's default double-click handler calls mousePressEvent, which would act a second time.
    // Accepting the left button here makes a double click count as one click.
    if (pEvent->button() == Qt::LeftButton)
        pEvent->accept();
    else
        QLabel::mouseDoubleClickEvent(pEvent);
}

void CLabel::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::PaletteChange) {
        // The system colours changed: the default background follows, the text colour stays.
        m_hDefaultBrush = QBrush(palette().color(QPalette::Button));
        RedrawLabel();
    }
    QLabel::changeEvent(pEvent);
}
