/*
 * Tests the queue operations that add, move, delete, number and clear tracks, under party-play
 * credits, the duplicate and size rules, playlist editing, radio stations and click modes. Each
 * test starts the playback fixture, sets state through Party, the Ops flags and the View
 * selection, calls an operation, and reads the result back. Results come from QueueNames,
 * QueueNumbers, the fake Player and the recorded dialog boxes and messages. Loop cases share one
 * fixture, so each case clears or resets what the one before left behind.
 */
#include "core/queue_operations.h"

#include "core/playback_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds lookups from a track number to its row in the Shown list.
class QueueOperations : public PlaybackFixture {
public:
    // Linear search of Shown for File(i); returns -1 when the file is not listed.
    int RowOf(int i) const {
        for (int row = 0; row < Shown.Count(); ++row)
            if (Shown.Items(row)->Filename() == File(i)) return row;
        return -1;
    }
    // Replaces the selection with the tracks' rows; a track missing from Shown puts -1 into the
    // selection.
    void Select(std::initializer_list<int> tracks) {
        View.Selected.clear();
        for (int i : tracks) View.Selected.insert(RowOf(i));
    }
};

// One AddSelected scenario: party-play credit settings, the tracks already queued and selected,
// and the expected queue, credits, box, remaining selection and status message.
struct CreditCase {
    const char* name;
    bool creditMode;
    int credits;
    std::initializer_list<int> queued;  // before
    std::initializer_list<int> selected;
    const char* wantQueue;
    int wantCredits;
    bool wantNoCreditsBox;
    int wantStillSelected;  // rows left selected
    const char* wantMessage;
};

TEST_F(QueueOperations, AddSelectedChargesOneCreditPerTrackThatWentIn) {
    // Traces: with 2 credits and 3 selected, 001 and 002 go in, credits fall to 0, one box appears
    // and track 3 stays selected. With 002 already queued, only 001 goes in and costs 1 of 3. With
    // 0 credits nothing goes in. With credit mode off, all three go in.
    const CreditCase cases[] = {
        {"2 credits, 3 selected",
         true,
         2,
         {},
         {1, 2, 3},
         "001,002",
         0,
         true,
         1,
         "Added 2 Tracks to the Queue"},
        {"a refused duplicate is free",
         true,
         3,
         {2},
         {1, 2},
         "002,001",
         2,
         false,
         0,
         "Added 1 Track to the Queue"},
        {"no credits at all", true, 0, {}, {1}, "", 0, true, 1, "Added 0 Tracks to the Queue"},
        {"credit mode off",
         false,
         0,
         {},
         {1, 2, 3},
         "001,002,003",
         0,
         false,
         0,
         "Added 3 Tracks to the Queue"},
    };
    Start();
    for (const auto& c : cases) {
        // Forced clear with QueueClear(true, true) before each case; the first argument gets past
        // the queue-controls lock, as QueueControlsLockHoldsUnlessForced shows.
        Ops->QueueClear(true, true);
        List->SetQueueNoDuplicates(true);
        Party.On = true;
        Party.CreditMode = c.creditMode;
        Party.CreditCount = c.credits;
        Queue(c.queued);
        Select(c.selected);
        // Boxes and messages are emptied so each case counts only its own.
        Dialogs.Dialogs.Boxes.clear();
        Messages.clear();
        Ops->AddSelected(View);
        EXPECT_EQ(QueueNames(), QString::fromLatin1(c.wantQueue)) << c.name;
        EXPECT_EQ(Party.CreditCount, c.wantCredits) << c.name;
        ASSERT_EQ(Dialogs.Dialogs.Boxes.size(), c.wantNoCreditsBox ? 1u : 0u) << c.name;
        if (c.wantNoCreditsBox) {
            EXPECT_EQ(Dialogs.Dialogs.Boxes[0].Text, TqueueOperations::NoCreditsText);
        }
        EXPECT_EQ(static_cast<int>(View.Selected.size()), c.wantStillSelected) << c.name;
        EXPECT_EQ(Messages.value(0), QString::fromLatin1(c.wantMessage)) << c.name;
    }
    // Only tracks that went in were asked for.
    EXPECT_EQ(List->DynamicInfo().Find(File(3))->TimesQueued, 1);
}

TEST_F(QueueOperations, AddAllAndQueueAlbumStopWhenCreditsRunOut) {
    Start(6);
    Party.On = Party.CreditMode = true;
    auto album = std::make_shared<TaudioTagList>();
    for (int i : {3, 4, 5}) album->Add(Track(File(i)));
    Ops->Hooks.ChooseAlbum = [&] { return album; };

    // Two credits against a whole list: two tracks go in, credits reach 0 and one no-credits box
    // appears.
    Party.CreditCount = 2;
    EXPECT_EQ(Ops->AddAll(View), 2);
    EXPECT_EQ(Party.CreditCount, 0);
    EXPECT_EQ(Ops->Queue().Count(), 2);
    EXPECT_EQ(Dialogs.Dialogs.Boxes.size(), 1u);

    // One credit for a three-track album: only track 3 goes in, after the two added above, and a
    // second box appears.
    Party.CreditCount = 1;
    EXPECT_EQ(Ops->QueueAlbum(), 1);
    EXPECT_EQ(Ops->Queue().Items(2)->Filename(), File(3));
    EXPECT_EQ(Dialogs.Dialogs.Boxes.size(), 2u);

    // Add to Top costs one; out of credits it adds nothing.
    View.Focused = RowOf(5);
    EXPECT_FALSE(Ops->AddToTop(View));
    Party.CreditCount = 1;
    View.Focused = RowOf(5);
    EXPECT_TRUE(Ops->AddToTop(View));
    EXPECT_EQ(Party.CreditCount, 0);
    EXPECT_EQ(Ops->Queue().Items(0)->Filename(), File(5));

    // Without credit mode everything goes in.
    Party.CreditMode = false;
    EXPECT_EQ(Ops->QueueAlbum(), 3);
}

// Checks that Add to Top gets past the duplicate rule and that the previous track placed at the
// top gets past the queue size limit.
TEST_F(QueueOperations, TopOfTheQueueIgnoresDuplicatesAndTheLimit) {
    Start(6);
    Ops->SetNoDuplicates(true);
    Queue({0, 1});
    // Another recording of the same song: same title and artist, another file.
    auto again = Track(File(1))->Clone();
    again->SetFilename(QStringLiteral("/music/live/t001.mp3"));
    Shown.Add(again);
    View.Selected = {Shown.Count() - 1};
    // AddSelected refuses the copy as a duplicate, but AddToTop below accepts it.
    Ops->AddSelected(View);
    EXPECT_EQ(QueueNames(), QStringLiteral("000,001"));
    View.Focused = Shown.Count() - 1;
    EXPECT_TRUE(Ops->AddToTop(View));
    EXPECT_EQ(Ops->Queue().Items(0)->Filename(), QStringLiteral("/music/live/t001.mp3"));

    // A party-play limit holds appends, not the previous track at the top.
    List->Jukebox().TrackStarted(Track(File(4)));
    List->Jukebox().TrackStarted(Track(File(5)));
    // The queue already holds three entries (the live copy, 000 and 001), so adding track 2 is
    // refused.
    Ops->Queue().SetMax(3);
    Select({2});
    Ops->AddSelected(View);
    EXPECT_EQ(Ops->Queue().Count(), 3);
    // Passing true puts the previous track at the top and exceeds the limit: the count goes to 4.
    EXPECT_TRUE(Ops->PreviousTrack(true));
    EXPECT_EQ(Ops->Queue().Items(0)->Filename(), File(4));
    EXPECT_EQ(Ops->Queue().Count(), 4);
    // Appending the previous track obeys the limit; party play refuses both.
    EXPECT_FALSE(Ops->PreviousTrack(false));
    Party.On = true;
    Ops->Queue().SetMax(0);
    // With party play on, even the top insert is refused.
    EXPECT_FALSE(Ops->PreviousTrack(true));
}

TEST_F(QueueOperations, KeptTrackCountsRiseUntilAClear) {
    Start();
    Ops->KeepTrackCount = true;
    Queue({0, 1, 2});
    // Kept counts are stamped as the tracks go in: 1, 2 and 3.
    EXPECT_EQ(QueueNumbers(), QStringLiteral("1,2,3"));
    Player->PlayNext();  // 000 starts and leaves the queue
    Queue({3});
    Ops->NumberRows();
    // 000 has left, so the kept stamps read 2 and 3, and the new track gets 4.
    EXPECT_EQ(QueueNumbers(), QStringLiteral("2,3,4"));
    Ops->KeepTrackCount = false;
    Ops->NumberRows();
    // Without kept counts the numbers are plain positions.
    EXPECT_EQ(QueueNumbers(), QStringLiteral("1,2,3"));
    Ops->KeepTrackCount = true;
    // A clear resets the stamp counter, so the next add is numbered 1.
    ASSERT_TRUE(Ops->QueueClear(false, true));
    Queue({4});
    EXPECT_EQ(QueueNumbers(), QStringLiteral("1"));
}

TEST_F(QueueOperations, RandomizeKeepsEveryTrackAndNumbersThemAnew) {
    Start(8);
    Queue({0, 1, 2, 3, 4});
    // Both add rules are in force: a shuffle through the add rule would lose tracks to them.
    Ops->SetNoDuplicates(true);
    Ops->Queue().SetMax(5);
    const QString before = QueueNames();
    // After five adds the counter is at 5; the shuffle restamps the five tracks 6 to 10, and
    // AddCounter ends at 10.
    Ops->Randomize();
    QStringList after = QueueNames().split(u',');
    EXPECT_EQ(after.size(), 5);
    after.sort();
    // The queue was in name order before, so the sorted names after the shuffle must match it
    // exactly.
    EXPECT_EQ(after.join(u','), before);
    EXPECT_EQ(QueueNumbers(), QStringLiteral("6,7,8,9,10"));
    EXPECT_EQ(Ops->Queue().AddCounter(), 10);
}

TEST_F(QueueOperations, DeleteOnAnUpNextRowSkipsThatRandomTrack) {
    Start(10);
    List->SetRandomPlay(true);
    List->Jukebox().SetRandomUpNextCount(2);
    Ops->ShowRandomUpNext = true;
    Queue({0});
    // One queued track plus two random up-next rows.
    ASSERT_EQ(Ops->RowCount(), 3);
    ASSERT_TRUE(Ops->IsUpNextRow(1));
    const TaudioTagPtr first = Ops->RowTrack(1);
    const TaudioTagPtr second = Ops->RowTrack(2);
    // Deleting a random row returns 0 and leaves the real queue alone; the second random track
    // moves up into row 1.
    EXPECT_EQ(Ops->QueueDelete(1), 0);
    EXPECT_EQ(QueueNames(), QStringLiteral("000"));
    EXPECT_EQ(Ops->RowTrack(1), second);
    EXPECT_NE(Ops->RowTrack(1), first);
    // Past every row: nothing.
    EXPECT_EQ(Ops->QueueDelete(3), -1);
    EXPECT_EQ(Ops->QueueDelete(-1), -1);
}

// Cases run in order on one queue, so each starts from the previous case's result.
TEST_F(QueueOperations, MovesReturnTheMovedRowAndIgnoreRowsOutside) {
    Start();
    Queue({0, 1, 2});
    struct MoveCase {
        const char* name;
        std::function<int()> op;
        int wantRow;
        const char* wantQueue;
    };
    // Traces: up 2 returns 1; up 0 and the out-of-range moves return -1 and change nothing. Down
    // on the last row returns 2 and changes nothing. To top moves 001 first. Delete 2 removes 000
    // and returns 1, and delete 0 leaves 002.
    const MoveCase cases[] = {
        {"up 2", [&] { return Ops->QueueMoveUp(2); }, 1, "000,002,001"},
        {"up 0", [&] { return Ops->QueueMoveUp(0); }, -1, "000,002,001"},
        {"down last", [&] { return Ops->QueueMoveDown(2); }, 2, "000,002,001"},
        {"down 0", [&] { return Ops->QueueMoveDown(0); }, 1, "002,000,001"},
        {"top 2", [&] { return Ops->MoveToTop(2); }, 0, "001,002,000"},
        {"move past end", [&] { return Ops->QueueMove(1, 7); }, -1, "001,002,000"},
        {"down 9", [&] { return Ops->QueueMoveDown(9); }, -1, "001,002,000"},
        {"delete 2", [&] { return Ops->QueueDelete(2); }, 1, "001,002"},
        {"delete 0", [&] { return Ops->QueueDelete(0); }, 0, "002"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.op(), c.wantRow) << c.name;
        EXPECT_EQ(QueueNames(), QString::fromLatin1(c.wantQueue)) << c.name;
    }
}

TEST_F(QueueOperations, QueueControlsLockHoldsUnlessForced) {
    Start();
    Party.On = true;
    Party.Options = {TpartyPlayOption::DisableAllQueueControls};
    Queue({0, 1, 2});
    // Unforced changes are refused with -1 or false while the lock is set, and the queue is left
    // as it was.
    EXPECT_EQ(Ops->QueueDelete(0, false), -1);
    EXPECT_EQ(Ops->QueueMoveUp(1, false), -1);
    EXPECT_EQ(Ops->QueueMoveDown(0, false), -1);
    EXPECT_FALSE(Ops->QueueClear(false, true));
    EXPECT_EQ(QueueNames(), QStringLiteral("000,001,002"));
    // Forced: deleting 0 drops 000, then moving 0 down swaps it to 002,001 and returns 1.
    EXPECT_EQ(Ops->QueueDelete(0, true), 0);
    EXPECT_EQ(Ops->QueueMoveDown(0, true), 1);
    EXPECT_EQ(QueueNames(), QStringLiteral("002,001"));
    EXPECT_TRUE(Ops->QueueClear(true, true));
}

TEST_F(QueueOperations, ClearAsksFirstAndNeverClearsAPlaylistBeingEdited) {
    Start();
    Queue({0, 1});
    // The fake answers Cancel to the clear question, so nothing is cleared.
    Dialogs.Dialogs.BoxAnswers = {TdialogResult::Cancel};
    EXPECT_FALSE(Ops->QueueClear());
    EXPECT_EQ(Dialogs.Dialogs.Boxes.back().Text, TqueueOperations::ClearQuestionText);
    EXPECT_EQ(Ops->Queue().Count(), 2);

    auto playlist = std::make_shared<TaudioTagList>();
    playlist->SetTitle(QStringLiteral("Friday"));
    playlist->Add(Track(File(3)));
    List->Playlists().AddList(playlist);
    // While a playlist is edited, a clear is refused with its own box, and both the playlist and
    // the queue keep their tracks.
    Ops->SetEditTarget(playlist);
    EXPECT_FALSE(Ops->QueueClear(false, true));
    EXPECT_EQ(Dialogs.Dialogs.Boxes.back().Text, TqueueOperations::ClearPlaylistText);
    EXPECT_EQ(playlist->Count(), 1);
    EXPECT_EQ(Ops->Queue().Count(), 2);
    // The list operations act on the playlist meanwhile, and the queue is left alone.
    Select({4});
    Ops->AddSelected(View);
    EXPECT_EQ(playlist->Count(), 2);
    // Deleting row 0 removes track 3 from the playlist, leaving track 4 first.
    EXPECT_EQ(Ops->QueueDelete(0), 0);
    EXPECT_EQ(playlist->Items(0)->Filename(), File(4));
    EXPECT_EQ(Ops->Queue().Count(), 2);
    // A playlist removed while edited ends the editing.
    List->Playlists().RemoveList(playlist.get());
    // Removing the edited playlist sends the target back to the queue.
    EXPECT_EQ(&Ops->Target(), &Ops->Queue());
    EXPECT_TRUE(Ops->QueueClear(false, false));
    EXPECT_EQ(Ops->Queue().Count(), 0);
}

TEST_F(QueueOperations, AddingWhileAStationPlaysStartsTheQueueUnlessAskedNotTo) {
    Start();
    for (bool queueWithRadio : {false, true}) {
        // A stream is playing with a station name set, as the state a radio station leaves behind.
        Player->PlayFile(QStringLiteral("http://radio.example/stream"));
        Seq->SetRadioName(QStringLiteral("Radio Example"));
        Ops->QueueTracksWithRadio = queueWithRadio;
        Player->PlayNexts = 0;
        Select({1});
        Ops->AddSelected(View);
        // Without QueueTracksWithRadio, adding starts the queue (one PlayNext) and clears the
        // station name; with it, the station keeps playing and keeps its name.
        EXPECT_EQ(Player->PlayNexts, queueWithRadio ? 0 : 1) << queueWithRadio;
        EXPECT_EQ(Seq->RadioName().isEmpty(), !queueWithRadio) << queueWithRadio;
    }
}

TEST_F(QueueOperations, StationsAreQueuedOrPlayedAtOnce) {
    Start();
    TaudioTagList stations;
    auto station = std::make_shared<TaudioTag>();
    station->SetFilename(QStringLiteral("http://radio.example/jazz"));
    station->SetTitle(QStringLiteral("Jazz <24/7>"));
    station->SetMediaType(mtURL);
    stations.Add(station);
    TfakeTrackView view;
    view.List = &stations;
    // Marks the view's list as stations, which routes AddSelected to the station handling.
    view.Stations = true;

    view.Selected = {0};
    Ops->QueueRadioStations = true;
    // When stations are queued, the station goes in as a URL entry with its title, and the
    // selection is cleared.
    EXPECT_EQ(Ops->AddSelected(view), 1);
    EXPECT_EQ(Ops->Queue().Items(0)->MediaType(), mtURL);
    EXPECT_EQ(Ops->Queue().Items(0)->Title(), station->Title());
    EXPECT_TRUE(view.Selected.empty());

    view.Selected = {0};
    // Otherwise the station plays directly under its title, and the queue keeps only the one entry
    // from before.
    Ops->QueueRadioStations = false;
    Ops->AddSelected(view);
    EXPECT_EQ(Player->DirectFileName, station->Filename());
    EXPECT_EQ(Seq->RadioName(), station->Title());
    EXPECT_EQ(Ops->Queue().Count(), 1);
}

TEST_F(QueueOperations, MakePlaylistAsksForItsName) {
    Start();
    Queue({0, 1});
    // The fake text dialog is given its cancel answer, so MakePlaylist returns false.
    Dialogs.Dialogs.TextAnswer = QStringLiteral("<cancel>");
    EXPECT_FALSE(Ops->MakePlaylist());
    Dialogs.Dialogs.TextAnswer = QStringLiteral("Late Night");
    EXPECT_TRUE(Ops->MakePlaylist());
    EXPECT_EQ(Dialogs.Dialogs.Prompts.back(), TqueueOperations::PlaylistNamePrompt);
    const TaudioTagListPtr made = List->Playlists().FindList(QStringLiteral("Late Night"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->Count(), 2);
    EXPECT_EQ(made->Items(1)->Filename(), File(1));
    // The playlist holds its own copies, not the queue's track objects.
    EXPECT_NE(made->Items(1), Ops->Queue().Items(1));  // copies
}

TEST_F(QueueOperations, ClicksFollowTheQueueMode) {
    Start();
    struct ClickCase {
        TqueueMode mode;
        bool singleClick, doubleClick;
        int wantQueued, wantPlayNexts;
    };
    // Traces: in queue mode a double click queues unless single-click queueing is on, and then a
    // single click queues instead. In instant play, a single click plays (one PlayNext, queue
    // empty) and a double click does nothing.
    const ClickCase cases[] = {
        {qmQueue, false, true, 1, 0}, {qmQueue, false, false, 0, 0},       {qmQueue, true, false, 1, 0},
        {qmQueue, true, true, 0, 0},  {qmInstantPlay, false, false, 0, 1}, {qmInstantPlay, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        Ops->QueueClear(true, true);
        Player->PlayNexts = 0;
        Ops->QueueMode = c.mode;
        Ops->SingleClickQueue = c.singleClick;
        Select({2});
        View.Focused = RowOf(2);
        Ops->TrackListClicked(View, c.doubleClick);
        const int queued = Ops->Queue().Count();
        EXPECT_EQ(queued, c.wantQueued) << c.mode << c.singleClick << c.doubleClick;
        EXPECT_EQ(Player->PlayNexts, c.wantPlayNexts) << c.mode << c.singleClick << c.doubleClick;
    }
    // Instant play started the track; it left the queue as it started.
    EXPECT_EQ(Player->Played.last(), File(2));
}

TEST_F(QueueOperations, CommandsReachTheQueueByFileName) {
    Start();
    EXPECT_TRUE(Ops->QueueFileName(File(1), false));
    // true puts track 2 at the top, ahead of 001.
    EXPECT_TRUE(Ops->QueueFileName(File(2), true));
    // A file not in the library is refused.
    EXPECT_FALSE(Ops->QueueFileName(QStringLiteral("/nowhere.mp3"), false));
    EXPECT_EQ(QueueNames(), QStringLiteral("002,001"));
    // Play-now plays track 3 without leaving it in the queue.
    EXPECT_TRUE(Ops->PlayTrackNowByName(File(3)));
    EXPECT_EQ(Player->Played.last(), File(3));
    EXPECT_EQ(QueueNames(), QStringLiteral("002,001"));

    // In credit mode a charged track costs a credit, and without one it stays out; an uncharged
    // one (the owner's) is free.
    Party.On = Party.CreditMode = true;
    Party.CreditCount = 1;
    // A charged request costs the one credit.
    EXPECT_TRUE(Ops->QueueFileName(File(4), false, true));
    EXPECT_EQ(Party.CreditCount, 0);
    EXPECT_FALSE(Ops->QueueFileName(File(5), false, true));
    EXPECT_TRUE(Ops->QueueFileName(File(5), false, false));
    EXPECT_EQ(Party.CreditCount, 0);
    // The two credit-mode tracks are appended after the earlier ones.
    EXPECT_EQ(QueueNames(), QStringLiteral("002,001,004,005"));
}

}  // namespace
