/*
 * Checks that RunJukeboxCommands turns text lines, from the program's own command line or handed
 * over remotely, into calls on a set of hooks. It also checks that TidleTimer decides when a
 * screen saver starts or closes. Recorder writes every hook call as one text line, so a single
 * list compares both the calls and their order. The idle timer reads time from an injected clock,
 * so the test moves time by hand instead of waiting.
 */
#include "core/jukebox_commands.h"
#include "core/idle_timer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Records every hook a command text reaches, as one line each.
struct Recorder {
    QStringList Calls;
    // Returned by the countdown hook; false means the scan is not started, as in the last case.
    bool ConfirmScan = true;
    TjukeboxCommandHooks Hooks() {
        TjukeboxCommandHooks h;
        h.ActivateSlot = [this](int n) { Calls << QStringLiteral("slot %1").arg(n); };
        h.ActivatePlaylist = [this](const QString& name) { Calls << QStringLiteral("playlist ") + name; };
        h.PostMessage = [this](int w, int l) { Calls << QStringLiteral("message %1:%2").arg(w).arg(l); };
        h.ConfirmScheduledScan = [this] {
            Calls << QStringLiteral("countdown");
            return ConfirmScan;
        };
        h.Rescan = [this](const TrescanRequest& r) {
            Calls << QStringLiteral("scan %1 stoppable=%2").arg(int(r.Kind)).arg(r.Stoppable);
        };
        h.CloseWindow = [this] { Calls << QStringLiteral("close"); };
        h.QueueFiles = [this](const QStringList& files) {
            QStringList names;
            // Only file names are recorded, so the expected lines don't depend on the temporary
            // folder.
            for (const QString& f : files) names << QFileInfo(f).fileName();
            Calls << QStringLiteral("queue ") + names.join(QLatin1Char(','));
        };
        return h;
    }
};

TEST(JukeboxCommands, EachLineReachesItsHookAndFilesQueueLastInOrder) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.mp3")), b = dir.filePath(QStringLiteral("b b.ogg"));
    vjtest::WriteFile(a, "x");
    vjtest::WriteFile(b, "x");
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    // A FIFO and a folder are both named .mp3, so the extension alone does not keep them out of
    // the queue.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QDir().mkpath(dir.filePath(QStringLiteral("folder.mp3")));

    // In the first case the command names match regardless of case and the quotes around the
    // playlist name are dropped. Both files are queued after the other commands, in the order
    // given, the space in "b b.ogg" kept.
    const struct {
        QStringList lines;
        bool remote;
        bool confirm;
        QStringList want;
    } cases[] = {
        {{b, QStringLiteral("ActivateSlot=3"), QStringLiteral("activateplaylist=\"Party Mix\""), a},
         false,
         true,
         {QStringLiteral("slot 3"), QStringLiteral("playlist Party Mix"),
          QStringLiteral("queue b b.ogg,a.mp3")}},
        // Folders, FIFOs and missing files are never queued (nor opened).
        {{fifo, dir.filePath(QStringLiteral("folder.mp3")), dir.filePath(QStringLiteral("gone.mp3")),
          QStringLiteral("\"") + a + QStringLiteral("\"")},
         false,
         true,
         {QStringLiteral("queue a.mp3")}},
        // A bad or missing part of a message counts as 0; a bad slot number does nothing.
        {{QStringLiteral("Message=abc:"), QStringLiteral("/Message=7:-2"), QStringLiteral("Message=5"),
          QStringLiteral("ActivateSlot=x")},
         false,
         true,
         {QStringLiteral("message 0:0"), QStringLiteral("message 7:-2"), QStringLiteral("message 5:0")}},
        // "RunScan" wins; the own command line scans without a countdown.
        {{QStringLiteral("RunScanAndExit"), QStringLiteral("/runscan")},
         false,
         true,
         {QStringLiteral("scan 1 stoppable=1")}},
        {{QStringLiteral("RunScanAtStartup")}, false, true, {QStringLiteral("scan 2 stoppable=0")}},
        {{QStringLiteral("RunScanAndExit")},
         false,
         true,
         {QStringLiteral("scan 3 stoppable=0"), QStringLiteral("close")}},
        // Handed over: the countdown first, and the jukebox keeps running.
        {{QStringLiteral("RunScanAndExit")},
         true,
         true,
         {QStringLiteral("countdown"), QStringLiteral("scan 3 stoppable=1")}},
        {{QStringLiteral("/RunScan")}, true, false, {QStringLiteral("countdown")}},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.ConfirmScan = c.confirm;
        // The remote flag marks lines handed over rather than the program's own command line; each
        // case starts with a fresh Recorder.
        RunJukeboxCommands(c.lines, c.remote, r.Hooks());
        EXPECT_EQ(r.Calls, c.want) << c.lines.join(QLatin1Char('|')).toStdString();
    }
}

TEST(TidleTimer, StartsTheSaverPastTheTimeOutAndActivityOrVideoHoldsItOff) {
    qint64 now = 0;
    TidleTimer idle;
    idle.Clock = [&now] { return now; };
    idle.Restart();
    TidleTimer::Tstate state;
    // 0.1 minutes is 6000 ms.
    state.TimeoutMinutes = 0.1;  // 6 s
    // Advances the clock by one interval before each Tick and returns the first action other than
    // None, or None once ms has passed.
    auto tickFor = [&](int ms) {
        TidleTimer::Taction last = TidleTimer::Taction::None;
        for (int t = 0; t < ms; t += TidleTimer::kInterval) {
            now += TidleTimer::kInterval;
            last = idle.Tick(state);
            if (last != TidleTimer::Taction::None) return last;
        }
        return last;
    };
    EXPECT_EQ(tickFor(6000), TidleTimer::Taction::None);  // exactly the time-out is not past it
    // Half a second past the time-out, the saver is started.
    EXPECT_EQ(tickFor(500), TidleTimer::Taction::StartSaver);

    idle.SaverStarted();
    for (int i = 0; i < 16; ++i) idle.MouseMoved();  // the movement after showing it: 16 - 12 < 5
    state.SaverShowing = true;
    EXPECT_EQ(tickFor(500), TidleTimer::Taction::None);
    // A mouse event other than a move closes a showing saver.
    idle.MouseOther();  // a tap
    EXPECT_EQ(tickFor(500), TidleTimer::Taction::CloseSaver);
    state.SaverShowing = false;

    // Four moves between two ticks are not activity; a long gap between ticks counts whole.
    for (int i = 0; i < 4; ++i) idle.MouseMoved();
    // One tick after a 7000 ms jump: 7000 is past the 6000 ms time-out even though no tick came in
    // between.
    now += 7000;
    EXPECT_EQ(idle.Tick(state), TidleTimer::Taction::StartSaver);

    idle.SaverStarted();
    state.VideoPlaying = true;
    // While video plays, a minute of ticks never starts the saver.
    EXPECT_EQ(tickFor(60000), TidleTimer::Taction::None);
    state.VideoPlaying = false;
    state.WindowActive = false;
    EXPECT_EQ(tickFor(60000), TidleTimer::Taction::None);
    // After a minute with the window inactive, the idle time still reads 0.
    EXPECT_EQ(idle.IdleMs(), 0);
}

}  // namespace
