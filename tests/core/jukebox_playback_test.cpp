// The jukebox playing by itself: a real jukebox list, the in-process engine on fake sinks, short
// tones made at test time, and the sequencer in between.
#include "core/playback_sequencer.h"
#include "core/queue_operations.h"

#include "common/ini_file.h"
#include "core/playback_fixture.h"
#include "players/dshow_player.h"
#include "players/media_player_events.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A station list that knows one address. FindURL gives a fresh URL tag titled "Test Station" for
// that exact address and nullptr for any other. The test points the address at a local tone, so
// the station plays a file.
struct TfileStations : IstationList {
    QString Address;
    TaudioTagPtr FindURL(const QString& url) const override {
        if (url != Address) return nullptr;
        auto s = std::make_shared<TaudioTag>();
        s->SetFilename(url);
        s->SetTitle(QStringLiteral("Test Station"));
        s->SetMediaType(mtURL);
        return s;
    }
};

class JukeboxPlayback : public JukeboxFixture {
public:
    TfakeParty Party;
    // Owned by the jukebox once Start moves it in; this pointer is kept for direct calls.
    TdshowPlayer* Engine = nullptr;
    std::unique_ptr<TplaybackSequencer> Seq;
    std::unique_ptr<TqueueOperations> Ops;
    QStringList Started;  // file names, as the jukebox saw them start
    // Playback error messages the sequencer would show to the user.
    QStringList Messages;
    TfileStations Stations;

    QString Tone(int i) const { return Data() + QStringLiteral("tone%1.wav").arg(i); }

    // A library of `count` short tones, the engine on fake sinks and the controllers.
    void Start(int count) {
        // Set before the engine is made.
        vjtest::ForceTestSinks();
        QDir().mkpath(Data());
        TaudioTagList library;
        for (int i = 0; i < count; ++i) {
            vjtest::MakeWav(Tone(i), 0.25);
            library.Add(
                MakeTrack(Tone(i), QStringLiteral("Artist %1").arg(i), QStringLiteral("Tone %1").arg(i)));
        }
        // A failed ASSERT here leaves only Start, so each test checks HasFatalFailure right after
        // calling it.
        ASSERT_TRUE(library.SaveToFile(Path(QStringLiteral("jukebox.dat"))));
        Load();
        List->SetStations(&Stations);
        auto engine = std::make_unique<TdshowPlayer>();
        Engine = engine.get();
        TiniFile settings;
        // An empty settings file, so the engine starts from its defaults.
        Engine->LoadSettings(settings, QStringLiteral("Player"));
        Jukebox().SetPlayer(std::move(engine));
        // The sequencer and the queue operations are built on the loaded list, after the engine is
        // attached.
        Seq = std::make_unique<TplaybackSequencer>(*List, Party);
        // Retries come at once, through the event loop, instead of after a second.
        Seq->Hooks.SingleShot = [](int, std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); };
        Seq->Hooks.ShowPlaybackError = [this](const QString& m) { Messages << m; };
        Ops = std::make_unique<TqueueOperations>(*List, *Seq, Party);
        // Consecutive start events for the same file are recorded once, so Started counts tracks
        // rather than events.
        Seq->Listeners().Subscribe(QStringLiteral("PlaybackStarted"), this, [this](TObject*) {
            if (Seq->CurrentTrack() &&
                (Started.isEmpty() || Started.last() != Seq->CurrentTrack()->Filename()))
                Started << Seq->CurrentTrack()->Filename();
        });
    }
    bool WaitForStarts(int n) {
        // Waits up to 20 s, running the event loop, until n starts are recorded.
        return QTest::qWaitFor([&] { return Started.size() >= n; }, 20000);
    }
    bool WaitForStop() {
        // Stopped means both the engine and the sequencer's play button report it.
        return QTest::qWaitFor(
            [&] { return Engine->GetState() == psStopped && Seq->PlayButton() == pbStopped; }, 20000);
    }
};

TEST_F(JukeboxPlayback, PlaysTheQueueThenFallsBackSourceBySource) {
    Start(9);
    if (HasFatalFailure()) return;
    List->SetRandomPlay(false);
    // Each queue call must report 1.
    for (int i : {0, 1, 2}) ASSERT_EQ(List->QueueTrack(Track(Tone(i))), 1);
    // One track from each source after the queue, each source let go once its track started.
    TaudioTagList cd;
    cd.Add(Track(Tone(3)));
    List->AddToStacker(cd, 0);
    List->SetStackerActive(true);
    Jukebox().Playlist().Add(Track(Tone(4)));
    Jukebox().Playlist().SetActive(true);
    auto preloaded = std::make_shared<TaudioTagList>();
    preloaded->SetTitle(QStringLiteral("Preloaded"));
    preloaded->Add(Track(Tone(5)));
    List->Playlists().AddList(preloaded);
    List->ActivatePlaylist(QStringLiteral("Preloaded"));
    // The station address is the file URL of tone 6, so the URL source plays a local file.
    Stations.Address = QUrl::fromLocalFile(Tone(6)).toString();
    Jukebox().SetRandomPlayURL(Stations.Address);

    std::vector<TtrackSource> sources;
    QList<int> playedBeforeRandom, queuedBeforeRandom;
    Seq->Listeners().Subscribe(QStringLiteral("PlaybackStarted"), &sources, [&](TObject*) {
        // This subscriber was added after the one in Start, which has already recorded the track;
        // equal sizes mean the start was a repeat.
        if (static_cast<int>(sources.size()) == Started.size()) return;  // the same track again
        const TtrackSource source = Jukebox().CurrentSource();
        sources.push_back(source);
        // Each source is switched off once it has supplied its track, so the next start must come
        // from the next source in line.
        if (source == srcStacker) List->SetStackerActive(false);
        if (source == srcPlaylist) Jukebox().Playlist().SetActive(false);
        if (source == srcPreloaded) List->ActivatePlaylist(QString());
        // After the URL track, random play takes over; the source reported for the URL track is
        // srcNone.
        if (Seq->CurrentTrack()->MediaType() == mtURL) {
            Jukebox().SetRandomPlayURL(QString());
            List->SetRandomPlay(true);
        }
        if (source == srcRandom) {
            // Auto advance stops here so no further track changes the counts below.
            Seq->SetAutoAdvance(false);
            // Counted without the random track, which may be one of them again.
            for (int i : {0, 1, 2, 4}) {
                const auto info = List->DynamicInfo().Find(Tone(i));
                // The random track has just been counted as played, so one play is taken off if it
                // is this tone.
                const int now = Seq->CurrentTrack()->Filename() == Tone(i) ? 1 : 0;
                playedBeforeRandom << (info ? info->TimesPlayed : 0) - now;
                queuedBeforeRandom << (info ? info->TimesQueued : 0);
            }
        }
    });
    Engine->Play();
    // Eight starts: three queued tracks, then one each from the stacker, the playlist, the
    // preloaded playlist, the URL and random play.
    ASSERT_TRUE(WaitForStarts(8)) << Started.join(u' ').toStdString();
    EXPECT_EQ(Started.mid(0, 7), QStringList({Tone(0), Tone(1), Tone(2), Tone(3), Tone(4), Tone(5),
                                              QUrl::fromLocalFile(Tone(6)).toString()}));
    EXPECT_EQ(sources, (std::vector<TtrackSource>{srcQueue, srcQueue, srcQueue, srcStacker, srcPlaylist,
                                                  srcPreloaded, srcNone, srcRandom}));
    EXPECT_TRUE(Jukebox().Queue().IsEmpty());
    // Plays and requests reach the statistics (tones 0-2 queued, tone 4 from the playlist).
    EXPECT_EQ(playedBeforeRandom, QList<int>({1, 1, 1, 1}));
    EXPECT_EQ(queuedBeforeRandom, QList<int>({1, 1, 1, 0}));
    Engine->Stop();
}

TEST_F(JukeboxPlayback, AutoAdvanceReportsFinishedThenStartWithOneStartPerTrack) {
    Start(2);
    if (HasFatalFailure()) return;
    List->SetRandomPlay(false);
    QStringList events;
    auto inner = *Seq->PlayerEvents();  // the sequencer's own handlers, called after the record
    Seq->PlayerEvents()->OnPlaybackFinished = [&](TObject* s, const TaudioTagPtr& t) {
        events << "finished " + t->Title();
        inner.OnPlaybackFinished(s, t);
    };
    Seq->PlayerEvents()->OnPlaybackStart = [&](TObject* s, const TaudioTagPtr& t) {
        events << "start " + t->Title();
        inner.OnPlaybackStart(s, t);
    };
    Seq->PlayerEvents()->OnStateChange = [&](TObject* s, TmediaPlayState st) {
        events << QStringLiteral("state %1").arg(st);
        inner.OnStateChange(s, st);
    };
    for (int i : {0, 1}) List->QueueTrack(Track(Tone(i)));
    Engine->Play();
    ASSERT_TRUE(WaitForStarts(2));
    ASSERT_TRUE(WaitForStop());
    // A finished event for tone 0 followed directly by the start of tone 1 shows that no state
    // change comes between them.
    const int a = events.indexOf(QStringLiteral("finished Tone 0"));
    ASSERT_GE(a, 0) << events.join(u',').toStdString();
    EXPECT_EQ(events.value(a + 1), QStringLiteral("start Tone 1")) << events.join(u',').toStdString();
    EXPECT_EQ(Jukebox().History().Count(), 2);
    // Tone 1 counts exactly one play.
    EXPECT_EQ(List->DynamicInfo().Find(Tone(1))->TimesPlayed, 1);
}

// A file on a spun-down disk or a slow share: its preroll deadline passes before it prerolled.
TEST_F(JukeboxPlayback, AFileThatDoesNotPrerollInTimeIsSkippedLikeAFailedOpen) {
    Start(2);
    if (HasFatalFailure()) return;
    List->SetRandomPlay(false);
    std::vector<std::function<void()>> deadlines;
    // The preroll deadline is captured instead of being timed, and its length is checked to be
    // 5000 ms.
    Engine->Video().Graph().PrerollTimer = [&](int ms, std::function<void()> fire) {
        EXPECT_EQ(ms, 5000);
        deadlines.push_back(std::move(fire));
    };
    List->QueueTrack(Track(Tone(0)));
    List->QueueTrack(Track(Tone(1)));
    Engine->Play();
    // The open did not wait: the first file is still prerolling when its time runs out.
    ASSERT_EQ(deadlines.size(), 1u);
    // The play button still reads stopped, since nothing has started.
    EXPECT_EQ(Seq->PlayButton(), pbStopped);
    // Firing the deadline by hand treats tone 0 as not opened, so the next queued track starts.
    deadlines[0]();
    ASSERT_TRUE(WaitForStarts(1));
    EXPECT_EQ(Started, QStringList({Tone(1)}));
    // The successful start of tone 1 leaves the failure count at 0.
    EXPECT_EQ(Seq->FailuresInARow(), 0);
    EXPECT_EQ(Jukebox().History().Count(), 1);
    const auto slow = List->DynamicInfo().Find(Tone(0));
    // Tone 0 has either no statistics or no plays.
    EXPECT_TRUE(!slow || slow->TimesPlayed == 0);
    // The skipped file is named in the log.
    EXPECT_TRUE(vjtest::ReadFile(Path(QStringLiteral("log.log"))).contains(Tone(0).toUtf8()));
    ASSERT_TRUE(WaitForStop());
    // No start was added while the queue ran out.
    EXPECT_EQ(Started, QStringList({Tone(1)}));
}

TEST_F(JukeboxPlayback, FilesThatCannotBeOpenedAreSkipped) {
    Start(2);
    if (HasFatalFailure()) return;
    List->SetRandomPlay(false);
    const QString missing = Data() + QStringLiteral("gone.wav");
    const QString empty = Data() + QStringLiteral("empty.mp3");
    const QString text = Data() + QStringLiteral("notes.ogg");
    vjtest::WriteFile(empty, QByteArray());
    vjtest::WriteFile(text, QByteArray("these are not sounds\n"));
    List->QueueTrack(Track(Tone(0)));
    // A missing file, an empty one and a text file all fail to open.
    for (const QString& bad : {missing, empty, text})
        List->QueueTrack(MakeTrack(bad, QStringLiteral("Bad"), bad));
    List->QueueTrack(Track(Tone(1)));
    Engine->Play();
    ASSERT_TRUE(WaitForStarts(2)) << Started.join(u' ').toStdString();
    EXPECT_EQ(Started, QStringList({Tone(0), Tone(1)}));
    // Single failures are skipped without a message.
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Jukebox().History().Count(), 2);
    ASSERT_TRUE(WaitForStop());
    const QByteArray log = vjtest::ReadFile(Path(QStringLiteral("log.log")));
    for (const QString& bad : {missing, empty, text})
        EXPECT_TRUE(log.contains(bad.toUtf8())) << bad.toStdString();

    // Five bad in a row: one message naming the last, and silence.
    for (int i = 0; i < 6; ++i)
        List->QueueTrack(MakeTrack(Data() + QStringLiteral("gone%1.wav").arg(i), QStringLiteral("Bad"),
                                   QStringLiteral("Bad %1").arg(i)));
    // Six bad files are queued. gone0 to gone4 make five failures in a row, so the message names
    // gone4.wav and playback stops with gone5.wav still in the queue.
    Engine->Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Messages.isEmpty(); }, 20000));
    // A stray retry would have run by now.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains(QStringLiteral("gone4.wav")));
    EXPECT_EQ(Jukebox().Queue().Count(), 1);
    // The engine is left stopped after giving up.
    EXPECT_EQ(Engine->GetState(), psStopped);
}

}  // namespace
