// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/WindowMenu.h"

#include "app/ui/MessageBoxes.h"
#include "app/window/AboutDlg.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QStandardPaths>
#include <QWidget>

CWindowMenu::CWindowMenu(QWidget& window, int nDpi, Actions actions)
    : QObject(&window)
    , m_window(window)
    , m_nDpi(nDpi)
    , m_actions(std::move(actions))
{
}

void CWindowMenu::ShowAt(const QPoint& ptGlobal, bool bFromKeyboard, bool bRowCommands)
{
    QMenu menu(&m_window);
    // The current row's commands come first.
    if (const std::optional<QString> address
        = bRowCommands && m_actions.fnRowAddress ? m_actions.fnRowAddress() : std::nullopt)
        menu.addAction(QStringLiteral("Copy a&ddress"), this, [this, strAddress = *address] {
            QGuiApplication::clipboard()->setText(strAddress);
            if (m_actions.fnAddressCopied)
                m_actions.fnAddressCopied();
        });
    if (bRowCommands && m_actions.fnSavedBookCurrent && m_actions.fnSavedBookCurrent()) {
        menu.addAction(
            QStringLiteral("&Tell me below\u2026\tCtrl+T"), this, [this] { m_actions.fnSetTarget(); });
        menu.addAction(
            QStringLiteral("Price &history\tCtrl+H"), this, [this] { m_actions.fnPriceHistory(); });
    }
    if (!menu.isEmpty())
        menu.addSeparator();
    menu.addAction(QStringLiteral("&About Folioquest..."), this, &CWindowMenu::OnAbout);
    menu.addAction(QStringLiteral("&Preferences\u2026"), this, [this] {
        if (m_actions.fnPreferences)
            m_actions.fnPreferences();
    });
    menu.addAction(QStringLiteral("Add a &booklist\u2026"), this, [this] {
        if (m_actions.fnAddBooklist)
            m_actions.fnAddBooklist();
    });
    menu.addAction(QStringLiteral("&Export My List\u2026"), this, &CWindowMenu::OnExportList);
    menu.addAction(QStringLiteral("&Check prices now"), this, [this] {
        if (m_actions.fnCheckPrices)
            m_actions.fnCheckPrices();
    });
    if (bFromKeyboard)
        menu.setActiveAction(menu.actions().constFirst());
    menu.exec(ptGlobal);
}

void CWindowMenu::ShowAtFocus()
{
    const QWidget* pFocus = m_window.focusWidget();
    const QWidget& anchor = pFocus != nullptr && pFocus->isVisible() ? *pFocus : m_window;
    // The list and the information page reach past the window: the middle of the part that shows.
    const QRect rcShown
        = QRect(anchor.mapTo(&m_window, QPoint(0, 0)), anchor.size()).intersected(m_window.rect());
    ShowAt(m_window.mapToGlobal(rcShown.isEmpty() ? m_window.rect().center() : rcShown.center()), true);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || m_actions.fnEnding())
        return;
    if (const std::optional<std::string> failure
        = m_actions.fnExport(QFile::encodeName(dialog.selectedFiles().front()).toStdString()))
        ShowError(&m_window, QString::fromStdString(*failure));
}
