// A D-Bus object served from tables of interfaces: methods with their argument types, properties
// with getters (and setters) and signals. It answers Introspect and the Properties interface
// itself, refuses a call with the wrong signature naming what the method takes, refuses every
// call from a sender of another user, and sends PropertiesChanged for the properties whose
// values changed. Calls arrive on the thread the object lives in (the UI thread).
#pragma once

#include "remote/command_caller.h"
#include "remote/command_outcome.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace DBusNames {
// The error name of a command's outcome: "org.velmora.Jukebox.Error.<kind>".
QString OutcomeError(TcommandOutcomeKind kind);
inline const QString AccessDenied = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
inline const QString InvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
inline const QString UnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
inline const QString UnknownProperty = QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty");
inline const QString PropertyReadOnly = QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly");
}  // namespace DBusNames

// Decides whether a sender runs as our user. The user id comes from the bus daemon
// (GetConnectionUnixUser) unless a lookup is injected; the answer is kept per unique name, which
// the bus never hands out twice.
class TdbusSenderCheck {
public:
    using TuidLookup = std::function<std::optional<uint>(const QString& sender)>;

    TdbusSenderCheck(const QDBusConnection& bus, TuidLookup lookup = {});
    bool IsOurUser(const QString& sender);

private:
    QDBusConnection FBus;
    TuidLookup FLookup;
    uint FOurUid;
    QHash<QString, bool> FKnown;
};

// One call while it is answered. A call is answered once: the first reply or error counts.
class TdbusCall {
public:
    TdbusCall(const QDBusMessage& message, const QDBusConnection& bus, TcommandCaller caller)
        : FMessage(message), FBus(bus), FCaller(std::move(caller)) {}

    const QList<QVariant> Args() const { return FMessage.arguments(); }
    const TcommandCaller& Caller() const noexcept { return FCaller; }
    const QDBusMessage& Message() const noexcept { return FMessage; }

    void Reply(const QList<QVariant>& out = {});
    void Error(const QString& name, const QString& text);
    // The answer to a command: an empty reply when it was done, else its error. May be called
    // after the call has returned (a command that waited its turn).
    TcommandReply CommandReply();

private:
    QDBusMessage FMessage;
    QDBusConnection FBus;
    TcommandCaller FCaller;
    bool FAnswered = false;
};

struct TdbusMethod {
    QString Name;
    QStringList In;  // one complete D-Bus type each
    QStringList Out;
    std::function<void(TdbusCall&)> Run;
};

struct TdbusProperty {
    QString Name;
    QString Type;
    std::function<QVariant()> Get;
    // Null for a read-only property. The value as it arrived, unwrapped from its variant.
    std::function<void(TdbusCall&, const QVariant&)> Set = {};
    // Whether a change is announced with PropertiesChanged (Position, for one, is not).
    bool Announced = true;
};

struct TdbusSignal {
    QString Name;
    QStringList Args;
};

struct TdbusInterface {
    QString Name;
    std::vector<TdbusMethod> Methods;
    std::vector<TdbusProperty> Properties;
    std::vector<TdbusSignal> Signals;
};

class TdbusObject : public QDBusVirtualObject {
public:
    // The sender check must outlive the object. Callers of our user get callerOf(sender).
    TdbusObject(QString path, std::vector<TdbusInterface> interfaces, TdbusSenderCheck& check,
                std::function<TcommandCaller(const QString& sender)> callerOf, QStringList children = {});

    const QString& Path() const noexcept { return FPath; }
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // Registers the object on the bus and takes the announced properties' values as the ones
    // clients know.
    bool Register(QDBusConnection& bus);
    // Sends PropertiesChanged, per interface, for the announced properties whose value changed.
    void AnnounceChanges(const QDBusConnection& bus);
    void Emit(const QDBusConnection& bus, const QString& interface, const QString& name,
              const QList<QVariant>& args) const;

private:
    void Dispatch(TdbusCall& call, const QString& interface, const QString& member, const QString& signature);
    void PropertiesCall(TdbusCall& call, const QString& member, const QString& signature);
    const TdbusInterface* FindInterface(const QString& name) const;
    const TdbusProperty* FindProperty(const QString& interface, const QString& name) const;
    QVariantMap Announced(const TdbusInterface& interface) const;

    QString FPath;
    std::vector<TdbusInterface> FInterfaces;
    TdbusSenderCheck& FCheck;
    std::function<TcommandCaller(const QString&)> FCallerOf;
    QStringList FChildren;
    QHash<QString, QVariantMap> FKnown;  // per interface: the announced values clients know
};
