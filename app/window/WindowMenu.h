// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu, opened by a right click on the window or from the keyboard (Shift+F10, the
// menu key) over the control with the focus: the commands of the current row at its top, then About,
// Preferences, a booklist to add and the export of the saved list.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QPoint;
class QWidget;

class CWindowMenu : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        // Writes the saved list to a CSV file: nothing, or what went wrong.
        std::function<std::optional<std::string>(const std::string& strPath)> fnExport;
        // The window is ending: a dialog that returns now does nothing more.
        std::function<bool()> fnEnding;
        // Opens the Preferences dialog.
        std::function<void()> fnPreferences;
        // Opens "Add a booklist".
        std::function<void()> fnAddBooklist;
        // The web address of the view's current row (an offer, a saved book), if it has one.
        std::function<std::optional<QString>()> fnRowAddress;
        // Whether a saved book is current, with its "Tell me below…" and "Price history".
        std::function<bool()> fnSavedBookCurrent;
        std::function<void()> fnSetTarget;
        std::function<void()> fnPriceHistory;
        // Checks the price of every saved book.
        std::function<void()> fnCheckPrices = {};
        // An address was put on the clipboard (the menu closes without a word otherwise).
        std::function<void()> fnAddressCopied = {};
    };

    CWindowMenu(QWidget& window, int nDpi, Actions actions);

    // Opened by a key, the menu starts on its first item, so Enter takes it. Without bRowCommands (a
    // right click beside the rows) the current row's commands are left out.
    void ShowAt(const QPoint& ptGlobal, bool bFromKeyboard = false, bool bRowCommands = true);
    // Over the middle of what shows of the control with the focus.
    void ShowAtFocus();

private:
    void OnAbout();
    void OnExportList();

    QWidget& m_window;
    int m_nDpi;
    Actions m_actions;
};
