// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// My List's own commands as a strip of buttons under the saved list, beside its total: made from the
// window menu's My List commands, so the two never differ. A command that works on the current book is
// enabled while the current row is one. The total is never cut for the strip: the commands that do not
// fit beside it are under the strip's last button, "More".
#include "app/window/WindowMenu.h"

#include <QWidget>
#include <vector>

class CListCtrlEx;
class CWindowMenu;
class CTermTotalLine;
class QToolButton;

class CListCommandStrip : public QWidget
{
    Q_OBJECT

public:
    // Shown with totalLine, over its right end; its buttons come after list in the tab order.
    CListCommandStrip(QWidget& window, CWindowMenu& menu, CListCtrlEx& list, CTermTotalLine& totalLine);

    const std::vector<QToolButton*>& Buttons() const { return m_arrButtons; }
    // Opens the commands that do not fit; hidden while every one does.
    QToolButton& MoreButton() const { return *m_pMore; }

    // The menu's words as a button shows them: no mnemonic, no key.
    static QString ButtonText(const QString& strMenuText);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Shown, placed and enabled as the total line and the current row are.
    void Follow();
    // Shows the first nShown buttons and puts the others under More; the strip's width.
    int ShowFirst(std::size_t nShown);
    void ShowMore();
    void UpdateEnabled();

    CWindowMenu& m_menu;
    CListCtrlEx& m_list;
    CTermTotalLine& m_totalLine;
    std::vector<QToolButton*> m_arrButtons;
    std::vector<bool> m_arrNeedsBook;
    std::vector<CWindowMenu::Command> m_arrCommands;
    QToolButton* m_pMore = nullptr;
};
