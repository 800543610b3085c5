// The gate in front of commands from outside the window: whether a command may run for its
// caller, and whether it runs past party play's locks. Declared here so the string commander,
// the web server and D-Bus can ask it; the core implements it over the party-play state.
#pragma once

#include "remote/command_caller.h"
#include "remote/command_outcome.h"

#include <QString>
#include <QStringList>

enum class TgateVerdictKind {
    Run,        // runs with force off: party play's locks apply
    RunForced,  // runs past the locks
    Refused     // does not run; Refusal says why
};

struct TgateVerdict {
    TgateVerdictKind Kind = TgateVerdictKind::Run;
    TcommandOutcome Refusal;

    static TgateVerdict Run() { return {TgateVerdictKind::Run, {}}; }
    static TgateVerdict RunForced() { return {TgateVerdictKind::RunForced, {}}; }
    static TgateVerdict Refuse(TcommandOutcomeKind kind, const QString& reason) {
        return {TgateVerdictKind::Refused, TcommandOutcome::Error(kind, reason)};
    }
};

class IremoteCommandGate {
public:
    virtual ~IremoteCommandGate() = default;
    // command is the command's name in any letter case; parameters its name=value lines.
    virtual TgateVerdict Decide(const QString& command, const QStringList& parameters,
                                const TcommandCaller& caller) const = 0;
};
