// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/MessageBoxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// Builds each message box on the stack under one shared title and runs it with exec(), so a call
// returns only once the user has answered. Questions with standard buttons are decided by the
// result of exec(), those with an added button by clickedButton(). The functions report the answer
// and leave acting on it to the caller, except that ShowUnopenedAddress fills the clipboard
// itself.
QString Title()
{
    return QStringLiteral("Folioquest");
}

} // namespace

bool AskYesNo(QWidget* pParent, const QString& strQuestion, bool bNoByDefault)
{
    QMessageBox box(QMessageBox::Question, Title(), strQuestion, QMessageBox::Yes | QMessageBox::No, pParent);
    box.setDefaultButton(bNoByDefault ? QMessageBox::No : QMessageBox::Yes);
    // Any answer but Yes counts as no, including closing the box with Escape.
    return box.exec() == QMessageBox::Yes;
}

bool ConfirmBookDeletion(QWidget* pParent, const QString& strRowText)
{
    QMessageBox box(QMessageBox::Question, Title(),
        QStringLiteral("Are you sure you wish to delete this book?"), QMessageBox::Yes | QMessageBox::No,
        pParent);
    box.setTextFormat(Qt::PlainText);
    // Fields 0 to 1 between line breaks: "Title\nAuthors\nPrice" gives "Title\nAuthors". A row of
    // one line gives that line.
    box.setInformativeText(strRowText.section(QLatin1Char('\n'), 0, 1).trimmed());
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void ShowError(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Critical, Title(), strText, QMessageBox::Ok, pParent);
    box.exec();
}

void ShowWarning(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Warning, Title(), strText, QMessageBox::Ok, pParent);
    box.exec();
}

void ShowInformation(QWidget* pParent, const QString& strText)
{
    QMessageBox box(QMessageBox::Information, Title(), strText, QMessageBox::Ok, pParent);
    box.exec();
}

bool ShowUnopenedAddress(QWidget* pParent, const QUrl& url)
{
    const bool bMail = url.scheme() == QLatin1String("mailto");
    // For a mailto link the path is the bare address, without the scheme or a subject after the
    // question mark, ready to paste into a mail program.
    const QString strAddress = bMail ? url.path() : url.toString();
    const QString strText = bMail
        ? QStringLiteral("No mail program opened a message. You can write to this address from your mail:")
        : QStringLiteral("No web browser opened the page. You can copy its address into a web browser:");
    QMessageBox box(QMessageBox::Warning, Title(), strText + QStringLiteral("\n\n") + strAddress,
        QMessageBox::Close, pParent);
    // The address can be selected from the keyboard too, and a screen reader reads it with the text.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // An added button closes the box like a standard one, but exec() has no standard value for it;
    // that is why the pointer is compared below. The box owns the button, so the pointer holds as
    // long as the box does.
    QPushButton* pCopy = box.addButton(QStringLiteral("&Copy address"), QMessageBox::ActionRole);
    box.setDefaultButton(pCopy);
    box.exec();
    // Close and Escape both end here, with the clipboard left untouched.
    if (box.clickedButton() != pCopy)
        return false;
    QGuiApplication::clipboard()->setText(strAddress);
    return true;
}

bool AskToOpenPreferencesForTheAccessCode(QWidget* pParent)
{
    QMessageBox box(QMessageBox::Warning, Title(),
        QStringLiteral(
            "The book service did not accept the access code.\n\n"
            "Type the code your school or book service gave you under \"Access code\" in "
            "Preferences (right-click the window, or press Shift+F10, and choose Preferences\u2026)."),
        QMessageBox::Close, pParent);
    QPushButton* pOpen = box.addButton(QStringLiteral("Open &Preferences\u2026"), QMessageBox::AcceptRole);
    // Enter takes the user to Preferences; Close or Escape gives false.
    box.setDefaultButton(pOpen);
    box.exec();
    return box.clickedButton() == pOpen;
}
