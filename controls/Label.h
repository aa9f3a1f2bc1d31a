// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A static text control that draws its own text: its own font, text and background colours,
// a horizontal gradient, transparency, embossed or rotated text, flashing on a fixed timer, and a
// click that opens a web or mail link or notifies the owner.
#include "LabelLogFont.h"

#include <QBasicTimer>
#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <optional>

class QPainter;

class CLabel : public QLabel
{
    Q_OBJECT

public:
    enum LinkKind { LinkNone = 0, LinkWeb = 1, LinkMail = 2 };
    enum FlashKind { FlashNone = 0, FlashText = 1, FlashBackground = 2 };

    // Window style bits, with the values of the static control they stand for.
    static constexpr quint32 SS_LEFT = 0x0000;
    static constexpr quint32 SS_CENTER = 0x0001;
    static constexpr quint32 SS_RIGHT = 0x0002;
    static constexpr quint32 SS_LEFTNOWORDWRAP = 0x000C;
    static constexpr quint32 SS_TYPEMASK = 0x001F;
    static constexpr quint32 SS_NOTIFY = 0x0100;
    static constexpr quint32 SS_CENTERIMAGE = 0x0200;
    static constexpr quint32 WS_BORDER = 0x00800000;
    static constexpr quint32 WS_EX_TRANSPARENT = 0x00000020;
    static constexpr quint32 WS_EX_STATICEDGE = 0x00020000;

    static constexpr unsigned kNotifyCode = 0x8200;
    static constexpr int kFlashPeriodMs = 500;

    // dwStyle: the static style the text format is read from (SS_CENTER for a centred caption).
    explicit CLabel(QWidget* pParent = nullptr, quint32 dwStyle = SS_LEFT, int nCtrlId = 0);
    ~CLabel() override;

    virtual CLabel& SetLabelBackground(
        const QColor& cr, const QColor& crEnd = QColor(0, 0, 0), bool bGradient = false);
    virtual CLabel& SetLabelTextColor(const QColor& cr);
    virtual CLabel& SetLabelText(const QString& strText);
    virtual CLabel& SetLabelBold(bool bBold);
    virtual CLabel& SetLabelFaceName(const QString& strFace, unsigned char nCharSet);
    virtual CLabel& SetLabelUnderline(bool bUnderline);
    virtual CLabel& SetLabelItalic(bool bItalic);
    virtual CLabel& SetLabelPointSize(int nPointSize);
    virtual CLabel& SetLabelSunken(bool bSunken);
    virtual CLabel& SetLabelBorder(bool bBorder);
    virtual CLabel& SetLabelTransparent(bool bTransparent);
    virtual CLabel& SetTextFlashing(bool bFlash);
    virtual CLabel& SetBackgroundFlashing(bool bFlash);
    virtual CLabel& SetWebLink(bool bLink, bool bNotifyParent);
    virtual CLabel& SetLinkCursor(const std::optional<QCursor>& cursor);
    virtual CLabel& SetEmbossedText(bool bEmbossed, bool bDownRight);
    virtual CLabel& SetTextAngle(int nAngle, bool bRotated);
    virtual CLabel& SetEmbossColor(const QColor& cr);
    virtual CLabel& SetLabelLogFont(const folioquest::LogFont& logFont);
    virtual CLabel& SetMailLink(bool bLink, bool bNotifyParent);
    virtual CLabel& SetLinkTarget(const QString& strTarget);

    int GetDlgCtrlID() const { return m_nCtrlId; }
    void SetDlgCtrlID(int nCtrlId) { m_nCtrlId = nCtrlId; }
    quint32 GetStyle() const { return m_dwStyle; }
    quint32 GetExStyle() const { return m_dwExStyle; }
    // Replaces the static type and alignment bits (SS_TYPEMASK, SS_CENTERIMAGE).
    void SetStaticStyle(quint32 dwStyle);

    const folioquest::LogFont& GetLabelLogFont() const { return m_logFont; }
    const QFont& GetLabelFont() const { return m_font; }
    LinkKind GetLinkKind() const { return m_nLinkKind; }
    FlashKind GetFlashKind() const { return m_nFlashKind; }
    bool GetFlashPhase() const { return m_bFlashPhase; }
    bool IsFlashTimerRunning() const { return m_flashTimer.isActive(); }
    bool IsTransparent() const { return m_bTransparent; }
    const std::optional<QCursor>& GetLinkCursor() const { return m_hLinkCursor; }

    // Paints the frame and the label as a paint would, in widget coordinates.
    void Draw(QPainter& painter);

signals:
    // The parent notification of a click while notification is on: the label's control id and
    // kNotifyCode.
    void labelNotify(CLabel* pLabel, int nCtrlId, unsigned nCode);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    // The second press of a double click neither notifies nor opens a link.
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void RedrawLabel();
    void FontChanged();
    void UpdateFrame();
    void UpdateMouseTransparency();
    void UpdateOpaquePaint();
    void StartFlashTimer();
    void DrawFrame(QPainter& painter) const;
    void DrawClient(QPainter& painter, const QRect& rcClient);
    void FillGradient(QPainter& painter, const QRect& rcClient) const;
    int TextFormat(const QString& strText) const;

    QColor m_crText;
    QColor m_crEmboss { 255, 255, 255 };
    QBrush m_hDefaultBrush;
    QBrush m_hBackBrush; // Qt::NoBrush while no colour is chosen or the gradient is on
    folioquest::LogFont m_logFont;
    QFont m_font;
    bool m_bFlashPhase = false;
    bool m_bTimerSet = false;
    LinkKind m_nLinkKind = LinkNone;
    bool m_bTransparent = false;
    bool m_bEmbossed = false;
    bool m_bNotifyParent = false;
    bool m_bRotated = false;
    FlashKind m_nFlashKind = FlashNone;
    std::optional<QCursor> m_hLinkCursor;
    bool m_bEmbossDown = false;
    bool m_bGradient = false;
    QColor m_crGradientEnd { 0, 0, 0 };
    QColor m_crBack { 0, 0, 0 };
    QString m_strLinkTarget;

    quint32 m_dwStyle = SS_LEFT;
    quint32 m_dwExStyle = 0;
    int m_nCtrlId = 0;
    QBasicTimer m_flashTimer;
};
