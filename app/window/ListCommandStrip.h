// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// My List's own commands as a strip of buttons under the saved list, beside its total: made from the
// window menu's My List commands, so the two never differ. A command that works on the current book is
// enabled while the current row is one.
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

    // The menu's words as a button shows them: no mnemonic, no key.
    static QString ButtonText(const QString& strMenuText);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Shown, placed and enabled as the total line and the current row are.
    void Follow();
    void UpdateEnabled();

    CWindowMenu& m_menu;
    CListCtrlEx& m_list;
    CTermTotalLine& m_totalLine;
    std::vector<QToolButton*> m_arrButtons;
    std::vector<bool> m_arrNeedsBook;
};
