// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/savedlist/ListExportFlow.h"

#include "app/savedlist/BooksWritten.h"
#include "app/ui/MessageBoxes.h"
#include "service/ListExport.h"

#include <QFile>

using namespace folioquest;

// Exports the list through ExportSavedList and boils the result down to one optional message.
// ExportListTo does the writing and can be used without a window; ExportListAndTell calls it, then
// shows either that message or the number of books written.
std::optional<std::string> ExportListTo(const std::string& strPath, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules)
{
    const ListExportResult result = ExportSavedList(strPath, books, pMemory, rules);
    // A failed write outranks missing prices, so one reason at most is returned.
    return result.failure ? result.failure : result.pricesMissing;
}

void ExportListAndTell(QWidget& parent, const QString& strPath, const std::vector<std::string>& books,
    CPriceMemory* pMemory, const PriceRules& rules)
{
    // The file gets the platform's file name encoding; the box below shows the path as Unicode
    // text.
    const std::optional<std::string> failure
        = ExportListTo(QFile::encodeName(strPath).toStdString(), books, pMemory, rules);
    if (failure) {
        ShowError(&parent, QString::fromStdString(*failure));
        return;
    }
    const std::string strTarget = QStringLiteral("\"%1\"").arg(strPath).toStdString();
    // Two books and /tmp/x.csv read: Wrote 2 books of My List to "/tmp/x.csv".
    ShowInformation(&parent,
        QStringLiteral("Wrote %1.")
            .arg(QString::fromStdString(BooksWrittenTo(books.size(), "My List", strTarget))));
}
