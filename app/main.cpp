// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"
#include "FolioquestApp.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The export runs before any window system is asked for: it works without a screen.
    if (const std::optional<int> nExit
        = folioquest::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr))
        return *nExit;
    CFolioquestApp::PrepareProcess();
    CFolioquestApp app(argc, argv);
    return app.InitInstance();
}
