// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window/KeywordBox.h"

#include "app/ui/MessageBoxes.h"
#include "service/Isbn.h"
#include "service/ResultsWords.h"

#include <QLineEdit>

using namespace folioquest;

std::optional<std::string> ReadKeywordBox(QLineEdit& box, QWidget& window)
{
    // Nothing to search for: the box asks for words instead of the service answering with no results.
    if (IsEmptySearch(box.text().toStdString())) {
        const QString strHint
            = QString::fromUtf8(kEmptySearchHint.data(), qsizetype(kEmptySearchHint.size()));
        // The hint is a placeholder, which shows only in an empty box, so blanks typed there have
        // to go.
        box.clear();
        box.setPlaceholderText(strHint);
        box.setAccessibleDescription(strHint);
        box.setFocus();
        return std::nullopt;
    }
    const IsbnReading scanned = ReadScannedIsbn(box.text().toStdString());
    if (scanned.verdict == IsbnReading::Verdict::BadCheckDigit) {
        ShowError(&window,
            QStringLiteral("\"%1\" is not an ISBN: its check digit is wrong. Check the number and try again.")
                .arg(box.text().trimmed()));
        // With the text selected, the next scan or typing replaces the wrong number instead of
        // adding to it.
        box.selectAll();
        return std::nullopt;
    }
    if (scanned.verdict == IsbnReading::Verdict::Valid)
        box.setText(QString::fromStdString(scanned.isbn13));
    // Words reach this line too, their verdict being neither of the two above; the empty ISBN they
    // give still means a search, unlike nullopt.
    return scanned.isbn13;
}
