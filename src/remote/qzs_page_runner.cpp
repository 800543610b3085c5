#include "remote/qzs_page_runner.h"

#include <algorithm>

// Builds the runner the web server calls for a script page. For each call it fills a
// TqzsPageRequest from the web request and runs a fresh TqzsScripter with the automation object.
// It then copies the page's status, body and headers into the server's response. The options are
// copied on each call, so one call's scripts folder never carries over to the next.
TwebPageRunner MakeQzsPageRunner(TjukeboxAutomation* jukebox, TqzsScripterOptions options) {
    return [jukebox, options](const TwebPageCall& call, TwebResponse& response) {
        TqzsScripterOptions pageOptions = options;
        if (!call.ScriptsFolder.isEmpty()) pageOptions.ScriptsFolder = call.ScriptsFolder;
        TqzsPageRequest request;
        request.Method = call.Request.Method;
        request.Path = call.Request.Path;
        // Params arrive as name=value lines. The first line of a name wins, and a line without =
        // gives an empty value: for `a=1`, `a=2`, `b` the page sees a=1 and an empty b.
        for (const QString& line : call.Params) {
            const qsizetype eq = line.indexOf(u'=');
            const QString name = eq < 0 ? line : line.left(eq);
            if (!request.Params.contains(name))
                request.Params.insert(name, eq < 0 ? QString() : line.mid(eq + 1));
        }
        request.Headers = call.Request.Headers;
        request.Body = call.Request.Body;
        request.Caller = call.Caller;
        request.PeerAddress = call.Caller.Peer;

        TqzsScripter scripter(std::move(pageOptions));
        scripter.SetAutomationObject(jukebox);
        const TwebResponse page = scripter.Run(call.FileName, request);
        response.Status = page.Status;
        response.Body = page.Body;
        // The page's headers replace the server's of the same name; a name the page sends twice
        // (two cookies) goes out twice.
        response.Headers.removeIf([&page](const TwebHeader& server) {
            return std::any_of(page.Headers.cbegin(), page.Headers.cend(), [&server](const TwebHeader& own) {
                return QByteArrayView(own.Name).compare(server.Name, Qt::CaseInsensitive) == 0;
            });
        });
        // The page's headers come after the server's remaining ones, in the page's order.
        response.Headers += page.Headers;
    };
}
