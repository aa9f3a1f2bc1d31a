// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/booklist/BooklistDlg.h"

#include "app/ui/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Collects a booklist as plain text, typed, pasted or read from a file, and hands it back without
// looking for ISBNs in it. A file goes through LoadFile into the same box, so its text can still
// be edited before it is added. Ask runs the dialog modally and takes the text only when it was
// accepted.
CBooklistDlg::CBooklistDlg(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Add a booklist"));
    auto* pLabel = new QLabel(
        tr("&Paste the ISBNs of your booklist here, or open its text or CSV file. Every book the "
           "book service knows is added to My List."),
        this);
    pLabel->setWordWrap(true);
    m_pText = new QPlainTextEdit(this);
    m_pText->setAccessibleName(tr("Booklist"));
    // Tab moves on to the buttons instead of typing a tab into the text.
    m_pText->setTabChangesFocus(true);
    m_pText->setPlaceholderText(QStringLiteral("978-0-262-03384-8\n0-13-110362-8"));
    pLabel->setBuddy(m_pText);

    auto* pButtons = new QDialogButtonBox(this);
    // An ActionRole button neither accepts nor rejects, so the dialog stays open while a file is
    // chosen.
    QPushButton* pOpen = pButtons->addButton(tr("&Open a File…"), QDialogButtonBox::ActionRole);
    m_pAdd = pButtons->addButton(tr("&Add to My List"), QDialogButtonBox::AcceptRole);
    pButtons->addButton(QDialogButtonBox::Cancel);
    m_pAdd->setDefault(true);
    connect(pOpen, &QPushButton::clicked, this, &CBooklistDlg::OnOpenFile);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Spaces and line breaks alone count as no booklist.
    const auto updateAdd = [this] { m_pAdd->setEnabled(!m_pText->toPlainText().trimmed().isEmpty()); };
    connect(m_pText, &QPlainTextEdit::textChanged, this, updateAdd);
    // Called once by hand: textChanged has not fired for the box as it starts, empty.
    updateAdd();

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(pLabel);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(pButtons);
    resize(480, 360);
}

QString CBooklistDlg::Text() const
{
    return m_pText->toPlainText();
}

bool CBooklistDlg::LoadFile(const QString& strPath)
{
    QFile file(strPath);
    // The size is checked before reading, so a file over 4,194,304 bytes is never loaded into
    // memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return false;
    // Replaces the whole text; textChanged then updates the Add button.
    m_pText->setPlainText(QString::fromUtf8(file.readAll()));
    return true;
}

void CBooklistDlg::OnOpenFile()
{
    const QString strPath = QFileDialog::getOpenFileName(
        this, tr("Open a booklist"), QDir::homePath(), tr("Booklists (*.txt *.csv);;All files (*)"));
    // The file chooser was cancelled, which is no error.
    if (strPath.isEmpty())
        return;
    if (!LoadFile(strPath))
        ShowError(this, tr("Cannot read \"%1\" as a booklist.").arg(QDir::toNativeSeparators(strPath)));
}

std::optional<std::string> CBooklistDlg::Ask(QWidget* pParent)
{
    CBooklistDlg booklist(pParent);
    if (booklist.exec() != QDialog::Accepted)
        return std::nullopt;
    return booklist.Text().toStdString();
}
