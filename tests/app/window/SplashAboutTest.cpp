// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The splash screen and the About box.
#include "WindowHarness.h"

#include "app/window/AboutDlg.h"
#include "app/window/DialogLayout.h"
#include "app/window/SplashScreen.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

// Runs the splash screen and the About box as real modal dialogs and checks what they show and how
// they close. Because exec() blocks, whatever must happen while a dialog is up is queued
// beforehand with a zero timer, which fires once exec() runs the event loop. The first test needs
// no input: the 20 ms given to the constructor end the dialog.
TEST(SplashScreenTest, ShowsItsPictureAndClosesItselfOnItsTimer)
{
    CSplashScreen splash(nullptr, 96, std::chrono::milliseconds(20));
    EXPECT_EQ(splash.size(), QSize(665, 444));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    QImage painted(splash.size(), QImage::Format_RGB32);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // comparison.
        QPainter painter(&painted);
        splash.Draw(painter);
    }
    EXPECT_EQ(painted, ExpectedPicture(146, splash.size()));

    splash.exec();
    EXPECT_FALSE(splash.isVisible());
}

TEST(SplashScreenTest, EscapeClosesItEarly)
{
    // With an hour on the timer, exec() returns in good time only if Escape works.
    CSplashScreen splash(nullptr, 96, std::chrono::hours(1));
    QTimer::singleShot(0, &splash, [&] {
        WaitUntil([&] { return splash.isVisible(); });
        QTest::keyClick(&splash, Qt::Key_Escape);
    });
    splash.exec();
    EXPECT_FALSE(splash.isVisible());
}

TEST(AboutDlgTest, NamesTheProgramAndItsVersionAndClosesWithOk)
{
    CAboutDlg about(96);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Folioquest"));
    EXPECT_EQ(about.size(), folioquest::AboutClientSize(folioquest::BaseUnitsForDpi(96)));
    QStringList texts;
    for (const QLabel* pLabel : about.findChildren<QLabel*>())
        texts << pLabel->text();
    // The build's one version, the package's too: three numbers.
    EXPECT_TRUE(texts.contains(QStringLiteral("Folioquest, Version " FOLIOQUEST_PROJECT_VERSION)))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(QStringLiteral(FOLIOQUEST_PROJECT_VERSION)
                    .contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));

    auto* pOk = about.findChild<QPushButton*>();
    // The click queued below goes through this pointer, so a missing button has to end the test
    // here.
    ASSERT_NE(pOk, nullptr);
    EXPECT_EQ(pOk->text(), QStringLiteral("OK"));
    QTimer::singleShot(0, &about, [&] {
        WaitUntil([&] { return about.isVisible(); });
        QTest::mouseClick(pOk, Qt::LeftButton);
    });
    EXPECT_EQ(about.exec(), QDialog::Accepted);
}

} // namespace
