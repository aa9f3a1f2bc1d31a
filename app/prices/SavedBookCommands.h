// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands on the remembered prices of the saved book that is current: "Target price…" (its target
// price, Ctrl+T) and "Price history" (the picture of its prices with their table, Ctrl+H).
#include <QKeySequence>
#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CPriceNotes;
class QWidget;

class CSavedBookCommands : public QObject
{
    Q_OBJECT

public:
    // The row text of the saved book that is current; nothing in another view or on no book.
    using CurrentBook = std::function<std::optional<std::string>()>;

    static QKeySequence TargetKey() { return QKeySequence(Qt::CTRL | Qt::Key_T); }
    static QKeySequence HistoryKey() { return QKeySequence(Qt::CTRL | Qt::Key_H); }

    // Makes the two keys on window; they do nothing while no command is available.
    CSavedBookCommands(QWidget& window, int nDpi, CPriceNotes& notes, CurrentBook fnCurrentBook);

    // The row of the saved book that is current; nothing in another view or on no book.
    std::optional<std::string> CurrentRow() const { return m_fnCurrentBook(); }
    // A saved book is current and prices are remembered.
    bool IsAvailable() const;
    // Asks for the current book's target and keeps the answer.
    void SetTarget();
    // Shows the current book's price history.
    void ShowHistory();
    // strRow was taken off the saved list: its target goes, unless another row of arrRemaining names the
    // same book.
    void BookRemoved(const std::string& strRow, const std::vector<std::string>& arrRemaining);
    // The window is ending: a dialog that returns from now on changes nothing.
    void Close() { m_bClosed = true; }

signals:
    // A target was set or cleared: the saved list's lines follow.
    void targetChanged();

private:
    QWidget& m_window;
    int m_nDpi;
    CPriceNotes& m_notes;
    CurrentBook m_fnCurrentBook;
    bool m_bClosed = false;
};
