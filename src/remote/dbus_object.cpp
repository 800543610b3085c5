/*
 * Serves D-Bus objects described by plain tables rather than by Qt meta-objects. A TdbusObject,
 * registered as a virtual object, receives every method call on its path; handleMessage first asks
 * the shared TdbusSenderCheck whether the sender runs as our user, then Dispatch answers
 * Introspect and the Properties interface itself and matches any other call by interface, member
 * and exact signature to a table entry. TdbusCall wraps one message so that it is answered once,
 * either at once or later through CommandReply. Register records the announced property values,
 * and each AnnounceChanges compares against them and emits PropertiesChanged per interface.
 */
#include "remote/dbus_object.h"

#include "common/error_log.h"
#include "remote/remote_log.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusVariant>

#include <unistd.h>

QString DBusNames::OutcomeError(TcommandOutcomeKind kind) {
    // The kind's name is appended to a fixed prefix, giving one error name per outcome kind.
    return QStringLiteral("org.velmora.Jukebox.Error.") + TcommandOutcome::KindName(kind);
}

// --- sender check ---

TdbusSenderCheck::TdbusSenderCheck(const QDBusConnection& bus, TuidLookup lookup)
    : FBus(bus), FLookup(std::move(lookup)), FOurUid(static_cast<uint>(::getuid())) {
    // Without an injected lookup the bus daemon is asked for the sender's Unix user id; no daemon
    // interface or an invalid reply gives nullopt, which IsOurUser counts as not ours. The lambda
    // captures this to reach FBus.
    if (!FLookup)
        FLookup = [this](const QString& sender) -> std::optional<uint> {
            QDBusConnectionInterface* daemon = FBus.interface();
            if (!daemon) return std::nullopt;
            const QDBusReply<uint> uid = daemon->serviceUid(sender);
            if (!uid.isValid()) return std::nullopt;
            return uid.value();
        };
}

bool TdbusSenderCheck::IsOurUser(const QString& sender) {
    // An empty sender and our own unique name are let through without asking the daemon.
    if (sender.isEmpty() || sender == FBus.baseService()) return true;  // a peer connection, or ourselves
    const auto known = FKnown.constFind(sender);
    // A cached answer, yes or no, is returned without asking the daemon again.
    if (known != FKnown.constEnd()) return *known;
    const std::optional<uint> uid = FLookup(sender);
    const bool ours = uid && *uid == FOurUid;
    // A sender whose user could not be told is refused, and asked again next time.
    if (uid) {
        // The cache is emptied whole once it holds 1024 names, which bounds it; senders seen
        // before are then simply asked again.
        if (FKnown.size() >= 1024) FKnown.clear();  // unique names of clients long gone
        FKnown.insert(sender, ours);
    }
    return ours;
}

// --- call ---

void TdbusCall::Reply(const QList<QVariant>& out) {
    // After the first Reply, Error or CommandReply, further answers do nothing. When the message
    // needs no reply the call is still marked answered, but nothing is sent.
    if (FAnswered) return;
    FAnswered = true;
    if (!FMessage.isReplyRequired()) return;
    FBus.send(FMessage.createReply(out));
}

void TdbusCall::Error(const QString& name, const QString& text) {
    if (FAnswered) return;
    FAnswered = true;
    // Every error is logged, including those of calls that need no reply.
    qCWarning(lcRemote, "D-Bus %s %s.%s: %s: %s", qUtf8Printable(FMessage.service()),
              qUtf8Printable(FMessage.interface()), qUtf8Printable(FMessage.member()), qUtf8Printable(name),
              qUtf8Printable(text));
    if (!FMessage.isReplyRequired()) return;
    FBus.send(FMessage.createErrorReply(name, text));
}

TcommandReply TdbusCall::CommandReply() {
    // Marking the call answered here makes a later Reply or Error on this TdbusCall do nothing;
    // the returned function captures the message and connection by value, so it can run after the
    // TdbusCall is gone.
    FAnswered = true;  // the reply below answers
    return [message = FMessage, bus = FBus](const TcommandOutcome& outcome) {
        if (!message.isReplyRequired()) return;
        QDBusConnection connection(bus);
        // A done outcome gets an empty reply; any other gets the error name of its kind with its
        // Reason as the text.
        if (outcome.Ok())
            connection.send(message.createReply());
        else
            connection.send(message.createErrorReply(DBusNames::OutcomeError(outcome.Kind), outcome.Reason));
    };
}

// --- object ---

TdbusObject::TdbusObject(QString path, std::vector<TdbusInterface> interfaces, TdbusSenderCheck& check,
                         std::function<TcommandCaller(const QString&)> callerOf, QStringList children)
    : FPath(std::move(path)),
      FInterfaces(std::move(interfaces)),
      FCheck(check),
      FCallerOf(std::move(callerOf)),
      FChildren(std::move(children)) {}

namespace {

// One <arg> element per type; a null direction leaves the attribute out, as signal arguments have
// none. For example, types {"s", "i"} with "in" give two lines, each with direction="in".
QString ArgsXml(const QStringList& types, const char* direction) {
    QString xml;
    for (const QString& type : types)
        xml += QStringLiteral("      <arg type=\"%1\"%2/>\n")
                   .arg(type, direction ? QStringLiteral(" direction=\"%1\"").arg(QLatin1String(direction))
                                        : QString());
    return xml;
}

// The D-Bus type of a value as it arrived in a variant.
QString SignatureOf(const QVariant& value) {
    // typeToSignature knows the registered types; a compound value that arrived unparsed as a
    // QDBusArgument reports its current signature, and anything else gives "?".
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    if (signature) return QString::fromLatin1(signature);
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QStringLiteral("?");
}

}  // namespace

// Produces only the tabled interfaces; Dispatch wraps this with the standard Introspectable and
// Properties interfaces, the child nodes and the node element. A property with a setter is listed
// as readwrite.
QString TdbusObject::introspect(const QString&) const {
    QString xml;
    for (const TdbusInterface& interface : FInterfaces) {
        xml += QStringLiteral("  <interface name=\"%1\">\n").arg(interface.Name);
        for (const TdbusMethod& method : interface.Methods)
            xml += QStringLiteral("    <method name=\"%1\">\n").arg(method.Name) + ArgsXml(method.In, "in") +
                   ArgsXml(method.Out, "out") + QStringLiteral("    </method>\n");
        for (const TdbusProperty& property : interface.Properties)
            xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                       .arg(property.Name, property.Type,
                            property.Set ? QStringLiteral("readwrite") : QStringLiteral("read"));
        for (const TdbusSignal& signal : interface.Signals)
            xml += QStringLiteral("    <signal name=\"%1\">\n").arg(signal.Name) +
                   ArgsXml(signal.Args, nullptr) + QStringLiteral("    </signal>\n");
        xml += QStringLiteral("  </interface>\n");
    }
    return xml;
}

bool TdbusObject::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Returning false leaves signals and other message types to Qt; true means the call was taken,
    // even when it was refused or failed.
    if (message.type() != QDBusMessage::MethodCallMessage) return false;
    const QString sender = message.service();
    const bool ours = FCheck.IsOurUser(sender);
    // A refused sender gets a DBus caller marked false, so callerOf is consulted only for our own
    // user.
    TdbusCall call(message, connection, ours ? FCallerOf(sender) : TcommandCaller::DBus(sender, false));
    if (!ours) {
        call.Error(DBusNames::AccessDenied, QStringLiteral("Only the user running the jukebox may use it"));
        return true;
    }
    // An EcommandError becomes the error of its kind with its message; any other exception is
    // logged and answered as Failed, naming the member cut to 64 characters. As Error ignores a
    // second answer, a method that already replied before throwing keeps its reply.
    try {
        Dispatch(call, message.interface(), message.member(), message.signature());
    } catch (const EcommandError& e) {
        call.Error(DBusNames::OutcomeError(e.Kind()), e.Message());
    } catch (...) {
        LogCaughtError(QStringLiteral("D-Bus call %1 on %2").arg(message.member().left(64), FPath));
        call.Error(DBusNames::OutcomeError(TcommandOutcomeKind::Failed),
                   QStringLiteral("%1 failed").arg(message.member().left(64)));
    }
    return true;
}

void TdbusObject::Dispatch(TdbusCall& call, const QString& interface, const QString& member,
                           const QString& signature) {
    // Introspect is accepted under its own interface or with no interface; any other member of
    // Introspectable, or Introspect with arguments, is UnknownMethod.
    if (interface == QLatin1String("org.freedesktop.DBus.Introspectable") ||
        (interface.isEmpty() && member == QLatin1String("Introspect"))) {
        if (member != QLatin1String("Introspect") || !signature.isEmpty())
            return call.Error(DBusNames::UnknownMethod, QStringLiteral("Only Introspect() is offered"));
        QString xml = QStringLiteral(
                          "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                          "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n"
                          "  <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
                          "    <method name=\"Introspect\"><arg type=\"s\" direction=\"out\"/></method>\n"
                          "  </interface>\n"
                          "  <interface name=\"org.freedesktop.DBus.Properties\">\n"
                          "    <method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                          "direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>\n"
                          "    <method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" "
                          "direction=\"out\"/></method>\n"
                          "    <method name=\"Set\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                          "direction=\"in\"/><arg type=\"v\" direction=\"in\"/></method>\n"
                          "    <signal name=\"PropertiesChanged\"><arg type=\"s\"/><arg type=\"a{sv}\"/><arg "
                          "type=\"as\"/></signal>\n"
                          "  </interface>\n") +
                      introspect(FPath);
        // Children are listed as relative node names, so an introspecting client can walk down to
        // them.
        for (const QString& child : FChildren) xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child);
        return call.Reply({xml + QStringLiteral("</node>\n")});
    }
    // Properties calls are routed before the table search, so a table interface of that name is
    // never searched for methods.
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        return PropertiesCall(call, member, signature);

    for (const TdbusInterface& candidate : FInterfaces) {
        // An empty interface searches every interface in table order. The first method of that
        // name wins, and its signature must equal the joined In types exactly, e.g. In {"s", "i"}
        // wants "si"; a mismatch is InvalidArgs without trying a later interface.
        if (!interface.isEmpty() && candidate.Name != interface) continue;
        for (const TdbusMethod& method : candidate.Methods) {
            if (method.Name != member) continue;
            const QString wanted = method.In.join(QString());
            if (signature != wanted)
                return call.Error(
                    DBusNames::InvalidArgs,
                    QStringLiteral("%1 takes (%2), not (%3)").arg(member, wanted, signature.left(64)));
            return method.Run(call);
        }
    }
    // Member and interface are cut to 64 characters in the text; the path is the object's own.
    call.Error(DBusNames::UnknownMethod,
               QStringLiteral("No method %1 in %2 on %3")
                   .arg(member.left(64),
                        interface.isEmpty() ? QStringLiteral("any interface") : interface.left(64), FPath));
}

void TdbusObject::PropertiesCall(TdbusCall& call, const QString& member, const QString& signature) {
    // The arguments are copied once; each branch indexes them only after its signature check has
    // fixed their count.
    const QList<QVariant> args = call.Args();
    if (member == QLatin1String("Get")) {
        if (signature != QLatin1String("ss"))
            return call.Error(DBusNames::InvalidArgs,
                              QStringLiteral("Get takes (ss), not (%1)").arg(signature));
        const TdbusProperty* property = FindProperty(args[0].toString(), args[1].toString());
        if (!property)
            return call.Error(DBusNames::UnknownProperty,
                              QStringLiteral("No property %1 in %2")
                                  .arg(args[1].toString().left(64), args[0].toString().left(64)));
        // The value is wrapped in QDBusVariant so it goes out as the v the standard Get returns.
        return call.Reply({QVariant::fromValue(QDBusVariant(property->Get()))});
    }
    if (member == QLatin1String("GetAll")) {
        if (signature != QLatin1String("s"))
            return call.Error(DBusNames::InvalidArgs,
                              QStringLiteral("GetAll takes (s), not (%1)").arg(signature));
        // An empty interface name merges the properties of every interface; with the same name in
        // two interfaces the later one replaces the earlier in the map. An unknown interface gives
        // an empty map, not an error, and unannounced properties are included.
        const QString name = args[0].toString();
        QVariantMap all;
        for (const TdbusInterface& interface : FInterfaces)
            if (name.isEmpty() || interface.Name == name)
                for (const TdbusProperty& property : interface.Properties)
                    all.insert(property.Name, property.Get());
        return call.Reply({all});
    }
    if (member == QLatin1String("Set")) {
        if (signature != QLatin1String("ssv"))
            return call.Error(DBusNames::InvalidArgs,
                              QStringLiteral("Set takes (ssv), not (%1)").arg(signature));
        const TdbusProperty* property = FindProperty(args[0].toString(), args[1].toString());
        if (!property)
            return call.Error(DBusNames::UnknownProperty,
                              QStringLiteral("No property %1 in %2")
                                  .arg(args[1].toString().left(64), args[0].toString().left(64)));
        // Read-only is checked before the value's type.
        if (!property->Set)
            return call.Error(DBusNames::PropertyReadOnly,
                              QStringLiteral("%1 is read-only").arg(property->Name));
        // The v argument is unwrapped and its D-Bus type compared exactly with the declared type,
        // so a property of type i refuses a value sent as u.
        const QVariant value = args[2].value<QDBusVariant>().variant();
        const QString type = SignatureOf(value);
        if (type != property->Type)
            return call.Error(
                DBusNames::InvalidArgs,
                QStringLiteral("%1 is of type %2, not %3").arg(property->Name, property->Type, type));
        // The setter receives the call and answers it itself; nothing is sent here after it.
        return property->Set(call, value);
    }
    call.Error(DBusNames::UnknownMethod,
               QStringLiteral("No method %1 in org.freedesktop.DBus.Properties").arg(member.left(64)));
}

const TdbusInterface* TdbusObject::FindInterface(const QString& name) const {
    // Linear search by exact name; null when no interface has it.
    for (const TdbusInterface& interface : FInterfaces)
        if (interface.Name == name) return &interface;
    return nullptr;
}

const TdbusProperty* TdbusObject::FindProperty(const QString& interface, const QString& name) const {
    for (const TdbusInterface& candidate : FInterfaces) {
        // An empty interface name takes the first property of that name in any interface, in table
        // order.
        if (!interface.isEmpty() && candidate.Name != interface) continue;
        for (const TdbusProperty& property : candidate.Properties)
            if (property.Name == name) return &property;
    }
    return nullptr;
}

QVariantMap TdbusObject::Announced(const TdbusInterface& interface) const {
    QVariantMap values;
    // Only announced properties are read, so the others are neither recorded nor compared.
    for (const TdbusProperty& property : interface.Properties)
        if (property.Announced) values.insert(property.Name, property.Get());
    return values;
}

bool TdbusObject::Register(QDBusConnection& bus) {
    // The baseline is recorded before registering, so the first AnnounceChanges reports only what
    // changed since then. Without it, FKnown below would start empty and every announced value
    // would count as changed.
    for (const TdbusInterface& interface : FInterfaces) FKnown.insert(interface.Name, Announced(interface));
    return bus.registerVirtualObject(FPath, this);
}

void TdbusObject::AnnounceChanges(const QDBusConnection& bus) {
    for (const TdbusInterface& interface : FInterfaces) {
        // Each announced getter is called once per interface on every call.
        const QVariantMap now = Announced(interface);
        QVariantMap& known = FKnown[interface.Name];
        QVariantMap changed;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (known.value(it.key()) != it.value()) changed.insert(it.key(), it.value());
        // The known values are replaced on every call, changed or not; the invalidated list sent
        // below is always empty.
        known = now;
        if (!changed.isEmpty())
            Emit(bus, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                 {interface.Name, changed, QStringList()});
    }
}

void TdbusObject::Emit(const QDBusConnection& bus, const QString& interface, const QString& name,
                       const QList<QVariant>& args) const {
    // The signal is sent from this object's path; the result of send is not checked.
    QDBusMessage signal = QDBusMessage::createSignal(FPath, interface, name);
    signal.setArguments(args);
    QDBusConnection(bus).send(signal);
}
