// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The QGuiApplication that drawing covers needs (for fonts), on the offscreen platform: the program
// never shows a window and needs no screen.
#include <QGuiApplication>
#include <QString>

#include <optional>

namespace folioquest {

class COffscreenGui
{
public:
    explicit COffscreenGui(char* programPath)
        : m_argv { programPath, nullptr }
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt looks for a sandbox's marker in the runtime folder as it starts and warns when XDG_RUNTIME_DIR
        // is not set, as it is not for a service: that notice says nothing of the server and is dropped.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            PreviousHandler() = qInstallMessageHandler(&DropMissingRuntimeFolderNotice);
        m_application.emplace(m_nArgc, m_argv);
    }
    COffscreenGui(const COffscreenGui&) = delete;
    COffscreenGui& operator=(const COffscreenGui&) = delete;

private:
    static QtMessageHandler& PreviousHandler()
    {
        static QtMessageHandler fnPrevious = nullptr;
        return fnPrevious;
    }
    static void DropMissingRuntimeFolderNotice(
        QtMsgType type, const QMessageLogContext& context, const QString& strText)
    {
        if (type == QtWarningMsg
            && strText.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
            return;
        if (PreviousHandler())
            PreviousHandler()(type, context, strText);
    }

    // QGuiApplication keeps both for its lifetime.
    int m_nArgc = 1;
    char* m_argv[2];
    std::optional<QGuiApplication> m_application;
};

} // namespace folioquest
