#include "platform/screen_saver_disabler.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QStringList>
#include <QTest>

namespace {

// The desktop's screen-saver service as far as the jukebox uses it.
class TfakeScreenSaver : public QDBusVirtualObject {
public:
    QStringList Calls;
    uint NextCookie = 41;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.ScreenSaver")) return false;
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("Inhibit") && args.size() == 2 &&
            !args[0].toString().isEmpty() && !args[1].toString().isEmpty()) {
            Calls << QStringLiteral("Inhibit %1").arg(++NextCookie);
            connection.send(message.createReply(QVariant::fromValue(NextCookie)));
            return true;
        }
        if (message.member() == QLatin1String("UnInhibit") && args.size() == 1) {
            Calls << QStringLiteral("UnInhibit %1").arg(args[0].toUInt());
            connection.send(message.createReply());
            return true;
        }
        Calls << "unexpected " + message.member();
        return false;
    }
};

// Runs on the private session bus of the test run (dbus-run-session).
class TscreenSaverDisablerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FBus = std::make_unique<QDBusConnection>(QDBusConnection::sessionBus());
        if (!FBus->isConnected()) GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(FBus->registerVirtualObject(TscreenSaverDisabler::ObjectPath, &FService));
        // The tests of a run share its bus and may run at once: queue for the name, wait our turn.
        QDBusConnectionInterface* bus = FBus->interface();
        ASSERT_TRUE(bus->registerService(TscreenSaverDisabler::ServiceName,
                                         QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement)
                        .isValid());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return bus->serviceOwner(TscreenSaverDisabler::ServiceName).value() == FBus->baseService();
            },
            30000));
    }
    void TearDown() override {
        if (!FBus || !FBus->isConnected()) return;
        FBus->unregisterService(TscreenSaverDisabler::ServiceName);
        FBus->unregisterObject(TscreenSaverDisabler::ObjectPath);
    }

    bool WaitCalls(int count) {
        return QTest::qWaitFor([&] { return FService.Calls.size() >= count; }, 5000);
    }

    TfakeScreenSaver FService;
    std::unique_ptr<QDBusConnection> FBus;
};

TEST_F(TscreenSaverDisablerTest, InhibitsOnceAndReleasesItsCookie) {
    TscreenSaverDisabler disabler(*FBus);
    disabler.Disable();
    disabler.Disable();  // a second video while the first inhibit holds
    ASSERT_TRUE(WaitCalls(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return disabler.Cookie().has_value(); }, 5000));
    EXPECT_EQ(*disabler.Cookie(), 42u);
    disabler.Enable();
    disabler.Enable();
    ASSERT_TRUE(WaitCalls(2));
    EXPECT_FALSE(disabler.Cookie().has_value());

    disabler.SetDisabled(true);  // the next video asks again
    ASSERT_TRUE(WaitCalls(3));
    QTest::qWait(20);
    EXPECT_EQ(FService.Calls, QStringList({"Inhibit 42", "UnInhibit 42", "Inhibit 43"}));
}

TEST_F(TscreenSaverDisablerTest, AllowedBackBeforeTheCookieArrivesOrAtTheEnd) {
    {
        TscreenSaverDisabler disabler(*FBus);
        disabler.Disable();
        disabler.Enable();  // audio follows before the desktop answered
        EXPECT_FALSE(disabler.Disabled());
        ASSERT_TRUE(WaitCalls(2));
        EXPECT_FALSE(disabler.Cookie().has_value());

        disabler.Disable();
        ASSERT_TRUE(QTest::qWaitFor([&] { return disabler.Cookie().has_value(); }, 5000));
    }  // closing lets the screen saver back
    ASSERT_TRUE(WaitCalls(4));
    QTest::qWait(20);
    EXPECT_EQ(FService.Calls, QStringList({"Inhibit 42", "UnInhibit 42", "Inhibit 43", "UnInhibit 43"}));
}

QStringList gWarnings;
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) gWarnings << text;
}

TEST(TscreenSaverDisablerNoBus, SaysOnceThatThereIsNoSessionBus) {
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    {
        TscreenSaverDisabler disabler(QDBusConnection(QStringLiteral("vj-no-such-bus")));
        for (int i = 0; i < 3; ++i) {
            disabler.Disable();
            disabler.Enable();
        }
        disabler.Disable();
        EXPECT_TRUE(disabler.Disabled());
        EXPECT_FALSE(disabler.Cookie().has_value());
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(gWarnings.size(), 1) << gWarnings.join("\n").toStdString();
    EXPECT_TRUE(gWarnings.front().contains("no session bus"));
}

}  // namespace
