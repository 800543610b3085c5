/*
 * Tests TplaybackSequencer against the fake engine and hand-run timers. The cases are playing the
 * queue through with its statistics, auto advance, the wait after a next request, party play locks
 * and the volume scale. They also cover seeking, time and position, banner text, files that fail
 * to open, a missing engine and the desktop screen saver. Engine events are raised by calling the
 * fake directly (Play, Finish, PlayTag, PlayFile, DoTimeChange), and delayed work runs only in
 * RunTimers. Each test therefore checks the sequencer's state right after each step, and state
 * carries from step to step within a test.
 */
#include "core/playback_sequencer.h"

#include "core/playback_fixture.h"
#include "library/stats/dynamic_tag_info_list.h"
#include "platform/fake_screen_saver.h"
#include "platform/screen_saver_disabler.h"
#include "players/media_player_events.h"
#include "support/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using PlaybackSequencer = PlaybackFixture;

TEST_F(PlaybackSequencer, PlaysTheQueueThroughAndCountsEachTrackOnce) {
    Start();
    Queue({0, 1, 2});
    int started = 0;
    // Counts each start notice; at least one arrives per track, hence the lower bound of three.
    Seq->Listeners().Subscribe(QStringLiteral("PlaybackStarted"), this, [&](TObject*) { ++started; });
    // Stopped, so Play asks for the next tag, which the sequencer takes from the queue.
    Player->Play();
    // Each finish leads to the next tag being asked for, so two finishes play tracks 1 and 2.
    Player->Finish();
    Player->Finish();
    EXPECT_EQ(Player->Played, QStringList({File(0), File(1), File(2)}));
    EXPECT_TRUE(Ops->Queue().IsEmpty());
    // The engine reports playing, then the start: one start's work per track all the same.
    EXPECT_EQ(Player->Events.mid(0, 2), QStringList({"state 1", "start " + File(0)}));
    // All three tracks reach the history.
    EXPECT_EQ(List->Jukebox().History().Count(), 3);
    EXPECT_EQ(List->DynamicInfo().Find(File(1))->TimesPlayed, 1);
    EXPECT_EQ(Seq->CurrentTrack()->Filename(), File(2));
    EXPECT_EQ(Seq->PlayButton(), pbPlaying);
    EXPECT_GE(started, 3);
    // Nothing left (no random play): the last track ends and the jukebox stops.
    List->SetRandomPlay(false);
    Player->Finish();
    EXPECT_EQ(Player->Played.size(), 3);
}

TEST_F(PlaybackSequencer, AutoAdvanceOffStopsAfterEachTrackAndPlayGoesOn) {
    Start();
    Queue({0, 1});
    Seq->SetAutoAdvance(false);
    // The setting is passed on to the engine.
    EXPECT_TRUE(Player->DisableAutoAdvance);
    Player->Play();
    // The finish does not start track 1.
    Player->Finish();
    EXPECT_EQ(Player->Played.size(), 1);
    // Even a request while the engine still plays gets nothing.
    Player->PlayNext();
    EXPECT_EQ(Player->Played.size(), 1);
    // After a stop, Play goes on with the next queued track.
    Player->Stop();
    Player->Play();
    EXPECT_EQ(Player->Played, QStringList({File(0), File(1)}));
}

TEST_F(PlaybackSequencer, NextWaitIgnoresASecondRequestAndEndsOnStartTimeOrClose) {
    Start();
    List->SetRandomPlay(false);
    Queue({0});
    Player->Play();
    // Nothing due: the wait starts but the engine is not asked.
    Seq->NextTrack(false);
    EXPECT_TRUE(Seq->SkipPending());
    // Still the one PlayNext from Play above.
    EXPECT_EQ(Player->PlayNexts, 1);
    EXPECT_EQ(Player->Played.size(), 1);
    Queue({1});
    Seq->NextTrack(false);  // ignored: the first still waits
    EXPECT_EQ(Player->Played.size(), 1);
    // Only one timer: the ignored request scheduled none.
    ASSERT_EQ(Timers.size(), 1u);
    EXPECT_EQ(Timers[0].first, TplaybackSequencer::NextWaitMs);
    // The wait's timer ends it.
    RunTimers();
    EXPECT_FALSE(Seq->SkipPending());
    // A start ends the wait at once; the timer of that request then ends nothing later.
    Seq->NextTrack(false);
    EXPECT_FALSE(Seq->SkipPending());
    EXPECT_EQ(Player->Played.last(), File(1));
    // Closing ends a wait too.
    Seq->NextTrack(false);
    EXPECT_TRUE(Seq->SkipPending());
    Seq->SetClosing(true);
    EXPECT_FALSE(Seq->SkipPending());
    // While closing, a request for the next tag is answered with none.
    TaudioTagPtr none;
    Seq->OnGetNextTagger(none);
    EXPECT_FALSE(none);
}

struct GateCase {
    const char* name;
    TpartyPlayOption option;
    std::function<void(PlaybackFixture&)> action;
    std::function<bool(PlaybackFixture&)> happened;
};

TEST_F(PlaybackSequencer, PartyPlayLocksHoldUnlessForced) {
    Start();
    auto nexts = [](PlaybackFixture& f) { return f.Player->PlayNexts > 0; };
    auto stopped = [](PlaybackFixture& f) { return f.Player->State == psStopped; };
    auto paused = [](PlaybackFixture& f) { return f.Player->State == psPaused; };
    auto volume = [](PlaybackFixture& f) { return f.Player->Volume != 100; };
    auto seeked = [](PlaybackFixture& f) { return !f.Player->Seeks.empty(); };
    const GateCase cases[] = {
        {"Next", TpartyPlayOption::DisableNextControl, [](auto& f) { f.Seq->NextAction(false); }, nexts},
        {"Next twin", TpartyPlayOption::DisablePlayControlShortcuts, [](auto& f) { f.Seq->NextAction(true); },
         nexts},
        {"Next forced", TpartyPlayOption::DisablePlayControlShortcuts,
         [](auto& f) { f.Seq->NextTrack(true); }, nexts},
        {"Stop", TpartyPlayOption::DisableStopControl, [](auto& f) { f.Seq->StopAction(false); }, stopped},
        {"Stop twin", TpartyPlayOption::DisablePlayControlShortcuts, [](auto& f) { f.Seq->StopAction(true); },
         stopped},
        {"Pause", TpartyPlayOption::DisablePauseControl, [](auto& f) { f.Seq->PauseAction(false); }, paused},
        {"Raise Volume", TpartyPlayOption::DisableVolumeChange, [](auto& f) { f.Seq->RaiseVolume(); },
         volume},
        {"Lower Volume", TpartyPlayOption::DisableVolumeChange, [](auto& f) { f.Seq->LowerVolume(); },
         volume},
        {"VOLUMESET", TpartyPlayOption::DisableVolumeChange, [](auto& f) { f.Seq->ChangeVolume(7, false); },
         volume},
        {"VOLUMESET forced", TpartyPlayOption::DisableVolumeChange,
         [](auto& f) { f.Seq->ChangeVolume(7, true); }, volume},
        {"Seek", TpartyPlayOption::DisableTrackSearching, [](auto& f) { f.Seq->SeekTo(5000, false); },
         seeked},
        {"Seek forced", TpartyPlayOption::DisableTrackSearching, [](auto& f) { f.Seq->SeekTo(5000, true); },
         seeked},
    };
    // Each case runs open and then locked; the effect must happen unless the lock is set and the
    // call is not forced.
    for (const auto& c : cases) {
        // Forced cases are recognised by the suffix of their name.
        const bool forced = QByteArray(c.name).endsWith("forced");
        for (bool locked : {false, true}) {
            // A fresh start for each run: a queued track playing, counters cleared and the volume
            // at 100, so any change shows.
            Queue({1});
            Player->Play();
            Player->State = psPlaying;
            Player->PlayNexts = 0;
            Player->Volume = 100;
            Player->Seeks.clear();
            Seq->SetClosing(true);  // ends any wait left by the case before
            // Switched back at once so the case itself runs with closing off.
            Seq->SetClosing(false);
            Party.On = true;
            Party.Options = {};
            if (locked) Party.Options.insert(c.option);
            c.action(*this);
            EXPECT_EQ(c.happened(*this), !locked || forced) << c.name << (locked ? " locked" : " open");
        }
    }
    // The shortcut twin of Stop is held by the shortcut lock only.
    Player->State = psPlaying;
    Party.Options = {TpartyPlayOption::DisableStopControl};
    Seq->StopAction(true);
    EXPECT_EQ(Player->State, psStopped);
}

TEST_F(PlaybackSequencer, VolumeIsHeldToItsScale) {
    Start();
    struct VolumeCase {
        const char* name;
        int start;
        std::function<void(TplaybackSequencer&)> op;
        int want;
    };
    // Raise and Lower move by 25, and every result is held to 0..255. So 240 + 25 = 265 gives 255,
    // 231 + 25 = 256 gives 255, and 24 − 25 = −1 gives 0.
    const VolumeCase cases[] = {
        {"VOLUMEINC at 240", 240, [](auto& s) { s.ChangeVolumeBy(25, false); }, 255},
        {"VOLUMESET 300", 10, [](auto& s) { s.ChangeVolume(300, false); }, 255},
        {"VOLUMESET -5", 10, [](auto& s) { s.ChangeVolume(-5, false); }, 0},
        {"VOLUMEDEC at 10", 10, [](auto& s) { s.ChangeVolumeBy(-25, false); }, 0},
        {"Raise at 230", 230, [](auto& s) { s.RaiseVolume(); }, 255},
        {"Raise at 231", 231, [](auto& s) { s.RaiseVolume(); }, 255},
        {"Raise at 100", 100, [](auto& s) { s.RaiseVolume(); }, 125},
        {"Lower at 24", 24, [](auto& s) { s.LowerVolume(); }, 0},
        {"Lower at 25", 25, [](auto& s) { s.LowerVolume(); }, 0},
        {"Lower at 200", 200, [](auto& s) { s.LowerVolume(); }, 175},
    };
    int notified = 0;
    Seq->Listeners().Subscribe(QStringLiteral("VolumeChanged"), this, [&](TObject*) { ++notified; });
    for (const auto& c : cases) {
        // Set directly, bypassing SetVolume, so only the operation itself counts as a change.
        Player->Volume = static_cast<std::uint8_t>(c.start);
        c.op(*Seq);
        EXPECT_EQ(Player->Volume, c.want) << c.name;
    }
    // Every case changes the volume, and each change is announced once.
    EXPECT_EQ(notified, 10);
    // Only Raise and Lower show these messages; the four ChangeVolume and ChangeVolumeBy cases
    // show none.
    EXPECT_EQ(Messages.count(QStringLiteral("Volume Up")), 3);
    EXPECT_EQ(Messages.count(QStringLiteral("Volume Down")), 3);
}

TEST_F(PlaybackSequencer, SeekingStopsAtZeroAndNotWhileClosing) {
    Start();
    // The fake never moves Pos, so both relative seeks start from 4000.
    Player->Pos = 4000;
    Seq->SeekBy(-10000, false);
    Seq->SeekBy(10000, false);
    Seq->RestartTrack();
    // 4000 − 10000 is held at 0, 4000 + 10000 gives 14000, and a restart seeks to 0.
    EXPECT_EQ(Player->Seeks, (std::vector<std::uint32_t>{0, 14000, 0}));
    Seq->SetClosing(true);
    // While closing, even a forced seek is dropped.
    Seq->SeekTo(1000, true);
    EXPECT_EQ(Player->Seeks.size(), 3u);
}

TEST_F(PlaybackSequencer, TimeAndPositionFollowWhatPlays) {
    Start();
    struct TimeCase {
        const char* name;
        const char* file;
        std::uint32_t kind;
        bool direct, remaining;
        int wantTime;
        std::uint32_t wantMax;
    };
    // At 61500 of 180000 ms, elapsed shows 61 s and remaining shows −118 since 118500 ms are left.
    // A queued station shows elapsed even when remaining is asked for, with no seek range. An
    // address stored as an audio file keeps the remaining time but gets no range, and a direct
    // play shows elapsed with no range.
    const TimeCase cases[] = {
        {"elapsed", "/music/t001.mp3", mtAudio, false, false, 61, 180000},
        {"remaining", "/music/t001.mp3", mtAudio, false, true, -118, 180000},
        {"queued station", "http://radio.example/a", mtURL, false, true, 61, 0},
        {"address as a file", "HTTP://radio.example/b.mp3", mtAudio, false, true, -118, 0},
        {"played directly", "/music/other.mp3", mtAudio, true, true, 61, 0},
    };
    for (const auto& c : cases) {
        Seq->ShowTimeRemaining = c.remaining;
        if (c.direct) {
            Player->PlayFile(QString::fromLatin1(c.file));
        } else {
            auto tag = MakeTrack(QString::fromLatin1(c.file), QStringLiteral("A"), QStringLiteral("T"));
            tag->SetMediaType(c.kind);
            Player->PlayTag(tag);
        }
        // Raised directly on the engine, as a progress report would be.
        Player->DoTimeChange(61500, 180000);
        EXPECT_EQ(Seq->TimeDisplay(), c.wantTime) << c.name;
        EXPECT_EQ(Seq->PositionMax(), c.wantMax) << c.name;
        EXPECT_EQ(Seq->Position(), c.wantMax ? 61500u : 0u) << c.name;
    }
    // Stopping clears the time, the range and the current track.
    Player->Stop();
    EXPECT_EQ(Seq->TimeDisplay(), 0);
    EXPECT_EQ(Seq->PositionMax(), 0u);
    EXPECT_FALSE(Seq->CurrentTrack());
    EXPECT_EQ(Seq->PlayButton(), pbStopped);
}

struct TfakeStations : IstationList {
    // Only the jazz address is known, matched regardless of case; its title holds characters the
    // banner must escape.
    TaudioTagPtr FindURL(const QString& url) const override {
        if (url.compare(QStringLiteral("http://radio.example/jazz"), Qt::CaseInsensitive) != 0)
            return nullptr;
        auto s = std::make_shared<TaudioTag>();
        s->SetFilename(url);
        s->SetTitle(QStringLiteral("Jazz & <Blues>"));
        s->SetMediaType(mtURL);
        return s;
    }
};

TEST_F(PlaybackSequencer, BannerShowsWhatPlaysInItsFormat) {
    Start();
    TfakeStations stations;
    List->SetStations(&stations);
    // Font markup is rendered as {fN} so its positions can be read in the expected strings.
    Seq->Hooks.FontMarkup = [](int n) { return QStringLiteral("{f%1}").arg(n); };
    Seq->Hooks.DefaultBannerText = [] { return QStringLiteral("Welcome"); };
    // Shown in place of an empty artist, as in the third case.
    Seq->MissingArtistText = QStringLiteral("(no artist)");
    struct BannerCase {
        const char* name;
        const char* file;
        const char* artist;
        const char* title;
        const char* album;
        int trackNo;
        std::uint32_t kind;
        const char* engineTitle;
        const char* want;
    };
    // Angle brackets become <lt> and <gt>, while & is left as is. The known station is found
    // despite the capitals in its address and shows its listed name and then the engine's title.
    // An unknown station shows a fixed name with the tag's title.
    const BannerCase cases[] = {
        {"format 5", "/m/a.mp3", "Air", "Talisman", "Moon Safari", 4, mtAudio, "",
         "Air - Talisman [Moon Safari - Track 4]"},
        {"format 6", "/m/b.mp3", "Air", "Talisman", "Moon Safari", 0, mtAudio, "",
         "Air - Talisman [Moon Safari]"},
        {"format 7", "/m/c.mp3", "", "Untitled", "", 0, mtAudio, "", "(no artist) - Untitled"},
        {"brackets", "/m/d.mp3", "A<b>", "x < y", "", 0, mtAudio, "", "A<lt>b<gt> - x <lt> y"},
        {"known station", "http://radio.example/JAZZ", "", "Jazz", "", 0, mtURL, "Now: <Song>",
         "{f5}Jazz & <lt>Blues<gt>{f7} [{f1}Now: <lt>Song<gt>{f7}]"},
        {"unknown station", "http://radio.example/pop", "", "Pop FM", "", 0, mtURL, "",
         "{f5}Unknown Internet Radio Station{f7} [{f1}Pop FM{f7}]"},
    };
    // Nothing is shown until the first refresh, which gives the default text under {f5}.
    EXPECT_EQ(Seq->BannerText(), QString());
    Seq->RefreshBanner();
    EXPECT_EQ(Seq->BannerText(), QStringLiteral("{f5}Welcome"));
    for (const auto& c : cases) {
        auto tag = MakeTrack(QString::fromLatin1(c.file), QString::fromLatin1(c.artist),
                             QString::fromLatin1(c.title), QString::fromLatin1(c.album));
        tag->SetAlbum(QString::fromLatin1(c.album));
        tag->SetTrackNo(static_cast<std::uint32_t>(c.trackNo));
        tag->SetMediaType(c.kind);
        Player->Title = QString::fromLatin1(c.engineTitle);
        Player->PlayTag(tag);
        EXPECT_EQ(Seq->BannerText(), QString::fromUtf8(c.want)) << c.name;
    }
    // A station played directly shows its name and address.
    Player->PlayFile(QStringLiteral("http://radio.example/x<y"));
    // A direct play takes its name from SetRadioName, then the banner is refreshed.
    Seq->SetRadioName(QStringLiteral("X"));
    Seq->RefreshBanner();
    EXPECT_EQ(Seq->BannerText(), QStringLiteral("{f5}X{f7} ({f1}http://radio.example/x<lt>y{f7})"));
    // Stopping returns to the default text.
    Player->Stop();
    EXPECT_EQ(Seq->BannerText(), QStringLiteral("{f5}Welcome"));
}

TEST_F(PlaybackSequencer, AFileThatWillNotOpenIsSkippedAfterASecond) {
    Start();
    List->SetRandomPlay(false);
    Queue({0, 1, 2});
    Player->BadFiles = {File(1)};
    Player->Play();
    Player->Finish();  // 001 fails to open
    EXPECT_EQ(Player->Played, QStringList({File(0)}));
    // 001 has already left the queue, leaving only 002.
    EXPECT_EQ(QueueNames(), QStringLiteral("002"));
    ASSERT_EQ(Timers.size(), 1u);
    // The next try waits FailedFileDelayMs rather than starting at once.
    EXPECT_EQ(Timers[0].first, TplaybackSequencer::FailedFileDelayMs);
    RunTimers();
    EXPECT_EQ(Player->Played, QStringList({File(0), File(2)}));
    // No play, no history for the file that failed.
    EXPECT_EQ(List->Jukebox().History().Count(), 2);
    const auto info = List->DynamicInfo().Find(File(1));
    EXPECT_TRUE(!info || info->TimesPlayed == 0);
    // The failure is written to log.log under the fixture's Path, naming the file.
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("log.log"))));
    EXPECT_TRUE(vjtest::ReadFile(Path(QStringLiteral("log.log"))).contains(File(1).toUtf8()));
}

TEST_F(PlaybackSequencer, FiveFailuresInARowStopWithOneMessage) {
    // Eight tracks, so files 0 to 7 exist for a queue of seven.
    Start(8);
    List->SetRandomPlay(false);
    Queue({0, 1, 2, 3, 4, 5, 6});
    Player->BadFiles = {File(0), File(1), File(2), File(3), File(4)};
    Player->Play();
    // Each failure schedules the next try, and RunTimers follows that chain through to the fifth
    // failure.
    RunTimers();
    EXPECT_TRUE(Player->Played.isEmpty());
    // After the fifth failure in a row, no further try is scheduled.
    EXPECT_TRUE(Timers.empty());
    // The earlier failures show no message; only the fifth, naming its file, does.
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("error: "))) << Messages[0].toStdString();
    EXPECT_TRUE(Messages[0].contains(File(4)));
    // The five failed files have left the queue.
    EXPECT_EQ(QueueNames(), QStringLiteral("005,006"));
    // Play starts again from the next good track.
    Player->Play();
    // Play again takes the next good file.
    EXPECT_EQ(Player->Played, QStringList({File(5)}));
}

TEST_F(PlaybackSequencer, ALateRetryGivesWayToATrackStartedMeanwhile) {
    Start();
    Queue({0, 1, 2});
    Player->BadFiles = {File(0)};
    Player->Play();
    Seq->NextTrack(true);  // the guest moves on before the retry is due
    // 000 failed when Play asked for it, so 001 is the first track actually played.
    EXPECT_EQ(Player->Played, QStringList({File(1)}));
    // The pending retry finds a track started since then and does nothing.
    RunTimers();
    EXPECT_EQ(Player->Played, QStringList({File(1)}));
}

TEST_F(PlaybackSequencer, EveryEngineCallWithoutAnEngineSaysSo) {
    Start();
    Queue({0});
    // The engine is removed after the controllers were built.
    Jukebox().SetPlayer(nullptr);
    try {
        Seq->NextTrack(true);
        FAIL() << "no error";
    } catch (const EvjError& e) {
        // The thrown error carries NoPlayerText.
        EXPECT_EQ(e.Message(), TplaybackSequencer::NoPlayerText);
    }
    // The failed request leaves no wait behind.
    EXPECT_FALSE(Seq->SkipPending());
}

}  // namespace

namespace {

// The desktop's screen saver stays off while a video plays (kinds 2 and 8), and comes back when
// audio follows and at close.
struct TscreenSaverService : vjtest::TscreenSaverDisablerTest {
    // testing::Test declares TestBody pure virtual, so an empty one is needed to create the helper
    // inside another test.
    void TestBody() override {}
};

TEST_F(PlaybackSequencer, TheSystemScreenSaverIsKeptOffForVideoKindsOnly) {
    TscreenSaverService service;
    // SetUp and TearDown are called by hand because the helper is not run as a test of its own.
    service.SetUp();
    // If the helper's setup skipped or failed, there is nothing to test.
    if (IsSkipped() || HasFatalFailure()) return;
    Start();
    // Talks to the fake desktop service over the helper's bus.
    TscreenSaverDisabler disabler(*service.FBus);
    Seq->SetScreenSaver(&disabler);
    Seq->DisableScreenSaverDuringVideoPlayback = true;
    struct KindCase {
        std::uint32_t kind;
        bool wantOff;
    };
    // Audio, video, audio, karaoke: the saver goes off for video, comes back for audio, and goes
    // off again.
    const KindCase cases[] = {{mtAudio, false}, {mtVideo, true}, {mtAudio, false}, {mtKaraoke, true}};
    int n = 0;
    for (const auto& c : cases) {
        // A distinct file name for each case.
        auto tag =
            MakeTrack(QStringLiteral("/media/clip%1").arg(++n), QStringLiteral("A"), QStringLiteral("T"));
        tag->SetMediaType(c.kind);
        Player->PlayTag(tag);
        EXPECT_EQ(disabler.Disabled(), c.wantOff) << c.kind;
    }
    // Closing releases the inhibit even though karaoke was last.
    Seq->SetClosing(true);
    EXPECT_FALSE(disabler.Disabled());
    // The desktop was asked, and the inhibit it granted is given back.
    const QStringList& calls = service.FService.Calls;
    // qWaitFor keeps processing events until the condition holds or 5000 ms pass, so the bus calls
    // have time to complete.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The last call releases the inhibit, and the disabler has dropped its cookie.
            return !calls.isEmpty() && calls.last().startsWith(QStringLiteral("UnInhibit")) &&
                   !disabler.Cookie();
        },
        5000));
    // The first call asked for the inhibit.
    EXPECT_TRUE(calls.first().startsWith(QStringLiteral("Inhibit")));
    service.TearDown();
}

}  // namespace
