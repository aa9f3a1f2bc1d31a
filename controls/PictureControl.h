#pragma once
// A static control that shows one picture scaled to fill its whole client area. The picture comes
// from a program resource or a file; loads may come from any thread while the interface thread
// paints, so every change of the picture and every paint happens under the control's own lock.
#include "widgetbase/Picture.h"

#include <QAccessible>
#include <QSize>
#include <QWidget>
#include <mutex>
#include <string>
#include <string_view>

class QPainter;

class CPictureControl : public QWidget
{
    Q_OBJECT

public:
    explicit CPictureControl(QWidget* pParent = nullptr);
    ~CPictureControl() override;

    // Makes the control a child of pParent at rect with control id nCtrlId, then loads the resource
    // of that id when it holds no picture yet. Returns whether the window exists.
    bool Create(int nCtrlId, const QRect& rect, QWidget* pParent, bool bVisible = true);
    // Takes over a control that its owner has placed, under control id nCtrlId; loads as Create does.
    void Attach(int nCtrlId);
    int GetDlgCtrlID() const { return m_nCtrlId; }

    // Replace the picture; true when a picture was loaded. Safe from any thread.
    bool LoadFromResource(unsigned nId, const char* pszType);
    bool LoadFromFile(const char* pszPath);
    // The picture's size in pixels, (0, 0) without one. Safe from any thread.
    QSize GetImageSize();
    // Sets the caption drawn over the picture and has it repainted. Safe from any thread.
    void SetCaption(std::string_view text);
    // The caption drawn over the picture, "" for none. Safe from any thread.
    std::string GetCaption();
    // The resource type of the most recent resource load.
    std::string GetResType();

    // Makes the picture a control of its own for the keyboard and for assistive technologies: it takes
    // the focus by Tab, draws a focus frame while it has it (when its window shows focus cues), and
    // Space or Enter press it, as does a screen reader's press action. role says what it is (a page
    // tab, a push button), strName what it is called. Mouse clicks still go through to the parent.
    void SetAccessibleControl(QAccessible::Role role, const QString& strName);
    bool IsAccessibleControl() const { return m_bControl; }
    // What the picture is to an assistive technology: a plain picture is a graphic, or static text
    // while it carries a caption.
    QAccessible::Role GetAccessibleRole();
    // The page tab whose page is shown.
    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected; }
    // Presses the control as Space does: emits pressed() while the control is shown.
    void Press();

    // Paints the picture over the whole client area, then its caption. False when the picture's
    // rectangle lies wholly outside the client area, which an empty rectangle always does (a picture
    // whose decoding failed); true otherwise, also when nothing was loaded.
    virtual bool DrawImage(QPainter& painter);

    // Held across every load and every paint; whoever holds it sees the picture unchanged.
    std::recursive_mutex& GetLock() { return m_lock; }

signals:
    // Emitted from a thread other than the interface thread; delivered queued to update().
    void repaintRequested();
    // The control was pressed from the keyboard or by an assistive technology.
    void pressed();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    bool HasImage() const;
    // Marks the client area for repainting; from another thread the request is queued to the
    // interface thread, which alone touches the widget.
    void InvalidateClient();
    void AutoLoad();

    // The image holder; every change of it is made under m_lock and followed by a repaint.
    CPicture m_picture;
    std::recursive_mutex m_lock;
    bool m_bAutoLoad = true;
    int m_xImage = 0;
    int m_yImage = 0;
    std::string m_strResType;
    int m_nCtrlId = 0;
    bool m_bControl = false;
    QAccessible::Role m_role = QAccessible::Graphic;
    bool m_bSelected = false;
};
