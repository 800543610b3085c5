// The string commander: named commands with name=value parameters, from the command line, a
// second start's hand-over, alarms, plug-ins, D-Bus and the web server. The core registers the
// procedures at start-up; nothing is unregistered. Owned by the main window; UI thread only.
#pragma once

#include "remote/command_caller.h"
#include "remote/command_outcome.h"
#include "remote/command_proc_list.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class TmyStringCommandObject;

using TstringCommandProc = std::function<TcommandOutcome(TmyStringCommandObject&)>;

class TmyStringCommandProcObject : public TcommandProcObject<TstringCommandProc> {
public:
    using TcommandProcObject::TcommandProcObject;
};

class TmyStringCommandProcObjectList : public TcommandProcList<TmyStringCommandProcObject> {};

// One command while it runs: the procedure, the line's value (the text after "="), a copy of
// the parameter list and who sent it. Parameters always come from the list, so a command run
// from a bare line sees only that line and every VALUE takes its default.
class TmyStringCommandObject {
public:
    // proc is null for the string command object of an HTML command.
    TmyStringCommandObject(const TmyStringCommandProcObject* proc, QString lineValue, QStringList params,
                           TcommandCaller caller)
        : FProc(proc),
          FLineValue(std::move(lineValue)),
          FParams(std::move(params)),
          FCaller(std::move(caller)) {}

    const TmyStringCommandProcObject* ProcObject() const noexcept { return FProc; }
    const QString& LineValue() const noexcept { return FLineValue; }
    const QStringList& Params() const noexcept { return FParams; }
    const TcommandCaller& Caller() const noexcept { return FCaller; }

    // A parameter by name; a missing or empty value gives def.
    QString Param(QStringView name, const QString& def = {}) const;
    // "VALUE", and "VALUE" followed by n (VALUE1, VALUE2, ...).
    QString Value(const QString& def = {}) const;
    int IntValue(int def) const;
    QString ValueN(int n, const QString& def = {}) const;
    int IntValueN(int n, int def) const;

private:
    const TmyStringCommandProcObject* FProc;
    QString FLineValue;
    QStringList FParams;
    TcommandCaller FCaller;
};

class TmyStringCommander {
public:
    // The catch-all: a procedure registered under this name receives every unknown command.
    static QString DefaultCommandName() { return QStringLiteral("{default}"); }

    // Throws EvjError when the name is already registered.
    void RegisterStringCommand(const QString& name, TstringCommandProc proc);

    // Runs "name" or "name=value" with the parameter list (the line alone when there is none).
    // Commands never run inside one another: one that arrives while another runs (a wait inside
    // a command lets events in) is queued and runs after the running one returns, in the order
    // they came; it returns Queued and its reply receives the outcome once it has run. Input
    // beyond the limits of CommandParams is refused before anything runs. Every outcome that is
    // not Done is logged. The reply is called once, with the final outcome.
    TcommandOutcome ExecuteLine(const QString& line, const TcommandCaller& caller,
                                const QStringList* params = nullptr, TcommandReply reply = {});
    // The list's "COMMAND" entry v runs as the line "v=v" with the list; a list without one is no
    // command at all and gives nothing.
    std::optional<TcommandOutcome> Execute(const QStringList& params, const TcommandCaller& caller,
                                           TcommandReply reply = {});

    const TmyStringCommandProcObjectList& Procs() const noexcept { return FProcs; }
    bool Running() const noexcept { return FRunning; }
    int Waiting() const noexcept { return static_cast<int>(FWaiting.size()); }

private:
    struct Tcommand {
        QString Line;
        QStringList Params;
        TcommandCaller Caller;
        TcommandReply Reply;
    };
    TcommandOutcome Run(const Tcommand& command);

    TmyStringCommandProcObjectList FProcs;
    bool FRunning = false;
    std::deque<Tcommand> FWaiting;
};
