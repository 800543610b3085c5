// Script pages (".qzs"): literal text mixed with "<% ... %>" blocks of JavaScript, run on a
// QJSEngine of their own for one request and turned into the HTTP answer. The page reaches the
// jukebox through "Jukebox" (with the request's rights), the library database through "MediaDB"
// (read-only) and builds its answer through "Request", "Response" and "Server".
//
// The web server calls Run on the UI thread for each ".qzs" request; a watchdog thread stops a
// page that runs too long or grows the process too much, so a page never stalls the screen for
// long. Pages have no file or network access; includes come only from the page's folder and the
// scripts folder.
#pragma once

#include "remote/command_caller.h"
#include "remote/web_message.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>

class QJSEngine;
class TjukeboxAutomation;

enum class TqzsLanguage { VBScript, JScript, PHPScript };

// What a page sees of its request.
struct TqzsPageRequest {
    QByteArray Method = "GET";
    QString Path;
    // The decoded query and form parameters; Request.Param looks names up without regard to case.
    QMap<QString, QString> Params;
    QList<TwebHeader> Headers;
    QByteArray Body;
    // Who asked, with the rights the server gave the request (Owner after the party-play password).
    TcommandCaller Caller = TcommandCaller::Web({}, false, false);
    QString PeerAddress;
};

struct TqzsScripterOptions {
    // Shared include files; empty for none.
    QString ScriptsFolder;
    std::chrono::milliseconds TimeLimit{1000};
    // Growth of the process's resident memory while the page runs.
    qint64 MemoryLimit = qint64{128} << 20;
    // Bytes of answer a page may produce.
    qint64 OutputLimit = qint64{8} << 20;
    // The read-only library database behind "MediaDB": a SELECT statement to rows (one map per row).
    // Unset until the database exists; MediaDB.Open is then false and every query gives no rows.
    std::function<QVariantList(const QString& select)> MediaQuery;
};

class TqzsScripter {
public:
    explicit TqzsScripter(TqzsScripterOptions options = {});
    ~TqzsScripter();
    TqzsScripter(const TqzsScripter&) = delete;
    TqzsScripter& operator=(const TqzsScripter&) = delete;

    // The jukebox behind the page's "Jukebox" object; not owned, must outlive Run. Null leaves
    // "Jukebox" out of the page.
    void SetAutomationObject(TjukeboxAutomation* jukebox) noexcept { FJukebox = jukebox; }
    const TqzsScripterOptions& Options() const noexcept { return FOptions; }

    // Runs the page file for the request and gives the answer: the Response object's status,
    // content type and headers, and the page's output. A page naming VBScript or PHPScript is
    // answered 501 without running; a page that is stopped (time, memory, output) ends with an
    // error line and status 500.
    TwebResponse Run(const QString& fileName, const TqzsPageRequest& request);

    // Called once per page after the page objects exist, before the first block runs, so the
    // owner can add objects of its own to the engine.
    std::function<void(TqzsScripter&, QJSEngine&)> OnScriptControlCreated;

    // The page's first line "@<language>" (letter case ignored): the language and where the page
    // text starts. Without it: JScript from the start. An unknown name: JScript, with the error
    // line in *error.
    static TqzsLanguage PageLanguage(const QString& text, int* start, QString* error);

private:
    TqzsScripterOptions FOptions;
    TjukeboxAutomation* FJukebox = nullptr;
};
