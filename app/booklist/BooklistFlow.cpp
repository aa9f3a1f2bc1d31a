// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/booklist/BooklistFlow.h"

#include "app/booklist/BooklistDlg.h"
#include "app/ui/MessageBoxes.h"

#include <QWidget>

using namespace folioquest;

CBooklistFlow::CBooklistFlow(
    ServiceSettings settings, QWidget& window, std::function<std::vector<std::string>()> fnSavedBooks)
    : QObject(&window)
    , m_window(window)
    , m_fnSavedBooks(std::move(fnSavedBooks))
    , m_pImporter(new CBooklistImporter(std::move(settings), &window, this))
{
}

bool CBooklistFlow::Add(const std::string& strText, Told fnTold)
{
    if (m_bClosed)
        return false;
    return m_pImporter->Add(strText, m_fnSavedBooks(), [this, fnTold](const CBooklistImporter::Added& added) {
        emit booksFound(added.rowsToAdd);
        if (fnTold)
            fnTold(added.strSummary, added.bComplete);
        else if (!m_bClosed)
            ShowInformation(&m_window, QString::fromStdString(added.strSummary).trimmed());
    });
}

void CBooklistFlow::Ask()
{
    if (m_pImporter->IsRunning())
        return;
    if (const std::optional<std::string> text = CBooklistDlg::Ask(&m_window); text && !m_bClosed)
        Add(*text);
}

void CBooklistFlow::Close()
{
    m_bClosed = true;
    // A booklist still being looked up adds nothing now: a start that asked for it does it itself once
    // this copy has ended.
    m_pImporter->CancelAndWait();
}
