// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: prepares the process and the toolkit, then runs the main window until it
// closes, answering the requests of later starts in the same folder. The program works in its current
// directory.
#include <QApplication>
#include <string>

class CSingleInstance;

class CFolioquestApp : public QApplication
{
    Q_OBJECT

public:
    // Settings that must be made before the application object exists: every size is a device pixel.
    static void PrepareProcess();
    // Right before the application object of the window (it asks the window system): how the window
    // follows the desktop's scale.
    static void PrepareWindowSystem();

    CFolioquestApp(int& argc, char** argv);

    // Runs the main window while instance (whose lock this copy holds) serves later starts; the program's
    // exit code. strOpenIsbn: a saved book to open once the window shows (a notification's action).
    int InitInstance(CSingleInstance& instance, const std::string& strOpenIsbn = {});
};
