// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Checking every saved book against a scripted book service, with the notifications going to a test
// notification service on a private session bus.
#include "app/prices/PriceWatch.h"
#include "ScriptedServer.h"
#include "TempDir.h"
#include "WindowHarness.h"

#include "service/BookRow.h"
#include "service/LocalDate.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"
#include "service/TargetPrice.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidget>

#include <atomic>

using namespace folioquest;

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kDec14Noon = 1797249600; // 14 Dec 2026, 12:00 UTC
const std::string kDetailsPath = "/api_search.php";
const std::string kIsbn = "9780000000002";

std::string DetailsDocument(const std::string& strPrice)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results><message>OK</message><isbn>" + kIsbn
        + "</isbn><cover></cover><offer><note>New</note><store>Campus &amp; Co</store><price>" + strPrice
        + "</price><link>https://campus.example/b</link></offer><offer><note>Rental</note><store>Rentaleaf</"
          "store>"
          "<price>$1.00</price><link>https://rent.example/b</link></offer></results>\n";
}

// A session bus of the test's own, ended with it.
class CPrivateBus
{
public:
    CPrivateBus()
    {
#if defined(__SANITIZE_THREAD__)
        // ThreadSanitizer cannot follow a fork of a process with threads, and Qt's D-Bus thread is not
        // instrumented anyway: the bus is left out there.
        return;
#endif
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return;
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        if (!m_daemon.waitForStarted(5000))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
        m_strAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~CPrivateBus()
    {
        for (const QString& strName : m_arrNames)
            QDBusConnection::disconnectFromBus(strName);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    bool IsUp() const
    {
        return !m_strAddress.isEmpty();
    }
    QDBusConnection Connect(const QString& strName)
    {
        m_arrNames.append(strName);
        return QDBusConnection::connectToBus(m_strAddress, strName);
    }

private:
    QProcess m_daemon;
    QString m_strAddress;
    QStringList m_arrNames;
};

} // namespace

// The notification service as a desktop runs it, reduced to what the program uses: it records each
// notification and can send the signals of a click or a close.
class CTestNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint nId;
        QString strSummary;
        QString strBody;
        QStringList arrActions;
        QVariantMap hints;
    };
    std::vector<Shown> m_arrShown;

    explicit CTestNotifications(QDBusConnection connection)
        : m_connection(std::move(connection))
    {
        m_connection.registerObject(
            QStringLiteral("/org/freedesktop/Notifications"), this, QDBusConnection::ExportAllSlots);
        m_connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void Emit(const char* pszSignal, uint nId, const QVariant& second)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QString::fromLatin1(pszSignal));
        signal << nId << second;
        m_connection.send(signal);
    }

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& strSummary, const QString& strBody,
        const QStringList& arrActions, const QVariantMap& hints, int)
    {
        const uint nId = uint(m_arrShown.size()) + 1;
        m_arrShown.push_back({ nId, strSummary, strBody, arrActions, hints });
        return nId;
    }
    QStringList GetCapabilities() { return { QStringLiteral("actions"), QStringLiteral("body") }; }

private:
    QDBusConnection m_connection;
};

namespace {

struct Step
{
    const char* pszPrice; // nothing: the service fails
    std::int64_t nAt; // seconds after the first check
    PriceAlert expected;
    int nLooks; // looks kept after the step
};

} // namespace

// Fall, rise, equal, a failure, a fall below the target, and the same price again on the same day and the
// next: a notification only for news, never for a rise, a failure or the same price twice a day.
TEST(PriceWatch, AScriptedSequenceOfPricesBringsANotificationOnlyForNews)
{
    CPrivateBus bus;
    if (!bus.IsUp())
        GTEST_SKIP() << "no dbus-daemon";
    CTestNotifications service(bus.Connect(QStringLiteral("service")));
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    CScriptedServer server;
    std::string strPrice;
    server.On(kDetailsPath, [&strPrice](const httplib::Request&, httplib::Response& res) {
        if (strPrice.empty())
            res.status = 500;
        else
            res.set_content(DetailsDocument(strPrice), "text/xml");
    });
    std::atomic<std::int64_t> nNow { kDec14Noon };
    CPriceChecker::Settings settings = CPriceChecker::SettingsFor(server.Settings(), &memory);
    settings.clock = [&nNow] { return nNow.load(); };
    ASSERT_TRUE(memory.SetTarget(kIsbn, Price { "$", 3500 }));
    std::vector<std::string> arrOpened;
    CPriceWatch watch(
        settings, nullptr, [&](const std::string& strIsbn) { arrOpened.push_back(strIsbn); },
        bus.Connect(QStringLiteral("client")));

    const Step kSteps[] = {
        { "$50.00", 0, PriceAlert::None, 1 }, // the first look: nothing to compare with
        { "$45.00", 60, PriceAlert::Lowest, 2 }, // a fall below every price before
        { "$48.00", 120, PriceAlert::None, 3 }, // a rise
        { "$48.00", 180, PriceAlert::None, 4 }, // the same
        { nullptr, 240, PriceAlert::None, 4 }, // a failure: no look, no change
        { "$30.00", 300, PriceAlert::Target, 5 }, // below the target
        { "$40.00", 360, PriceAlert::None, 6 },
        { "$30.00", 420, PriceAlert::None, 7 }, // told of today already
        { "$40.00", kDay, PriceAlert::None, 8 },
        { "$30.00", kDay + 60, PriceAlert::Target, 9 }, // another day
    };
    const std::vector<std::string> arrRows { MakeBookRow("Algebra", "A. Author", "2001", kIsbn) };
    std::size_t nNotified = 0;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(
            std::string(step.pszPrice ? step.pszPrice : "failure") + " at " + std::to_string(step.nAt));
        strPrice = step.pszPrice ? step.pszPrice : "";
        nNow = kDec14Noon + step.nAt;
        std::optional<CPriceChecker::Outcome> outcome;
        ASSERT_TRUE(watch.Check(arrRows, false, [&](const CPriceChecker::Outcome& done) { outcome = done; }));
        ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
        ASSERT_EQ(outcome->books.size(), 1u);
        EXPECT_EQ(outcome->books[0].bChecked, step.pszPrice != nullptr);
        EXPECT_EQ(outcome->nFailed, step.pszPrice ? 0 : 1);
        EXPECT_EQ(outcome->books[0].alert, step.expected);
        if (step.pszPrice) {
            const std::optional<PriceHistory> history = memory.History(kIsbn, settings.service.priceRules);
            ASSERT_TRUE(history);
            EXPECT_EQ(outcome->books[0].strLine,
                WithTarget(PriceLine(*history, LocalDate(history->latest.seen), settings.service.priceRules),
                    Price { "$", 3500 }, history->latest.lowest->price))
                << "the line the window shows after the check";
        }
        if (step.expected != PriceAlert::None)
            ++nNotified;
        ASSERT_TRUE(WaitUntil([&] { return service.m_arrShown.size() == nNotified; }));
        EXPECT_EQ(int(memory.Histories({ kIsbn }).size()), 1);
        EXPECT_EQ(memory.LastNotified(kIsbn).has_value(), nNotified > 0);
    }
    ASSERT_EQ(service.m_arrShown.size(), 3u);
    EXPECT_EQ(service.m_arrShown[0].strSummary, QStringLiteral("Price drop: Algebra"));
    EXPECT_EQ(service.m_arrShown[0].strBody,
        QStringLiteral("$45.00 new at Campus &amp; Co, the lowest price seen for it"));
    EXPECT_EQ(service.m_arrShown[1].strBody,
        QStringLiteral("$30.00 new at Campus &amp; Co, at or below your target of $35.00"));
    EXPECT_EQ(service.m_arrShown[1].hints.value(QStringLiteral("desktop-entry")).toString(),
        QStringLiteral("example.folioquest.Folioquest"));
    EXPECT_TRUE(service.m_arrShown[1].arrActions.contains(QStringLiteral("default")));

    // A click on the second opens its book; a close of the first and a click on it afterwards do nothing.
    EXPECT_EQ(watch.Notifier().Waiting(), 3);
    service.Emit("ActionInvoked", 2, QStringLiteral("default"));
    ASSERT_TRUE(WaitUntil([&] { return arrOpened.size() == 1; }));
    EXPECT_EQ(arrOpened[0], kIsbn);
    service.Emit("NotificationClosed", 1, uint(2));
    service.Emit("ActionInvoked", 1, QStringLiteral("default"));
    service.Emit("NotificationClosed", 3, uint(1));
    ASSERT_TRUE(WaitUntil([&] { return watch.Notifier().Waiting() == 0; }));
    EXPECT_EQ(arrOpened.size(), 1u);
}

// No notification service on the bus, or no bus: the check goes on as ever and nothing waits.
TEST(PriceWatch, WithoutANotificationServiceNothingShowsAndNothingFails)
{
    CPrivateBus bus;
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    CScriptedServer server;
    std::string strPrice;
    server.On(kDetailsPath, [&strPrice](const httplib::Request&, httplib::Response& res) {
        res.set_content(DetailsDocument(strPrice), "text/xml");
    });
    ASSERT_TRUE(memory.Record(kIsbn, { BookOffer { "New", "Shop", "$20.00", "" } }, kDec14Noon - kDay));
    for (const bool bBus : { true, false }) {
        if (bBus && !bus.IsUp())
            continue;
        // Each time a new lowest price.
        strPrice = bBus ? "$10.00" : "$5.00";
        ASSERT_TRUE(memory.SetNotified(kIsbn, { Price { "$", 1 }, 0 }));
        CPriceWatch watch(CPriceChecker::SettingsFor(server.Settings(), &memory), nullptr, {},
            bBus ? bus.Connect(QStringLiteral("lonely")) : QDBusConnection(QStringLiteral("none")));
        QSignalSpy settled(&watch.Notifier(), &CDesktopNotifier::settled);
        std::optional<CPriceChecker::Outcome> outcome;
        ASSERT_TRUE(watch.Check({ MakeBookRow("Algebra", "A. Author", "2001", kIsbn) }, false,
            [&](const CPriceChecker::Outcome& done) { outcome = done; }));
        ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->nChecked, 1);
        ASSERT_EQ(outcome->books.size(), 1u);
        EXPECT_EQ(outcome->books[0].alert, PriceAlert::Lowest);
        ASSERT_TRUE(WaitUntil([&] { return watch.Notifier().Waiting() == 0; }));
        if (bBus) {
            EXPECT_EQ(settled.count(), 1);
        }
    }
}

// Ten books, never more than four requests at once; the dialog shows once the check takes a while and
// says how far it is, and Cancel stops it with nothing recorded for the books not fetched.
TEST(PriceWatch, ChecksAtMostFourAtOnceWithProgressAndCancel)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    CScriptedServer server;
    std::atomic<int> nInFlight { 0 };
    std::atomic<int> nMost { 0 };
    server.On(kDetailsPath, [&](const httplib::Request&, httplib::Response& res) {
        const int nNow = ++nInFlight;
        int nSeen = nMost;
        while (nNow > nSeen && !nMost.compare_exchange_weak(nSeen, nNow)) { }
        server.Hold();
        --nInFlight;
        res.set_content(DetailsDocument("$10.00"), "text/xml");
    });
    std::vector<std::string> arrRows;
    for (int n = 0; n < 10; ++n)
        arrRows.push_back(
            MakeBookRow("Book " + std::to_string(n), "A", "2001", "97800000000" + std::to_string(10 + n)));
    QWidget window;
    window.show();
    CPriceWatch watch(CPriceChecker::SettingsFor(server.Settings(), &memory), &window, {},
        QDBusConnection(QStringLiteral("none")));

    std::optional<CPriceChecker::Outcome> outcome;
    ASSERT_TRUE(watch.Check(arrRows, true, [&](const CPriceChecker::Outcome& done) { outcome = done; }));
    EXPECT_FALSE(watch.Check(arrRows, true, {})) << "one check at a time";
    EXPECT_EQ(watch.ProgressDialog(), nullptr) << "no dialog that flashes and goes";
    ASSERT_TRUE(WaitUntil([&] { return watch.ProgressDialog() && watch.ProgressDialog()->isVisible(); }));
    EXPECT_FALSE(watch.ProgressDialog()->isModal()) << "the window stays free to use";
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 4; }));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] {
        return watch.ProgressDialog()
            && watch.ProgressDialog()->labelText() == QStringLiteral("Checking 5 of 10");
    }));
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 4; }));
    watch.ProgressDialog()->findChild<QPushButton*>()->click();
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->bCancelled);
    EXPECT_EQ(outcome->nChecked, 4);
    EXPECT_EQ(outcome->nFailed, 0) << "a cancelled fetch is no failure";
    EXPECT_EQ(nMost.load(), 4);
    std::vector<std::string> arrIsbns;
    for (const std::string& strRow : arrRows)
        arrIsbns.push_back(*ExtractIsbn(strRow));
    int nLooked = 0;
    for (const std::optional<PriceHistory>& history : memory.Histories(arrIsbns))
        nLooked += history ? 1 : 0;
    EXPECT_EQ(nLooked, 4);
    EXPECT_EQ(CPriceChecker::SummaryLine(*outcome),
        "Stopped after 4 of 10 books: 4 checked, 0 could not be checked");
    server.Release();
}

#include "PriceWatchTest.moc"

// A service that sends a price of nothing ($0.00, a store's slip) or in no currency: the check counts
// neither, tells of no new lowest price, and the memory keeps the real lowest.
TEST(PriceWatch, APriceOfNothingIsNeverANewLowest)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    CScriptedServer server;
    std::string strPrice;
    server.On(kDetailsPath, [&strPrice](const httplib::Request&, httplib::Response& res) {
        res.set_content(DetailsDocument(strPrice), "text/xml");
    });
    ASSERT_TRUE(memory.Record(kIsbn, { BookOffer { "New", "Shop", "$20.00", "" } }, kDec14Noon - kDay));
    for (const std::string& price :
        { std::string("$0.00"), std::string("0.50 ZZZ"), std::string("$25.00") }) {
        strPrice = price;
        CPriceWatch watch(CPriceChecker::SettingsFor(server.Settings(), &memory), nullptr, {},
            QDBusConnection(QStringLiteral("none")));
        std::optional<CPriceChecker::Outcome> outcome;
        ASSERT_TRUE(watch.Check({ MakeBookRow("Algebra", "A. Author", "2001", kIsbn) }, false,
            [&](const CPriceChecker::Outcome& done) { outcome = done; }));
        ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->nChecked, 1) << price;
        ASSERT_EQ(outcome->books.size(), 1u);
        EXPECT_NE(outcome->books[0].alert, PriceAlert::Lowest) << price;
    }
    // Of every look, the lowest price seen is the real one.
    const std::optional<PriceHistory> history = memory.History(kIsbn);
    ASSERT_TRUE(history && history->latest.lowest && history->lowestSeen && history->lowestSeen->lowest);
    EXPECT_EQ(history->latest.lowest->priceText, "$25.00");
    EXPECT_EQ(history->lowestSeen->lowest->priceText, "$20.00");
    EXPECT_EQ(memory.Looks(kIsbn).size(), 4u);
}
