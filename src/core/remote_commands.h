// The jukebox's 25 string commands ("TRACKNEXT", "VOLUMESET", "CREDITSADD", ...), registered on
// the string commander at start-up and run by the command line, alarms, plug-ins, D-Bus, MPRIS
// and the web server. Each acts as the window's action does, through the queue operations and
// the playback sequencer, and says why when it is refused. Each first asks the remote-command gate
// with its caller and parameters: refused, run past party play's locks, or run with the lock of
// the window's matching action in force. UI thread only.
#pragma once

#include "remote/command_caller.h"

#include <QString>

#include <functional>

class IpartyPlayGate;
class IremoteCommandGate;
class TmyStringCommander;
class TplaybackSequencer;
class TqueueOperations;

struct TremoteCommandHooks {
    // Party play on or off without the party-play password; the credit-mode option on or off.
    std::function<void(bool on)> SetPartyPlay;
    std::function<void(bool on)> SetCreditMode;
    // A command changed party play, credit mode or the credits: remote clients are told.
    std::function<void()> StateChanged;
};

namespace RemoteCommands {

// The objects must outlive the commander. party is what the controllers read (locks, credits);
// gate decides for each caller.
void Register(TmyStringCommander& commander, TqueueOperations& queue, TplaybackSequencer& sequencer,
              IpartyPlayGate& party, const IremoteCommandGate& gate, TremoteCommandHooks hooks);

// Whether the command, without override, would run now for that caller: what remote controls
// offer. A refusal only of a missing value does not count.
bool MayRun(const QString& name, const TcommandCaller& caller, const IpartyPlayGate& party,
            const IremoteCommandGate& gate);

}  // namespace RemoteCommands
