// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu, opened by a right click on the window or from the keyboard (Shift+F10, the
// menu key) over the control with the focus: the commands of the current row at its top, then About,
// Preferences, a booklist to add, the export of the saved list, the price check and the purchase plan (with
// the current saved book's place in it).
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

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

    // fnCurrentRow: what the current row of the window's list offers.
    CWindowMenu(QWidget& window, int nDpi, CListCtrlEx& list, std::function<RowCommands()> fnCurrentRow);

    // Opened by a key, the menu starts on its first item, so Enter takes it. Without row commands (a
    // right click beside the rows) the menu starts with About.
    void ShowAt(const QPoint& ptGlobal, bool bFromKeyboard, const RowCommands& row);
    // Over the middle of what shows of the control with the focus, with the current row's commands.
    void ShowAtFocus();
    // Where the window's context menu event asks: a right click on a row makes it the current row first.
    void ShowFor(const QContextMenuEvent& event);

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
