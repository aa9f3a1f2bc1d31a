// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu, opened by a right click on the window, from the keyboard (Shift+F10, the menu
// key) over the control with the focus, and under the menu button (F10): the commands of the current row
// at its top, then About, Preferences, a booklist to add, the export of the saved list, the price check and
// the purchase plan (with the current saved book's place in it). My List's own commands are also its
// strip's.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class CListCtrlEx;
class QContextMenuEvent;
class QPoint;
class QWidget;

class CWindowMenu : public QObject
{
    Q_OBJECT

public:
    // What the current row offers: its web address (an offer, a saved book), and whether it is a saved book
    // with its "Target price…" and "Price history".
    struct RowCommands
    {
        std::optional<QString> address;
        bool bSavedBook = false;
        // A saved book's place in the purchase plan: left out or not; nothing for no saved book.
        std::optional<bool> leftOutOfPlan = std::nullopt;
    };

    // One command of the menu, in the menu's words (its mnemonic, the key after a tab).
    struct Command
    {
        QString strText;
        // One of My List's own, which the list's strip offers as well.
        bool bMyList = false;
        // Works on the current row's saved book: in the menu only when the row is one.
        bool bSavedBook = false;
        void (CWindowMenu::*pfnRun)() = nullptr;
    };

    // fnCurrentRow: what the current row of the window's list offers.
    CWindowMenu(QWidget& window, int nDpi, CListCtrlEx& list, std::function<RowCommands()> fnCurrentRow);

    // The commands after the current row's address, in the menu's order; a separator follows the row's.
    static const std::vector<Command>& Commands();
    // My List's own commands, in the menu's order.
    static std::vector<Command> MyListCommands();
    // Does what the command's item does.
    void Run(const Command& command) { (this->*command.pfnRun)(); }
    RowCommands CurrentRow() const { return m_fnCurrentRow(); }

    // Opened by a key, the menu starts on its first item, so Enter takes it. Without row commands (a
    // right click beside the rows) the menu starts with About.
    // bLeftOfPoint: the menu's right edge at the point.
    void ShowAt(
        const QPoint& ptGlobal, bool bFromKeyboard, const RowCommands& row, bool bLeftOfPoint = false);
    // Over the middle of what shows of the control with the focus, with the current row's commands.
    void ShowAtFocus();
    // Where the window's context menu event asks: a right click on a row makes it the current row first.
    void ShowFor(const QContextMenuEvent& event);
    // Under anchor (the menu button), its right edge at the anchor's, with the current row's commands.
    void ShowUnder(const QWidget& anchor, bool bFromKeyboard);

signals:
    // The file the saved list is to be written to, as its dialog chose it.
    void exportAsked(const QString& strPath);
    void preferencesAsked();
    void booklistAsked();
    void targetAsked();
    void historyAsked();
    void checkPricesAsked();
    void planAsked();
    void leaveOutAsked();
    // An address was put on the clipboard (the menu closes without a word otherwise).
    void addressCopied();

private:
    void OnAbout();
    void OnExportList();

    QWidget& m_window;
    int m_nDpi;
    CListCtrlEx& m_list;
    std::function<RowCommands()> m_fnCurrentRow;
};
