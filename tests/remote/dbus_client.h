// A client of the jukebox's D-Bus objects for the remote tests: a connection of its own to the
// session bus of the test run (dbus-run-session), calls that let the event loop run while they
// wait (the objects answer on this thread), and a recorder of the signals it hears.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QTest>

namespace vjtest {

class TdbusSignalRecorder : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> Messages;
    // The signals of that name heard so far.
    QList<QDBusMessage> Named(const QString& member) const {
        QList<QDBusMessage> found;
        for (const QDBusMessage& m : Messages)
            if (m.member() == member) found << m;
        return found;
    }

public slots:
    void Heard(const QDBusMessage& message) { Messages << message; }
};

class TdbusClient {
public:
    TdbusClient(const QString& connectionName, const QString& service)
        : FName(connectionName),
          FBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
          FService(service) {}
    ~TdbusClient() { QDBusConnection::disconnectFromBus(FName); }
    TdbusClient(const TdbusClient&) = delete;
    TdbusClient& operator=(const TdbusClient&) = delete;

    QDBusConnection& Bus() { return FBus; }

    QDBusPendingCall Send(const QString& path, const QString& interface, const QString& member,
                          const QList<QVariant>& args = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(FService, path, interface, member);
        call.setArguments(args);
        return FBus.asyncCall(call, 10000);
    }
    static QDBusMessage Wait(QDBusPendingCall pending) {
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000)) return {};
        return pending.reply();
    }
    QDBusMessage Call(const QString& path, const QString& interface, const QString& member,
                      const QList<QVariant>& args = {}) {
        return Wait(Send(path, interface, member, args));
    }
    QVariant Get(const QString& path, const QString& interface, const QString& property) {
        const QDBusMessage reply = Call(path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, property});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QDBusMessage Set(const QString& path, const QString& interface, const QString& property,
                     const QVariant& value) {
        return Call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
                    {interface, property, QVariant::fromValue(QDBusVariant(value))});
    }
    // Hears the signals of those names the service sends from that path.
    bool Listen(const QString& path, const QString& interface, const QStringList& names,
                TdbusSignalRecorder& recorder) {
        for (const QString& name : names)
            if (!FBus.connect(FService, path, interface, name, &recorder, SLOT(Heard(QDBusMessage))))
                return false;
        return true;
    }

private:
    QString FName;
    QDBusConnection FBus;
    QString FService;
};

}  // namespace vjtest
