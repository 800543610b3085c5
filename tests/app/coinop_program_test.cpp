// The separate coin-op controller beside the real jukebox, both on the test run's session bus
// under an instance of their own: a coin on the controller's serial line becomes a credit in the
// jukebox.
#include "app/tool_run.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <functional>

namespace {

// Programs are looked up in ../src/app/ relative to the test binary's own directory, so the build
// tree must keep that layout.
QString Program(const char* name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/") +
           QString::fromLatin1(name);
}

// Polls done every 50 ms and returns false once ms have passed without success. It blocks the
// calling thread, so done must make its own blocking calls.
bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

class CoinOpProgram : public ::testing::Test {
protected:
    // Builds a two-second demo track, scans it into root/Data and points the jukebox's
    // AudioFolders at it. It then starts the jukebox with every XDG folder inside the temporary
    // directory, an offscreen platform and fake sinks, so nothing touches the user's session or
    // sound devices.
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(FDir.isValid());
        const QString music = Path("music");
        const QString settings = Path("root/Settings/settings.ini");
        ASSERT_TRUE(QDir().mkpath(Path("root/Settings")));
        ASSERT_EQ(vjtest::RunTool({"make-demo", "--seconds", "2", music, "1"}).ExitCode, 0);
        ASSERT_EQ(vjtest::RunTool({"scan", "--data", Path("root/Data"), music}).ExitCode, 0);
        ASSERT_EQ(vjtest::RunTool({"setting", settings, "Jukebox", "AudioFolders", music}).ExitCode, 0);

        // The test's process id makes the bus name unique, so runs side by side do not meet on the
        // session bus.
        FInstance = QStringLiteral("coinop%1").arg(QCoreApplication::applicationPid());
        FEnv = QProcessEnvironment::systemEnvironment();
        FEnv.insert("XDG_RUNTIME_DIR", FDir.path());
        FEnv.insert("XDG_CONFIG_HOME", Path("config"));
        FEnv.insert("XDG_DATA_HOME", Path("data"));
        FEnv.insert("XDG_CACHE_HOME", Path("cache"));
        FEnv.insert("QT_QPA_PLATFORM", "offscreen");
        FEnv.insert("VJ_AUDIO_SINK", "fakesink");
        FEnv.insert("VJ_VIDEO_SINK", "fakevideosink");
        FJukebox.setProcessEnvironment(FEnv);
        FJukebox.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FJukebox.start(Program("velmora-jukebox"), {"-RootFolder=" + Path("root"), "-instance=" + FInstance});
        ASSERT_TRUE(FJukebox.waitForStarted(5000));
    }
    // The controller is stopped before the jukebox. Each process gets 15 s to end on terminate
    // before it is killed, and the pty descriptors are closed only after both are gone.
    void TearDown() override {
        for (QProcess* p : {&FController, &FJukebox}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(15000)) p->kill();
        }
        if (FMaster >= 0) ::close(FMaster);
        if (FSlave >= 0) ::close(FSlave);
    }

    QString Path(const char* rel) const { return FDir.path() + QLatin1Char('/') + QString::fromLatin1(rel); }
    QString Service() const { return QStringLiteral("org.velmora.Jukebox.instance") + FInstance; }
    // A failed or empty reply gives an invalid QVariant, which reads as false or 0. This lets
    // callers poll before the service has registered.
    QVariant Property(const char* path, const char* interface, const char* name) const {
        QDBusMessage m = QDBusMessage::createMethodCall(Service(), QString::fromLatin1(path),
                                                        "org.freedesktop.DBus.Properties", "Get");
        m.setArguments({QString::fromLatin1(interface), QString::fromLatin1(name)});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        // Properties.Get wraps the value in a variant, which is unwrapped here.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    int JukeboxCredits() const {
        return Property("/Jukebox/Credits", "org.velmora.Jukebox.Credits", "Credits").toInt();
    }

    QTemporaryDir FDir;
    QString FInstance;
    QProcessEnvironment FEnv;
    QProcess FJukebox, FController;
    int FMaster = -1, FSlave = -1;
};

TEST_F(CoinOpProgram, ACoinOnTheLineBecomesACreditInTheJukeboxOverTheBus) {
    // The controller is started only once the jukebox is ready, so it finds the service when it
    // connects.
    ASSERT_TRUE(WaitFor([&] { return Property("/Jukebox", "org.velmora.Jukebox", "Ready").toBool(); }))
        << "the jukebox never said it was ready";

    // The coin acceptor: a pseudo-terminal behind a stable name, as a udev link would be.
    char name[256] = {};
    // Bytes written to FMaster arrive as input on the slave side, whose path the controller opens
    // through the symlink.
    ASSERT_EQ(openpty(&FMaster, &FSlave, name, nullptr, nullptr), 0);
    const QString link = Path("coin-acceptor");
    ASSERT_TRUE(QFile::link(QString::fromLocal8Bit(name), link));
    // No bonus offer, so the coin converts at once; the controller starts with the program.
    const QString folder = Path("coinop");
    ASSERT_TRUE(QDir().mkpath(folder));
    // UseCOMPort and PortName send the controller to the pty link, and AutoEnable lets it act
    // without a user.
    vjtest::WriteFile(folder + "/settings.ini",
                      "[Settings]\nAutoEnable=1\nUseCOMPort=1\nHasConnected=1\nBonusMultiplier=1\nPortName=" +
                          link.toUtf8() + "\n");
    FController.setProcessEnvironment(FEnv);
    FController.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FController.start(Program("velmora-coinop"), {"-SettingsFolder=" + folder, "-instance=" + FInstance});
    ASSERT_TRUE(FController.waitForStarted(5000));

    // Connected: the controller switched party play and credit mode on.
    ASSERT_TRUE(WaitFor([&] { return Property("/Jukebox", "org.velmora.Jukebox", "CreditMode").toBool(); }))
        << "the controller never switched credit mode on";
    // Credit mode on with zero credits shows that credits counted from here come only from the
    // coins written below.
    EXPECT_EQ(JukeboxCredits(), 0);

    ASSERT_EQ(::write(FMaster, "2\r\n", 3), 3);  // one coin of $1.00, then the line's separators
    EXPECT_TRUE(WaitFor([&] { return JukeboxCredits() == 1; }, 15000)) << "credits: " << JukeboxCredits();
    // Credits must rise from 1 to 4, so both coins in this single unseparated write have to be
    // counted.
    ASSERT_EQ(::write(FMaster, "12", 2), 2);  // $2.00 and $1.00 in one read: every coin counts
    EXPECT_TRUE(WaitFor([&] { return JukeboxCredits() == 4; }, 15000)) << "credits: " << JukeboxCredits();
    // The controller must still be running after reading input without separators.
    EXPECT_EQ(FController.state(), QProcess::Running);
}

}  // namespace
