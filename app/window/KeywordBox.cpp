// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/KeywordBox.h"

#include "app/ui/MessageBoxes.h"
#include "service/Isbn.h"

#include <QLineEdit>

using namespace folioquest;

std::optional<std::string> ReadKeywordBox(QLineEdit& box, QWidget& window)
{
    const IsbnReading scanned = ReadScannedIsbn(box.text().toStdString());
    if (scanned.verdict == IsbnReading::Verdict::BadCheckDigit) {
        ShowError(&window,
            QStringLiteral("\"%1\" is not an ISBN: its check digit is wrong. Check the number and try again.")
                .arg(box.text().trimmed()));
        box.selectAll();
        return std::nullopt;
    }
    if (scanned.verdict == IsbnReading::Verdict::Valid)
        box.setText(QString::fromStdString(scanned.isbn13));
    return scanned.isbn13;
}
