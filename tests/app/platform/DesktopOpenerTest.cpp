// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's opener as the program runs it: its failure is heard, its success is not.
#include "app/platform/DesktopOpener.h"
#include "TempDir.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QUrl kPage(QStringLiteral("https://store.example/buy?isbn=9780980232776"));

// A stand-in for "xdg-open" that leaves the address it got in a file and ends with nExit.
QString Opener(const TempDir& dir, int nExit)
{
    const QString strPath = QString::fromStdString((dir / ("opener" + std::to_string(nExit))).string());
    QFile script(strPath);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.got\"\n%1\nexit %2\n")
            .arg(nExit == 0 ? QString()
                            : QStringLiteral("echo \"xdg-open: no method available for opening '$1'\" >&2"))
            .arg(nExit)
            .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return strPath;
}

bool Finished(const CDesktopOpener& opener)
{
    return QTest::qWaitFor([&] { return opener.findChildren<QProcess*>().isEmpty(); }, 10000);
}

} // namespace

TEST(DesktopOpenerTest, FailureOfTheOpenerIsHeardAndSuccessIsNot)
{
    TempDir dir;
    struct Case
    {
        QString strOpener;
        bool bFails;
    };
    for (const Case& opener :
        { Case { Opener(dir, 0), false }, Case { Opener(dir, 3), true }, Case { Opener(dir, 4), true },
            Case { QString::fromStdString((dir / "no-such-opener").string()), true } }) {
        CDesktopOpener desktop(opener.strOpener);
        QSignalSpy failed(&desktop, &CDesktopOpener::failed);
        desktop.Open(kPage);
        // Whatever the opener answered is heard by the time it has ended.
        ASSERT_TRUE(Finished(desktop)) << opener.strOpener.toStdString();
        EXPECT_EQ(failed.count(), opener.bFails ? 1 : 0) << opener.strOpener.toStdString();
        if (opener.bFails) {
            EXPECT_EQ(failed.front().front().toUrl(), kPage);
        }
        if (QFile::exists(opener.strOpener)) {
            QFile got(opener.strOpener + QStringLiteral(".got"));
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            EXPECT_EQ(got.readAll(), kPage.toEncoded());
        }
    }
}

TEST(DesktopOpenerTest, InstalledItHearsWhatTheDesktopIsAskedToOpen)
{
    TempDir dir;
    CDesktopOpener desktop(Opener(dir, 3));
    desktop.Install();
    QSignalSpy failed(&desktop, &CDesktopOpener::failed);
    for (const QUrl& url : { kPage, QUrl(QStringLiteral("mailto:help@school.example")) }) {
        failed.clear();
        // The desktop took the address: only the opener knows it went nowhere.
        EXPECT_TRUE(QDesktopServices::openUrl(url));
        ASSERT_TRUE(failed.wait(5000)) << url.toString().toStdString();
        EXPECT_EQ(failed.front().front().toUrl(), url);
    }
}

TEST(DesktopOpenerTest, WithoutAnyOpenerTheDesktopsOwnAnswerCounts)
{
    // No "xdg-open" on the path, and a desktop (offscreen) that opens nothing itself.
    TempDir dir;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(dir.path().string()));
    CDesktopOpener desktop;
    desktop.Install();
    QSignalSpy failed(&desktop, &CDesktopOpener::failed);
    QDesktopServices::openUrl(kPage);
    const bool bHeard = failed.wait(5000);
    qputenv("PATH", path);
    EXPECT_TRUE(bHeard);
}
