// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's menu, opened by a right click on the window or from the keyboard (Shift+F10, the
// menu key) over the control with the focus: the commands of the current row at its top, then About,
// Preferences, a booklist to add and the export of the saved list.
#include <QObject>
#include <QString>
#include <optional>

class QPoint;
class QWidget;

class CWindowMenu : public QObject
{
    Q_OBJECT

public:
    // What the current row offers: its web address (an offer, a saved book), and whether it is a saved book
    // with its "Tell me below…" and "Price history".
    struct RowCommands
    {
        std::optional<QString> address;
        bool bSavedBook = false;
    };

    CWindowMenu(QWidget& window, int nDpi);

    // Opened by a key, the menu starts on its first item, so Enter takes it. Without row commands (a
    // right click beside the rows) the menu starts with About.
    void ShowAt(const QPoint& ptGlobal, bool bFromKeyboard, const RowCommands& row);
    // Over the middle of what shows of the control with the focus.
    void ShowAtFocus(const RowCommands& row);

signals:
    // The file the saved list is to be written to, as its dialog chose it.
    void exportAsked(const QString& strPath);
    void preferencesAsked();
    void booklistAsked();
    void targetAsked();
    void historyAsked();
    void checkPricesAsked();
    // An address was put on the clipboard (the menu closes without a word otherwise).
    void addressCopied();

private:
    void OnAbout();
    void OnExportList();

    QWidget& m_window;
    int m_nDpi;
};
