#include "core/remote_commands.h"

#include "core/party_play_gate.h"
#include "core/playback_sequencer.h"
#include "core/queue_operations.h"
#include "players/custom_media_player.h"
#include "remote/string_commander.h"

#include <algorithm>
#include <limits>

namespace {

struct TcommandContext {
    TqueueOperations& Queue;
    TplaybackSequencer& Sequencer;
    IpartyPlayGate& Party;
    TremoteCommandHooks Hooks;
};

// Where a command finds its override: the first or the second value, or none (the owner's
// command passes by itself).
enum Toverride { ovNone, ovValue, ovValue1, ovOwner };

// The party-play lock in front of each command that has one.
struct TgateRule {
    const char* Name;
    TpartyPlayOption Option;
    Toverride Override;
    const char* What;
};

constexpr TgateRule kGates[] = {
    {"TRACKSTOP", TpartyPlayOption::DisableStopControl, ovNone, "stopping"},
    {"TRACKPAUSE", TpartyPlayOption::DisablePauseControl, ovNone, "pausing"},
    {"TRACKNEXT", TpartyPlayOption::DisableNextControl, ovValue, "skipping"},
    // The owner's command starts the track at once; a guest's waits on the Next lock.
    {"PLAYTRACKNOW", TpartyPlayOption::DisableNextControl, ovOwner, "playing a track now"},
    {"VOLUMEINC", TpartyPlayOption::DisableVolumeChange, ovValue, "changing the volume"},
    {"VOLUMEDEC", TpartyPlayOption::DisableVolumeChange, ovValue, "changing the volume"},
    {"VOLUMESET", TpartyPlayOption::DisableVolumeChange, ovValue1, "changing the volume"},
    {"TRACKPOSFWD", TpartyPlayOption::DisableTrackSearching, ovValue, "seeking"},
    {"TRACKPOSBWD", TpartyPlayOption::DisableTrackSearching, ovValue, "seeking"},
    {"TRACKPOSSET", TpartyPlayOption::DisableTrackSearching, ovValue1, "seeking"},
    {"QUEUEDELETE", TpartyPlayOption::DisableAllQueueControls, ovValue1, "changing the queue"},
    {"QUEUECLEAR", TpartyPlayOption::DisableAllQueueControls, ovValue1, "changing the queue"},
    {"QUEUEMOVEDOWN", TpartyPlayOption::DisableAllQueueControls, ovValue1, "changing the queue"},
    {"QUEUEMOVEUP", TpartyPlayOption::DisableAllQueueControls, ovValue1, "changing the queue"},
};

// Party play and the credits change only for the owner: a guest needs the party-play password.
constexpr const char* kOwnerOnly[] = {"PARTYPLAYENABLE", "CREDITSENABLE", "CREDITSINC",
                                      "CREDITSDEC",      "CREDITSADD",    "CREDITSCLEAR"};

const TgateRule* GateOf(const QString& name) {
    for (const TgateRule& rule : kGates)
        if (name.compare(QLatin1String(rule.Name), Qt::CaseInsensitive) == 0) return &rule;
    return nullptr;
}

bool OwnerOnly(const QString& name) {
    for (const char* owned : kOwnerOnly)
        if (name.compare(QLatin1String(owned), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The override passes the lock only for the owner.
bool Forced(const TgateRule& rule, const TmyStringCommandObject& c) {
    if (!c.Caller().Owner) return false;
    switch (rule.Override) {
        case ovNone:
            return false;
        case ovValue:
            return c.IntValue(0) != 0;
        case ovValue1:
            return c.IntValueN(1, 0) != 0;
        case ovOwner:
            return true;
    }
    return false;
}

// Throws what keeps the command from running: a party-play lock, or a guest changing what only
// the owner may.
void CheckGates(const QString& name, const TmyStringCommandObject& c, const IpartyPlayGate& party) {
    if (const TgateRule* rule = GateOf(name); rule && party.Refuses(rule->Option, Forced(*rule, c)))
        throw EcommandError(TcommandOutcomeKind::Refused,
                            QStringLiteral("Party play does not allow %1").arg(QLatin1String(rule->What)));
    if (!c.Caller().Owner && OwnerOnly(name))
        throw EcommandError(
            TcommandOutcomeKind::PasswordRequired,
            QStringLiteral("The party-play password is needed to change party play or credits"));
}

// In credit mode the count moves by n and never below 0; outside it any change clears it.
void AddCredits(TcommandContext& ctx, std::int64_t n) {
    std::int64_t count = 0;
    if (ctx.Party.CreditModeInForce())
        count = std::clamp<std::int64_t>(std::int64_t{ctx.Party.Credits()} + n, 0,
                                         std::numeric_limits<int>::max());
    ctx.Party.SetCredits(static_cast<int>(count));
}

int QueueIndex(const TmyStringCommandObject& c, const TqueueOperations& queue) {
    const int index = c.IntValue(-1);
    if (index < 0 || index >= queue.Target().Count())
        throw EcommandError(TcommandOutcomeKind::OutOfRange,
                            QStringLiteral("No queue entry %1: the queue holds %2")
                                .arg(c.Value().left(20))
                                .arg(queue.Target().Count()));
    return index;
}

// A seek target held to the track: never before its start, never past its end.
std::int64_t WithinTrack(const TplaybackSequencer& sequencer, std::int64_t ms) {
    ms = std::max<std::int64_t>(ms, 0);
    if (sequencer.PositionMax() > 0) ms = std::min<std::int64_t>(ms, sequencer.PositionMax());
    return ms;
}

}  // namespace

void RemoteCommands::Register(TmyStringCommander& commander, TqueueOperations& queue,
                              TplaybackSequencer& sequencer, IpartyPlayGate& party,
                              TremoteCommandHooks hooks) {
    auto ctx = std::make_shared<TcommandContext>(TcommandContext{queue, sequencer, party, std::move(hooks)});
    const auto add = [&commander, ctx](const char* name,
                                       std::function<void(TcommandContext&, TmyStringCommandObject&)> body) {
        const QString command = QString::fromLatin1(name);
        commander.RegisterStringCommand(command, [ctx, body, command](TmyStringCommandObject& c) {
            CheckGates(command, c, ctx->Party);
            body(*ctx, c);
            return TcommandOutcome::Done();
        });
    };

    add("TRACKPLAY", [](TcommandContext& x, TmyStringCommandObject&) { x.Sequencer.Play(); });
    add("TRACKSTOP", [](TcommandContext& x, TmyStringCommandObject&) { x.Sequencer.StopAction(false); });
    add("TRACKPAUSE", [](TcommandContext& x, TmyStringCommandObject&) { x.Sequencer.PauseAction(false); });
    add("TRACKNEXT", [](TcommandContext& x, TmyStringCommandObject& c) { x.Sequencer.NextTrack(true); });
    add("PLAYTRACKNOW", [](TcommandContext& x, TmyStringCommandObject& c) {
        if (!x.Queue.PlayTrackNowByName(c.Value()))
            throw EcommandError(TcommandOutcomeKind::InvalidArgument,
                                QStringLiteral("No library track \"%1\"").arg(c.Value().left(200)));
    });
    const auto volumeBy = [](int delta) {
        return [delta](TcommandContext& x, TmyStringCommandObject& c) {
            x.Sequencer.ChangeVolumeBy(delta, true);
        };
    };
    add("VOLUMEINC", volumeBy(25));
    add("VOLUMEDEC", volumeBy(-25));
    add("VOLUMESET", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Sequencer.ChangeVolume(std::clamp(c.IntValue(0), 0, 255), true);
    });
    const auto seekBy = [](int delta) {
        return [delta](TcommandContext& x, TmyStringCommandObject& c) {
            x.Sequencer.SeekTo(
                WithinTrack(x.Sequencer, std::int64_t{x.Sequencer.Player().GetPosition()} + delta), true);
        };
    };
    add("TRACKPOSFWD", seekBy(10000));
    add("TRACKPOSBWD", seekBy(-10000));
    add("TRACKPOSSET", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Sequencer.SeekTo(WithinTrack(x.Sequencer, c.IntValue(0)), true);
    });
    add("QUEUEDELETE", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Queue.QueueDelete(QueueIndex(c, x.Queue), true);
    });
    add("QUEUECLEAR", [](TcommandContext& x, TmyStringCommandObject& c) { x.Queue.QueueClear(true, true); });
    add("QUEUEMOVEDOWN", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Queue.QueueMoveDown(QueueIndex(c, x.Queue), true);
    });
    add("QUEUEMOVEUP", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Queue.QueueMoveUp(QueueIndex(c, x.Queue), true);
    });
    const auto queueFile = [](bool atTop) {
        return [atTop](TcommandContext& x, TmyStringCommandObject& c) {
            if (!x.Queue.QueueFileName(c.Value(), atTop))
                throw EcommandError(
                    TcommandOutcomeKind::InvalidArgument,
                    QStringLiteral("No library track \"%1\" could be queued").arg(c.Value().left(200)));
        };
    };
    add("QUEUEFILE", queueFile(false));
    add("QUEUEFILEATTOP", queueFile(true));
    add("PLAYLISTACTIVATE",
        [](TcommandContext& x, TmyStringCommandObject& c) { x.Sequencer.ActivatePlaylist(c.Value()); });
    add("ACTIVATESLOT", [](TcommandContext& x, TmyStringCommandObject& c) {
        if (!x.Sequencer.ActivateSlot(c.IntValue(0)))
            throw EcommandError(TcommandOutcomeKind::OutOfRange,
                                QStringLiteral("Slot %1 could not be activated").arg(c.IntValue(0)));
    });
    add("PARTYPLAYENABLE", [](TcommandContext& x, TmyStringCommandObject& c) {
        if (x.Hooks.SetPartyPlay) x.Hooks.SetPartyPlay(c.IntValue(0) != 0);
    });
    add("CREDITSENABLE", [](TcommandContext& x, TmyStringCommandObject& c) {
        if (x.Hooks.SetCreditMode) x.Hooks.SetCreditMode(c.IntValue(0) != 0);
    });
    const auto credits = [](int n) {
        return [n](TcommandContext& x, TmyStringCommandObject& c) { AddCredits(x, n); };
    };
    add("CREDITSINC", credits(1));
    add("CREDITSDEC", credits(-1));
    add("CREDITSADD", [](TcommandContext& x, TmyStringCommandObject& c) { AddCredits(x, c.IntValue(0)); });
    add("CREDITSCLEAR", [](TcommandContext& x, TmyStringCommandObject& c) { x.Party.SetCredits(0); });
}

bool RemoteCommands::MayRun(const QString& name, const TcommandCaller& caller, const IpartyPlayGate& party) {
    if (const TgateRule* rule = GateOf(name))
        return !party.Refuses(rule->Option, rule->Override == ovOwner && caller.Owner);
    return caller.Owner || !OwnerOnly(name);
}
