// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved list's file for the window: read as the program starts (a damaged file kept aside first),
// written after every change on the writer's thread and once more at the exit, and a failure to write it
// told: in a box over the window, or on standard error when nobody is there to answer one.
#include "app/savedlist/SavedListWriter.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class CProgramEnding;
class QWidget;

class CSavedListFile : public QObject
{
    Q_OBJECT

public:
    // fnBooks: the window's saved list as it is now. The part ends (writing what waits) before the list.
    CSavedListFile(const std::string& strPath, QWidget& window, const CProgramEnding& ending,
        std::function<std::vector<std::string>()> fnBooks);

    // What the file holds; nothing on a first run.
    std::vector<std::string> Load() const;
    // The list has changed: its file follows once the interface thread is back in its event loop.
    void Changed();
    // Returns once the changes so far are on disk.
    void Wait() { m_writer.Wait(); }
    // The exit's write, now; a failure is told.
    void WriteAtExit();

private:
    void TellUnsaved(const std::string& strFailure);

    std::string m_strPath;
    QWidget& m_window;
    const CProgramEnding& m_ending;
    std::function<std::vector<std::string>()> m_fnBooks;
    CSavedListWriter m_writer;
};
