// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How assistive technologies see the display controls: a picture control as a named page tab, push
// button, graphic or caption with a press action; the scrollable picture view as a graphic (its owner
// names it and gives it the words of its page as description); its mail link as a link.
#include <QAccessibleWidget>

class CBitmapCtrl;
class CPictureControl;
class CLinkArea;

// Registers the interfaces below with Qt's accessibility; safe to call any number of times.
void InstallPictureAccessibility();

class CPictureControlAccessible : public QAccessibleWidget
{
public:
    explicit CPictureControlAccessible(CPictureControl* pControl);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;
    QStringList keyBindingsForAction(const QString& strAction) const override;

private:
    CPictureControl* Control() const;
};

class CLinkAreaAccessible : public QAccessibleWidget
{
public:
    explicit CLinkAreaAccessible(CLinkArea* pLink);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& strAction) override;
    QStringList keyBindingsForAction(const QString& strAction) const override;

private:
    CLinkArea* Link() const;
};

// The scrollable picture view: a graphic, or, once it has the words of its page, a read-only document
// of paragraphs (headings among them) with a caret, so a screen reader reads it by line, sentence and
// word; its mail link is a link inside it.
class CBitmapCtrlAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit CBitmapCtrlAccessible(CBitmapCtrl* pView);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTextInterface
    void selection(int nSelection, int* pStart, int* pEnd) const override;
    int selectionCount() const override;
    void addSelection(int nStart, int nEnd) override;
    void removeSelection(int nSelection) override;
    void setSelection(int nSelection, int nStart, int nEnd) override;
    int cursorPosition() const override;
    void setCursorPosition(int nPosition) override;
    QString text(int nStart, int nEnd) const override;
    QString textBeforeOffset(
        int nOffset, QAccessible::TextBoundaryType type, int* pStart, int* pEnd) const override;
    QString textAfterOffset(
        int nOffset, QAccessible::TextBoundaryType type, int* pStart, int* pEnd) const override;
    QString textAtOffset(
        int nOffset, QAccessible::TextBoundaryType type, int* pStart, int* pEnd) const override;
    int characterCount() const override;
    QRect characterRect(int nOffset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int nStart, int nEnd) override;
    QString attributes(int nOffset, int* pStart, int* pEnd) const override;

    using QAccessibleWidget::text;

private:
    CBitmapCtrl* View() const;
    bool HasText() const;
};
