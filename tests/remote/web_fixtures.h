// Web requests for the commander tests: a request from a query and an optional body, and a run
// of the HTML commander that keeps the reply's outcome.
#pragma once

#include "remote/html_commander.h"

#include <QByteArray>

#include <optional>

namespace vjtest {

inline const TcommandCaller kWebGuest = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, false);

inline TwebRequest Request(const QByteArray& query, const QByteArray& contentType = {},
                           const QByteArray& body = {}) {
    TwebRequest request;
    request.Method = body.isEmpty() ? "GET" : "POST";
    request.Path = QStringLiteral("/");
    request.Query = query;
    if (!contentType.isEmpty()) request.Headers.append({"Content-Type", contentType});
    request.Body = body;
    return request;
}

// The outcome the reply received, if it was called.
inline std::optional<TcommandOutcome> Process(TmyHTMLCommander& commander, const TwebRequest& request,
                                              TwebResponse& response, bool* hadCommand = nullptr) {
    std::optional<TcommandOutcome> replied;
    const bool had =
        commander.Process(request, response, kWebGuest, [&](const TcommandOutcome& o) { replied = o; });
    if (hadCommand) *hadCommand = had;
    return replied;
}

}  // namespace vjtest
