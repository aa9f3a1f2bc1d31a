// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program comes to its end: asked by the student (the window's exit question answered Yes), or
// told by the desktop session or a stop signal, when nobody is there to answer a box.
class CProgramEnding
{
public:
    // What a stop request leaves the window to do.
    enum class Step {
        None, // an exit under way ends from where it is, without saving a second time
        EndAtOnce, // still starting: the list was not read, so there is nothing to keep
        FinishExit, // the exit's steps, the list kept without a question
    };

    bool IsEnding() const { return m_bEnding; }
    // Nobody is there to answer a box.
    bool IsUnattended() const { return m_bStopRequested; }
    // A box may be put up: the window is not ending and somebody is there to answer it.
    bool CanAsk() const { return !m_bEnding && !m_bStopRequested; }

    // The saved list was read: from now on an end keeps it.
    void ListLoaded() { m_bListLoaded = true; }
    // The exit's steps begin.
    void Begin() { m_bEnding = true; }
    // The session or a signal asks the program to end.
    Step StopRequested();

private:
    bool m_bListLoaded = false;
    bool m_bEnding = false;
    bool m_bStopRequested = false;
};
