// A real jukebox locked in party play, driven by later starts of the program as a script of the
// owner would: window messages keep the gates of the actions they run, string commands pass a
// gate only with their override (the same user's command line is the owner), and once party
// play is switched off the same messages work again.
#include "jukebox_process.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace {

class PartyPlaySecondStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(QDir().mkpath(FDir.path() + QStringLiteral("/root/Settings")));
        FPort = vjtest::FreeLoopbackPort();
        ASSERT_NE(FPort, 0);
        ASSERT_EQ(
            vjtest::WriteJukeboxSettings(
                FDir.path(),
                {{QStringLiteral("Jukebox"), QStringLiteral("CSVChar"), QStringLiteral(",")},
                 {QStringLiteral("Preferences"), QStringLiteral("AutoPlay"), QStringLiteral("0")},
                 {QStringLiteral("Preferences"), QStringLiteral("ConfirmExit"), QStringLiteral("0")},
                 {QStringLiteral("PartyPlay"), QStringLiteral("StartInPartyPlay"), QStringLiteral("1")},
                 {QStringLiteral("PartyPlay"), QStringLiteral("Password"), QStringLiteral("Door Key")},
                 {QStringLiteral("WebServer"), QStringLiteral("Enabled"), QStringLiteral("1")},
                 {QStringLiteral("WebServer"), QStringLiteral("Port"), QString::number(FPort)},
                 {QStringLiteral("WebServer"), QStringLiteral("Address"), QStringLiteral("127.0.0.1")}}),
            QString());
        FInstance = QStringLiteral("party%1").arg(QCoreApplication::applicationPid());
        Start(FFirst, {});
    }
    void TearDown() override { vjtest::StopProcess(FFirst); }

    void Start(QProcess& process, const QStringList& commands) {
        QProcessEnvironment env = vjtest::JukeboxEnvironment(FDir.path());
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vj.commands.info=true"));
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(vjtest::JukeboxProgram(),
                      QStringList{QStringLiteral("-RootFolder=") + FDir.path() + QStringLiteral("/root"),
                                  QStringLiteral("-instance=") + FInstance} +
                          commands);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // A later start hands its commands over and ends; the first has run them once its log says
    // the last one arrived and the web server (on the same thread) answers again.
    void SecondStart(const QStringList& commands) {
        FSeen = FLog.size();
        QProcess second;
        Start(second, commands);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 0);
        ASSERT_TRUE(WaitForLog("hand-over of "));
        Status();
    }

    // Whether the first logged what since the last later start.
    bool WaitForLog(const QByteArray& what, int ms = 15000) {
        const QDeadlineTimer deadline(ms);
        while (FLog.indexOf(what, FSeen) < 0 && !deadline.hasExpired() &&
               FFirst.state() == QProcess::Running) {
            FFirst.waitForReadyRead(100);
            FLog += FFirst.readAllStandardError();
        }
        FLog += FFirst.readAllStandardError();
        return FLog.indexOf(what, FSeen) >= 0;
    }

    QJsonObject Status() {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, FPort);
        if (!s.waitForConnected(2000)) return {};
        s.write("GET /remote/status.qzs HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray all;
        while (s.waitForReadyRead(10000)) all += s.readAll();
        const qsizetype end = all.indexOf("\r\n\r\n");
        return end < 0 ? QJsonObject() : QJsonDocument::fromJson(all.mid(end + 4)).object();
    }

    QTemporaryDir FDir;
    quint16 FPort = 0;
    QString FInstance;
    QProcess FFirst;
    QByteArray FLog;
    qsizetype FSeen = 0;
};

TEST_F(PartyPlaySecondStart, LockedJukeboxRefusesGatedMessagesAndCommandsUntilTheOwnerUnlocksIt) {
    const QDeadlineTimer deadline(60000);
    while (!Status().value(QStringLiteral("ready")).toBool()) {
        ASSERT_FALSE(deadline.hasExpired()) << "the jukebox never answered as ready";
        ASSERT_EQ(FFirst.state(), QProcess::Running);
        QThread::msleep(100);
    }
    ASSERT_TRUE(Status().value(QStringLiteral("partyPlay")).toBool());
    const int volume = Status().value(QStringLiteral("volume")).toInt();

    // Lower Volume (8) and Exit (100) by window message: both stay still while locked.
    SecondStart({QStringLiteral("Message=8:0")});
    EXPECT_EQ(Status().value(QStringLiteral("volume")).toInt(), volume);
    SecondStart({QStringLiteral("Message=100:0")});
    QThread::msleep(500);
    ASSERT_EQ(FFirst.state(), QProcess::Running);

    // A string command without its override keeps the gate; with it, the owner's command line passes.
    SecondStart({QStringLiteral("COMMAND=VOLUMESET"), QStringLiteral("VALUE=10")});
    EXPECT_TRUE(WaitForLog("handed-over command line: Refused")) << FLog.mid(FSeen).toStdString();
    EXPECT_EQ(Status().value(QStringLiteral("volume")).toInt(), volume);
    SecondStart(
        {QStringLiteral("COMMAND=VOLUMESET"), QStringLiteral("VALUE=10"), QStringLiteral("VALUE1=1")});
    EXPECT_EQ(Status().value(QStringLiteral("volume")).toInt(), 10);

    // A garbled switch is refused; a clear "off" from the owner unlocks.
    SecondStart({QStringLiteral("COMMAND=PARTYPLAYENABLE"), QStringLiteral("VALUE=off")});
    EXPECT_TRUE(Status().value(QStringLiteral("partyPlay")).toBool());
    SecondStart({QStringLiteral("COMMAND=PARTYPLAYENABLE"), QStringLiteral("VALUE=0")});
    EXPECT_FALSE(Status().value(QStringLiteral("partyPlay")).toBool());

    // Unlocked, the same messages work: the volume goes down, and Exit ends the jukebox.
    SecondStart({QStringLiteral("Message=8:0")});
    EXPECT_LT(Status().value(QStringLiteral("volume")).toInt(), 10);
    QProcess last;
    Start(last, {QStringLiteral("Message=100:0")});
    ASSERT_TRUE(last.waitForFinished(10000));
    ASSERT_TRUE(FFirst.waitForFinished(20000)) << "Exit did not close the unlocked jukebox";
    EXPECT_EQ(FFirst.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FFirst.exitCode(), 0);
}

}  // namespace
