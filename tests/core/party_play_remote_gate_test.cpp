/*
 * Tests TpartyPlayGate::Decide, which gives a command, its name=value parameters and the caller a
 * verdict: run, run forced, or refused with an outcome kind and a reason. The state it reads is
 * built per case from a password, party play on or off, and an optional credit count. CallerOf
 * turns the test's caller kinds into TcommandCaller values.
 */
#include "core/party_play_remote_gate.h"

#include "common/password_hash.h"
#include "core/party_play_options.h"

#include <gtest/gtest.h>

namespace {

using V = TgateVerdictKind;
using K = TcommandOutcomeKind;

enum class Who { Owner, WebGuestRemote, WebOwnerRemote, WebLoopback, Mpris };

// The Web callers differ only in address and the two flags. The loopback and owner variants each
// set one flag.
TcommandCaller CallerOf(Who who) {
    switch (who) {
        case Who::Owner:
            return TcommandCaller::HandOver();
        case Who::WebGuestRemote:
            return TcommandCaller::Web(QStringLiteral("10.0.0.5"), false, false);
        case Who::WebOwnerRemote:
            return TcommandCaller::Web(QStringLiteral("10.0.0.5"), false, true);
        case Who::WebLoopback:
            return TcommandCaller::Web(QStringLiteral("127.0.0.1"), true, false);
        case Who::Mpris:
            return TcommandCaller::Mpris();
    }
    // Reached only for a value outside the enumerators, and gives a default caller.
    return {};
}

// One row of the table. With Refused as the verdict, kind is the expected refusal kind. Otherwise
// it is unused.
struct GateCase {
    const char* command;
    const char* params;  // "|"-joined name=value lines
    bool party;
    bool password;
    int credits;  // -1: credit mode off
    Who who;
    V want;
    K kind = K::Done;  // for refusals
};

// The table covers override values, queue jumping, credit charging, switching party play,
// owner-only credit commands and actions with their own gates. Command names are matched without
// regard to case, as trackstop shows.
TEST(TpartyPlayGate, DecidesByCommandValueModeAndCaller) {
    const GateCase cases[] = {
        // Overrides: only a non-zero override is privileged, and only while party play locks.
        {"TRACKNEXT", "", true, true, -1, Who::WebGuestRemote, V::Run},
        {"TRACKNEXT", "VALUE=1", true, true, -1, Who::WebGuestRemote, V::Refused, K::PasswordRequired},
        {"TRACKNEXT", "VALUE=1", true, true, -1, Who::WebOwnerRemote, V::RunForced},
        {"TRACKNEXT", "VALUE=1", true, true, -1, Who::Owner, V::RunForced},
        {"TRACKNEXT", "VALUE=1", false, true, -1, Who::WebGuestRemote, V::Run},
        {"trackstop", "VALUE=1", true, true, -1, Who::Mpris, V::Refused, K::Refused},
        {"VOLUMESET", "VALUE=1", true, true, -1, Who::WebGuestRemote, V::Run},  // VALUE is the volume
        {"VOLUMESET", "VALUE=200|VALUE1=1", true, true, -1, Who::WebGuestRemote, V::Refused,
         K::PasswordRequired},
        {"QUEUECLEAR", "VALUE1=1", true, false, -1, Who::WebLoopback, V::RunForced},
        {"QUEUECLEAR", "VALUE1=1", true, false, -1, Who::WebGuestRemote, V::Refused, K::Refused},
        {"QUEUECLEAR", "VALUE1=1", true, false, -1, Who::WebOwnerRemote, V::Refused, K::Refused},
        {"QUEUECLEAR", "VALUE1=1", true, false, -1, Who::Mpris, V::Refused, K::Refused},
        {"QUEUECLEAR", "VALUE1=1", true, true, -1, Who::WebLoopback, V::Refused, K::PasswordRequired},
        // Jumping the queue while party play is on.
        {"PLAYTRACKNOW", "VALUE=/m/a.mp3", false, true, -1, Who::WebGuestRemote, V::Run},
        {"PLAYTRACKNOW", "VALUE=/m/a.mp3", true, true, -1, Who::WebGuestRemote, V::Refused,
         K::PasswordRequired},
        {"QUEUEFILEATTOP", "VALUE=/m/a.mp3", true, true, -1, Who::Owner, V::RunForced},
        // Queuing costs a credit in credit mode.
        {"QUEUEFILE", "VALUE=/m/a.mp3", true, true, 0, Who::Owner, V::Refused, K::Refused},
        {"QUEUEFILE", "VALUE=/m/a.mp3", true, true, 1, Who::WebGuestRemote, V::Run},
        {"QUEUEFILE", "VALUE=/m/a.mp3", true, true, -1, Who::WebGuestRemote, V::Run},
        // Switching party play: on for anyone without the password, off only for the owner.
        {"PARTYPLAYENABLE", "VALUE=1", false, true, -1, Who::WebGuestRemote, V::RunForced},
        {"PARTYPLAYENABLE", "VALUE=0", true, true, -1, Who::WebGuestRemote, V::Refused, K::PasswordRequired},
        {"PARTYPLAYENABLE", "VALUE=0", true, true, -1, Who::Owner, V::RunForced},
        {"PARTYPLAYENABLE", "", true, true, -1, Who::Owner, V::Refused, K::InvalidArgument},
        {"PARTYPLAYENABLE", "VALUE=2", true, true, -1, Who::Owner, V::Refused, K::InvalidArgument},
        {"PARTYPLAYENABLE", "VALUE=off", true, true, -1, Who::Owner, V::Refused, K::InvalidArgument},
        // Credits are always the owner's.
        {"CREDITSINC", "", false, true, -1, Who::WebGuestRemote, V::Refused, K::PasswordRequired},
        {"CREDITSADD", "VALUE=5", true, true, 0, Who::WebOwnerRemote, V::RunForced},
        {"CREDITSADD", "VALUE=five", true, true, 0, Who::Owner, V::Refused, K::InvalidArgument},
        {"CREDITSADD", "VALUE=99999999999", true, true, 0, Who::Owner, V::Refused, K::InvalidArgument},
        {"CREDITSENABLE", "VALUE=1", true, false, -1, Who::Owner, V::RunForced},
        {"CREDITSENABLE", "VALUE=3", true, false, -1, Who::Owner, V::Refused, K::InvalidArgument},
        {"CREDITSCLEAR", "", true, false, -1, Who::WebGuestRemote, V::Refused, K::Refused},
        // Actions keep their own gates.
        {"TRACKPLAY", "VALUE=1", true, true, -1, Who::WebGuestRemote, V::Run},
        {"ACTIVATESLOT", "VALUE=1", true, true, -1, Who::WebGuestRemote, V::Run},
        {"MESSAGE", "VALUE=1024:1", true, true, -1, Who::WebGuestRemote, V::Run},
    };
    // Each case gets fresh options and state, so no password, credits or party play leak between
    // rows.
    for (const auto& c : cases) {
        TpartyPlayOptions options;
        options.SetHashIterations(10);
        if (c.password) options.ChangePassword({}, QStringLiteral("Disco"), QStringLiteral("Disco"));
        TpartyPlayState state(options);
        state.SetOn(c.party);
        // Credit mode needs an Offer before Set, or Set would be held back. Only then do the
        // credits count.
        if (c.credits >= 0) {
            options.Offer(TpartyPlaySetting::EnableCreditMode);
            options.Set(TpartyPlaySetting::EnableCreditMode, true);
            state.SetCredits(c.credits);
        }
        // An empty params string gives an empty list, because empty parts are skipped.
        const QStringList params = QString::fromUtf8(c.params).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        const TpartyPlayGate gate(state);
        const TgateVerdict verdict = gate.Decide(QString::fromUtf8(c.command), params, CallerOf(c.who));
        const std::string name =
            std::string(c.command) + " " + c.params + " who=" + std::to_string(static_cast<int>(c.who));
        EXPECT_EQ(verdict.Kind, c.want) << name;
        // Every refusal must carry a non-empty reason for the caller.
        if (c.want == V::Refused) {
            EXPECT_EQ(verdict.Refusal.Kind, c.kind) << name;
            EXPECT_FALSE(verdict.Refusal.Reason.isEmpty()) << name;
        }
    }
}

// With no password set, a remote guest cannot prove ownership, and the reason says to set a
// password.
TEST(TpartyPlayGate, AnotherMachineWithoutPasswordIsToldToSetOne) {
    TpartyPlayOptions options;
    TpartyPlayState state(options);
    state.SetOn(true);
    const TgateVerdict verdict =
        TpartyPlayGate(state).Decide(QStringLiteral("CREDITSINC"), {}, CallerOf(Who::WebGuestRemote));
    EXPECT_EQ(verdict.Refusal.Reason,
              QStringLiteral("Set a party-play password to allow remote owner commands"));
}

}  // namespace
