// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Add a booklist" for the window: the booklist's text asked for (the menu's command) or handed over (a
// later start), its ISBNs looked up, the books found handed to the window for the saved list, and the
// summary told, to whoever asked or else in a box over the window.
#include "app/booklist/BooklistImporter.h"
#include "service/ServiceSettings.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class CBooklistFlow : public QObject
{
    Q_OBJECT

public:
    using Told = std::function<void(const std::string& strSummary, bool bComplete)>;

    // fnSavedBooks: the saved list's rows as the lookups start; books saved already are not looked up.
    CBooklistFlow(folioquest::ServiceSettings settings, QWidget& window,
        std::function<std::vector<std::string>()> fnSavedBooks);

    CBooklistImporter& Importer() const { return *m_pImporter; }
    void SetSettings(folioquest::ServiceSettings settings) { m_pImporter->SetSettings(std::move(settings)); }

    // Looks strText's ISBNs up; fnTold, when given, hears the summary instead of the box. False (nothing
    // started) while a booklist is being added already, or once closed.
    bool Add(const std::string& strText, Told fnTold = {});
    // The menu's command: the booklist's text from its dialog, then its lookups.
    void Ask();
    // The lookups end and are waited for; nothing is added or told after this.
    void Close();

signals:
    // The books found and not saved yet, in booklist order, for the saved list; before the summary is told.
    void booksFound(const std::vector<std::string>& arrRows);

private:
    QWidget& m_window;
    std::function<std::vector<std::string>()> m_fnSavedBooks;
    CBooklistImporter* m_pImporter = nullptr;
    bool m_bClosed = false;
};
