// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowMenu.h"

#include "app/window/AboutDlg.h"
#include "app/window/ListSetup.h"
#include "listview/ListCtrlEx.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QWidget>
#include <utility>

// fnCurrentRow is kept and asked anew at each opening, so the menu follows the row that is current
// then. The list is held by reference and has to outlive this object.
CWindowMenu::CWindowMenu(
    QWidget& window, int nDpi, CListCtrlEx& list, std::function<RowCommands()> fnCurrentRow)
    : QObject(&window)
    , m_window(window)
    , m_nDpi(nDpi)
    , m_list(list)
    , m_fnCurrentRow(std::move(fnCurrentRow))
{
}

const std::vector<CWindowMenu::Command>& CWindowMenu::Commands()
{
    // Built once and kept until the program ends, which lets the menu's actions refer to the
    // entries. The order here is the order in the menu. Qt shows the text after \t as the shortcut
    // but binds no key to it.
    static const std::vector<Command> arrCommands {
        { QStringLiteral("&Target price\u2026\tCtrl+T"), true, true, &CWindowMenu::targetAsked },
        { QStringLiteral("Price &history\tCtrl+H"), true, true, &CWindowMenu::historyAsked },
        { QStringLiteral("&About Folioquest..."), false, false, &CWindowMenu::OnAbout },
        { QStringLiteral("&Preferences\u2026"), false, false, &CWindowMenu::preferencesAsked },
        { QStringLiteral("Add a &booklist\u2026"), true, false, &CWindowMenu::booklistAsked },
        { QStringLiteral("&Export My List\u2026"), true, false, &CWindowMenu::OnExportList },
        { QStringLiteral("&Check prices now"), true, false, &CWindowMenu::checkPricesAsked },
        { QStringLiteral("The pla&n\u2026\tCtrl+P"), true, false, &CWindowMenu::planAsked },
    };
    return arrCommands;
}

// Copies of the marked commands, in the order of Commands().
std::vector<CWindowMenu::Command> CWindowMenu::MyListCommands()
{
    std::vector<Command> arrMyList;
    for (const Command& command : Commands())
        if (command.bMyList)
            arrMyList.push_back(command);
    return arrMyList;
}

// Builds a fresh menu for row at each call. The plan item has three states: leftOutOfPlan unset
// adds none, true offers to put the book back, false to leave it out.
void CWindowMenu::ShowAt(
    const QPoint& ptGlobal, bool bFromKeyboard, const RowCommands& row, bool bLeftOfPoint)
{
    QMenu menu(&m_window);
    // The current row's commands come first.
    if (row.address)
        menu.addAction(QStringLiteral("Copy a&ddress"), this, [this, strAddress = *row.address] {
            QGuiApplication::clipboard()->setText(strAddress);
            emit addressCopied();
        });
    // True while row commands stand in the menu with no separator after them.
    bool bRowCommands = !menu.isEmpty();
    for (const Command& command : Commands()) {
        if (command.bSavedBook && !row.bSavedBook)
            continue;
        // The exchange runs only for a command that needs no saved book, so the first of these
        // draws the separator and clears the flag. With just an address, the saved-book commands
        // are skipped and the line follows "Copy address"; with no row commands there is none.
        if (!command.bSavedBook && std::exchange(bRowCommands, false))
            menu.addSeparator();
        // command refers to an entry of the static vector, not to a copy that ends with the loop.
        menu.addAction(command.strText, this, [this, &command] { Run(command); });
        bRowCommands = bRowCommands || command.bSavedBook;
    }
    // The current saved book's place in the plan, beside the plan.
    if (row.leftOutOfPlan)
        menu.addAction(*row.leftOutOfPlan ? QStringLiteral("P&ut back in the plan\tCtrl+L")
                                          : QStringLiteral("&Leave out of the plan\tCtrl+L"),
            this, &CWindowMenu::leaveOutAsked);
    // Opened by key, the menu starts with its first item active, ready for Enter and the arrows.
    // There is a first item even without a row, as some commands need no saved book.
    if (bFromKeyboard)
        menu.setActiveAction(menu.actions().constFirst());
    // With bLeftOfPoint the menu's right edge meets the point: a menu 240 wide at x 900 starts at
    // 660. exec() returns once the menu has closed, and the menu's actions end with it.
    menu.exec(bLeftOfPoint ? ptGlobal - QPoint(menu.sizeHint().width(), 0) : ptGlobal);
}

void CWindowMenu::ShowFor(const QContextMenuEvent& event)
{
    // A right click on a row makes it the row the menu's row commands work on; one beside the rows (the
    // tabs, the search box, below the last row) names no row, so they are left out.
    bool bOnRow = event.reason() != QContextMenuEvent::Mouse;
    // Opened other than by the mouse, the menu keeps the current row: nRow is -1 and bOnRow is
    // already true. The event's position is in window coordinates and is mapped into the list's
    // before a row is looked up.
    if (const int nRow = bOnRow ? -1 : RowUnder(m_list, m_list.mapFrom(&m_window, event.pos())); nRow >= 0) {
        // This has to come before fnCurrentRow is asked below, or the menu would work on the row
        // that was current before the click.
        m_list.SetCurrentRow(nRow);
        bOnRow = true;
    }
    ShowAt(event.globalPos(), false, bOnRow ? m_fnCurrentRow() : RowCommands {});
}

void CWindowMenu::ShowAtFocus()
{
    const QWidget* pFocus = m_window.focusWidget();
    // Without a visible focus widget the whole window is the anchor.
    const QWidget& anchor = pFocus != nullptr && pFocus->isVisible() ? *pFocus : m_window;
    // The list and the information page reach past the window: the middle of the part that shows.
    const QRect rcShown
        = QRect(anchor.mapTo(&m_window, QPoint(0, 0)), anchor.size()).intersected(m_window.rect());
    // A list from y 100 that is 900 high in a window 600 high shows 500 of it, so the menu opens
    // near y 350 and not 550. An anchor wholly outside the window gives an empty rectangle, and
    // the window's centre is used.
    ShowAt(m_window.mapToGlobal(rcShown.isEmpty() ? m_window.rect().center() : rcShown.center()), true,
        m_fnCurrentRow());
}

// The point is the anchor's lower right corner and the menu opens to the left of it, so their
// right edges line up.
void CWindowMenu::ShowUnder(const QWidget& anchor, bool bFromKeyboard)
{
    ShowAt(
        anchor.mapToGlobal(QPoint(anchor.width(), anchor.height())), bFromKeyboard, m_fnCurrentRow(), true);
}

void CWindowMenu::OnAbout()
{
    CAboutDlg about(m_nDpi, &m_window);
    about.exec();
}

void CWindowMenu::OnExportList()
{
    QString strFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may give an empty path or a folder that does not exist; the home folder
    // stands in for both.
    if (strFolder.isEmpty() || !QDir(strFolder).exists())
        strFolder = QDir::homePath();
    QFileDialog dialog(&m_window, QStringLiteral("Export My List"),
        QDir(strFolder).filePath(QStringLiteral("My List.csv")),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    // In save mode the dialog takes a name that does not exist yet and, by Qt's default, asks
    // before an existing file is replaced.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added to a name typed without a suffix: "prices" becomes "prices.csv".
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Cancelling sends nothing. Only the path is handed on here; the writing is left to whoever
    // receives exportAsked.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        emit exportAsked(dialog.selectedFiles().front());
}
