// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A child view that shows a picture larger than itself behind standard scroll bars. One rectangle of
// the picture is a mail link: the cursor turns into a pointing hand over it and a click opens a
// message to the support address. The picture is drawn into an off-screen surface of the view's
// size once per change; a repaint only copies that surface.
#include "PageText.h"

#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QUrl>

class CLinkArea;
class QPainter;
class QScrollBar;

class CBitmapCtrl : public QFrame
{
    Q_OBJECT

public:
    // Window style bits understood by Create.
    static constexpr quint32 WS_CHILD = 0x40000000;
    static constexpr quint32 WS_VISIBLE = 0x10000000;

    // Scroll notification codes; the first name of each pair is the vertical one.
    enum ScrollCode {
        SB_LINEUP = 0,
        SB_LINELEFT = 0,
        SB_LINEDOWN = 1,
        SB_LINERIGHT = 1,
        SB_PAGEUP = 2,
        SB_PAGELEFT = 2,
        SB_PAGEDOWN = 3,
        SB_PAGERIGHT = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_LEFT = 6,
        SB_BOTTOM = 7,
        SB_RIGHT = 7,
        SB_ENDSCROLL = 8,
    };

    // A scroll bar as the platform describes it: range nMin..nMax, page nPage, position nPos.
    struct ScrollBarState
    {
        bool bVisible = false;
        int nMin = 0;
        int nMax = 0;
        int nPage = 0;
        int nPos = 0;
    };

    static constexpr int kPageStep = 20;

    // A rectangle given by its edges, right and bottom excluded.
    static constexpr QRect RectFromEdges(int nLeft, int nTop, int nRight, int nBottom)
    {
        return QRect(nLeft, nTop, nRight - nLeft, nBottom - nTop);
    }
    // (239, 110)-(475, 134), right and bottom excluded.
    static constexpr QRect kDefaultLinkRect { 239, 110, 475 - 239, 134 - 110 };

    explicit CBitmapCtrl(QWidget* pParent = nullptr);
    ~CBitmapCtrl() override;

    // Makes the view a window of the given style at rect (the parent's client coordinates) and
    // prepares the off-screen surface the first time. Returns whether the window exists.
    virtual bool Create(quint32 dwStyle, const QRect& rect, QWidget* pParent);
    // Hides the view and clears its window state until the next Create; the object keeps its surface.
    void HideAndClear();
    bool IsWindowCreated() const { return m_bCreated; }

    // Shows the picture from its top-left corner and sets up the scroll bars; a null image shows
    // "File not found.". The image is shared, not copied.
    void SetBitmap(const QImage& bitmap);

    // The picture's words for screen readers, read as a text with a caret: Up and Down move it a
    // paragraph, PageUp and PageDown to the previous or next heading, Home and End to the first and last
    // paragraph (the picture scrolls as before).
    void SetPageText(CPageText text);
    const CPageText& GetPageText() const { return m_pageText; }
    int GetCaret() const { return m_nCaret; }
    // Puts the caret at nOffset (clamped to the text) and tells screen readers.
    void SetCaret(int nOffset);

    // Opens a message to the support address; mailLinkNotOpened when the desktop did not.
    void OpenSupportMail();

    // The address the link opens a message to; the default support address until set.
    void SetSupportMail(const QString& strAddress);
    const QString& GetSupportMail() const { return m_strSupportMail; }

    // Scroll notifications; those from any scroll bar but the view's own are ignored.
    void OnHScroll(int nSBCode, int nPos, QScrollBar* pScrollBar);
    void OnVScroll(int nSBCode, int nPos, QScrollBar* pScrollBar);

    // Whether a client point lies on the link, in picture coordinates (the scroll added).
    bool IsOnLink(const QPoint& ptClient) const;

    QScrollBar* GetScrollBarCtrl(Qt::Orientation orientation) const;
    ScrollBarState GetScrollBarState(Qt::Orientation orientation) const;
    int GetScrollX() const { return m_nScrollX; }
    int GetScrollY() const { return m_nScrollY; }
    // The visible picture area: the client rectangle less the scroll bars the picture needs.
    const QRect& GetPictureArea() const { return m_rcClient; }
    const QImage& GetSurface() const { return m_memDC; }
    const QCursor& GetLinkCursor() const { return m_hLinkCursor; }
    const QCursor& GetNormalCursor() const { return m_hNormalCursor; }

    // The part of the window the view paints itself, in widget coordinates: the area inside the
    // sunken edge that the scroll bars leave free.
    QRegion ClientRegion() const;

    // What a repaint shows: the frame and the visible part of the surface, in widget coordinates.
    void Draw(QPainter& painter);

    // The keyboard's way to the link: a control over it that Tab reaches and Enter presses.
    CLinkArea& GetLinkArea() const { return *m_pLinkArea; }
    // Brings the link into view (as far as the picture can scroll).
    void ScrollLinkIntoView();

    // The link rectangle in picture coordinates; the owner may replace it after Create.
    QRect m_rcLink;

signals:
    // The desktop did not open the support mail link.
    void mailLinkNotOpened(const QUrl& url);

private:
    // The caret's paragraph after a key: -1 when the key does not move it.
    int CaretParagraphAfterKey(int nKey) const;

    CPageText m_pageText;
    int m_nCaret = 0;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    // The second press of a double click opens nothing: only a button-down is a click.
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    struct ScrollAxis
    {
        QScrollBar* pBar = nullptr;
        ScrollBarState state;
    };

    void Scroll(ScrollAxis& axis, int& nScroll, int nPictureSize, int nAreaSize, int nSBCode, int nPos,
        QScrollBar* pScrollBar);
    void OnBarAction(Qt::Orientation orientation, int nAction);
    void SetScrollInfo(ScrollAxis& axis, bool bVisible, int nMax, int nPage);
    void SetScrollPos(ScrollAxis& axis, int nPos);
    void LayoutScrollBars();
    void FillSurface();
    void DrawPicture();
    void InvalidateClient();
    // Moves the link control over the link as the picture is scrolled now.
    void PlaceLinkArea();
    QPoint ClientPoint(const QPoint& ptWidget) const;
    QRect ClientRect() const;

    QRect m_rcClient;
    int m_nScrollBarSize = 0;
    int m_nScrollX = 0;
    int m_nScrollY = 0;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    QImage m_hBitmap;
    QImage m_memDC;
    bool m_bSurface = false;
    QFont m_surfaceFont;
    QCursor m_hLinkCursor;
    QCursor m_hNormalCursor;
    QString m_strSupportMail;
    bool m_bCreated = false;
    ScrollAxis m_horz;
    ScrollAxis m_vert;
    CLinkArea* m_pLinkArea = nullptr;
};
