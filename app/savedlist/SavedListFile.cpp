// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/savedlist/SavedListFile.h"

#include "app/platform/ProgramEnding.h"
#include "app/ui/MessageBoxes.h"
#include "service/SavedList.h"

#include <QWidget>
#include <cstdio>

using namespace folioquest;

// Ties the window's list to its file through m_writer, which asks fnBooks for the books and saves
// them by the function given here. That function keeps its own copy of the path, as it also runs
// on the writer's thread. Failures come back by the failed signal or from WriteAtExit, and both
// end in TellUnsaved.
CSavedListFile::CSavedListFile(const std::string& strPath, QWidget& window, const CProgramEnding& ending,
    std::function<std::vector<std::string>()> fnBooks)
    : m_strPath(strPath)
    , m_window(window)
    , m_ending(ending)
    , m_fnBooks(std::move(fnBooks))
    , m_writer([strPath](const std::vector<std::string>& books) { return SaveSavedList(books, strPath); })
{
    connect(&m_writer, &CSavedListWriter::failed, this, [this](const QString& strWhy) {
        // Silent while the program ends: WriteAtExit writes again and tells its own failure.
        if (!m_ending.IsEnding())
            TellUnsaved(strWhy.toStdString());
    });
}

std::vector<std::string> CSavedListFile::Load() const
{
    return LoadSavedListKeepingDamage(m_strPath).books;
}

void CSavedListFile::Changed()
{
    m_writer.Changed(m_fnBooks);
}

void CSavedListFile::WriteAtExit()
{
    // An empty failure text is not told, as it would give a box without words.
    if (const std::optional<std::string> failure = m_writer.WriteNow(m_fnBooks());
        failure && !failure->empty())
        TellUnsaved(*failure);
}

void CSavedListFile::TellUnsaved(const std::string& strFailure)
{
    if (m_ending.IsUnattended())
        std::fprintf(stderr, "folioquest: the saved list was not written: %s\n", strFailure.c_str());
    else
        ShowError(&m_window, QString::fromStdString(strFailure));
}
