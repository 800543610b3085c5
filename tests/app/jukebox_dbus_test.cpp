// Starts the real jukebox on a demo library and drives it over the session bus of the test run,
// as a phone bridge or a media key daemon would: its own objects and the MPRIS player.
#include "app/jukebox_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <functional>

namespace {

// Standard D-Bus interface whose Get method Property uses to read one property of any object, the
// jukebox's own or the MPRIS player's.
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Each test gets its own temporary folder, demo library and jukebox process, started in SetUp and
// stopped in TearDown, so nothing outlives a test.
class JukeboxOnTheBus : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a session bus there is nothing to call, so the test is skipped rather than
        // failed.
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
        ASSERT_TRUE(FDir.isValid());
        // Three demo tracks of three seconds each, already scanned, so the jukebox finds a library
        // at once.
        const QString music = vjtest::MakeScannedDemo(FDir.path(), 3, 3);
        ASSERT_FALSE(music.isEmpty());
        // AutoPlay makes the jukebox start playing by itself, which WaitReadyAndPlaying relies on.
        // An empty string back means every setting was written.
        ASSERT_EQ(vjtest::WriteJukeboxSettings(
                      FDir.path(),
                      {{QStringLiteral("Jukebox"), QStringLiteral("AudioFolders"), music},
                       {QStringLiteral("Preferences"), QStringLiteral("AutoPlay"), QStringLiteral("1")}}),
                  QString());
        // The test process's pid in the instance name keeps bus names apart when several test runs
        // share one session bus.
        FInstance = QStringLiteral("bus%1").arg(QCoreApplication::applicationPid());
        // Printing the program path helps when the binary is not where the test looks for it.
        ASSERT_TRUE(vjtest::StartJukebox(FProcess, FDir.path(), FInstance))
            << vjtest::JukeboxProgram().toStdString();
    }
    // StopProcess does nothing when the process has already ended, as after the first test's own
    // terminate.
    void TearDown() override { vjtest::StopProcess(FProcess); }

    QString Path(const QString& rel) const { return FDir.path() + QLatin1Char('/') + rel; }
    // Both the jukebox's bus name and the MPRIS one end in the instance, so they name this test's
    // jukebox alone.
    QString Service() const { return QStringLiteral("org.velmora.Jukebox.instance") + FInstance; }
    QString Mpris() const { return QStringLiteral("org.mpris.MediaPlayer2.velmora.instance") + FInstance; }
    QVariant JukeboxProperty(const char* name) const {
        return Property(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
                        QString::fromLatin1(name));
    }

    // Blocks up to ten seconds for the reply. An error or a timeout comes back as an error message
    // rather than throwing, so callers check type() or errorName().
    static QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                             const QString& method, const QList<QVariant>& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 10000);
    }
    static QVariant Property(const QString& service, const QString& path, const QString& interface,
                             const QString& name) {
        // Properties.Get takes the interface and the property name and answers with one variant.
        const QDBusMessage reply = Call(service, path, kProperties, QStringLiteral("Get"), {interface, name});
        // An error reply or an empty answer gives an invalid QVariant. That reads as false, 0 or
        // an empty string in the callers' checks, so the polling loops simply keep waiting.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        // The answer arrives wrapped in a QDBusVariant, and unwrapping it yields the property's
        // own value.
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    // The track is a map of strings to variants. qdbus_cast unpacks it even when it still arrives
    // as a D-Bus argument.
    QVariantMap CurrentTrack() const { return qdbus_cast<QVariantMap>(JukeboxProperty("CurrentTrack")); }
    // Empty when nothing plays or the property could not be read.
    QString CurrentFile() const { return CurrentTrack().value(QStringLiteral("Filename")).toString(); }
    // Waits for Ready first, then for a current file. *playing is written on every poll, so after
    // success it holds the file that was seen playing.
    bool WaitReadyAndPlaying(QString* playing) const {
        return WaitFor([&] { return JukeboxProperty("Ready").toBool(); }) &&
               WaitFor([&] { return !(*playing = CurrentFile()).isEmpty(); });
    }
    // Polls every 50 ms until done is true or ms milliseconds pass. done is checked before the
    // deadline, so a condition that is already true returns at once, even with ms 0.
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

// The desktop's own media-player client: what a panel applet or a media-key daemon would run.
class JukeboxUnderPlayerctl : public JukeboxOnTheBus {
protected:
    // The playerctl check comes before the base SetUp, so no jukebox is started for a test that
    // would be skipped.
    void SetUp() override {
        FPlayerctl = QStandardPaths::findExecutable(QStringLiteral("playerctl"));
        if (FPlayerctl.isEmpty()) GTEST_SKIP() << "playerctl is not installed (scripts/deps.sh installs it)";
        JukeboxOnTheBus::SetUp();
    }
    // playerctl's output for the jukebox of this test alone.
    QString Playerctl(const QStringList& args) const {
        QProcess p;
        // -p picks the player by its MPRIS name without the org.mpris.MediaPlayer2 prefix, so
        // other players on the same bus are ignored.
        p.start(FPlayerctl,
                QStringList{QStringLiteral("-p"), QStringLiteral("velmora.instance") + FInstance} + args);
        // A fixed text instead of empty output makes a hang show up as a mismatch that names it.
        if (!p.waitForFinished(10000)) return QStringLiteral("<no answer>");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString FPlayerctl;
};

TEST_F(JukeboxOnTheBus, BecomesReadyPlaysAndSkipsOnACommandAndShowsTheTrackToMediaPlayers) {
    // Auto-play starts the library by itself once the jukebox is ready.
    QString playing;
    ASSERT_TRUE(WaitReadyAndPlaying(&playing)) << "the jukebox never became ready and played";
    // The playing file must lie in the demo library under the test's own folder.
    EXPECT_TRUE(playing.startsWith(Path(QStringLiteral("music")))) << playing.toStdString();

    // The media player sees the same track.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(
        Property(Mpris(), QStringLiteral("/org/mpris/MediaPlayer2"),
                 QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Metadata")));
    // Only a non-empty title is required, since the demo tracks' titles are not known here.
    EXPECT_FALSE(metadata.value(QStringLiteral("xesam:title")).toString().isEmpty());

    // A command skips to another track of the library.
    const QDBusMessage next =
        Call(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
             QStringLiteral("RunCommand"), {QStringLiteral("TRACKNEXT"), 1});
    // RunCommand takes a command name and an integer value. A reply of any other type means the
    // call itself failed.
    ASSERT_EQ(next.type(), QDBusMessage::ReplyMessage) << next.errorMessage().toStdString();
    // Succeeds only when a different, non-empty file plays, so a brief gap with no track does not
    // count.
    EXPECT_TRUE(WaitFor([&] {
        const QString now = CurrentFile();
        return !now.isEmpty() && now != playing;
    }));

    // A name the jukebox does not know is an error with its own name; the jukebox runs on.
    const QDBusMessage unknown =
        Call(Service(), QStringLiteral("/Jukebox"), QStringLiteral("org.velmora.Jukebox"),
             QStringLiteral("RunCommand"), {QStringLiteral("NOSUCHCOMMAND"), 0});
    // The unknown command must fail with its own error name, and the process must still be running
    // afterwards.
    EXPECT_EQ(unknown.errorName(), QStringLiteral("org.velmora.Jukebox.Error.UnknownCommand"));
    EXPECT_EQ(FProcess.state(), QProcess::Running);

    // On Unix terminate sends SIGTERM. The jukebox must then end normally with exit code 0, not
    // crash.
    FProcess.terminate();
    ASSERT_TRUE(FProcess.waitForFinished(15000));
    EXPECT_EQ(FProcess.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProcess.exitCode(), 0);
}

TEST_F(JukeboxUnderPlayerctl, ReadsTheTrackAndStatusSkipsAndSetsTheVolumeLikeDesktopTools) {
    // A picture beside the tracks is the cover media players show.
    QSet<QString> folders;
    // Collects every folder that holds a demo file, so each folder gets a cover whichever track
    // plays first.
    for (QDirIterator it(Path(QStringLiteral("music")), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        folders << QFileInfo(it.next()).absolutePath();
    ASSERT_FALSE(folders.isEmpty());
    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    // The name Folder.jpg is the file that the expected mpris:artUrl below points to.
    for (const QString& folder : folders) ASSERT_TRUE(cover.save(folder + QStringLiteral("/Folder.jpg")));

    QString playing;
    ASSERT_TRUE(WaitReadyAndPlaying(&playing));
    EXPECT_EQ(Playerctl({QStringLiteral("status")}).toStdString(), "Playing");
    const QVariantMap track = CurrentTrack();
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:title")}).toStdString(),
              track.value(QStringLiteral("Title")).toString().toStdString());
    // MPRIS lengths are in microseconds, while Duration is read in seconds: a 3-second track must
    // read 3000000.
    EXPECT_EQ(Playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:length")}).toStdString(),
              std::to_string(track.value(QStringLiteral("Duration")).toLongLong() * 1000000));
    const QString art = Playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")});
    const QString coverFile = QFileInfo(playing).absolutePath() + QStringLiteral("/Folder.jpg");
    // The art URL must be the fully encoded file URL of Folder.jpg in the playing track's folder.
    EXPECT_EQ(art.toStdString(), QUrl::fromLocalFile(coverFile).toString(QUrl::FullyEncoded).toStdString());

    Playerctl({QStringLiteral("next")});
    // Both the jukebox's own property and playerctl's xesam:url must show the new file, so
    // playerctl must have seen the change over MPRIS.
    EXPECT_TRUE(WaitFor([&] {
        const QString now = CurrentFile();
        return !now.isEmpty() && now != playing &&
               Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")}) ==
                   QUrl::fromLocalFile(now).toString(QUrl::FullyEncoded);
    })) << "playerctl next did not move the jukebox on, or playerctl did not see it";

    Playerctl({QStringLiteral("volume"), QStringLiteral("0.5")});
    // The test expects playerctl's 0.5 to arrive as 128 on the jukebox's Volume property. The
    // failure message prints the value that was read.
    EXPECT_TRUE(WaitFor([&] { return JukeboxProperty("Volume").toInt() == 128; }))
        << JukeboxProperty("Volume").toInt();

    // The bus's own command-line tool, as an owner's script would skip.
    const QString busctl = QStandardPaths::findExecutable(QStringLiteral("busctl"));
    // busctl is optional. Without it the test ends here with what it has already checked.
    if (busctl.isEmpty()) return;
    const QString before = CurrentFile();
    QProcess call;
    // The signature si tells busctl that the next two arguments are a string and a 32-bit integer,
    // matching RunCommand.
    call.start(busctl,
               {QStringLiteral("--user"), QStringLiteral("call"), Service(), QStringLiteral("/Jukebox"),
                QStringLiteral("org.velmora.Jukebox"), QStringLiteral("RunCommand"), QStringLiteral("si"),
                QStringLiteral("TRACKNEXT"), QStringLiteral("1")});
    ASSERT_TRUE(call.waitForFinished(10000));
    // Exit code 0 means the method call got a normal reply. Otherwise stderr is printed.
    EXPECT_EQ(call.exitCode(), 0) << call.readAllStandardError().toStdString();
    EXPECT_TRUE(WaitFor([&] {
        const QString now = CurrentFile();
        return !now.isEmpty() && now != before;
    }));
}

}  // namespace
