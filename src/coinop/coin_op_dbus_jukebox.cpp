/*
 * A session-bus client for the running jukebox. The constructor reads the jukebox and credits
 * object paths from properties and subscribes to both objects' PropertiesChanged signals, and the
 * destructor unsubscribes them. Every command and property read goes through Call, a blocking call
 * with a time limit. Call returns the jukebox's own refusals to the caller and throws EvjError
 * when the jukebox cannot be reached. AddPaidCredits turns the reply's first argument into one of
 * three paid-credit results.
 */
#include "coinop/coin_op_dbus_jukebox.h"

#include "common/errors.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcCoinOpDBus, "vj.coinop.dbus")

const QString kVJCOMPath = QStringLiteral("/VJCOM");
const QString kVJCOMInterface = QStringLiteral("org.velmora.Jukebox.VJCOM");
const QString kJukeboxInterface = QStringLiteral("org.velmora.Jukebox");
const QString kCreditsInterface = QStringLiteral("org.velmora.Jukebox.Credits");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Errors the jukebox answers a refused command with; anything else means it was not reached.
const QString kJukeboxErrors = QStringLiteral("org.velmora.Jukebox.Error.");

// A value that is not an object path gives an empty path, which the constructor treats as the
// object not being named.
QString PathOf(const QVariant& value) { return value.value<QDBusObjectPath>().path(); }
}  // namespace

TcoinOpDBusJukebox::TcoinOpDBusJukebox(const QDBusConnection& bus, const QString& service)
    : FBus(bus), FService(service) {
    if (!FBus.isConnected())
        throw EvjError(QStringLiteral("There is no session bus to reach the jukebox on"));
    // The credits path can only be read once the jukebox path is known; a throw anywhere here
    // comes before any signal is connected.
    FJukeboxPath = PathOf(Property(kVJCOMPath, kVJCOMInterface, QStringLiteral("REVeziriv")));
    if (FJukeboxPath.isEmpty()) throw EvjError(QStringLiteral("The jukebox did not name its jukebox object"));
    FCreditsPath = PathOf(Property(FJukeboxPath, kJukeboxInterface, QStringLiteral("CreditsInterface")));
    if (FCreditsPath.isEmpty()) throw EvjError(QStringLiteral("The jukebox did not name its credits object"));
    // Seeds FLastMode with the current mode so that only a real change fires OnCreditModeChange.
    FLastMode = Property(FJukeboxPath, kJukeboxInterface, QStringLiteral("CreditMode")).toBool();
    for (const QString& path : {FJukeboxPath, FCreditsPath})
        FBus.connect(FService, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
}

TcoinOpDBusJukebox::~TcoinOpDBusJukebox() {
    // Uses the same arguments as the constructor's connects, so that exactly those subscriptions
    // are removed.
    for (const QString& path : {FJukeboxPath, FCreditsPath})
        FBus.disconnect(FService, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                        SLOT(PropertiesChanged(QString, QVariantMap, QStringList)));
}

QDBusMessage TcoinOpDBusJukebox::Call(const QString& path, const QString& interface, const QString& method,
                                      const QList<QVariant>& args) {
    QDBusMessage message = QDBusMessage::createMethodCall(FService, path, interface, method);
    message.setArguments(args);
    // Blocks for at most kCallTimeoutMs (5 s); a timeout comes back as an error whose name is not
    // under the jukebox's prefix, so it throws below.
    const QDBusMessage reply = FBus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage) return reply;
    // The refusal is returned so that AddPaidCredits and Property can tell it apart; void commands
    // only leave this warning.
    if (reply.errorName().startsWith(kJukeboxErrors)) {
        qCWarning(lcCoinOpDBus, "The jukebox refused %s: %s", qUtf8Printable(method),
                  qUtf8Printable(reply.errorMessage()));
        return reply;
    }
    // Any other error, such as a missing service or object or a timeout, counts as not reaching
    // the jukebox.
    throw EvjError(QStringLiteral("The jukebox could not be reached (%1): %2")
                       .arg(reply.errorName(), reply.errorMessage()));
}

QVariant TcoinOpDBusJukebox::Property(const QString& path, const QString& interface, const QString& name) {
    const QDBusMessage reply = Call(path, kProperties, QStringLiteral("Get"), {interface, name});
    // A refused Get or an empty reply also throws, so the getters never hand back a default value
    // in place of a refusal.
    if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty())
        throw EvjError(QStringLiteral("The jukebox did not give %1: %2").arg(name, reply.errorMessage()));
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

void TcoinOpDBusJukebox::PropertiesChanged(const QString& interface, const QVariantMap& changed,
                                           const QStringList&) {
    // Two signals that both report true fire OnCreditModeChange only once.
    if (interface == kJukeboxInterface && changed.contains(QStringLiteral("CreditMode"))) {
        const bool mode = changed.value(QStringLiteral("CreditMode")).toBool();
        if (mode != FLastMode) {
            FLastMode = mode;
            OnCreditModeChange.Fire(mode);
        }
    }
    // Fires for a Credits change on either object and carries no value; listeners call Credits()
    // again.
    if (changed.contains(QStringLiteral("Credits"))) OnCreditsChange.Fire();
}

bool TcoinOpDBusJukebox::Ready() {
    return Property(FJukeboxPath, kJukeboxInterface, QStringLiteral("Ready")).toBool();
}

void TcoinOpDBusJukebox::RunCommand(const QString& command, int number) {
    Call(FJukeboxPath, kJukeboxInterface, QStringLiteral("RunCommand"), {command, number});
}

void TcoinOpDBusJukebox::IncCredits() { Call(FCreditsPath, kCreditsInterface, QStringLiteral("IncCredits")); }
void TcoinOpDBusJukebox::DecCredits() { Call(FCreditsPath, kCreditsInterface, QStringLiteral("DecCredits")); }
void TcoinOpDBusJukebox::AddCredits(int credits) {
    Call(FCreditsPath, kCreditsInterface, QStringLiteral("AddCredits"), {credits});
}
void TcoinOpDBusJukebox::ClearCredits() {
    Call(FCreditsPath, kCreditsInterface, QStringLiteral("ClearCredits"));
}
void TcoinOpDBusJukebox::EnablePartyPlay() {
    Call(FCreditsPath, kCreditsInterface, QStringLiteral("EnablePartyPlay"));
}
void TcoinOpDBusJukebox::DisablePartyPlay() {
    Call(FCreditsPath, kCreditsInterface, QStringLiteral("DisablePartyPlay"));
}
void TcoinOpDBusJukebox::EnableCreditMode() {
    Call(FCreditsPath, kCreditsInterface, QStringLiteral("EnableCreditMode"));
}
void TcoinOpDBusJukebox::DisableCreditMode() {
    Call(FCreditsPath, kCreditsInterface, QStringLiteral("DisableCreditMode"));
}

int TcoinOpDBusJukebox::Credits() {
    return Property(FCreditsPath, kCreditsInterface, QStringLiteral("Credits")).toInt();
}

bool TcoinOpDBusJukebox::CreditMode() {
    return Property(FJukeboxPath, kJukeboxInterface, QStringLiteral("CreditMode")).toBool();
}

std::uint64_t TcoinOpDBusJukebox::WindowHandle() {
    return Property(FJukeboxPath, kJukeboxInterface, QStringLiteral("WindowHandle")).toULongLong();
}

TpaidCreditsResult TcoinOpDBusJukebox::AddPaidCredits(int credits, std::int64_t awardNumber) {
    // The award number goes as a 64-bit integer, so it is not cut to int.
    const QDBusMessage reply = Call(FCreditsPath, kCreditsInterface, QStringLiteral("AddPaidCredits"),
                                    {credits, static_cast<qlonglong>(awardNumber)});
    // Only a refusal under the jukebox's own error names reaches this point; a failure to reach
    // the jukebox has already thrown in Call.
    if (reply.type() == QDBusMessage::ErrorMessage || reply.arguments().isEmpty())
        return TpaidCreditsResult::Refused;
    const QString answer = reply.arguments().constFirst().toString();
    if (answer == QLatin1String("Applied")) return TpaidCreditsResult::Applied;
    if (answer == QLatin1String("AlreadyApplied")) return TpaidCreditsResult::AlreadyApplied;
    // Any other answer text counts as refused.
    return TpaidCreditsResult::Refused;
}

std::int64_t TcoinOpDBusJukebox::LastPaidAward() {
    return Property(FCreditsPath, kCreditsInterface, QStringLiteral("LastPaidAward")).toLongLong();
}

// Raise is called on /VJCOM itself rather than on either resolved object.
void TcoinOpDBusJukebox::RaiseJukeboxWindow() { Call(kVJCOMPath, kVJCOMInterface, QStringLiteral("Raise")); }
