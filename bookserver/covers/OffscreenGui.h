// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QGuiApplication that drawing covers needs (for fonts), on the offscreen platform: the program
// never shows a window and needs no screen.
#include <QGuiApplication>

#include <optional>

namespace folioquest {

class COffscreenGui
{
public:
    explicit COffscreenGui(char* programPath)
        : m_argv { programPath, nullptr }
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_application.emplace(m_nArgc, m_argv);
    }
    COffscreenGui(const COffscreenGui&) = delete;
    COffscreenGui& operator=(const COffscreenGui&) = delete;

private:
    // QGuiApplication keeps both for its lifetime.
    int m_nArgc = 1;
    char* m_argv[2];
    std::optional<QGuiApplication> m_application;
};

} // namespace folioquest
