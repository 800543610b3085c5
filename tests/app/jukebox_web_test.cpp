// Starts the real jukebox on a demo library with its web server on a free loopback port and
// drives it as a phone would: a command changes the volume, a library file is served, the phone
// remote's status page runs, and paths out of a folder fail.
#include "app/jukebox_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace {

// One HTTP answer split at the first blank line. Status stays 0 when no connection was made or no
// header end arrived, and that fails every status check.
struct Tanswer {
    int Status = 0;
    QByteArray Head;
    QByteArray Body;
};

// One request on a connection of its own, with the blocking socket calls (no event loop here).
Tanswer Fetch(quint16 port, const QByteArray& target) {
    Tanswer a;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    // Waits two seconds to connect. On failure the empty Tanswer goes back.
    if (!s.waitForConnected(2000)) return a;
    // Connection: close makes the server end the connection after its answer, which ends the read
    // loop below.
    s.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray all;
    while (s.waitForReadyRead(10000)) all += s.readAll();
    // Picks up whatever arrived after the last wait. The loop stops once no data comes for ten
    // seconds or the peer closes.
    all += s.readAll();
    const qsizetype end = all.indexOf("\r\n\r\n");
    if (end < 0) return a;
    a.Head = all.left(end);
    a.Body = all.mid(end + 4);
    // The three digits after the protocol: in "HTTP/1.1 200 OK", characters 9 to 11 are "200".
    a.Status = a.Head.mid(9, 3).toInt();
    return a;
}

// Each test runs its own jukebox, with the web server on a loopback port that was free a moment
// before it was chosen.
class JukeboxOnTheWeb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // Two scanned demo tracks of three seconds each.
        const QString music = vjtest::MakeScannedDemo(FDir.path(), 3, 2);
        ASSERT_FALSE(music.isEmpty());
        FPort = vjtest::FreeLoopbackPort();
        ASSERT_NE(FPort, 0);
        ASSERT_EQ(
            vjtest::WriteJukeboxSettings(
                FDir.path(),
                {{QStringLiteral("Jukebox"), QStringLiteral("AudioFolders"), music},
                 {QStringLiteral("Preferences"), QStringLiteral("AutoPlay"), QStringLiteral("1")},
                 {QStringLiteral("WebServer"), QStringLiteral("Enabled"), QStringLiteral("1")},
                 {QStringLiteral("WebServer"), QStringLiteral("Port"), QString::number(FPort)},
                 {QStringLiteral("WebServer"), QStringLiteral("Address"), QStringLiteral("127.0.0.1")}}),
            QString());
        ASSERT_TRUE(vjtest::StartJukebox(FProcess, FDir.path(),
                                         QStringLiteral("web%1").arg(QCoreApplication::applicationPid())));
    }
    void TearDown() override { vjtest::StopProcess(FProcess); }

    QString Path(const QString& rel) const { return FDir.path() + QLatin1Char('/') + rel; }

    // An empty object when the page cannot be fetched or parsed, so ready reads false and the
    // waiting loops go on.
    QJsonObject Status() const {
        return QJsonDocument::fromJson(Fetch(FPort, "/remote/status.qzs").Body).object();
    }

    QTemporaryDir FDir;
    quint16 FPort = 0;
    QProcess FProcess;
};

}  // namespace

TEST_F(JukeboxOnTheWeb, ACommandChangesTheVolumeAFileIsServedAndTraversalFails) {
    const QDeadlineTimer deadline(60000);
    // Polls the status page until it says ready, and fails fast if the jukebox process dies
    // meanwhile.
    while (!Status().value(QStringLiteral("ready")).toBool()) {
        ASSERT_FALSE(deadline.hasExpired()) << "the web server never answered as ready";
        ASSERT_EQ(FProcess.state(), QProcess::Running);
        QThread::msleep(100);
    }

    const Tanswer command = Fetch(FPort, "/?COMMAND=VOLUMESET&VALUE=77");
    EXPECT_EQ(command.Status, 200);
    // The result header shows whether the command ran, not only that the request was answered.
    EXPECT_TRUE(command.Head.contains("X-Jukebox-Result: Done")) << command.Head.toStdString();
    // The command is done before the answer: the next page already sees it.
    EXPECT_EQ(Status().value(QStringLiteral("volume")).toInt(), 77);

    QDirIterator it(Path(QStringLiteral("music")), QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext());
    const QString file = it.next();
    const QString relative = QDir(Path(QStringLiteral("music"))).relativeFilePath(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Asks for the file under /MediaFolderA0/ by its path relative to the music folder. Slashes
    // stay unencoded so they remain path separators.
    const Tanswer served = Fetch(FPort, "/MediaFolderA0/" + QUrl::toPercentEncoding(relative, "/"));
    EXPECT_EQ(served.Status, 200) << relative.toStdString();
    // The served bytes must equal the file's bytes exactly.
    EXPECT_TRUE(served.Body == f.readAll());

    // Plain dots, percent-encoded dots and an encoded slash must each be answered as not found.
    for (const QByteArray& target : {QByteArray("/MediaFolderA0/../../Settings/settings.ini"),
                                     QByteArray("/MediaFolderA0/%2e%2e/root/Settings/settings.ini"),
                                     QByteArray("/remote/..%2fremote.css")})
        EXPECT_EQ(Fetch(FPort, target).Status, 404) << target.toStdString();
    // An encoded NUL byte in the path must get a bad-request answer.
    EXPECT_EQ(Fetch(FPort, "/remote/%00").Status, 400);
    EXPECT_EQ(FProcess.state(), QProcess::Running);
}

TEST_F(JukeboxOnTheWeb, RunawayPagesAreStoppedAndTheNextRequestIsServed) {
    const QDeadlineTimer deadline(60000);
    // Unlike the test above, this loop does not check the process. A dead jukebox ends the loop
    // only at the deadline.
    while (!Status().value(QStringLiteral("ready")).toBool()) {
        ASSERT_FALSE(deadline.hasExpired()) << "the web server never answered as ready";
        QThread::msleep(100);
    }
    // Pages written under root/Web/Site are fetched below under /Site/.
    const QString site = Path(QStringLiteral("root/Web/Site/"));
    ASSERT_TRUE(QDir().mkpath(site));
    // One page spins forever. The other keeps allocating arrays of 4 << 20 bytes, 4 MiB each,
    // until it is stopped.
    const struct {
        const char* page;
        const char* text;
    } pages[] = {
        {"loop.qzs", "before<% while (true) {} %>after"},
        {"bomb.qzs", "before<% var a = []; while (true) a.push(new Uint8Array(4 << 20).fill(1)); %>after"},
    };
    for (const auto& p : pages) {
        QFile f(site + QLatin1String(p.page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(p.text);
        f.close();
        const Tanswer stopped = Fetch(FPort, QByteArray("/Site/") + p.page);
        // A stopped page answers 500 with the output made before the script and an error line, but
        // nothing from after it and none of its source.
        EXPECT_EQ(stopped.Status, 500) << p.page;
        EXPECT_TRUE(stopped.Body.startsWith("before")) << p.page;
        EXPECT_TRUE(stopped.Body.contains("**** ERROR: ")) << p.page;
        EXPECT_FALSE(stopped.Body.contains("after")) << p.page;
        EXPECT_FALSE(stopped.Body.contains("while")) << "a page's text is never sent";
        // The status page must still answer ready, so the stopped script left the server serving
        // the next request.
        EXPECT_TRUE(Status().value(QStringLiteral("ready")).toBool()) << "the next request after " << p.page;
    }
    EXPECT_EQ(FProcess.state(), QProcess::Running);
}
