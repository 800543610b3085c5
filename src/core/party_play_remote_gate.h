// The party-play gate for commands from outside the window (command line, hand-over, alarms,
// plug-ins, D-Bus, the web server). Commands run with force off, so party play's locks apply to
// every caller; going past a lock, changing party play or changing credits is privileged and
// needs the owner: while a password is set, a caller the transport vouches for (a same-user local
// caller, a web request that carried the password); while none is set, any caller on this
// machine, and nobody from another. UI thread.
#pragma once

#include "core/party_play_gate.h"
#include "remote/remote_command_gate.h"

class TpartyPlayGate : public IremoteCommandGate {
public:
    // state: party play as the controllers see it (TpartyPlayState in the program).
    explicit TpartyPlayGate(const IpartyPlayGate& state) : FState(state) {}

    TgateVerdict Decide(const QString& command, const QStringList& parameters,
                        const TcommandCaller& caller) const override;

private:
    TgateVerdict Privileged(const TcommandCaller& caller) const;

    const IpartyPlayGate& FState;
};
