// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A wrong access code against the real book server: explained, never shown as a result or an offer, and
// put right in Preferences, whose "Test connection" says what the service answered.
#include "ServerHarness.h"
#include "WindowHarness.h"

#include "app/settings/PreferencesDlg.h"
#include "app/settings/ServiceBox.h"
#include "app/ui/Announcer.h"
#include "controls/PictureControl.h"
#include "service/SavedList.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace folioquest;

namespace {

class AccessCodeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Preferences store here, not in the settings of whoever runs the tests.
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(m_folder.path().string()));
    }
    void TearDown() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    WorkingFolder m_folder;
    CServerHarness m_server;
};

// Presses the button of the box that appears with this text (Escape when it has none).
std::function<void(QMessageBox&)> Press(const QString& strButton)
{
    return [strButton](QMessageBox& box) {
        for (QAbstractButton* pButton : box.buttons())
            if (pButton->text() == strButton) {
                QTest::keyClick(pButton, Qt::Key_Space);
                return;
            }
        QTest::keyClick(&box, Qt::Key_Escape);
    };
}

TEST_F(AccessCodeTest, AWrongCodeIsExplainedAndPutRightInPreferences)
{
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ BookRowText("Topology", "9780131816299") }));
    WindowHarness window(m_server.Settings("NotTheCode"));
    CFolioquestDlg& dlg = window.Dlg();

    const SeenBox searched
        = window.Answering(Press(QStringLiteral("Close")), [&] { window.Search("algebra"); });
    ASSERT_TRUE(searched.bSeen);
    EXPECT_TRUE(searched.strText.contains(QStringLiteral("did not accept the access code")))
        << searched.strText.toStdString();
    EXPECT_TRUE(searched.strText.contains(QStringLiteral("\"Access code\" in Preferences")));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_TRUE(window.ListTexts().empty()) << "no result row";
    // Back at the search box, the words kept for the search again.
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    EXPECT_EQ(static_cast<QLineEdit&>(*dlg.GetDlgItem(IDC_KEYWORDS)).text(), QStringLiteral("algebra"));

    // A saved book's page: no offer row, no title card.
    window.ClickControl(IDC_SAVED_TAB);
    const SeenBox opened
        = window.Answering(Press(QStringLiteral("Close")), [&] { window.Click(window.ListCell(0, 1)); });
    ASSERT_TRUE(opened.bSeen);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_TRUE(window.ListTexts().empty()) << "no offer row";
    EXPECT_EQ(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_MAIN_PICTURE)).GetCaption(), "");

    // From the box to Preferences, where the right code is typed.
    bool bFilled = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* pPreferences = qobject_cast<CPreferencesDlg*>(QApplication::activeModalWidget());
        if (pPreferences == nullptr || bFilled)
            return;
        bFilled = true;
        CServiceBox* pService = pPreferences->ServiceBox();
        ASSERT_NE(pService, nullptr);
        EXPECT_EQ(pService->AccessCodeEdit().text(), QString()) << "the code is never shown back";
        EXPECT_EQ(pService->AccessCodeEdit().echoMode(), QLineEdit::Password);
        QTest::keyClicks(&pService->AccessCodeEdit(), QString::fromStdString(kTestAccessCode));
        QMetaObject::invokeMethod(
            pPreferences, [pPreferences] { pPreferences->accept(); }, Qt::QueuedConnection);
    });
    poll.start();
    window.ClickControl(IDC_BACK);
    const SeenBox again = window.Answering(Press(QStringLiteral("Open &Preferences\u2026")), [&] {
        window.ClickControl(IDC_SAVED_TAB);
        window.Click(window.ListCell(0, 1));
    });
    ASSERT_TRUE(again.bSeen);
    ASSERT_TRUE(WaitUntil([&] { return bFilled && QApplication::activeModalWidget() == nullptr; }));
    poll.stop();
    EXPECT_EQ(dlg.GetSettings().accessCode, kTestAccessCode);

    // Stored as the settings file stores it, and readable only by its owner.
    const QString strFile = QSettings(QStringLiteral("Folioquest"), QStringLiteral("Folioquest")).fileName();
    EXPECT_EQ(QSettings(strFile, QSettings::IniFormat).value(QStringLiteral("Service/AccessCode")).toString(),
        QString::fromStdString(kTestAccessCode));
    EXPECT_EQ(QFile::permissions(strFile) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    window.ClickControl(IDC_SEARCH_TAB);
    window.Search("algebra");
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts().size(), 10u);
}

TEST_F(AccessCodeTest, TestConnectionSaysWhatTheServiceAnswered)
{
    CPreferencesDlg preferences(PriceRules {}, {}, nullptr);
    preferences.ShowService(m_server.Settings("NotTheCode"));
    preferences.show();
    CServiceBox& service = *preferences.ServiceBox();
    QSignalSpy tested(&service, &CServiceBox::tested);
    const CAnnouncer& announcer = *service.findChild<CAnnouncer*>();
    const auto test = [&] {
        tested.clear();
        service.TestButton().setFocus();
        QTest::keyClick(&service.TestButton(), Qt::Key_Space);
        // The dialog goes on while the service is asked, and the focus stays on the button.
        EXPECT_EQ(announcer.LastMessage(), QStringLiteral("Asking the book service\u2026"));
        EXPECT_TRUE(tested.wait(20000));
        EXPECT_TRUE(service.TestButton().hasFocus());
        // The answer is said, not only shown.
        EXPECT_EQ(announcer.LastMessage(), service.Answer().text());
        return service.Answer().text();
    };
    EXPECT_EQ(test(),
        QStringLiteral(
            "The book service at %1 answered \"Invalid access code.\": it does not accept this access code.")
            .arg(QString::fromStdString(m_server.Base())));
    service.AccessCodeEdit().setText(QString::fromStdString(kTestAccessCode));
    EXPECT_EQ(test(),
        QStringLiteral("The book service at %1 answered and accepts the access code.")
            .arg(QString::fromStdString(m_server.Base())));
    EXPECT_EQ(service.Answer().text().contains(QString::fromStdString(kTestAccessCode)), false);

    // Nothing listens on port 9 of this machine.
    service.AddressEdit().setText(QStringLiteral("http://127.0.0.1:9"));
    EXPECT_TRUE(test().startsWith(QStringLiteral("No book service answered at http://127.0.0.1:9.")));
    // An address the program cannot use is said at once, and OK waits for a usable one.
    service.AddressEdit().setText(QStringLiteral("ftp://books.example"));
    EXPECT_FALSE(service.TestButton().isEnabled());
    EXPECT_FALSE(preferences.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
}

} // namespace
