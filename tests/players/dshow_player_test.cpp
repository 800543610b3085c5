/*
 * Plays short generated WAV files through the player and checks, through a log of its events, the
 * order of start, volume, time, finish, state and error reports, along with mute, settings, cover
 * art and the video player's picture settings. The fixture turns each event into a text line in
 * FLog, keeps error messages apart in FErrors and feeds OnGetNextTagger from FQueue, so each test
 * fills the queue, plays, waits with qWaitFor for a line and compares the log. State lines show
 * psStopped as 0 and psPlaying as 1.
 */
#include "players/dshow_player.h"
#include "common/ini_file.h"
#include "library/records/audio_tag.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TaudioTagPtr Track(const QString& file, const QString& title = QStringLiteral("Tone")) {
    return vjtest::Track(file, QString(), title);
}

class TdshowPlayerTest : public vjtest::TtoneTest {
protected:
    void SetUp() override {
        TtoneTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so the player is not
        // set up on top of it.
        if (HasFatalFailure()) return;
        FEvents.OnPlaybackStart = [this](TObject*, const TaudioTagPtr& tag) {
            FLog << "start " + (tag ? tag->Title() : QStringLiteral("-"));
        };
        FEvents.OnPlaybackFinished = [this](TObject*, const TaudioTagPtr& tag) {
            FLog << "finished " + (tag ? tag->Title() : QStringLiteral("-"));
        };
        FEvents.OnStateChange = [this](TObject*, TmediaPlayState s) {
            FLog << QStringLiteral("state %1").arg(s);
        };
        FEvents.OnVolumeChange = [this](TObject*, std::uint8_t v) {
            // Reading GetVolume inside the handler shows whether the new volume is already in
            // place when the event fires.
            FLog << QStringLiteral("volume %1 reads %2").arg(v).arg(FPlayer.GetVolume());
        };
        FEvents.OnTimeChange = [this](TObject*, std::uint32_t pos, std::uint32_t len) {
            FLog << QStringLiteral("time %1/%2").arg(pos).arg(len);
        };
        FEvents.OnError = [this](TObject*, const TaudioTagPtr& tag, const QString& message) {
            FLog << "error " + (tag ? tag->Title() : QStringLiteral("-"));
            FErrors << message;
        };
        // Hands out the front of FQueue and leaves the tag untouched when the queue is empty.
        FEvents.OnGetNextTagger = [this](TObject*, TaudioTagPtr& tag) {
            FLog << "next?";
            if (!FQueue.empty()) {
                tag = FQueue.front();
                FQueue.erase(FQueue.begin());
            }
        };
        TiniFile settings;
        FPlayer.LoadSettings(settings, "Player");  // chooses the default sound output
        FPlayer.SetEvents(&FEvents);
        // The player must be ready once its settings are loaded and its event sink is set.
        ASSERT_TRUE(FPlayer.IsReady());
    }

    TdshowPlayer FPlayer;
    TcustomMediaPlayerEvents FEvents;
    std::vector<TaudioTagPtr> FQueue;
    QStringList FLog;
    QStringList FErrors;
};

// The log without the time reports, which the real timer adds whenever it likes.
QString Events(const QStringList& log) { return log.filter(QRegularExpression("^(?!time )")).join(", "); }

TEST_F(TdshowPlayerTest, ATrackReportsStartVolumeTimeFinishedAndStopped) {
    FPlayer.SetVolume(200);
    FLog.clear();
    const auto track = Track(FWav);
    EXPECT_TRUE(FPlayer.PlayTag(track));
    // The file prerolls without holding up the caller: its start is told once it plays.
    EXPECT_TRUE(FLog.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("start Tone"); }, 5000));
    // The volume is reported after the start, and the handler already reads it back as 200.
    EXPECT_EQ(Events(FLog), QStringList({"state 1", "start Tone", "volume 200 reads 200"}).join(", "));
    ASSERT_NE(FPlayer.GetCurrentTag(), nullptr);
    EXPECT_NE(FPlayer.GetCurrentTag(), track);  // the engine plays its own copy
    EXPECT_EQ(FPlayer.GetTitle(), "Tone");

    FPlayer.SetPosition(1500);  // whole seconds: 1 s
    ASSERT_TRUE(QTest::qWaitFor([&] { return FPlayer.GetPosition() == 1000; }, 3000));
    FLog.clear();
    // The tick reports position 1000 against a length of 2000 ms.
    FPlayer.Video().Graph().TimerTick();  // one tick of the 500 ms timer
    EXPECT_EQ(FLog.join(", "), "time 1000/2000");

    FLog.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !FLog.isEmpty() && FLog.last() == "state 0"; }, 5000));
    // The real timer may have reported the time meanwhile, always before the end.
    const QStringList ending = FLog.filter(QRegularExpression("^(?!time )"));
    EXPECT_EQ(ending.join(", "), "finished Tone, state 0");
    EXPECT_EQ(FLog.mid(FLog.size() - 2).join(", "), "finished Tone, state 0");
    // After 100 ms more, the finish must still have been reported only once.
    QTest::qWait(100);
    EXPECT_EQ(FLog.count("finished Tone"), 1);
}

TEST_F(TdshowPlayerTest, PlayResumesStartsNextOrDoesNothing) {
    // Stopped: asks for the next track.
    FQueue = {Track(FWav, "First")};
    // From stopped, Play asks for the next track synchronously, before any start.
    FPlayer.Play();
    EXPECT_TRUE(FLog.contains("next?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("start First"); }, 5000));
    EXPECT_EQ(FPlayer.GetState(), psPlaying);

    // Playing: nothing.
    FLog.clear();
    FPlayer.Play();
    EXPECT_TRUE(FLog.isEmpty());

    // Paused: resumes without asking.
    FPlayer.Pause();
    EXPECT_EQ(FPlayer.GetState(), psPaused);
    FLog.clear();
    FPlayer.Play();
    EXPECT_EQ(FPlayer.GetState(), psPlaying);
    // Resuming reports only the playing state: no next? and no new start.
    EXPECT_EQ(FLog.join(", "), QStringList({"state 1"}).join(", "));

    FLog.clear();
    FPlayer.Stop();
    EXPECT_EQ(FLog.join(", "), QStringList({"state 0"}).join(", "));
    EXPECT_EQ(FPlayer.GetState(), psStopped);
}

TEST_F(TdshowPlayerTest, NoNextTrackPlaysNothing) {
    FPlayer.PlayNext();
    // With an empty queue the handler leaves the tag empty, so nothing plays and the state stays
    // stopped.
    EXPECT_EQ(FLog.join(", "), QStringList({"next?"}).join(", "));
    EXPECT_EQ(FPlayer.GetCurrentTag(), nullptr);
    EXPECT_EQ(FPlayer.GetState(), psStopped);

    FPlayer.SetEvents(nullptr);  // no sink at all
    FPlayer.PlayNext();
    EXPECT_EQ(FPlayer.GetCurrentTag(), nullptr);

    TcustomMediaPlayerEvents empty;  // a sink without the handler
    FPlayer.SetEvents(&empty);
    TaudioTagPtr next = Track(FWav);
    // A sink without OnGetNextTagger clears the tag passed in, even though it held a track.
    FPlayer.DoGetNextTagger(next);
    EXPECT_EQ(next, nullptr);
}

TEST_F(TdshowPlayerTest, PlayFileStartsWithAnEmptyTrack) {
    EXPECT_TRUE(FPlayer.PlayFile(FWav));
    // The start event carries no track, while the player holds one of type mtURL for the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("start -"); }, 5000));
    EXPECT_EQ(FLog.last(), "start -");
    EXPECT_EQ(FPlayer.DirectFileName, FWav);
    ASSERT_NE(FPlayer.GetCurrentTag(), nullptr);
    EXPECT_EQ(FPlayer.GetCurrentTag()->MediaType(), mtURL);
    EXPECT_EQ(FPlayer.GetCurrentTag()->Filename(), FWav);
    EXPECT_EQ(FPlayer.GetState(), psPlaying);
}

TEST_F(TdshowPlayerTest, ABrokenTrackChangesNeitherVolumeNorTheNextTrack) {
    FPlayer.SetVolume(90);
    FPlayer.PlayTag(Track(FDir.filePath("missing.mp3"), "Missing"));
    // A missing file stops at once and leaves the volume at 90, and the next good track plays at
    // that volume in the graph.
    EXPECT_EQ(FPlayer.GetState(), psStopped);
    EXPECT_EQ(FPlayer.GetVolume(), 90);
    FPlayer.PlayTag(Track(FWav));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FPlayer.GetState() == psPlaying; }, 5000));
    EXPECT_EQ(FPlayer.Video().Graph().GetVolume(), 90);
}

TEST_F(TdshowPlayerTest, AFileThatCannotBeOpenedIsReportedAndNeverStarts) {
    QByteArray wav;
    {
        const QString whole = FDir.filePath("whole.wav");
        vjtest::MakeWav(whole, 0.5);
        QFile file(whole);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        wav = file.readAll();
    }
    const QString truncated = FDir.filePath("truncated.wav");
    vjtest::WriteFile(truncated, wav.left(20));  // cut inside its header
    const QString empty = FDir.filePath("empty.mp3");
    vjtest::WriteFile(empty, QByteArray());
    const QString text = FDir.filePath("notes.ogg");
    vjtest::WriteFile(text, "not a sound at all\n");
    const QString fifo = FDir.filePath("pipe.wav");
    // A named pipe, a folder and a file without permissions join the files that are missing, cut
    // short, empty or not sound.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString locked = FDir.filePath("locked.wav");
    vjtest::WriteFile(locked, wav);
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const bool root = ::geteuid() == 0;  // reads every file whatever its permissions

    const QString files[] = {FDir.filePath("missing.wav"), truncated, empty, text, fifo, FDir.path(), locked};
    for (const QString& file : files) {
        if (file == locked && root) continue;
        // Each file is tried from a stopped player and again right after a good track has started.
        for (const bool afterATrack : {false, true}) {
            const std::string what = file.toStdString() + (afterATrack ? " after a track" : "");
            if (afterATrack) {
                FLog.clear();
                // The good track is awaited so that the bad one replaces a track already playing.
                ASSERT_TRUE(FPlayer.PlayTag(Track(FWav, "Good")));
                ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("start Good"); }, 5000));
            }
            FLog.clear();
            FErrors.clear();
            // What fails before decoding fails at once; a file that does not decode fails once
            // the engine has tried it, without holding up the caller.
            const bool opening = FPlayer.PlayTag(Track(file, "Bad"));
            // Only the truncated WAV and the text file get past opening and fail while decoding;
            // the missing file, the empty file, the pipe, the folder and the locked file are
            // refused at once.
            EXPECT_EQ(opening, file == truncated || file == text) << what;
            ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("error Bad"); }, 10000)) << what;
            // A playing track stops and says so once; a stopped engine stays quiet.
            EXPECT_EQ(Events(FLog), afterATrack ? "state 0, error Bad" : "error Bad") << what;
            // Every kind of failure gives the same message, exactly once.
            EXPECT_EQ(FErrors, QStringList{"The specified file could not be opened."}) << what;
            EXPECT_EQ(FPlayer.GetCurrentTag(), nullptr) << what;
            EXPECT_EQ(FPlayer.GetState(), psStopped) << what;
        }
    }

    // A file played directly fails the same way, with no track.
    FLog.clear();
    FPlayer.PlayFile(text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("error -"); }, 10000));
    // Only the error appears, with no track and no stop, since nothing was playing.
    EXPECT_EQ(Events(FLog), "error -");
}

TEST_F(TdshowPlayerTest, FinishedHandlersKeepTheTrackThatFinished) {
    const QString shortWav = FDir.filePath("short.wav");
    vjtest::MakeWav(shortWav, 0.3);
    QStringList seen;
    FEvents.OnPlaybackFinished = [&](TObject*, const TaudioTagPtr& tag) {
        FPlayer.PlayNext();  // replaces the engine's current track
        seen << (tag ? tag->Title() : QStringLiteral("-"));
    };
    FQueue = {Track(FWav, "Second")};
    ASSERT_TRUE(FPlayer.PlayTag(Track(shortWav, "First")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    // The handler sees First although PlayNext has already replaced the current track with Second.
    EXPECT_EQ(seen, QStringList{"First"});
    ASSERT_NE(FPlayer.GetCurrentTag(), nullptr);
    EXPECT_EQ(FPlayer.GetCurrentTag()->Title(), "Second");
}

TEST_F(TdshowPlayerTest, AutoAdvanceStartsEachTrackOnceWithoutAStopBetween) {
    const QString shortWav = FDir.filePath("short.wav");
    vjtest::MakeWav(shortWav, 0.3);
    FEvents.OnPlaybackFinished = [this](TObject*, const TaudioTagPtr& tag) {
        FLog << "finished " + (tag ? tag->Title() : QStringLiteral("-"));
        FPlayer.PlayNext();
    };
    // The queue gives B, then C, a file that does not exist.
    FQueue = {Track(shortWav, "B"), Track(FDir.filePath("gone.wav"), "C")};
    FPlayer.SetVolume(200);
    FLog.clear();
    ASSERT_TRUE(FPlayer.PlayTag(Track(shortWav, "A")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("finished B"); }, 5000));
    // The short wait gathers any events that follow the last finish.
    QTest::qWait(50);
    // The next track follows the end of the last one as playing goes on: no stop, no second
    // playing state, one start. A track that cannot be opened ends the music with one stop.
    EXPECT_EQ(Events(FLog),
              QStringList({"state 1", "start A", "volume 200 reads 200", "finished A", "next?", "start B",
                           "volume 200 reads 200", "finished B", "next?", "state 0", "error C"})
                  .join(", "));
}

TEST_F(TdshowPlayerTest, OpeningTheNextFileReportsNoStop) {
    FPlayer.PlayTag(Track(FWav, "One"));
    FLog.clear();
    FPlayer.PlayTag(Track(FWav, "Two"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return FLog.contains("start Two"); }, 5000));
    // Replacing a playing track with PlayTag reports no stopped state in between.
    EXPECT_FALSE(FLog.contains("state 0")) << FLog.join(", ").toStdString();
}

TEST_F(TdshowPlayerTest, MuteSetsAsideAndRestoresTheVolume) {
    FPlayer.SetVolume(180);
    FLog.clear();
    FPlayer.SetMute(true);
    // A second mute changes nothing and logs no second volume event.
    FPlayer.SetMute(true);
    EXPECT_TRUE(FPlayer.GetMute());
    EXPECT_EQ(FPlayer.GetVolume(), 0);
    FPlayer.SetMute(false);
    EXPECT_EQ(FPlayer.GetVolume(), 180);
    EXPECT_EQ(FLog.join(", "), QStringList({"volume 0 reads 0", "volume 180 reads 180"}).join(", "));

    // A muted player saves the volume it comes back at.
    FPlayer.SetMute(true);
    TiniFile ini;
    FPlayer.SaveSettings(ini, "Player");
    EXPECT_EQ(ini.ReadInteger("Player", "Volume", -1), 180);
}

TEST_F(TdshowPlayerTest, LoadsTheStoredVolume) {
    struct Case {
        const char* stored;
        int want;
    };
    // A stored 0 gives 128, values above 255 are cut to 255, and a missing key keeps the volume
    // already set, here 77.
    const Case cases[] = {{"0", 128}, {"1", 1}, {"200", 200}, {"255", 255}, {"300", 255}, {nullptr, 77}};
    for (const auto& c : cases) {
        FPlayer.SetVolume(77);
        TiniFile ini;
        if (c.stored) ini.WriteString("Player", "Volume", c.stored);
        FPlayer.LoadSettings(ini, "Player");
        EXPECT_EQ(FPlayer.GetVolume(), c.want) << (c.stored ? c.stored : "missing");
    }
}

TEST_F(TdshowPlayerTest, CoverArtOfTheCurrentTrack) {
    QString name = "stale";
    QImage picture;
    FPlayer.LoadCoverArt(FDir.path(), false, &picture, true, nullptr, name);
    EXPECT_TRUE(name.isEmpty());  // no current track

    QImage cover(8, 8, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(cover.save(FDir.filePath("Folder.jpg")));
    FPlayer.PlayTag(Track(FWav));
    // An empty folder is passed, yet Folder.jpg is found in the folder of the current track's file
    // and loaded at its 8 by 8 size.
    FPlayer.LoadCoverArt(QString(), false, &picture, true, nullptr, name);
    EXPECT_EQ(name, FDir.filePath("Folder.jpg"));
    EXPECT_EQ(picture.size(), QSize(8, 8));
}

TEST_F(TdshowPlayerTest, ATimeListenerThatThrowsIsIgnored) {
    FEvents.OnTimeChange = [](TObject*, std::uint32_t, std::uint32_t) { throw std::runtime_error("busy"); };
    // DoTimeChange swallows the exception thrown by the listener.
    EXPECT_NO_THROW(FPlayer.DoTimeChange(1000, 2000));
}

TEST(TVideoPlayerSettings, ReadsAndWritesThePictureSettings) {
    vjtest::ForceTestSinks();
    TVideoPlayer video;
    TiniFile ini;
    video.LoadSettings(ini, "Player");
    EXPECT_EQ(video.VideoSoundCard(), DefaultSoundDeviceName);  // missing key: the default output
    EXPECT_EQ(video.Graph().SoundDeviceName(), DefaultSoundDeviceName);
    EXPECT_FALSE(video.GetAutoFullScreen());
    // Without keys, double-click full screen and auto-hide default to on and auto full screen to
    // off.
    EXPECT_TRUE(video.DoubleClickFullScreen);
    EXPECT_TRUE(video.GetAutoHide());

    ini.WriteBool("Player", "AutoFullScreen", true);
    ini.WriteBool("Player", "DoubleClickFullScreen", false);
    ini.WriteString("Player", "VideoSoundCard", "Nowhere");
    video.LoadSettings(ini, "Player");
    EXPECT_TRUE(video.GetAutoFullScreen());
    EXPECT_FALSE(video.DoubleClickFullScreen);
    EXPECT_EQ(video.Graph().SoundDeviceName(), DefaultSoundDeviceName);  // not found: the default

    TiniFile saved;
    video.SaveSettings(saved, "Player");
    EXPECT_TRUE(saved.ReadBool("Player", "AutoFullScreen", false));
    EXPECT_FALSE(saved.ReadBool("Player", "DoubleClickFullScreen", true));
    // FullScreenMonitor is saved as 0 although the settings never set it.
    EXPECT_EQ(saved.ReadInteger("Player", "FullScreenMonitor", -1), 0);
    // The unknown card name is saved as written, though the graph uses the default output.
    EXPECT_EQ(saved.ReadString("Player", "VideoSoundCard"), "Nowhere");
    // No AudioSink value is written.
    EXPECT_FALSE(saved.ValueExists("Player", "AudioSink"));
}

}  // namespace
