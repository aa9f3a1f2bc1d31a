// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowMenu.h"

#include "app/window/AboutDlg.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QWidget>

CWindowMenu::CWindowMenu(QWidget& window, int nDpi)
    : QObject(&window)
    , m_window(window)
    , m_nDpi(nDpi)
{
}

void CWindowMenu::ShowAt(const QPoint& ptGlobal, bool bFromKeyboard, const RowCommands& row)
{
    QMenu menu(&m_window);
    // The current row's commands come first.
    if (row.address)
        menu.addAction(QStringLiteral("Copy a&ddress"), this, [this, strAddress = *row.address] {
            QGuiApplication::clipboard()->setText(strAddress);
            emit addressCopied();
        });
    if (row.bSavedBook) {
        menu.addAction(QStringLiteral("&Tell me below\u2026\tCtrl+T"), this, &CWindowMenu::targetAsked);
        menu.addAction(QStringLiteral("Price &history\tCtrl+H"), this, &CWindowMenu::historyAsked);
    }
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addAction(QStringLiteral("&About Folioquest..."), this, &CWindowMenu::OnAbout);
    menu.addAction(QStringLiteral("&Preferences\u2026"), this, &CWindowMenu::preferencesAsked);
    menu.addAction(QStringLiteral("Add a &booklist\u2026"), this, &CWindowMenu::booklistAsked);
    menu.addAction(QStringLiteral("&Export My List\u2026"), this, &CWindowMenu::OnExportList);
    menu.addAction(QStringLiteral("&Check prices now"), this, &CWindowMenu::checkPricesAsked);
    if (bFromKeyboard)
        menu.setActiveAction(menu.actions().constFirst());
    menu.exec(ptGlobal);
}

void CWindowMenu::ShowAtFocus(const RowCommands& row)
{
    const QWidget* pFocus = m_window.focusWidget();
    const QWidget& anchor = pFocus != nullptr && pFocus->isVisible() ? *pFocus : m_window;
    // The list and the information page reach past the window: the middle of the part that shows.
    const QRect rcShown
        = QRect(anchor.mapTo(&m_window, QPoint(0, 0)), anchor.size()).intersected(m_window.rect());
    ShowAt(m_window.mapToGlobal(rcShown.isEmpty() ? m_window.rect().center() : rcShown.center()), true, row);
}

void CWindowMenu::OnAbout()
{
    CAboutDlg about(m_nDpi, &m_window);
    about.exec();
}

void CWindowMenu::OnExportList()
{
    QString strFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (strFolder.isEmpty() || !QDir(strFolder).exists())
        strFolder = QDir::homePath();
    QFileDialog dialog(&m_window, QStringLiteral("Export My List"),
        QDir(strFolder).filePath(QStringLiteral("My List.csv")),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        emit exportAsked(dialog.selectedFiles().front());
}
