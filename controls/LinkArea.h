// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard's and the screen reader's way to a link drawn inside a picture: an invisible control over
// the link's rectangle that takes the focus by Tab, draws a focus frame while it has it, and is pressed
// by Enter or Space. The mouse goes through it to the picture beneath, which handles clicks itself.
#include <QWidget>

class CLinkArea : public QWidget
{
    Q_OBJECT

public:
    explicit CLinkArea(QWidget* pParent = nullptr);

    // Presses the link as Enter does.
    void Press();

signals:
    void pressed();
    // The link got the focus: its owner brings it into view.
    void focused();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
};
