/*
 * Registers every remote string command on the commander as a closure, and all of them share one
 * heap-held context holding the queue, sequencer, party gate, remote gate and hooks. When a
 * command runs, Refusal first asks the gate with the command's name, parameters and caller. Only a
 * verdict to run also checks the party-play lock that kLocks lists for that name. When nothing
 * refuses, the body runs and passes force as true to each operation. Refusals and bad arguments
 * leave as EcommandError exceptions carrying an outcome kind and a reason; a body that returns
 * yields Done. MayRun uses the same Refusal path to tell remote controls what to offer.
 */
#include "core/remote_commands.h"

#include "core/party_play_gate.h"
#include "core/playback_sequencer.h"
#include "core/queue_operations.h"
#include "players/custom_media_player.h"
#include "remote/remote_command_gate.h"
#include "remote/string_commander.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The references are not owned, so the objects they name must stay alive as long as any registered
// command can run. Hooks is held by value, moved in from Register.
struct TcommandContext {
    TqueueOperations& Queue;
    TplaybackSequencer& Sequencer;
    IpartyPlayGate& Party;
    const IremoteCommandGate& Gate;
    TremoteCommandHooks Hooks;
};

// The party-play lock the window's own action applies, for a command the gate lets run without
// force. PLAYTRACKNOW, QUEUEFILEATTOP and the switches are decided by the gate alone.
struct Tlock {
    const char* Name;
    TpartyPlayOption Option;
    const char* What;
};

// A name missing here gets no lock check at all. The three volume commands share one option, as do
// the three seek and the four queue commands, so one party-play setting blocks each whole group.
constexpr Tlock kLocks[] = {
    {"TRACKSTOP", TpartyPlayOption::DisableStopControl, "stopping"},
    {"TRACKPAUSE", TpartyPlayOption::DisablePauseControl, "pausing"},
    {"TRACKNEXT", TpartyPlayOption::DisableNextControl, "skipping"},
    {"VOLUMEINC", TpartyPlayOption::DisableVolumeChange, "changing the volume"},
    {"VOLUMEDEC", TpartyPlayOption::DisableVolumeChange, "changing the volume"},
    {"VOLUMESET", TpartyPlayOption::DisableVolumeChange, "changing the volume"},
    {"TRACKPOSFWD", TpartyPlayOption::DisableTrackSearching, "seeking"},
    {"TRACKPOSBWD", TpartyPlayOption::DisableTrackSearching, "seeking"},
    {"TRACKPOSSET", TpartyPlayOption::DisableTrackSearching, "seeking"},
    {"QUEUEDELETE", TpartyPlayOption::DisableAllQueueControls, "changing the queue"},
    {"QUEUECLEAR", TpartyPlayOption::DisableAllQueueControls, "changing the queue"},
    {"QUEUEMOVEDOWN", TpartyPlayOption::DisableAllQueueControls, "changing the queue"},
    {"QUEUEMOVEUP", TpartyPlayOption::DisableAllQueueControls, "changing the queue"},
};

// Compares case-insensitively, so "tracknext" finds the TRACKNEXT entry. It returns a pointer into
// the static table, which is never freed, or nullptr for a name with no lock.
const Tlock* LockOf(const QString& name) {
    for (const Tlock& lock : kLocks)
        if (name.compare(QLatin1String(lock.Name), Qt::CaseInsensitive) == 0) return &lock;
    return nullptr;
}

// What keeps the command from running for its caller: the gate's refusal, or (run without force)
// the party-play lock of the matching action. Nothing when it may run.
std::optional<TcommandOutcome> Refusal(const QString& name, const QStringList& params,
                                       const TcommandCaller& caller, const IpartyPlayGate& party,
                                       const IremoteCommandGate& gate) {
    // The gate is always asked first, so a gate refusal wins over any lock and its own outcome is
    // passed through unchanged.
    const TgateVerdict verdict = gate.Decide(name, params, caller);
    if (verdict.Kind == TgateVerdictKind::Refused) return verdict.Refusal;
    // Only a Run verdict consults the lock. Any other verdict that is not Refused falls through to
    // nullopt, so the command runs without the lock check.
    if (verdict.Kind == TgateVerdictKind::Run)
        if (const Tlock* lock = LockOf(name); lock && party.Refuses(lock->Option, false))
            return TcommandOutcome::Error(
                TcommandOutcomeKind::Refused,
                QStringLiteral("Party play does not allow %1").arg(QLatin1String(lock->What)));
    return std::nullopt;
}

// An empty hook is skipped, so callers may leave StateChanged unset.
void StateChanged(const TcommandContext& ctx) {
    if (ctx.Hooks.StateChanged) ctx.Hooks.StateChanged();
}

// The count moves by n within the credit counter's bounds; outside credit mode it is refused.
void AddCredits(TcommandContext& ctx, std::int64_t n) {
    // ChangeCredits alone decides the bounds and the credit-mode rule. Its failure is rethrown so
    // the Register wrapper never reports Done, and StateChanged fires only after a change that
    // succeeded.
    const TcommandOutcome outcome = ctx.Party.ChangeCredits(n);
    if (!outcome.Ok()) throw EcommandError(outcome.Kind, outcome.Reason);
    StateChanged(ctx);
}

int QueueIndex(const TmyStringCommandObject& c, const TqueueOperations& queue) {
    // The -1 given as IntValue's default lies outside the range checked below, so whenever
    // IntValue returns that default the command fails with OutOfRange.
    const int index = c.IntValue(-1);
    // Example: with 3 entries, VALUE=3 fails with "No queue entry 3: the queue holds 3", while 0
    // to 2 pass. The echoed text is cut to 20 characters.
    if (index < 0 || index >= queue.Target().Count())
        throw EcommandError(TcommandOutcomeKind::OutOfRange,
                            QStringLiteral("No queue entry %1: the queue holds %2")
                                .arg(c.Value().left(20))
                                .arg(queue.Target().Count()));
    return index;
}

// A seek target held to the track: never before its start, never past its end.
std::int64_t WithinTrack(const TplaybackSequencer& sequencer, std::int64_t ms) {
    // Example: at position 5000, TRACKPOSBWD computes -5000, which becomes 0 here.
    ms = std::max<std::int64_t>(ms, 0);
    // A PositionMax of 0 or less gets no upper clamp, so only the lower bound applies. Example:
    // with a maximum of 180000 and a position of 175000, TRACKPOSFWD's 185000 becomes 180000.
    if (sequencer.PositionMax() > 0) ms = std::min<std::int64_t>(ms, sequencer.PositionMax());
    return ms;
}

}  // namespace

void RemoteCommands::Register(TmyStringCommander& commander, TqueueOperations& queue,
                              TplaybackSequencer& sequencer, IpartyPlayGate& party,
                              const IremoteCommandGate& gate, TremoteCommandHooks hooks) {
    // Each closure copies this shared_ptr, so the context lives until the last registered command
    // is dropped, even after Register returns.
    auto ctx =
        std::make_shared<TcommandContext>(TcommandContext{queue, sequencer, party, gate, std::move(hooks)});
    // The commander is captured by reference only for the registration calls below; the stored
    // closures do not keep it.
    const auto add = [&commander, ctx](const char* name,
                                       std::function<void(TcommandContext&, TmyStringCommandObject&)> body) {
        const QString command = QString::fromLatin1(name);
        commander.RegisterStringCommand(command, [ctx, body, command](TmyStringCommandObject& c) {
            // The gate and the lock were asked here, so the operations below run with force.
            if (auto refusal = Refusal(command, c.Params(), c.Caller(), ctx->Party, ctx->Gate))
                throw EcommandError(refusal->Kind, refusal->Reason);
            // Bodies report failure only by throwing EcommandError, so reaching Done means the
            // body returned normally.
            body(*ctx, c);
            return TcommandOutcome::Done();
        });
    };

    // TRACKPLAY has no kLocks entry, so only the gate can refuse it.
    add("TRACKPLAY", [](TcommandContext& x, TmyStringCommandObject&) { x.Sequencer.Play(); });
    add("TRACKSTOP", [](TcommandContext& x, TmyStringCommandObject&) { x.Sequencer.Player().Stop(); });
    add("TRACKPAUSE", [](TcommandContext& x, TmyStringCommandObject&) { x.Sequencer.Player().Pause(); });
    add("TRACKNEXT", [](TcommandContext& x, TmyStringCommandObject& c) { x.Sequencer.NextTrack(true); });
    // A false result from PlayTrackNowByName becomes InvalidArgument. The echoed name is cut to
    // 200 characters so a long value cannot bloat the reason.
    add("PLAYTRACKNOW", [](TcommandContext& x, TmyStringCommandObject& c) {
        if (!x.Queue.PlayTrackNowByName(c.Value()))
            throw EcommandError(TcommandOutcomeKind::InvalidArgument,
                                QStringLiteral("No library track \"%1\"").arg(c.Value().left(200)));
    });
    // The command's value is ignored; each call moves the volume by the fixed delta.
    const auto volumeBy = [](int delta) {
        return [delta](TcommandContext& x, TmyStringCommandObject& c) {
            x.Sequencer.ChangeVolumeBy(delta, true);
        };
    };
    add("VOLUMEINC", volumeBy(25));
    add("VOLUMEDEC", volumeBy(-25));
    add("VOLUMESET", [](TcommandContext& x, TmyStringCommandObject& c) {
        // A missing value gives 0. Out-of-range values are held to the ends, so 300 sets 255 and
        // -4 sets 0.
        x.Sequencer.ChangeVolume(std::clamp(c.IntValue(0), 0, 255), true);
    });
    const auto seekBy = [](int delta) {
        return [delta](TcommandContext& x, TmyStringCommandObject& c) {
            // The position is widened to 64 bits before the delta is added, then held inside the
            // track by WithinTrack.
            x.Sequencer.SeekTo(
                WithinTrack(x.Sequencer, std::int64_t{x.Sequencer.Player().GetPosition()} + delta), true);
        };
    };
    // Both seek steps move the position by 10000 in the player's position units, forward or back.
    add("TRACKPOSFWD", seekBy(10000));
    add("TRACKPOSBWD", seekBy(-10000));
    add("TRACKPOSSET", [](TcommandContext& x, TmyStringCommandObject& c) {
        // A missing value seeks to the start, because IntValue's default is 0.
        x.Sequencer.SeekTo(WithinTrack(x.Sequencer, c.IntValue(0)), true);
    });
    add("QUEUEDELETE", [](TcommandContext& x, TmyStringCommandObject& c) {
        // QueueIndex throws before QueueDelete is called, so an index outside the queue never
        // reaches the queue operation.
        x.Queue.QueueDelete(QueueIndex(c, x.Queue), true);
    });
    // The command's value is ignored.
    add("QUEUECLEAR", [](TcommandContext& x, TmyStringCommandObject& c) { x.Queue.QueueClear(true, true); });
    add("QUEUEMOVEDOWN", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Queue.QueueMoveDown(QueueIndex(c, x.Queue), true);
    });
    add("QUEUEMOVEUP", [](TcommandContext& x, TmyStringCommandObject& c) {
        x.Queue.QueueMoveUp(QueueIndex(c, x.Queue), true);
    });
    const auto queueFile = [](bool atTop) {
        return [atTop](TcommandContext& x, TmyStringCommandObject& c) {
            // What a guest queues from afar costs a credit as at the screen; the owner's is free.
            if (!x.Queue.QueueFileName(c.Value(), atTop, !c.Caller().Owner))
                throw EcommandError(
                    TcommandOutcomeKind::InvalidArgument,
                    QStringLiteral("No library track \"%1\" could be queued").arg(c.Value().left(200)));
        };
    };
    // Both commands share one body; only the atTop flag passed to QueueFileName differs.
    add("QUEUEFILE", queueFile(false));
    add("QUEUEFILEATTOP", queueFile(true));
    // The result of ActivatePlaylist is not checked, so this command never reports an error of its
    // own.
    add("PLAYLISTACTIVATE",
        [](TcommandContext& x, TmyStringCommandObject& c) { x.Sequencer.ActivatePlaylist(c.Value()); });
    add("ACTIVATESLOT", [](TcommandContext& x, TmyStringCommandObject& c) {
        // IntValue is read a second time to build the message; a missing value tries slot 0.
        if (!x.Sequencer.ActivateSlot(c.IntValue(0)))
            throw EcommandError(TcommandOutcomeKind::OutOfRange,
                                QStringLiteral("Slot %1 could not be activated").arg(c.IntValue(0)));
    });
    add("PARTYPLAYENABLE", [](TcommandContext& x, TmyStringCommandObject& c) {
        // Any nonzero value turns party play on. StateChanged fires even when the SetPartyPlay
        // hook is unset.
        if (x.Hooks.SetPartyPlay) x.Hooks.SetPartyPlay(c.IntValue(0) != 0);
        StateChanged(x);
    });
    add("CREDITSENABLE", [](TcommandContext& x, TmyStringCommandObject& c) {
        if (x.Hooks.SetCreditMode) x.Hooks.SetCreditMode(c.IntValue(0) != 0);
        StateChanged(x);
    });
    const auto credits = [](int n) {
        return [n](TcommandContext& x, TmyStringCommandObject& c) { AddCredits(x, n); };
    };
    // Both commands change the count through AddCredits, so each obeys the same bounds and
    // credit-mode refusal.
    add("CREDITSINC", credits(1));
    add("CREDITSDEC", credits(-1));
    // The value may be negative, and a missing one adds 0; ChangeCredits still decides whether the
    // change is allowed.
    add("CREDITSADD", [](TcommandContext& x, TmyStringCommandObject& c) { AddCredits(x, c.IntValue(0)); });
    add("CREDITSCLEAR", [](TcommandContext& x, TmyStringCommandObject& c) {
        // The count is set directly rather than through ChangeCredits, so this path raises no
        // credit-mode refusal of its own.
        x.Party.SetCredits(0);
        StateChanged(x);
    });
}

bool RemoteCommands::MayRun(const QString& name, const TcommandCaller& caller, const IpartyPlayGate& party,
                            const IremoteCommandGate& gate) {
    // Asked with VALUE 0 (no override); a refusal of the value is no refusal of the caller.
    const auto refusal = Refusal(name, {QStringLiteral("VALUE=0")}, caller, party, gate);
    // Only Refused and PasswordRequired mean the caller is blocked. Example: an InvalidArgument or
    // OutOfRange refusal, caused by the placeholder value, still returns true.
    return !refusal || (refusal->Kind != TcommandOutcomeKind::Refused &&
                        refusal->Kind != TcommandOutcomeKind::PasswordRequired);
}
