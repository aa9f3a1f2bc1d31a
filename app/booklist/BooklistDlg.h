// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Add a booklist": a box to paste the term's ISBNs into, or to fill from a text or CSV file, and the button
// that adds them to My List.
#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QPlainTextEdit;
class QPushButton;

class CBooklistDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CBooklistDlg(QWidget* pParent);

    // Asks for a booklist: its text, or nothing when the dialog is closed without adding.
    static std::optional<std::string> Ask(QWidget* pParent);

    // The booklist's text as the box holds it.
    QString Text() const;
    // Fills the box from a file; false (and the box unchanged) when it cannot be read.
    bool LoadFile(const QString& strPath);

    QPlainTextEdit& TextBox() const { return *m_pText; }
    QPushButton& AddButton() const { return *m_pAdd; }

    // Longer files are no booklist.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

private:
    void OnOpenFile();

    QPlainTextEdit* m_pText = nullptr;
    QPushButton* m_pAdd = nullptr;
};
