/*
 * Checks how the jukebox picks and commits its next track. GetNextTag takes the first source that
 * has a track, in a fixed order: repeat, queue, stacker, active playlist, preloaded playlist,
 * random pool. It records that choice as NextTag and NextSource without consuming it. TrackStarted
 * then commits the started track: it advances only the source that supplied that same track, adds
 * it to history and counts the play. Further tests cover up-next, playlist activation events,
 * seeded rating weights, pool rules with hold-back, and queue index operations and refusals.
 */
#include "jukebox_fixture.h"

#include "common/ini_file.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

using JukeboxNext = JukeboxFixture;

// There is one flag per source to make ready, so each case can arm every source above the one it
// expects.
struct PriorityCase {
    const char* name;
    bool repeat, queue, stacker, playlist, preloaded, random;
    TtrackSource want;
    // An empty wantFile means no track. "*" means any track from the random pool.
    const char* wantFile;  // empty: nothing
};

TEST_F(JukeboxNext, TakesTheFirstSourceThatHasATrackInFixedOrder) {
    WriteLibrary(10);
    const PriorityCase cases[] = {
        {"nothing due", false, false, false, false, false, false, srcNone, ""},
        {"random pool only", false, false, false, false, false, true, srcRandom, "*"},
        {"preloaded before pool", false, false, false, false, true, true, srcPreloaded, "/music/t001.mp3"},
        {"playlist before preloaded", false, false, false, true, true, true, srcPlaylist, "/music/p.mp3"},
        {"stacker before playlist", false, false, true, true, true, true, srcStacker, "/music/t005.mp3"},
        {"queue before stacker", false, true, true, true, true, true, srcQueue, "/music/t007.mp3"},
        {"repeat before queue", true, true, true, true, true, true, srcRandom, "/music/t009.mp3"},
    };
    // Each case reloads, so no source carries over from the previous case.
    for (const auto& c : cases) {
        WritePlaylists({QStringLiteral("Party")});
        Load();
        TlocalJukeboxList& list = *List;
        Jukebox().SetRandomPlay(c.random);
        // To arm repeat, a pool track must have been drawn and started. Random play is restored
        // afterwards, so repeat wins even with random play off and reports srcRandom, the source
        // of the repeated track.
        if (c.repeat) {
            // The last started track came from the pool.
            Jukebox().SetRandomPlay(true);
            Jukebox().GetNextTag();
            Jukebox().TrackStarted(Track(QStringLiteral("/music/t009.mp3")));
            Jukebox().SetRepeatPlay(true);
            Jukebox().SetRandomPlay(c.random);
        }
        if (c.queue) list.QueueTrack(Track(QStringLiteral("/music/t007.mp3")));
        if (c.stacker) {
            TaudioTagList cd;
            cd.SetTitle(QStringLiteral("CD"));
            cd.Add(Track(QStringLiteral("/music/t005.mp3")));
            list.AddToStacker(cd, -1);
            list.SetStackerActive(true);
        }
        if (c.playlist) {
            Jukebox().Playlist().Add(
                MakeTrack(QStringLiteral("/music/p.mp3"), QStringLiteral("P"), QStringLiteral("P")));
            Jukebox().Playlist().SetActive(true);
        }
        // Lower-case "party" still activates "Party", so playlist names match without regard to
        // case.
        if (c.preloaded) list.ActivatePlaylist(QStringLiteral("party"));
        const TaudioTagPtr next = Jukebox().GetNextTag();
        EXPECT_EQ(Jukebox().NextSource(), c.want) << c.name;
        if (QByteArray(c.wantFile).isEmpty())
            EXPECT_EQ(next, nullptr) << c.name;
        else if (QByteArray(c.wantFile) != "*")
            EXPECT_EQ(next ? next->Filename() : QString(), QString::fromUtf8(c.wantFile)) << c.name;
        else
            EXPECT_NE(next, nullptr) << c.name;
        // NextTag keeps exactly the pointer GetNextTag returned.
        EXPECT_EQ(Jukebox().NextTag(), next) << c.name;
    }
}

// With nothing started yet, repeat has no track and the pool supplies one.
TEST_F(JukeboxNext, RepeatWithoutAStartedTrackFallsThrough) {
    WriteLibrary(3);
    Load();
    Jukebox().SetRepeatPlay(true);
    EXPECT_NE(Jukebox().GetNextTag(), nullptr);
    EXPECT_EQ(Jukebox().NextSource(), srcRandom);
}

struct StartCase {
    const char* name;
    bool loopQueue;
    bool headChanged;  // the queue head was replaced between GetNextTag and TrackStarted
    QStringList wantQueue;
};

TEST_F(JukeboxNext, TrackStartedFromTheQueueMovesOnlyAMatchingHead) {
    WriteLibrary(5);
    // A plain start removes the head t001. Loop queue moves the head to the tail. If t003 was put
    // in front meanwhile, the head no longer matches the started track and the queue is kept as it
    // is.
    const StartCase cases[] = {
        {"head played", false, false, {QStringLiteral("/music/t002.mp3")}},
        {"loop queue keeps it",
         true,
         false,
         {QStringLiteral("/music/t002.mp3"), QStringLiteral("/music/t001.mp3")}},
        {"head changed meanwhile",
         false,
         true,
         {QStringLiteral("/music/t003.mp3"), QStringLiteral("/music/t001.mp3"),
          QStringLiteral("/music/t002.mp3")}},
    };
    for (const auto& c : cases) {
        Load();
        List->SetLoopQueue(c.loopQueue);
        List->QueueTrack(Track(QStringLiteral("/music/t001.mp3")));
        List->QueueTrack(Track(QStringLiteral("/music/t002.mp3")));
        const TaudioTagPtr next = Jukebox().GetNextTag();
        ASSERT_EQ(Jukebox().NextSource(), srcQueue);
        if (c.headChanged) List->QueueTrackNext(Track(QStringLiteral("/music/t003.mp3")));
        Jukebox().TrackStarted(next);
        QStringList queue;
        for (const auto& t : Jukebox().Queue()) queue << t->Filename();
        EXPECT_EQ(queue, c.wantQueue) << c.name;
        // In every case the start is recorded once. The last tag is a separate copy of t001, and
        // its play count rises to 1.
        EXPECT_EQ(Jukebox().History().Count(), 1) << c.name;
        EXPECT_EQ(Jukebox().CurrentSource(), srcQueue) << c.name;
        ASSERT_NE(Jukebox().LastTag(), nullptr);
        EXPECT_EQ(Jukebox().LastTag()->Filename(), QStringLiteral("/music/t001.mp3"));
        EXPECT_NE(Jukebox().LastTag(), next) << "the last track is a copy";
        EXPECT_EQ(List->DynamicInfo().Find(QStringLiteral("/music/t001.mp3"))->TimesPlayed, 1) << c.name;
    }
}

TEST_F(JukeboxNext, PreloadedPlaylistAdvancesOnlyForItsCurrentTrack) {
    WriteLibrary(5);
    WritePlaylists({QStringLiteral("Party")});
    Load();
    List->ActivatePlaylist(QStringLiteral("Party"));
    TaudioTagList& party = *Jukebox().PreloadedList();
    ASSERT_EQ(Jukebox().GetNextTag()->Filename(), QStringLiteral("/music/t001.mp3"));
    // The player started another track directly: the playlist keeps its place.
    Jukebox().TrackStarted(Track(QStringLiteral("/music/t004.mp3")));
    // The preloaded list still offers t001 because the started track was not its current one.
    EXPECT_EQ(party.PeekNext()->Filename(), QStringLiteral("/music/t001.mp3"));
    ASSERT_EQ(Jukebox().GetNextTag()->Filename(), QStringLiteral("/music/t001.mp3"));
    // Starting the track the list offered advances it to t002.
    Jukebox().TrackStarted(Jukebox().NextTag());
    EXPECT_EQ(party.PeekNext()->Filename(), QStringLiteral("/music/t002.mp3"));
}

TEST_F(JukeboxNext, PoolAndStackerAndPlaylistAdvanceWhenTheirTrackStarts) {
    WriteLibrary(4);
    Load();
    Jukebox().Playlist().Add(Track(QStringLiteral("/music/t000.mp3")));
    Jukebox().Playlist().Add(Track(QStringLiteral("/music/t001.mp3")));
    Jukebox().Playlist().SetActive(true);
    // Starting t000 from the active playlist advances it to t001.
    Jukebox().TrackStarted(Jukebox().GetNextTag());
    EXPECT_EQ(Jukebox().Playlist().PeekNext()->Filename(), QStringLiteral("/music/t001.mp3"));
    // The playlist is deactivated so that the next draw comes from the pool.
    Jukebox().Playlist().SetActive(false);

    const int before = Jukebox().CustomGlobal().RandomOrder().Count();
    const TaudioTagPtr drawn = Jukebox().GetNextTag();
    ASSERT_EQ(Jukebox().NextSource(), srcRandom);
    Jukebox().TrackStarted(drawn);
    // The pool loses the drawn track only once that track starts.
    EXPECT_EQ(Jukebox().CustomGlobal().RandomOrder().Count(), before - 1);
}

TEST_F(JukeboxNext, UpNextShowsThePoolOnlyWhenNothingElsePlaysFromALongerList) {
    WriteLibrary(10);
    WritePlaylists({QStringLiteral("Party")});
    Load();
    struct Case {
        const char* name;
        bool random, stacker, preloaded;
        int want;
    } cases[] = {
        {"random play", true, false, false, 2},
        {"random play off", false, false, false, 0},
        {"stacker active", true, true, false, 0},
        {"preloaded playlist active", true, false, true, 0},
    };
    // With random play alone, up-next shows two pool tracks. Random play off, an active stacker or
    // a preloaded playlist each leave it empty.
    for (const auto& c : cases) {
        List->SetRandomPlay(c.random);
        List->SetStackerActive(c.stacker);
        // An empty name deactivates the preloaded playlist.
        List->ActivatePlaylist(c.preloaded ? QStringLiteral("Party") : QString());
        Jukebox().RefreshUpNext();
        EXPECT_EQ(Jukebox().UpNext().Count(), c.want) << c.name;
    }
    List->SetStackerActive(false);
    List->SetRandomPlay(true);
    List->ActivatePlaylist(QString());
    Jukebox().SetRandomUpNextCount(3);
    const TaudioTagPtr second = Jukebox().UpNext().Items(1);
    // Skipping entry 0 shifts the second entry to the front, and GetNextTag returns that very
    // pointer, so up-next shows the pool's actual coming draws.
    Jukebox().SkipUpNext(0);
    EXPECT_EQ(Jukebox().UpNext().Items(0), second);
    EXPECT_EQ(Jukebox().GetNextTag(), second);
}

TEST_F(JukeboxNext, AnUnknownPlaylistNameDeactivatesAndTellsWithAnEmptyList) {
    WriteLibrary(3);
    WritePlaylists({QStringLiteral("Party")});
    auto events = std::make_shared<TcustomJukeboxEvents>();
    std::vector<TaudioTagList*> seen;
    events->OnActivePreloadedListChanged = [&](TObject*, TaudioTagList* l) { seen.push_back(l); };
    auto listEvents = std::make_shared<TcustomJukeboxListEvents>();
    listEvents->JukeboxEvents = events;
    // The playlist events reach the jukebox through the list's events object.
    Load([&](TlocalJukeboxList& l) { l.SetEvents(listEvents); });
    List->ActivatePlaylist(QStringLiteral("Party"));
    // An unknown name deactivates the list and still raises the event, this time with null.
    List->ActivatePlaylist(QStringLiteral("No such list"));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[1], nullptr);
    EXPECT_EQ(Jukebox().PreloadedList(), nullptr);
}

TEST_F(JukeboxNext, SeededWeightedPlayFavoursHighRatingsAndRepeats) {
    WriteLibrary(100);
    auto run = [&](std::uint64_t seed) {
        Load([&](TlocalJukeboxList& l) {
            l.SetRatingsEnabled(true);
            l.Jukebox().SetSeed(seed);
            // The generated set that weighs rating 0 least against rating 5 while still drawing it.
            TratingWeightsList& weights = l.Jukebox().RatingWeights();
            // Picks the weight set that still gives rating 0 a nonzero weight and gives rating 5
            // the largest weight.
            int best = -1;
            for (int i = 0; i < weights.Count(); ++i)
                if (weights.Weights(i).Weights[0] > 0 &&
                    (best < 0 || weights.Weights(i).Weights[5] > weights.Weights(best).Weights[5]))
                    best = i;
            weights.SetSelectedIndex(best);
            weights.SetActive(true);
        });
        // Odd-numbered files get rating 5 and even ones rating 0: t001 is rated 5, t000 is rated
        // 0.
        for (int i = 0; i < 100; ++i)
            List->DynamicInfo().SetRating(QStringLiteral("/music/t%1.mp3").arg(i, 3, 10, QLatin1Char('0')),
                                          i % 2 ? 5 : 0);
        // The pool is rebuilt so the new ratings weigh the draw.
        List->RebuildRandomList();
        QStringList played;
        for (int i = 0; i < 30; ++i) {
            const TaudioTagPtr next = Jukebox().GetNextTag();
            EXPECT_EQ(Jukebox().NextSource(), srcRandom);
            played << next->Filename();
            Jukebox().TrackStarted(next);
        }
        return played;
    };
    const QStringList first = run(42);
    int highRated = 0;
    // mid(8, 3) takes the three digits of "/music/tNNN.mp3", and an odd number marks a track rated
    // 5.
    for (const QString& f : first) highRated += f.mid(8, 3).toInt() % 2;
    // At least 24 of 30 plays must be rated 5. The same seed must replay the same sequence, and
    // another seed must differ.
    EXPECT_GE(highRated, 24) << first.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(run(42), first);
    EXPECT_NE(run(43), first);
}

TEST_F(JukeboxNext, UnratedLibraryKeepsTheUnweightedPool) {
    WriteLibrary(20);
    Load([](TlocalJukeboxList& l) {
        l.SetRatingsEnabled(true);
        l.Jukebox().RatingWeights().SetActive(true);
    });
    // No track carries a rating, so active weights leave all 20 tracks in the pool.
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), 20);
    EXPECT_NE(Jukebox().GetNextTag(), nullptr);
}

TEST_F(JukeboxNext, RulesAndHoldBackShapeThePool) {
    WriteLibrary(90, 10);
    Load([](TlocalJukeboxList& l) {
        TtagListRules& rules = l.Jukebox().Rules();
        rules.UseArtists = true;
        rules.NotArtist = true;
        rules.Artists().Add(QStringLiteral("Artist 0"));
        l.SetRatingsEnabled(true);
        l.Jukebox().DynamicRules().Enabled = true;
        l.Jukebox().DynamicRules().ArtistMinutes = 60;
        l.Jukebox().SetSeed(5);
    });
    // Excluding Artist 0 removes its 9 tracks from 90, leaving 81.
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), 81);
    // Nine artists, each held back for an hour once played: eight plays, eight artists.
    QSet<QString> artists;
    // Each start holds its artist back for 60 minutes, so eight plays must give eight different
    // artists.
    for (int i = 0; i < 8; ++i) {
        const TaudioTagPtr next = Jukebox().GetNextTag();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->Artist(), QStringLiteral("Artist 0"));
        artists.insert(next->Artist());
        Jukebox().TrackStarted(next);
    }
    EXPECT_EQ(artists.size(), 8);
}

using JukeboxQueue = JukeboxFixture;

TEST_F(JukeboxQueue, IndexOperationsOutOfRangeChangeNothing) {
    WriteLibrary(3);
    Load();
    for (int i = 0; i < 3; ++i) List->QueueTrack(Track(QStringLiteral("/music/t00%1.mp3").arg(i)));
    auto names = [&] {
        QStringList n;
        // mid(8, 3) keeps the three digits of each file name.
        for (const auto& t : Jukebox().Queue()) n << t->Filename().mid(8, 3);
        return n.join(QLatin1Char(','));
    };
    struct Case {
        const char* name;
        std::function<bool()> op;
        bool want;
        const char* queue;
    } cases[] = {
        {"up -1", [&] { return List->MoveQueueItemUp(-1); }, false, "000,001,002"},
        {"down 3", [&] { return List->MoveQueueItemDown(3); }, false, "000,001,002"},
        {"delete 3", [&] { return List->DeleteQueueItem(3); }, false, "000,001,002"},
        {"move to 3", [&] { return List->MoveQueueItem(0, 3); }, false, "000,001,002"},
        {"move from -1", [&] { return List->MoveQueueItem(-1, 0); }, false, "000,001,002"},
        {"up 1", [&] { return List->MoveQueueItemUp(1); }, true, "001,000,002"},
        {"down 0", [&] { return List->MoveQueueItemDown(0); }, true, "000,001,002"},
        {"move 0 to 2", [&] { return List->MoveQueueItem(0, 2); }, true, "001,002,000"},
        {"delete 1", [&] { return List->DeleteQueueItem(1); }, true, "001,000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.op(), c.want) << c.name;
        EXPECT_EQ(names(), QString::fromLatin1(c.queue)) << c.name;
    }
}

TEST_F(JukeboxQueue, RefusedRequestsCountNowhere) {
    WriteLibrary(3);
    Load();
    // With duplicates refused, the return value counts only the tracks actually queued.
    List->SetQueueNoDuplicates(true);
    const TaudioTagPtr track = Track(QStringLiteral("/music/t001.mp3"));
    EXPECT_EQ(List->QueueTrack(track), 1);
    EXPECT_EQ(List->QueueTrack(track), 0);
    TaudioTagList album;
    album.Add(track);
    album.Add(Track(QStringLiteral("/music/t002.mp3")));
    // Of the album, only t002 is new, so one track is added.
    EXPECT_EQ(List->QueueList(album), 1);
    TmyStringList tags;
    tags.AddObject(QStringLiteral("a"), track);
    tags.AddObject(QStringLiteral("b"), Track(QStringLiteral("/music/t000.mp3")));
    // Of the tags, only t000 is new.
    EXPECT_EQ(List->QueueTags(tags, true, true), 1);
    EXPECT_EQ(Jukebox().Queue().Count(), 3);
    // Refused requests add neither a queue count nor popularity: t001 stays at 1 for both.
    EXPECT_EQ(List->DynamicInfo().Find(QStringLiteral("/music/t001.mp3"))->TimesQueued, 1);
    EXPECT_EQ(List->PopList().Find(QStringLiteral("/music/t001.mp3"))->Data(), 1u);
    // The head of the queue is an explicit choice: a duplicate or a full queue still takes it.
    Jukebox().Queue().SetMax(3);
    // PlayTrackNow puts t002 at the head despite the duplicate and the maximum of 3, and asks once
    // for the next track. The count rises to 4 while the maximum stays at 3.
    EXPECT_EQ(List->PlayTrackNow(Track(QStringLiteral("/music/t002.mp3"))), 1);
    EXPECT_EQ(NextRequests, 1);
    EXPECT_EQ(Jukebox().Queue().Items(0)->Filename(), QStringLiteral("/music/t002.mp3"));
    EXPECT_EQ(Jukebox().Queue().Count(), 4);
    EXPECT_EQ(Jukebox().Queue().Max(), 3);
}

}  // namespace
