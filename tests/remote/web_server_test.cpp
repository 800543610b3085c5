// The web server over real sockets on 127.0.0.1: paths that must stay inside their folder,
// passwords and cross-site requests, commands run before the answer, malformed and oversized
// requests, pipelining, and the time-outs on an injected clock.
#include "remote/web_server.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/password_hash.h"
#include "remote/remote_command_gate.h"
#include "remote/string_commander.h"
#include "remote/web_passwords.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Party-play commands need the owner; everything else runs for anyone.
class TfakeGate : public IremoteCommandGate {
public:
    TgateVerdict Decide(const QString& command, const QStringList&,
                        const TcommandCaller& caller) const override {
        // The name is compared without case; only a caller without owner rights is refused, and
        // with PasswordRequired.
        if (command.compare(QLatin1String("PARTYPLAYENABLE"), Qt::CaseInsensitive) == 0 && !caller.Owner)
            return TgateVerdict::Refuse(TcommandOutcomeKind::PasswordRequired,
                                        QStringLiteral("Needs the password"));
        return TgateVerdict::Run();
    }
};

// Verifies for real (few iterations) and throttles a client after Limit wrong tries in a row.
class TfakePasswords : public IwebPasswordCheck {
public:
    // The stored hash of the party-play password, set by the fixture.
    QString Party;
    // How many wrong tries in a row a source may make before it is throttled.
    int Limit = 100;
    QString PartyPlayPassword() const override { return Party; }
    TwebPasswordAnswer Check(const QString& stored, const QString& entered, Qt::CaseSensitivity cs,
                             const QString& source, const QString&) override {
        QMutexLocker lock(&FLock);
        // The throttle is checked before the password, so even a right one is refused once a
        // source is over the limit; this 2500 is seen as "Retry-After: 3" in the throttling test.
        if (FWrong.value(source) >= Limit) return {TwebPasswordAnswer::Throttled, 2500};
        if (PasswordHash::Verify(stored, entered, cs)) {
            // A right password clears the source's count, so only wrong tries in a row add up.
            FWrong.remove(source);
            return {TwebPasswordAnswer::Accepted, 0};
        }
        // FWrong is read and changed only while FLock is held.
        ++FWrong[source];
        return {TwebPasswordAnswer::Wrong, 0};
    }

private:
    QMutex FLock;
    QHash<QString, int> FWrong;
};

struct Treply {
    int Status = 0;
    QByteArray Head;
    QByteArray Body;
    bool Closed = false;
    // Finds the first head line whose name matches without case; lines are split on LF only, and
    // trimmed() strips the CR left at the end of the value.
    QByteArray Header(const QByteArray& name) const {
        for (const QByteArray& line : Head.split('\n'))
            if (line.toLower().startsWith(name.toLower() + ':')) return line.mid(name.size() + 1).trimmed();
        return {};
    }
};

// Reads one answer from the socket: the head, then Content-Length bytes (none for HEAD).
std::optional<Treply> ReadReply(QTcpSocket& s, QByteArray& buffer, bool head = false) {
    Treply r;
    auto complete = [&] {
        // The head ends at the first blank line; without one the reply is not complete yet.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return false;
        r.Head = buffer.left(end);
        // A reply to HEAD carries Content-Length but no body, so no body bytes are awaited.
        const qsizetype length = head ? 0 : r.Header("Content-Length").toLongLong();
        if (buffer.size() < end + 4 + length) return false;
        r.Body = buffer.mid(end + 4, length);
        // Only this reply's bytes are removed, so pipelined replies that follow stay in the buffer
        // for the next call.
        buffer.remove(0, end + 4 + length);
        // Status is the three digits after "HTTP/1.1 ", bytes 9 to 11 of the status line.
        r.Status = r.Head.mid(9, 3).toInt();
        return true;
    };
    // Polls for up to 10 seconds, stopping when a whole reply is in or the socket is no longer
    // connected.
    if (!QTest::qWaitFor(
            [&] {
                buffer += s.readAll();
                return complete() || s.state() != QAbstractSocket::ConnectedState;
            },
            10000))
        return std::nullopt;
    // A socket that closed before a whole reply arrived leaves Status at 0, which reads as no
    // reply.
    if (!r.Status) return std::nullopt;
    return r;
}

bool WaitClosed(QTcpSocket& s) {
    return QTest::qWaitFor(
        [&] {
            // Reads away whatever is left so the close can be seen.
            s.readAll();
            return s.state() == QAbstractSocket::UnconnectedState;
        },
        10000);
}

class WebServerTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TmyStringCommander Commander;
    TfakeGate Gate;
    TfakePasswords Passwords;
    std::unique_ptr<TjbWebServer> Server;
    // The server's clock: Clock returns this value, so time-outs move only when a test adds to it
    // and calls Sweep.
    qint64 Ms = 1'000'000;
    // Each entry holds the command name and its VALUE, written when PARTYPLAYENABLE runs for the
    // owner.
    std::vector<QString> Ran;  // "NAME value owner"
    // -1 until VOLUMESET sets it.
    int Volume = -1;

    void SetUp() override {
        const QString root = Dir.path();
        // Site is served; outside.txt sits next to it to test escapes; Locked needs a password;
        // Media is the first audio folder.
        vjtest::WriteFile(root + "/Site/index.htm", "<p>home</p>");
        vjtest::WriteFile(root + "/Site/Images/a.jpg", QByteArray("\xff\xd8\xff\xe0 jpeg", 9));
        vjtest::WriteFile(root + "/Site/page.QZS", "<% var hidden = 1; %>shown");
        vjtest::WriteFile(root + "/Site/sub/default.htm", "sub default");
        vjtest::WriteFile(root + "/outside.txt", "outside");
        vjtest::WriteFile(root + "/Locked/secret.txt", "locked text");
        vjtest::WriteFile(root + "/Media/song.mp3", "ID3 song");
        // One link leads out of Site and one stays inside it; the path test expects the first
        // refused and the second served.
        QFile::link(root + "/outside.txt", root + "/Site/link.txt");
        QFile::link(root + "/Site/index.htm", root + "/Site/inner.htm");

        // The party password is "Party"; the tests show it accepted in other cases as well, while
        // folder passwords keep their case.
        Passwords.Party = PasswordHash::Hash(QStringLiteral("Party"), 1000);
        Commander.RegisterStringCommand(QStringLiteral("VOLUMESET"), [this](TmyStringCommandObject& c) {
            // With no VALUE the procedure throws InvalidArgument; the command test expects 400
            // with this reason as the body.
            if (c.Value().isEmpty())
                throw EcommandError(TcommandOutcomeKind::InvalidArgument, QStringLiteral("VALUE is missing"));
            Volume = c.IntValue(-1);
            return TcommandOutcome::Done();
        });
        Commander.RegisterStringCommand(QStringLiteral("PARTYPLAYENABLE"), [this](TmyStringCommandObject& c) {
            // The procedure checks the owner again, apart from the gate.
            if (!c.Caller().Owner)
                return TcommandOutcome::Error(TcommandOutcomeKind::PasswordRequired,
                                              QStringLiteral("Needs the password"));
            Ran.push_back(QStringLiteral("PARTYPLAYENABLE ") + c.Value());
            return TcommandOutcome::Done();
        });

        Server = std::make_unique<TjbWebServer>(Commander);
        Server->Clock = [this] { return Ms; };
        Server->SetGate(&Gate);
        Server->SetPasswordCheck(&Passwords);
        Server->ConfiguredFolders().AddFolder(QStringLiteral("Site"), root + "/Site");
        // This folder is given with a backslash, yet its files are served, so either separator is
        // taken.
        Server->ConfiguredFolders().AddFolder(QStringLiteral("Locked"), root + "\\Locked",
                                              PasswordHash::Hash(QStringLiteral("folderpw"), 1000));
        // The first audio folder is served as /MediaFolderA0.
        Server->SetMediaFolders({root + "/Media"}, {});
        Server->SetPageRunner([](const TwebPageCall& call, TwebResponse& response) {
            response.SetText(200, QStringLiteral("page owner=%1").arg(call.Caller.Owner ? 1 : 0));
        });
        Server->SetAddress(QHostAddress::LocalHost);
        // Port 0 lets the system pick a free port; GetPort reads back the one in use.
        Server->SetPort(0);
        Server->Start();
    }

    void Connect(QTcpSocket& s) {
        s.connectToHost(QHostAddress::LocalHost, Server->GetPort());
        ASSERT_TRUE(s.waitForConnected(5000));
    }

    // Each Send uses a new connection; a missing reply gives an empty Treply with Status 0, which
    // fails the caller's checks.
    Treply Send(const QByteArray& raw, bool head = false) {
        QTcpSocket s;
        Connect(s);
        s.write(raw);
        QByteArray buffer;
        const auto r = ReadReply(s, buffer, head);
        EXPECT_TRUE(r.has_value()) << raw.left(80).toStdString();
        return r.value_or(Treply{});
    }

    Treply Get(const QByteArray& target, const QByteArray& extraHeaders = {}) {
        return Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n");
    }
};

// Basic credentials with user "u"; only the password matters to these tests.
QByteArray Basic(const char* password) {
    return "Authorization: Basic " + QByteArray("u:").append(password).toBase64() + "\r\n";
}

}  // namespace

TEST_F(WebServerTest, PathsResolveOnlyInsideTheirFolder) {
    struct Case {
        const char* target;
        int status;
        const char* body;  // nullptr: not checked
    };
    // Folder names ignore case and a folder name alone serves its default page; dots, slashes and
    // backslashes stay refused even when escaped, a doubled slash is refused, and zero or control
    // bytes, bytes that are not UTF-8 and broken escapes give 400.
    const Case cases[] = {
        {"/Site/index.htm", 200, "<p>home</p>"},
        {"/site/", 200, "<p>home</p>"},  // names without case, the default document
        {"/SITE", 200, "<p>home</p>"},
        {"/Site/sub/", 200, "sub default"},
        {"/Site/Images/a.jpg", 200, "\xff\xd8\xff\xe0 jpeg"},
        {"/Site/inner.htm", 200, "<p>home</p>"},  // a link that stays inside
        {"/MediaFolderA0/song.mp3", 200, "ID3 song"},
        {"/Site/missing.htm", 404, nullptr},
        {"/Nowhere/index.htm", 404, nullptr},
        {"/Site/../outside.txt", 404, nullptr},
        {"/Site/%2e%2e/outside.txt", 404, nullptr},
        {"/Site/%2E%2E/outside.txt", 404, nullptr},
        {"/Site/Images%2f..%2f..%2foutside.txt", 404, nullptr},
        {"/Site/..%5coutside.txt", 404, nullptr},
        {"/Site/link.txt", 404, nullptr},  // a link that leads out
        {"/Site//"
         "outside.txt",
         404, nullptr},
        {"/Site/%00", 400, nullptr},
        {"/Site/a%01b", 400, nullptr},
        {"/Site/%ff%fe", 400, nullptr},  // not UTF-8
        {"/Site/%zz", 400, nullptr},
        {"/Site/%4", 400, nullptr},
        {"/", 200, ""},
    };
    for (const Case& c : cases) {
        const Treply r = Get(c.target);
        EXPECT_EQ(r.Status, c.status) << c.target;
        if (c.body) {
            EXPECT_EQ(r.Body, QByteArray(c.body)) << c.target;
        }
        // No reply may ever carry the text of the file outside the folder.
        EXPECT_FALSE(r.Body.contains("outside")) << c.target;
    }
    EXPECT_EQ(Get("/Site/Images/a.jpg").Header("Content-Type"), "image/jpeg");
    EXPECT_EQ(Get("/Site/index.htm").Header("Content-Type"), "text/html; charset=utf-8");
}

TEST_F(WebServerTest, MediaFoldersFollowTheLibrarysListsWhenTheyAreReloaded) {
    const QString root = Dir.path();
    vjtest::WriteFile(root + "/Video/clip.mp4", "clip");
    QStringList audio{root + "/Media"}, video;
    // The callback holds the lists by reference, so the changes below show up in what the server
    // reads from it without any reload call.
    Server->SetMediaFolderSource([&](QStringList& a, QStringList& v) {
        a = audio;
        v = video;
    });
    EXPECT_EQ(Get("/MediaFolderA0/song.mp3").Body, "ID3 song");
    EXPECT_EQ(Get("/MediaFolderV0/clip.mp4").Status, 404);

    // The library reloads its lists: a folder put first moves the others along.
    audio = QStringList{root + "/Video", root + "/Media"};
    video = QStringList{root + "/Video"};
    EXPECT_EQ(Get("/MediaFolderA0/clip.mp4").Body, "clip");
    EXPECT_EQ(Get("/MediaFolderA1/song.mp3").Body, "ID3 song");
    EXPECT_EQ(Get("/MediaFolderV0/clip.mp4").Body, "clip");
    // A file added since is served without any reload.
    vjtest::WriteFile(root + "/Media/new.mp3", "new");
    // The media folder name matches without case, and new files need no reload.
    EXPECT_EQ(Get("/mediafoldera1/new.mp3").Body, "new");

    // With no audio folders every A-number folder gives 404.
    audio.clear();
    EXPECT_EQ(Get("/MediaFolderA0/clip.mp4").Status, 404);
    EXPECT_EQ(Get("/MediaFolderA1/song.mp3").Status, 404);
}

TEST_F(WebServerTest, AnOwnersFolderWithoutAPageLeadsToTheBuiltInRemote) {
    const QString root = Dir.path();
    vjtest::WriteFile(root + "/Remote/index.html", "remote");
    vjtest::WriteFile(root + "/Bare/note.txt", "note");
    Server->SetBuiltInFolder(QStringLiteral("remote"), root + "/Remote");
    Server->ConfiguredFolders().AddFolder(QStringLiteral("Bare"), root + "/Bare");
    // A configured folder without a default page redirects with 302 to the built-in remote, with
    // or without the trailing slash.
    for (const char* target : {"/Bare", "/bare/"}) {
        const Treply r = Get(target);
        EXPECT_EQ(r.Status, 302) << target;
        EXPECT_EQ(r.Header("Location"), "/remote/") << target;
    }
    EXPECT_EQ(Get("/Bare/note.txt").Body, "note");
    EXPECT_EQ(Get("/Bare/missing.htm").Status, 404);
    EXPECT_EQ(Get("/Site/").Body, "<p>home</p>") << "a folder with its own page keeps it";
    // Media folders are not configured folders, so an empty one just gives 404.
    EXPECT_EQ(Get("/MediaFolderA0/").Status, 404) << "only the owner's folders lead there";
    EXPECT_EQ(Get("/remote/").Body, "remote");
    // A locked folder asks for its password before it leads anywhere.
    EXPECT_EQ(Get("/Locked/").Status, 401);
}

TEST_F(WebServerTest, APageRunsInAnyLetterCaseAndItsTextIsNeverSent) {
    const Treply page = Get("/Site/page.QZS");
    EXPECT_EQ(page.Status, 200);
    EXPECT_EQ(page.Body, "page owner=0");
    // Page output is marked no-cache.
    EXPECT_EQ(page.Header("Cache-Control"), "no-cache");

    // With the script engine the code between the page's script marks runs and is never sent; only
    // "shown" is.
    Server->SetPageRunner({});  // the script engine
    const Treply ran = Get("/Site/page.QZS");
    EXPECT_EQ(ran.Status, 200);
    EXPECT_EQ(ran.Body, "shown");
}

TEST_F(WebServerTest, PasswordsOpenFoldersAndMakeTheOwner) {
    // An Origin naming another host, to test cross-site requests.
    const QByteArray crossSite = "Origin: http://evil.example\r\n";
    const QByteArray sameSite = "Origin: http://127.0.0.1\r\nReferer: http://127.0.0.1/remote/\r\n";
    struct Case {
        const char* target;
        QByteArray headers;
        int status;
        const char* body;  // nullptr: not checked
        bool commandRan;
    };
    const std::vector<Case> cases = {
        // a locked folder's file
        {"/Locked/secret.txt", {}, 401, nullptr, false},
        {"/Locked/secret.txt", Basic("folderpw"), 200, "locked text", false},
        {"/Locked/secret.txt", Basic("FOLDERPW"), 401, nullptr, false},  // folder passwords keep their case
        {"/Locked/secret.txt", Basic("pARTY"), 200, "locked text", false},
        {"/Locked/secret.txt", Basic("folderpw") + crossSite, 200, "locked text", false},
        {"/Locked/secret.txt", Basic("wrong"), 401, nullptr, false},
        // a page learns whether the owner asked
        {"/Site/page.QZS", {}, 200, "page owner=0", false},
        {"/Site/page.QZS", Basic("party"), 200, "page owner=1", false},
        {"/Site/page.QZS", Basic("party") + crossSite, 200, "page owner=0", false},
        {"/Site/page.QZS", Basic("folderpw"), 200, "page owner=0", false},
        // a privileged command
        {"/?COMMAND=PARTYPLAYENABLE&VALUE=1", {}, 401, nullptr, false},
        {"/?COMMAND=PARTYPLAYENABLE&VALUE=1", Basic("folderpw"), 401, nullptr, false},
        {"/?COMMAND=PARTYPLAYENABLE&VALUE=1", Basic("Party") + sameSite, 200, "", true},
        {"/?COMMAND=PARTYPLAYENABLE&VALUE=1", Basic("Party") + crossSite, 403, nullptr, false},
        {"/?COMMAND=PARTYPLAYENABLE&VALUE=1", Basic("Party") + "Referer: http://127.0.0.1.evil.example/\r\n",
         403, nullptr, false},
    };
    for (const Case& c : cases) {
        Ran.clear();
        const Treply r = Get(c.target, c.headers);
        EXPECT_EQ(r.Status, c.status) << c.target << " " << c.headers.toStdString();
        if (c.body) {
            EXPECT_EQ(r.Body, QByteArray(c.body)) << c.target << " " << c.headers.toStdString();
        }
        // Every 401 carries a Basic challenge.
        if (r.Status == 401) {
            EXPECT_TRUE(r.Header("WWW-Authenticate").startsWith("Basic realm=")) << c.target;
        }
        // Ran fills only when PARTYPLAYENABLE reached its owner branch.
        EXPECT_EQ(!Ran.empty(), c.commandRan) << c.target << " " << c.headers.toStdString();
    }
}

TEST_F(WebServerTest, WrongPasswordsAreThrottledWithRetryAfter) {
    Passwords.Limit = 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Get("/Locked/secret.txt", Basic("nope")).Status, 401);
    // After three wrong tries the right password is refused with 429 too, since the throttle comes
    // first.
    const Treply throttled = Get("/Locked/secret.txt", Basic("folderpw"));
    EXPECT_EQ(throttled.Status, 429);
    EXPECT_EQ(throttled.Header("Retry-After"), "3");
}

TEST_F(WebServerTest, AClearFolderPasswordIsAcceptedOnceAndSavedHashed) {
    const QString file = Dir.path() + "/virtualfolders.ini";
    // An old folder entry with a backslash path and a password stored in clear text.
    vjtest::WriteFile(file,
                      "[Old]\r\nPath=" + Dir.path().toUtf8() + "\\Locked\\\r\nPassword=open sesame\r\n");
    Server->LoadConfiguredFolders(file, Dir.path() + "/web");
    EXPECT_EQ(Get("/Old/secret.txt", Basic("open sesame")).Status, 200);
    // After one accepted use the file holds a hash in place of the clear password, and the path is
    // rewritten with forward slashes.
    const QString stored = TiniFile(file).ReadString(QStringLiteral("Old"), QStringLiteral("Password"));
    EXPECT_TRUE(PasswordHash::IsHashed(stored)) << stored.toStdString();
    EXPECT_EQ(TiniFile(file).ReadString(QStringLiteral("Old"), QStringLiteral("Path")),
              Dir.path() + "/Locked/");
    // The hashed password still accepts the same text, and a request without credentials stays
    // locked.
    EXPECT_EQ(Get("/Old/secret.txt", Basic("open sesame")).Status, 200);
    EXPECT_EQ(Get("/Old/secret.txt").Status, 401);
}

TEST_F(WebServerTest, ACommandRunsBeforeTheAnswerAndItsOutcomeIsReported) {
    // The command name ignores case; the reply to a bare command has an empty body, and the
    // outcome is named in X-Jukebox-Result.
    const Treply done = Get("/?COMMAND=volumeset&VALUE=100");
    EXPECT_EQ(done.Status, 200);
    EXPECT_TRUE(done.Body.isEmpty());
    EXPECT_EQ(done.Header("X-Jukebox-Result"), "Done");
    EXPECT_EQ(Volume, 100);

    // A command on a page's address runs before the page is sent.
    const Treply page = Get("/Site/index.htm?COMMAND=VOLUMESET&VALUE=7");
    EXPECT_EQ(page.Status, 200);
    EXPECT_EQ(page.Body, "<p>home</p>");
    EXPECT_EQ(Volume, 7);

    const Treply bad = Get("/?COMMAND=VOLUMESET");
    EXPECT_EQ(bad.Status, 400);
    EXPECT_EQ(bad.Body, "VALUE is missing");
    EXPECT_EQ(bad.Header("X-Jukebox-Result"), "InvalidArgument");

    // An unknown command also gives 400.
    EXPECT_EQ(Get("/?COMMAND=NOSUCHTHING").Status, 400);

    // A POST with a form body still runs the command from its query.
    const Treply posted = Send(
        "POST /?COMMAND=VOLUMESET&VALUE=9 HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-www-form-urlencoded\r\nContent-Length: 3\r\n\r\na=1");
    EXPECT_EQ(posted.Status, 200);
    EXPECT_EQ(Volume, 9);
}

TEST_F(WebServerTest, MalformedAndOversizedRequestsAreRefusedAsTheyArrive) {
    struct Case {
        QByteArray raw;
        int status;
    };
    // Each case breaks one rule of the request line or the head; the limit cases send no line end
    // or body, so the refusal must come while the request is still arriving.
    const std::vector<Case> cases = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET /a b HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"GET /\x01 HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-A: a\x01b\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n folded: x\r\n\r\n", 400},
        {"GET http://a/ HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", 400},
        {"PUT /Site/x HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405},
        {"BREW / HTTP/1.1\r\n\r\n", 405},
        // limits: no body or line end has to arrive for these
        {"POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", 413},
        {"GET /" + QByteArray(9000, 'a'), 414},
        {"GET / HTTP/1.1\r\nX-Big: " + QByteArray(17000, 'b'), 431},
        {"GET / HTTP/1.1\r\n" + QByteArray("X-A: 1\r\n").repeated(101), 431},
    };
    for (const Case& c : cases) {
        QTcpSocket s;
        Connect(s);
        s.write(c.raw);
        QByteArray buffer;
        const auto r = ReadReply(s, buffer);
        ASSERT_TRUE(r) << c.raw.left(60).toStdString();
        EXPECT_EQ(r->Status, c.status) << c.raw.left(60).toStdString();
        // Every refusal closes the connection.
        EXPECT_EQ(r->Header("Connection"), "close");
        EXPECT_TRUE(WaitClosed(s)) << c.raw.left(60).toStdString();
    }
    // A refused request leaves the server serving others.
    EXPECT_EQ(Get("/Site/index.htm").Status, 200) << "the server goes on";
}

TEST_F(WebServerTest, PipelinedRequestsAreAnsweredInOrderAndHeadSendsNoBody) {
    QTcpSocket s;
    Connect(s);
    s.write(
        "GET /Site/index.htm HTTP/1.1\r\nHost: x\r\n\r\n"
        "HEAD /Site/sub/ HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /?COMMAND=VOLUMESET&VALUE=3 HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /Site/Images/a.jpg HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    QByteArray buffer;
    EXPECT_EQ(ReadReply(s, buffer)->Body, "<p>home</p>");
    const auto head = ReadReply(s, buffer, true);
    // The HEAD reply announces the 11 bytes of "sub default" but sends none, so the next reply
    // follows right after its head.
    EXPECT_EQ(head->Header("Content-Length"), "11");
    EXPECT_EQ(ReadReply(s, buffer)->Header("X-Jukebox-Result"), "Done");
    const auto last = ReadReply(s, buffer);
    // a.jpg is 9 bytes; that request asks for Connection: close, so the server ends the connection
    // after it.
    EXPECT_EQ(last->Body.size(), 9);
    // No bytes follow the four replies.
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_TRUE(WaitClosed(s));
}

TEST_F(WebServerTest, ALargeFileArrivesWholeServedOrAfterACommandsBody) {
    QByteArray big(3 * 1024 * 1024 + 17, '\0');
    // Bytes follow i * 7, and the size is 3 MB plus 17, so a lost, repeated or reordered block
    // changes the body.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    const QString file = Dir.path() + "/Site/big.bin";
    vjtest::WriteFile(file, big);
    const Treply r = Get("/Site/big.bin");
    EXPECT_EQ(r.Status, 200);
    EXPECT_TRUE(r.Body == big);

    // A command may answer with a file after its own bytes, as the cover commands do.
    QString bodyFile = file;
    // The reply's Body is sent first and the file after it, so Content-Length is 5 plus the file
    // size, HEAD included.
    Server->HTMLCommander().RegisterHTMLCommand(QStringLiteral("SENDFILE"), [&](TmyHTMLCommandObject& c) {
        c.Response().SetHeader("Content-Type", "application/octet-stream");
        c.Response().Body = "head:";
        c.Response().BodyFile = bodyFile;
        return TcommandOutcome::Done();
    });
    const Treply sent = Get("/?COMMAND=SENDFILE");
    EXPECT_EQ(sent.Status, 200);
    EXPECT_EQ(sent.Header("Content-Length").toLongLong(), big.size() + 5);
    EXPECT_TRUE(sent.Body == "head:" + big);
    const Treply head = Send("HEAD /?COMMAND=SENDFILE HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", true);
    EXPECT_EQ(head.Header("Content-Length").toLongLong(), big.size() + 5);
    EXPECT_TRUE(head.Body.isEmpty());
    // bodyFile is captured by reference; pointing it at a missing file makes the next reply 404.
    bodyFile = Dir.path() + "/Site/gone.bin";
    EXPECT_EQ(Get("/?COMMAND=SENDFILE").Status, 404);
}

TEST_F(WebServerTest, SlowHeadsStalledBodiesAndIdleConnectionsAreCut) {
    QTcpSocket slowHead, stalledBody, idle, silent;
    Connect(slowHead);
    Connect(stalledBody);
    Connect(idle);
    Connect(silent);
    slowHead.write("GET /Site/index.htm HTTP/1.1\r\n");
    stalledBody.write("POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n12345");
    idle.write("GET / HTTP/1.1\r\n\r\n");
    QByteArray buffer;
    ASSERT_TRUE(ReadReply(idle, buffer));
    // Waits until the server has accepted all four connections.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->ConnectionCount() == 4; }, 5000));
    QTest::qWait(50);  // the partial requests have reached the server

    Ms += 9'000;
    // Sweep compares each connection's times with Clock; at 9 s nothing is cut.
    Server->Sweep();
    EXPECT_EQ(Server->ConnectionCount(), 4);
    // The cut for an unfinished head falls between 9 and 11 s.
    Ms += 2'000;  // 11 s: the slow head and the connection that never spoke are cut
    Server->Sweep();
    EXPECT_TRUE(WaitClosed(slowHead));
    EXPECT_TRUE(WaitClosed(silent));
    EXPECT_EQ(stalledBody.state(), QAbstractSocket::ConnectedState);
    // The stalled body outlives the head limit and is cut by 31 s without new body bytes, so a
    // body has a longer time-out.
    Ms += 20'000;  // 31 s without body bytes
    Server->Sweep();
    EXPECT_TRUE(WaitClosed(stalledBody));
    EXPECT_EQ(idle.state(), QAbstractSocket::ConnectedState);
    // A connection that finished a request and went quiet lasts beyond 31 s and is cut by 121 s.
    Ms += 90'000;  // 121 s idle between requests
    Server->Sweep();
    EXPECT_TRUE(WaitClosed(idle));
}

TEST_F(WebServerTest, AThousandIdleSocketsStillLeaveRoomAndTheOldestIdleGoesFirstAtTheCap) {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 1000; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, Server->GetPort());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->ConnectionCount() == 1000; }, 20000))
        << Server->ConnectionCount();
    // With 1000 idle connections a new request is still served.
    EXPECT_EQ(Get("/Site/index.htm").Status, 200);

    // Destroying the sockets closes them, and the server's count returns to 0.
    clients.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->ConnectionCount() == 0; }, 20000));
    Server->SetMaxConnections(3);
    QTcpSocket a, b, c;
    Connect(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->ConnectionCount() == 1; }, 5000));
    // a connects one millisecond earlier than b and c, which makes it the oldest idle connection.
    Ms += 1;
    Connect(b);
    Connect(c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->ConnectionCount() == 3; }, 5000));
    // At the cap of three, a fourth connection is served by closing a, the oldest idle one, while
    // b stays.
    EXPECT_EQ(Get("/Site/index.htm").Status, 200) << "the newcomer is served";
    EXPECT_TRUE(WaitClosed(a)) << "the oldest idle one made room";
    EXPECT_EQ(b.state(), QAbstractSocket::ConnectedState);
}

TEST_F(WebServerTest, ClientsThatVanishMidRequestLeaveNothingBehind) {
    for (int i = 0; i < 20; ++i) {
        QTcpSocket s;
        Connect(s);
        // Odd rounds vanish mid-body and even rounds mid-request-line.
        s.write(i % 2 ? "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc" : "GET /Site/big");
        s.flush();
        s.abort();
    }
    {
        vjtest::WriteFile(Dir.path() + "/Site/big.bin", QByteArray(8 * 1024 * 1024, 'x'));
        QTcpSocket s;
        Connect(s);
        s.write("GET /Site/big.bin HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.bytesAvailable() > 0; }, 5000));
        // Closed while the 8 MB file is being sent; the server must still drop the connection.
        s.abort();  // gone while the file streams
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Server->ConnectionCount() == 0; }, 10000));
    EXPECT_EQ(Get("/Site/index.htm").Status, 200);
}

TEST_F(WebServerTest, APortInUseLeavesTheServerOffButKeepsTheSavedChoice) {
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    TjbWebServer other(Commander);
    int changes = 0;
    other.OnChange = [&](TObject*) { ++changes; };
    other.SetAddress(QHostAddress::LocalHost);
    other.SetPort(blocker.serverPort());
    // Listening fails on a port already taken: SetEnabled throws, the server stays off and not
    // listening, and OnChange fires once.
    EXPECT_THROW(other.SetEnabled(true), EvjError);
    EXPECT_FALSE(other.Enabled());
    EXPECT_FALSE(other.Listening());
    EXPECT_EQ(changes, 1);
    TiniFile ini;
    other.SaveSettings(ini);
    // The saved setting keeps Enabled true, the choice that was asked for.
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("WebServer"), QStringLiteral("Enabled"), false));
}

TEST(TvirtualWebFolders, SortedCaseBlindFirstKeptAndSiteWhenEmpty) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/virtualfolders.ini";
    vjtest::WriteFile(file,
                      "[zeta]\r\nPath=C:\\Music\\\r\nPassword=\r\n[Alpha]\r\nPath=/srv/a\r\n"
                      "[ZETA]\r\nPath=/other/\r\n[NoPath]\r\nPassword=x\r\n");
    TvirtualWebFolders folders;
    folders.LoadFolders(file);
    // zeta and ZETA clash without case and the first is kept, the section without Path is dropped,
    // and the rest sort without case.
    ASSERT_EQ(folders.Count(), 2);
    EXPECT_EQ(folders.Items(0).Name(), "Alpha");
    // Paths get forward slashes and a trailing slash.
    EXPECT_EQ(folders.Items(0).Path(), "/srv/a/");
    EXPECT_EQ(folders.Items(1).Path(), "C:/Music/");
    // Lookup ignores case and finds the kept zeta entry.
    EXPECT_EQ(folders.FindFolder(QStringLiteral("ZeTa")), &folders.Items(1));

    folders.Items(0).SetPassword(QStringLiteral("hash"));
    folders.SaveFolders(file);
    TvirtualWebFolders again;
    again.LoadFolders(file);
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Items(0).Password(), "hash");
    // Saving writes only the loaded folders, so the section without Path is gone from the file.
    EXPECT_FALSE(TiniFile(file).SectionExists(QStringLiteral("NoPath")));

    TmyStringCommander commander;
    TjbWebServer server(commander);
    // An empty file gives a single "Site" folder under the web folder, and a web folder already
    // ending in a slash gets no second one.
    vjtest::WriteFile(file, "");
    server.LoadConfiguredFolders(file, dir.path() + "/web/");
    ASSERT_EQ(server.ConfiguredFolders().Count(), 1);
    EXPECT_EQ(server.ConfiguredFolders().Items(0).Name(), "Site");
    EXPECT_EQ(server.ConfiguredFolders().Items(0).Path(), dir.path() + "/web/Site/");
}
