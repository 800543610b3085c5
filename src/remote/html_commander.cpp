/*
 * Dispatches a web request by its "COMMAND" parameter. The query is decoded and checked; then a
 * registered HTML command gets the request, the response and the decoded body, and any other name
 * goes on to the string commander with the reply. Every refusal and every outcome of a run goes
 * back through SendReply.
 */
#include "remote/html_commander.h"

#include "remote/command_params.h"
#include "remote/form_text.h"

namespace {

// A request refused before anything ran.
void BadRequest(TwebResponse& response, const TcommandReply& reply, const TcommandCaller& caller,
                const TcommandOutcome& outcome) {
    response.SetText(400, outcome.Reason);
    SendReply(reply, caller, outcome);
}

}  // namespace

void TmyHTMLCommander::RegisterHTMLCommand(const QString& name, ThtmlCommandProc proc) {
    FProcs.AddProc(std::make_shared<TmyHTMLCommandProcObject>(name, std::move(proc)));
}

bool TmyHTMLCommander::Process(const TwebRequest& request, TwebResponse& response,
                               const TcommandCaller& caller, TcommandReply reply) {
    // One line more than kMaxCount is read, so a query over the limit stays over it and
    // CheckLimits can refuse it.
    QStringList params = FormText::DecodeUrlEncoded(request.Query, CommandParams::kMaxCount + 1);
    bool hasCommand = false;
    const QString name = CommandParams::Value(params, u"COMMAND", &hasCommand);
    if (!hasCommand) return false;
    if (auto refused = CommandParams::CheckLimits(params)) {
        BadRequest(response, reply, caller, *refused);
        return true;
    }
    // Set before dispatch; below, only a failed HTML command changes it, to 500.
    response.Status = 200;

    const TmyHTMLCommandProcObject* proc = FProcs.FindProc(name);
    if (!proc) {
        FProcs.StringCommander().Execute(params, caller, std::move(reply));
        return true;
    }

    TmultiPartContainer body;
    if (!request.Body.isEmpty()) {
        QString fault;
        if (!body.Decode(request.Header("Content-Type"), request.Body, &fault,
                         CommandParams::kMaxCount + 1)) {
            BadRequest(response, reply, caller,
                       TcommandOutcome::Error(TcommandOutcomeKind::InvalidArgument, fault));
            return true;
        }
        // Body fields follow the query's, and the combined list is checked again, since both can
        // be within the limits alone but not together.
        params += body.Fields();
        if (auto refused = CommandParams::CheckLimits(params)) {
            BadRequest(response, reply, caller, *refused);
            return true;
        }
    }

    TmyHTMLCommandObject object(*proc, request, response, body, std::move(params), caller);
    const TcommandOutcome outcome = GuardedRun(proc->Name(), [&] { return proc->Proc()(object); });
    // Only Failed becomes 500; any other outcome keeps the 200 and whatever the command wrote into
    // the response.
    if (outcome.Kind == TcommandOutcomeKind::Failed) response.SetText(500, outcome.Reason);
    SendReply(reply, caller, outcome);
    return true;
}
