// What became of a command, for its caller to render: a web page, a D-Bus reply or error, a log
// line for the command line and alarms.
#pragma once

#include "common/errors.h"
#include "remote/command_caller.h"

#include <QString>

#include <functional>

enum class TcommandOutcomeKind {
    Done,
    Queued,  // another command was running; the reply comes once this one has run
    UnknownCommand,
    InvalidArgument,
    OutOfRange,
    Refused,
    PasswordRequired,
    Failed  // the command threw; Reason holds its message
};

struct TcommandOutcome {
    TcommandOutcomeKind Kind = TcommandOutcomeKind::Done;
    QString Reason;  // a sentence a user can read; empty for Done

    bool Ok() const noexcept { return Kind == TcommandOutcomeKind::Done; }
    static TcommandOutcome Done() { return {}; }
    static TcommandOutcome Error(TcommandOutcomeKind kind, const QString& reason) { return {kind, reason}; }
    // The kind as one word ("UnknownCommand"), the last part of the D-Bus error names.
    static QString KindName(TcommandOutcomeKind kind);
};

// A command procedure throws this to end with a particular kind; any other exception ends it as
// Failed with the exception's message.
class EcommandError : public EvjError {
public:
    EcommandError(TcommandOutcomeKind kind, const QString& reason) : EvjError(reason), FKind(kind) {}
    TcommandOutcomeKind Kind() const noexcept { return FKind; }

private:
    TcommandOutcomeKind FKind;
};

// Receives a command's outcome: at once, or later for a command that had to wait its turn.
using TcommandReply = std::function<void(const TcommandOutcome&)>;

// Runs a command procedure: an EcommandError ends it with its kind, any other exception as
// Failed with the exception's message.
TcommandOutcome GuardedRun(const QString& commandName, const std::function<TcommandOutcome()>& proc) noexcept;

// Logs an outcome that is not Done, with its caller, then hands it to the reply (when there is
// one); what the reply throws is logged.
void SendReply(const TcommandReply& reply, const TcommandCaller& caller,
               const TcommandOutcome& outcome) noexcept;
