// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How assistive technologies see the display controls: a picture control as a named page tab, push
// button, graphic or caption with a press action; the scrollable picture view as a graphic (its owner
// names it and gives it the words of its page as description); its mail link as a link.
#include <QAccessibleWidget>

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
