#include "core/party_play_remote_gate.h"

#include "remote/command_params.h"

#include <climits>
#include <optional>

namespace {

// Commands whose override parameter asks to pass party play's locks, and where it is.
const char* OverrideParameter(const QString& command) {
    static const char* const inValue[] = {"TRACKNEXT",   "VOLUMEINC", "VOLUMEDEC", "TRACKPOSFWD",
                                          "TRACKPOSBWD", "TRACKSTOP", "TRACKPAUSE"};
    static const char* const inValue1[] = {"VOLUMESET",  "TRACKPOSSET",   "QUEUEDELETE",
                                           "QUEUECLEAR", "QUEUEMOVEDOWN", "QUEUEMOVEUP"};
    for (const char* name : inValue)
        if (command == QLatin1String(name)) return "VALUE";
    for (const char* name : inValue1)
        if (command == QLatin1String(name)) return "VALUE1";
    return nullptr;
}

// VALUE as a whole number; nothing when it is missing or is not one.
std::optional<qint64> WholeValue(const QStringList& parameters) {
    bool found = false;
    const QString text = CommandParams::Value(parameters, u"VALUE", &found).trimmed();
    if (!found) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

TgateVerdict InvalidValue(const QString& command, const char* what) {
    return TgateVerdict::Refuse(TcommandOutcomeKind::InvalidArgument,
                                QStringLiteral("%1 needs VALUE %2").arg(command, QLatin1String(what)));
}

}  // namespace

TgateVerdict TpartyPlayGate::Privileged(const TcommandCaller& caller) const {
    const QString guestReason =
        QStringLiteral("Only the owner may run this command while party play can lock");
    if (!FState.PasswordSet()) {
        if (!caller.SameMachine)
            return TgateVerdict::Refuse(
                TcommandOutcomeKind::Refused,
                QStringLiteral("Set a party-play password to allow remote owner commands"));
        // Without a password the owner is whoever sits at this machine: the per-user socket,
        // D-Bus of our user, a loopback web client.
        if (caller.Owner || caller.Source == TcommandSource::Web) return TgateVerdict::RunForced();
        return TgateVerdict::Refuse(TcommandOutcomeKind::Refused, guestReason);
    }
    if (caller.Owner) return TgateVerdict::RunForced();
    if (caller.Source == TcommandSource::Web)
        return TgateVerdict::Refuse(TcommandOutcomeKind::PasswordRequired,
                                    QStringLiteral("This command needs the party-play password"));
    return TgateVerdict::Refuse(TcommandOutcomeKind::Refused, guestReason);
}

TgateVerdict TpartyPlayGate::Decide(const QString& command, const QStringList& parameters,
                                    const TcommandCaller& caller) const {
    const QString name = command.trimmed().toUpper();
    const bool partyOn = FState.PartyPlayOn();

    if (const char* overrideName = OverrideParameter(name)) {
        const bool wantsOverride =
            CommandParams::ToInt(CommandParams::Value(parameters, QString::fromLatin1(overrideName)), 0) != 0;
        // Without party play there is no lock to pass, so the override needs no owner.
        if (!wantsOverride || !partyOn) return TgateVerdict::Run();
        return Privileged(caller);
    }
    if (name == QLatin1String("PLAYTRACKNOW") || name == QLatin1String("QUEUEFILEATTOP"))
        return partyOn ? Privileged(caller) : TgateVerdict::Run();
    if (name == QLatin1String("QUEUEFILE")) {
        if (FState.CreditModeInForce() && FState.Credits() <= 0)
            return TgateVerdict::Refuse(TcommandOutcomeKind::Refused, QStringLiteral("No credits"));
        return TgateVerdict::Run();
    }
    if (name == QLatin1String("PARTYPLAYENABLE") || name == QLatin1String("CREDITSENABLE")) {
        // A missing or garbled VALUE never means "off".
        const auto value = WholeValue(parameters);
        if (!value || (*value != 0 && *value != 1)) return InvalidValue(name, "0 or 1");
        if (name == QLatin1String("PARTYPLAYENABLE") && *value == 1) return TgateVerdict::RunForced();
        return Privileged(caller);
    }
    if (name == QLatin1String("CREDITSADD")) {
        const auto value = WholeValue(parameters);
        if (!value || *value < INT_MIN || *value > INT_MAX) return InvalidValue(name, "as a whole number");
        return Privileged(caller);
    }
    if (name == QLatin1String("CREDITSINC") || name == QLatin1String("CREDITSDEC") ||
        name == QLatin1String("CREDITSCLEAR"))
        return Privileged(caller);
    // Everything else (TRACKPLAY, PLAYLISTACTIVATE, ACTIVATESLOT, window messages, ...) keeps the
    // gate of the action it runs.
    return TgateVerdict::Run();
}
