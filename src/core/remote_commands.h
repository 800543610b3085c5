// The jukebox's 25 string commands ("TRACKNEXT", "VOLUMESET", "CREDITSADD", ...), registered on
// the string commander at start-up and run by the command line, alarms, plug-ins, D-Bus, MPRIS
// and the web server. Each acts as the window's action does, through the queue operations and
// the playback sequencer, and says why when party play refuses it. An override ("VALUE" or
// "VALUE1" not 0) passes party play's locks only for the owner; a guest cannot change party play
// or the credits. UI thread only.
#pragma once

#include "remote/command_caller.h"

#include <QString>

#include <functional>

class IpartyPlayGate;
class TmyStringCommander;
class TplaybackSequencer;
class TqueueOperations;

struct TremoteCommandHooks {
    // Party play on or off without the party-play password; the credit-mode option on or off.
    std::function<void(bool on)> SetPartyPlay;
    std::function<void(bool on)> SetCreditMode;
};

namespace RemoteCommands {

// The objects must outlive the commander.
void Register(TmyStringCommander& commander, TqueueOperations& queue, TplaybackSequencer& sequencer,
              IpartyPlayGate& party, TremoteCommandHooks hooks);

// Whether the command, without override, would pass party play now for that caller: what remote
// controls offer. Commands without a lock always pass.
bool MayRun(const QString& name, const TcommandCaller& caller, const IpartyPlayGate& party);

}  // namespace RemoteCommands
