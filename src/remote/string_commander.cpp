/*
 * Runs named commands one at a time, using a running flag and a queue. ExecuteLine checks limits,
 * runs the command through Run, then drains every command that arrived while it ran. Run finds the
 * procedure by the line's name, falling back to the catch-all, and hands it a
 * TmyStringCommandObject whose accessors read the parameter list.
 */
#include "remote/string_commander.h"

#include "remote/command_params.h"

// --- command object ---

QString TmyStringCommandObject::Param(QStringView name, const QString& def) const {
    // An empty value counts as missing, so "VALUE=" gives def.
    const QString value = CommandParams::Value(FParams, name);
    return value.isEmpty() ? def : value;
}

QString TmyStringCommandObject::Value(const QString& def) const { return Param(u"VALUE", def); }

int TmyStringCommandObject::IntValue(int def) const { return CommandParams::ToInt(Value(), def); }

QString TmyStringCommandObject::ValueN(int n, const QString& def) const {
    // For example, n = 2 looks up "VALUE2".
    return Param(QString(QStringLiteral("VALUE") + QString::number(n)), def);
}

int TmyStringCommandObject::IntValueN(int n, int def) const { return CommandParams::ToInt(ValueN(n), def); }

// --- commander ---

void TmyStringCommander::RegisterStringCommand(const QString& name, TstringCommandProc proc) {
    FProcs.AddProc(std::make_shared<TmyStringCommandProcObject>(name, std::move(proc)));
}

TcommandOutcome TmyStringCommander::ExecuteLine(const QString& line, const TcommandCaller& caller,
                                                const QStringList* params, TcommandReply reply) {
    // Without a list, the line alone is the list, e.g. {"Play=3"}.
    Tcommand command{line, params ? *params : QStringList{line}, caller, std::move(reply)};
    // Refused input is answered at once, even while another command runs.
    if (auto refused = CommandParams::CheckLimits(command.Line, command.Params)) {
        SendReply(command.Reply, command.Caller, *refused);
        return *refused;
    }
    if (FRunning) {
        FWaiting.push_back(std::move(command));
        return TcommandOutcome::Error(TcommandOutcomeKind::Queued,
                                      QStringLiteral("Waiting for the running command to finish"));
    }

    FRunning = true;
    // The guard clears FRunning even if a procedure throws, so later calls are not queued behind a
    // command that has ended.
    struct TrunningGuard {
        TmyStringCommander& Owner;
        ~TrunningGuard() { Owner.FRunning = false; }
    } guard{*this};

    const TcommandOutcome outcome = Run(command);
    SendReply(command.Reply, command.Caller, outcome);
    // Commands queued while queued ones run join the end and are drained too.
    while (!FWaiting.empty()) {
        const Tcommand next = std::move(FWaiting.front());
        FWaiting.pop_front();
        SendReply(next.Reply, next.Caller, Run(next));
    }
    return outcome;
}

std::optional<TcommandOutcome> TmyStringCommander::Execute(const QStringList& params,
                                                           const TcommandCaller& caller,
                                                           TcommandReply reply) {
    bool found = false;
    const QString name = CommandParams::Value(params, u"COMMAND", &found);
    if (!found) return std::nullopt;
    // For example, COMMAND=Play runs the line "Play=Play" with the whole list.
    return ExecuteLine(name + u'=' + name, caller, &params, std::move(reply));
}

TcommandOutcome TmyStringCommander::Run(const Tcommand& command) {
    const qsizetype eq = command.Line.indexOf(u'=');
    // The name is the text before the first "=", or the whole line.
    const QString name = eq < 0 ? command.Line : command.Line.left(eq);
    const TmyStringCommandProcObject* proc = FProcs.FindProc(name);
    if (!proc) proc = FProcs.FindProc(DefaultCommandName());

    TcommandOutcome outcome;
    if (!proc) {
        outcome = TcommandOutcome::Error(TcommandOutcomeKind::UnknownCommand,
                                         QStringLiteral("Unknown command \"%1\"").arg(name.left(64)));
    } else {
        // LineValue is empty when the line has no "=".
        TmyStringCommandObject object(proc, eq < 0 ? QString() : command.Line.mid(eq + 1), command.Params,
                                      command.Caller);
        outcome = GuardedRun(proc->Name(), [&] { return proc->Proc()(object); });
    }
    return outcome;
}
