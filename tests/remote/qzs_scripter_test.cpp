/*
 * These tests check the page scripter: a page file with <% %> blocks runs in a script engine, and
 * its writes, status and headers become the answer. The QzsPages fixture makes a temporary folder
 * with site, scripts and outside folders, writes page files and runs them through a TqzsScripter
 * whose scripts folder is set. The tests cover the block syntax and the language line, the
 * Response and Request objects, includes limited to the page and scripts folders, hidden file and
 * network globals, time, memory and output limits, a Jukebox object acting with the caller's
 * rights, read-only MediaDB access and the owner's set-up hook.
 */
#include "remote/qzs_scripter.h"

#include "remote/jukebox_automation.h"

#include "fake_automation.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A site folder with pages, a scripts folder beside it and a folder outside both.
class QzsPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // mkpath also makes parents, and "site" comes before "site/sub" in any case.
        for (const char* folder : {"site", "site/sub", "scripts", "outside"})
            ASSERT_TRUE(QDir(FDir.path()).mkpath(QString::fromLatin1(folder)));
    }

    QString Path(const QString& relative) const { return FDir.path() + u'/' + relative; }

    // Opening WriteOnly truncates, so writing the same name again replaces the file. The QFile
    // closes when it goes out of scope, so the text is on disk before the page is run.
    QString Write(const QString& relative, const QByteArray& text) const {
        QFile file(Path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }

    TqzsScripterOptions Options() const {
        TqzsScripterOptions options;
        options.ScriptsFolder = Path(QStringLiteral("scripts"));
        return options;
    }

    // A new scripter for each call, so no engine state is shared between pages. The page is always
    // site/page.qzs.
    TwebResponse RunPage(const QByteArray& text, const TqzsPageRequest& request = {}) {
        TqzsScripter scripter(Options());
        return scripter.Run(Write(QStringLiteral("site/page.qzs"), text), request);
    }

    QTemporaryDir FDir;
};

struct PageCase {
    const char* page;
    const char* want;
};

TEST_F(QzsPages, BlocksTurnIntoTheAnswer) {
    const PageCase cases[] = {
        {"<p>no blocks at all</p>\r\n", "<p>no blocks at all</p>\r\n"},
        {"<%= 1+1 %>", "2"},
        {"a<%   %>b", "ab"},
        {"<%=1%>x", "1x"},                                 // a single character after the last block is kept
        {"a<% Response.Write('lost'); ", "a"},             // an unclosed block and what follows are dropped
        {"<% var n = 2; %>-<%= n * 3 %>", "-6"},           // one engine for the whole page
        {"<% var x = 1;\n = 'a'\n\t+ 'b'\n%>", "ab\r\n"},  // "=" and "+" lines write
        {"<% Response.Write('x'); Response.Clear(); Response.Write('y') %>", "y"},
        {"@JScript\r\n<%= typeof Response.Write %>", "function"},
        {"@jscript\n<%= 'lf' %>", "lf"},  // a line end of this system's own files
        {"@Basic\r\n<%= 1+1 %>", "*** ERROR: Script Engine not valid, defaulting to JScript\r\n2"},
        // no line end: the name is not read and the page starts right after the "@"
        {"@<%= 1+1 %>", "*** ERROR: Script Engine not valid, defaulting to JScript\r\n2"},
        {"a<% nosuch() %>b", "a**** ERROR: ReferenceError: nosuch is not defined (line 1)\r\nb"},
        // what a failing block wrote is replaced by the error line; the page goes on
        {"x\n<% Response.Write('gone');\nthrow new Error('boom') %>y",
         "x\n**** ERROR: Error: boom (line 3)\r\ny"},
        {"<% throw 'plain' %>z", "**** ERROR: plain\r\nz"},
        {"<%= 'caf\xc3\xa9' %>", "caf\xc3\xa9"},
    };
    // Each case rewrites the same page and runs it in a new scripter.
    for (const PageCase& c : cases) {
        const TwebResponse answer = RunPage(c.page);
        EXPECT_EQ(answer.Status, 200) << c.page;
        EXPECT_EQ(answer.Body, QByteArray(c.want)) << c.page;
    }
}

TEST_F(QzsPages, OtherLanguagesAreRefusedWithoutShowingThePage) {
    const std::pair<const char*, const char*> cases[] = {
        {"@VBScript\r\n<% secret = 1 %>secret text",
         "*** ERROR: VBScript is not available on this system\r\n"},
        {"@phpscript\r\n<?php secret ?>secret text",
         "*** ERROR: PHPScript is not available on this system\r\n"},
    };
    // Status 501 and a body of only the error line. Nothing from the page text, such as "secret",
    // reaches the answer.
    for (const auto& [page, want] : cases) {
        const TwebResponse answer = RunPage(page);
        EXPECT_EQ(answer.Status, 501) << page;
        EXPECT_EQ(answer.Body, QByteArray(want));
        EXPECT_FALSE(answer.Body.contains("secret"));
    }
}

TEST_F(QzsPages, ResponseSetsStatusTypeAndHeaders) {
    // The second Content-Type replaces the first and gets a charset. Three calls are refused: the
    // header containing CR LF, Content-Length, and status 42. The status stays 404.
    const TwebResponse answer = RunPage(
        "<% Response.Status = 404; Response.ContentType = 'application/json';\n"
        "Response.AddHeader('X-Jukebox-Page', 'queue'); Response.AddHeader('Content-Type', 'text/plain') %>"
        "<% Response.AddHeader('X-Bad', 'a\\r\\nSet-Cookie: stolen=1') %>"
        "<% Response.AddHeader('Content-Length', '5') %>"
        "<% Response.Status = 42 %>");
    EXPECT_EQ(answer.Status, 404);
    EXPECT_EQ(answer.Header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(answer.Header("X-Jukebox-Page"), "queue");
    // The scripter adds Cache-Control itself, although the page never set it.
    EXPECT_EQ(answer.Header("Cache-Control"), "no-cache");
    EXPECT_TRUE(answer.Header("Set-Cookie").isEmpty());
    EXPECT_TRUE(answer.Header("Content-Length").isEmpty());
    // each refusal is a script error the page author sees
    EXPECT_EQ(answer.Body.count("**** ERROR: "), 3) << answer.Body.constData();

    const TwebResponse moved = RunPage("<% Response.Redirect('/remote/') %>");
    EXPECT_EQ(moved.Status, 302);
    EXPECT_EQ(moved.Header("Location"), "/remote/");
}

TEST_F(QzsPages, RequestShowsParametersHeadersAndRights) {
    TqzsPageRequest request;
    request.Method = "POST";
    request.Path = QStringLiteral("/site/page.qzs");
    request.Params = {{QStringLiteral("Artist"), QStringLiteral("Air")},
                      {QStringLiteral("n"), QStringLiteral("7")}};
    request.Headers = {{"User-Agent", "phone"}};
    request.Body = "a=1";
    request.PeerAddress = QStringLiteral("192.168.1.20");
    // Params.Artist reads "Air" directly. Param('ARTIST') finds it regardless of case.
    // IntParam('n') + 1 adds numbers, 7 + 1 = 8. Param('none', 'dflt') falls back to its default.
    // Header lookup also ignores case. No Caller was set, so Owner is false.
    const TwebResponse answer = RunPage(
        "<%= [Request.Method, Request.Path, Request.Params.Artist, Request.Param('ARTIST'),\n"
        "Request.IntParam('n') + 1, Request.Param('none', 'dflt'), Request.Header('user-agent'),\n"
        "Request.Body, Request.PeerAddress, Request.Owner].join('|') %>",
        request);
    EXPECT_EQ(answer.Body, "POST|/site/page.qzs|Air|Air|8|dflt|phone|a=1|192.168.1.20|false");
}

TEST_F(QzsPages, IncludesComeOnlyFromThePageAndScriptsFolders) {
    Write(QStringLiteral("site/local.js"), "= 'local'");
    Write(QStringLiteral("site/sub/deep.js"), "= 'deep'");
    Write(QStringLiteral("scripts/shared.js"), "= 'shared'");
    Write(QStringLiteral("scripts/local.js"), "= 'not this one'");
    Write(QStringLiteral("outside/secret.js"), "= 'secret'");
    Write(QStringLiteral("site/secret.js.txt"), "");
    // A symbolic link inside the site folder that points to a file outside it.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("outside/secret.js")), Path(QStringLiteral("site/link.js"))));
    const QString outside = Path(QStringLiteral("outside/secret.js"));
    // The name of a foreign path is looked up first in the page's folder and then in the scripts
    // folder, so site/local.js wins over scripts/local.js. Paths leaving the folders, by "..", by
    // an absolute path or through the link, include nothing.
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("local.js"), "local"},
        {QStringLiteral("sub/deep.js"), "deep"},
        {QStringLiteral("/no/such/folder/local.js"), "local"},  // found by its name in the page's folder
        {QStringLiteral("C:\\scripts\\shared.js"), "shared"},   // then in the scripts folder
        {QStringLiteral("missing.js"), ""},
        {outside, ""},
        {QStringLiteral("../outside/secret.js"), ""},
        {QStringLiteral("link.js"), ""},  // a link out of the folder
    };
    for (const auto& [name, want] : cases) {
        // "<%#" includes the named file. The brackets show an empty include as "[]".
        const TwebResponse answer = RunPage("[<%# " + name.toUtf8() + " %>]");
        EXPECT_EQ(answer.Body, "[" + QByteArray(want) + "]") << qPrintable(name);
    }
}

TEST_F(QzsPages, PagesHaveNoFileOrNetworkAccess) {
    Write(QStringLiteral("outside/module.mjs"), "export const secret = 'secret';");
    // The then callback runs only if the outside module loads. The module's value must never reach
    // the answer.
    const TwebResponse answer = RunPage(
        "<%= [typeof Qt, typeof XMLHttpRequest, typeof require, typeof fetch, typeof console, typeof "
        "print].join(',') %>|"
        "<% var got = 'none'; import('" +
        Path(QStringLiteral("outside/module.mjs")).toUtf8() +
        "').then(function (m) { got = m.secret; }); %><%= got %>");
    EXPECT_FALSE(answer.Body.contains("secret")) << answer.Body.constData();
    EXPECT_TRUE(answer.Body.startsWith("undefined,undefined,undefined,undefined,undefined,undefined|"))
        << answer.Body.constData();
}

TEST_F(QzsPages, RunawayPagesAreStoppedAndTheNextPageIsServed) {
    using std::chrono::milliseconds;
    struct Runaway {
        const char* page;
        milliseconds timeLimit;  // long where another limit must be the one that stops the page
        const char* reason;
    };
    const Runaway cases[] = {
        {"before<% while (true) {} %>after", milliseconds(1000), "ran longer than 1000 ms"},
        {"before<% var a = []; while (true) a.push(new Uint8Array(4 << 20).fill(1)); %>after",
         milliseconds(60000), "used more than 128 MB"},
        {"before<% while (true) Response.Write('0123456789'.repeat(1000)); %>after", milliseconds(60000),
         "output passed 1 MB"},
    };
    for (const Runaway& c : cases) {
        TqzsScripterOptions options = Options();
        // 1 << 20 is 1,048,576 bytes.
        options.OutputLimit = 1 << 20;
        options.TimeLimit = c.timeLimit;
        TqzsScripter scripter(options);
        const TwebResponse answer = scripter.Run(Write(QStringLiteral("site/runaway.qzs"), c.page), {});
        EXPECT_EQ(answer.Status, 500) << c.page;
        // Text written before the block is kept, then the stop message follows. "after" is never
        // reached.
        EXPECT_TRUE(answer.Body.startsWith("before**** ERROR: The page was stopped: ")) << c.page;
        EXPECT_TRUE(answer.Body.contains(c.reason)) << answer.Body.left(200).constData();
        EXPECT_FALSE(answer.Body.contains("after"));
        // Output stays within the limit plus room for the error line.
        EXPECT_LE(answer.Body.size(), options.OutputLimit + 200);

        // The same scripter must still serve a page after stopping a runaway one.
        const TwebResponse next = scripter.Run(Write(QStringLiteral("site/next.qzs"), "<%= 'served' %>"), {});
        EXPECT_EQ(next.Status, 200);
        EXPECT_EQ(next.Body, "served");
    }
}

TEST_F(QzsPages, JukeboxActsWithTheRightsOfTheRequest) {
    vjtest::TfakeAutomation bridge;
    bridge.AddToQueue(QStringLiteral("/m/a.mp3"), QStringLiteral("Air"), QStringLiteral("Talisman"));
    bridge.AddToQueue(QStringLiteral("/m/b.mp3"), QStringLiteral("Moby"), QStringLiteral("Porcelain"));
    // Next makes a.mp3 current and leaves b.mp3 queued, so QueueCount is 1 and the head of the
    // queue is Moby.
    bridge.Next();
    // Set directly, so no command or notification is involved. Guests are now refused TRACKNEXT.
    bridge.FPartyPlay = true;
    TjukeboxAutomation jukebox(bridge);
    TqzsScripter scripter(Options());
    scripter.SetAutomationObject(&jukebox);
    const QString page =
        Write(QStringLiteral("site/jukebox.qzs"),
              "<%= [Jukebox.CurrentTrack.Title, Jukebox.State, Jukebox.QueueCount,\n"
              "Jukebox.Queue()[0].Artist, Jukebox.MayRun('TRACKNEXT'),\n"
              "Jukebox.RunCommand('TRACKNEXT').Result, Jukebox.RunCommand('NOSUCH').Result,\n"
              "Jukebox.Execute({COMMAND: 'VOLUMESET', VALUE: '12'}).Ok,\n"
              "Jukebox.ExecuteLine('VOLUMESET').Result].join('|') %>");

    TqzsPageRequest guest;
    // Only the third argument differs from the owner caller below, and it decides the result of
    // MayRun.
    guest.Caller = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, false);
    // The guest is refused TRACKNEXT but VOLUMESET is not guarded. Execute sets the volume to 12,
    // and the bare line then sets it to 0.
    EXPECT_EQ(scripter.Run(page, guest).Body,
              "Talisman|Playing|1|Moby|false|Refused|UnknownCommand|true|Done");
    EXPECT_EQ(bridge.FVolume, 0);  // a bare line carries no VALUE

    TqzsPageRequest owner;
    owner.Caller = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, true);
    // The array is built left to right, so the title is read before TRACKNEXT runs. Only
    // afterwards does Porcelain become current.
    EXPECT_EQ(scripter.Run(page, owner).Body, "Talisman|Playing|1|Moby|true|Done|UnknownCommand|true|Done");
    EXPECT_EQ(bridge.CurrentTrack()->Title(), QStringLiteral("Porcelain"));
}

TEST_F(QzsPages, MediaDBReadsOnlyWhenThereIsADatabase) {
    // Without a MediaQuery callback, Open is false and Query returns an empty array.
    EXPECT_EQ(RunPage("<%= MediaDB.Open %>,<%= MediaDB.Query('SELECT 1').length %>").Body, "false,0");

    TqzsScripterOptions options = Options();
    QStringList asked;
    // Records each select that reaches the callback.
    options.MediaQuery = [&asked](const QString& select) {
        asked << select;
        return QVariantList{QVariantMap{{QStringLiteral("Title"), QStringLiteral("Talisman")}}};
    };
    TqzsScripter scripter(options);
    const TwebResponse answer = scripter.Run(Write(QStringLiteral("site/db.qzs"),
                                                   "<%= MediaDB.Query(' select Title from Tracks')[0].Title "
                                                   "%><% MediaDB.Query('DELETE FROM Tracks') %>"),
                                             {});
    EXPECT_TRUE(answer.Body.startsWith("Talisman**** ERROR: TypeError: MediaDB is read-only"))
        << answer.Body.constData();
    // The leading space is trimmed. DELETE is refused before the callback, so only one query is
    // recorded.
    EXPECT_EQ(asked, QStringList{QStringLiteral("select Title from Tracks")});
}

TEST_F(QzsPages, OwnerAddsObjectsBeforeThePageRuns) {
    TqzsScripter scripter(Options());
    // The hook adds a global to the engine before the page runs.
    scripter.OnScriptControlCreated = [](TqzsScripter&, QJSEngine& engine) {
        engine.globalObject().setProperty(QStringLiteral("Extra"), QStringLiteral("added"));
    };
    EXPECT_EQ(scripter.Run(Write(QStringLiteral("site/extra.qzs"), "<%= Extra %>"), {}).Body, "added");
    // A page file that does not exist gives 404.
    EXPECT_EQ(scripter.Run(Path(QStringLiteral("site/none.qzs")), {}).Status, 404);
    // An empty page gives an empty body.
    EXPECT_EQ(RunPage("").Body, "");
}

}  // namespace
