// The HTML commander of the web server: commands that answer with a response of their own (the
// cover pictures), looked up first; every other command goes to the string commander. Owned by
// the web server; UI thread only.
#pragma once

#include "remote/command_caller.h"
#include "remote/command_outcome.h"
#include "remote/command_proc_list.h"
#include "remote/multi_part_container.h"
#include "remote/string_commander.h"
#include "remote/web_message.h"

#include <QString>
#include <QStringList>

#include <functional>

class TmyHTMLCommandObject;

using ThtmlCommandProc = std::function<TcommandOutcome(TmyHTMLCommandObject&)>;

class TmyHTMLCommandProcObject : public TcommandProcObject<ThtmlCommandProc> {
public:
    using TcommandProcObject::TcommandProcObject;
};

class TmyHTMLCommandProcObjectList : public TcommandProcList<TmyHTMLCommandProcObject> {
public:
    explicit TmyHTMLCommandProcObjectList(TmyStringCommander& stringCommander)
        : FStringCommander(stringCommander) {}
    TmyStringCommander& StringCommander() const noexcept { return FStringCommander; }

private:
    TmyStringCommander& FStringCommander;
};

// One HTML command while it runs. Its parameters are the request's query followed by the
// fields of its body; the string command object reads them with the usual accessors.
class TmyHTMLCommandObject {
public:
    TmyHTMLCommandObject(const TmyHTMLCommandProcObject& proc, const TwebRequest& request,
                         TwebResponse& response, const TmultiPartContainer& body, QStringList params,
                         const TcommandCaller& caller)
        : FProc(proc),
          FRequest(request),
          FResponse(response),
          FBody(body),
          FStringCommand(nullptr, {}, std::move(params), caller) {}

    const TmyHTMLCommandProcObject& ProcObject() const noexcept { return FProc; }
    const TwebRequest& Request() const noexcept { return FRequest; }
    TwebResponse& Response() noexcept { return FResponse; }
    const TmultiPartContainer& Body() const noexcept { return FBody; }
    const TmyStringCommandObject& StringCommand() const noexcept { return FStringCommand; }
    const TcommandCaller& Caller() const noexcept { return FStringCommand.Caller(); }

private:
    const TmyHTMLCommandProcObject& FProc;
    const TwebRequest& FRequest;
    TwebResponse& FResponse;
    const TmultiPartContainer& FBody;
    TmyStringCommandObject FStringCommand;
};

class TmyHTMLCommander {
public:
    explicit TmyHTMLCommander(TmyStringCommander& stringCommander) : FProcs(stringCommander) {}

    // Throws EvjError when the name is already registered.
    void RegisterHTMLCommand(const QString& name, ThtmlCommandProc proc);

    // Reads "COMMAND" from the query. An HTML command gets the request with its body decoded and
    // writes the response; it runs at once, since it only reads. Any other command goes to the
    // string commander with the query's parameters (the body is not decoded), and the web server
    // renders its outcome from the reply. A query or body beyond the limits, or a body that
    // cannot be decoded, is answered 400 with the fault and runs nothing. Returns whether the
    // query held "COMMAND"; the reply is called only then.
    bool Process(const TwebRequest& request, TwebResponse& response, const TcommandCaller& caller,
                 TcommandReply reply = {});

    const TmyHTMLCommandProcObjectList& Procs() const noexcept { return FProcs; }

private:
    TmyHTMLCommandProcObjectList FProcs;
};
