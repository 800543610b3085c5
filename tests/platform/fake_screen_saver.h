// A fake of the desktop's screen-saver service on the session bus of the test run
// (dbus-run-session), for the tests that keep the screen saver off.
#pragma once

#include "platform/screen_saver_disabler.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <memory>

namespace vjtest {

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
public:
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

}  // namespace vjtest
