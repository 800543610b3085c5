// Starts the real jukebox on a demo library and drives it over the session bus of the test run,
// as a phone bridge or a media key daemon would: its own objects and the MPRIS player.
#include "app/tool_run.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

QString JukeboxProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/velmora-jukebox");
}

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

class JukeboxOnTheBus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(FDir.isValid());
        const QString music = Path(QStringLiteral("music"));
        const QString settings = Path(QStringLiteral("root/Settings/settings.ini"));
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("root/Settings"))));
        ASSERT_EQ(vjtest::RunTool({QStringLiteral("make-demo"), QStringLiteral("--seconds"),
                                   QStringLiteral("3"), music, QStringLiteral("3")})
                      .ExitCode,
                  0);
        ASSERT_EQ(vjtest::RunTool({QStringLiteral("scan"), QStringLiteral("--data"),
                                   Path(QStringLiteral("root/Data")), music})
                      .ExitCode,
                  0);
        ASSERT_EQ(vjtest::RunTool({QStringLiteral("setting"), settings, QStringLiteral("Jukebox"),
                                   QStringLiteral("AudioFolders"), music})
                      .ExitCode,
                  0);
        ASSERT_EQ(vjtest::RunTool({QStringLiteral("setting"), settings, QStringLiteral("Preferences"),
                                   QStringLiteral("AutoPlay"), QStringLiteral("1")})
                      .ExitCode,
                  0);

        FInstance = QStringLiteral("bus%1").arg(QCoreApplication::applicationPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), FDir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Path(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VJ_AUDIO_SINK"), QStringLiteral("fakesink"));
        env.insert(QStringLiteral("VJ_VIDEO_SINK"), QStringLiteral("fakevideosink"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(JukeboxProgram(), {QStringLiteral("-RootFolder=") + Path(QStringLiteral("root")),
                                          QStringLiteral("-instance=") + FInstance});
        ASSERT_TRUE(FProcess.waitForStarted(5000)) << JukeboxProgram().toStdString();
    }
    void TearDown() override {
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.terminate();
        if (!FProcess.waitForFinished(15000)) FProcess.kill();
    }

    QString Path(const QString& rel) const { return FDir.path() + QLatin1Char('/') + rel; }
    QString Service() const { return QStringLiteral("org.velmora.Jukebox.instance") + FInstance; }
    QString Mpris() const { return QStringLiteral("org.mpris.MediaPlayer2.velmora.instance") + FInstance; }

    static QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                             const QString& method, const QList<QVariant>& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
    }
    static QVariant Property(const QString& service, const QString& path, const QString& interface,
                             const QString& name) {
        const QDBusMessage reply = Call(service, path, kProperties, QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    QString CurrentFile() const {
        const QVariant track =
            Property(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
                     QStringLiteral("CurrentTrack"));
        return qdbus_cast<QVariantMap>(track).value(QStringLiteral("Filename")).toString();
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QThread::msleep(50);
        }
        return true;
    }

    QTemporaryDir FDir;
    QString FInstance;
    QProcess FProcess;
};

TEST_F(JukeboxOnTheBus, BecomesReadyPlaysAndSkipsOnACommandAndShowsTheTrackToMediaPlayers) {
    ASSERT_TRUE(WaitFor([&] {
        return Property(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
                        QStringLiteral("Ready"))
            .toBool();
    })) << "the jukebox never said it was ready";

    // Auto-play starts the library by itself.
    QString playing;
    ASSERT_TRUE(WaitFor([&] { return !(playing = CurrentFile()).isEmpty(); }));
    EXPECT_TRUE(playing.startsWith(Path(QStringLiteral("music")))) << playing.toStdString();

    // The media player sees the same track.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(
        Property(Mpris(), QStringLiteral("/org/mpris/MediaPlayer2"),
                 QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata")));
    EXPECT_FALSE(metadata.value(QStringLiteral("xesam:title")).toString().isEmpty());

    // A command skips to another track of the library.
    const QDBusMessage next =
        Call(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
             QStringLiteral("RunCommand"), {QStringLiteral("TRACKNEXT"), 1});
    ASSERT_EQ(next.type(), QDBusMessage::ReplyMessage) << next.errorMessage().toStdString();
    EXPECT_TRUE(WaitFor([&] {
        const QString now = CurrentFile();
        return !now.isEmpty() && now != playing;
    }));

    // A name the jukebox does not know is an error with its own name; the jukebox runs on.
    const QDBusMessage unknown =
        Call(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
             QStringLiteral("RunCommand"), {QStringLiteral("NOSUCHCOMMAND"), 0});
    EXPECT_EQ(unknown.errorName(), QStringLiteral("org.velmora.Jukebox.Error.UnknownCommand"));
    EXPECT_EQ(FProcess.state(), QProcess::Running);

    FProcess.terminate();
    ASSERT_TRUE(FProcess.waitForFinished(15000));
    EXPECT_EQ(FProcess.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProcess.exitCode(), 0);
}

}  // namespace
