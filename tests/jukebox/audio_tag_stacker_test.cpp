/*
 * Exercises TaudioTagStacker, which holds CDs as owning track lists. It covers defaults, the file
 * name index, play orders built into a looping play list, selecting and stepping CDs with
 * wrap-around, and random mode. It also covers removal and moves, crossing between CDs as tracks
 * start, and saving and loading with damaged input. The fixture helpers build CDs named by letters
 * whose tracks are files /m/<CD>/<n>.mp3. Counts hooks the two events so a test can check how many
 * changes a call fires.
 */
#include "jukebox/audio_tag_stacker.h"

#include "common/my_string_list.h"
#include "jukebox/stacker_fixture.h"
#include "support/test_support.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

using stackertest::Files;
using stackertest::Fill;
using stackertest::MakeCD;
using stackertest::Titles;

// The play list as the jukebox keeps it: not owning, in order, looping, active with the stacker.
struct PlayList : TaudioTagList {
    PlayList() {
        SetNoRandomOrder(true);
        SetPlayMode({lmLoop});
        SetActive(true);
    }
};

// Counts only sees events raised after it is built, so where it sits relative to Fill decides
// whether Fill's change is counted.
struct Counts {
    int Change = 0, CurrentCD = 0;
    explicit Counts(TaudioTagStacker& s) {
        s.OnChange = [this](TObject*) { ++Change; };
        s.OnCurrentCDChanged = [this](TObject*) { ++CurrentCD; };
    }
};

// A's first track comes first in the index although Z was added first. Find gives a position whose
// object is the same record the CD holds. The total, 363, is three CDs of tracks lasting 60 and 61
// seconds.
TEST(TaudioTagStacker, StartsInRandomModeKeepingCDsInInsertionOrderWithTheirTitlesStamped) {
    TaudioTagStacker stacker;
    EXPECT_EQ(stacker.Mode(), plmStacker);
    EXPECT_TRUE(stacker.Random());
    EXPECT_EQ(stacker.CurrentCDIndex(), -1);
    Counts counts(stacker);
    Fill(stacker, QStringLiteral("ZAM"), 2);
    EXPECT_EQ(counts.Change, 1);  // one update, one change
    EXPECT_EQ(Titles(stacker), (QStringList{"Z", "A", "M"}));
    EXPECT_TRUE(stacker.ListAt(0).OwnsObjects());
    EXPECT_EQ(stacker.ListAt(1).Items(1)->PlaylistName(), QStringLiteral("A"));
    EXPECT_EQ(stacker.TrackCount(), 6);
    EXPECT_EQ(stacker.TotalDuration(), 3 * (60 + 61));

    const TmyStringList& index = *stacker.FileNameIndex();
    ASSERT_EQ(index.Count(), 6);
    EXPECT_EQ(index.Strings(0), QStringLiteral("/m/A/0.mp3"));
    int at = -1;
    ASSERT_TRUE(index.Find(QStringLiteral("/m/M/1.mp3"), &at));
    EXPECT_EQ(index.Objects(at), stacker.ListAt(2).Items(1));

    // A track added to one CD reaches the index and gets its CD's name.
    auto extra = std::make_shared<TaudioTag>();
    extra->SetFilename(QStringLiteral("/m/extra.mp3"));
    stacker.ListAt(0).Add(extra);
    EXPECT_EQ(extra->PlaylistName(), QStringLiteral("Z"));
    EXPECT_TRUE(stacker.FileNameIndex()->Find(QStringLiteral("/m/extra.mp3"), &at));

    // With NoChange set, deleting CD Z fires no change, and its tracks leave the index, the extra
    // one included.
    stacker.SetNoChange(true);
    stacker.DeleteCD(0);
    stacker.SetNoChange(false);
    EXPECT_EQ(counts.Change, 1);
    EXPECT_FALSE(stacker.FileNameIndex()->Find(QStringLiteral("/m/extra.mp3"), &at));
}

// With current CD c, the order is c's tracks, then the later CDs, then a wrap to the earlier ones.
// The second argument picks copies: false puts the CDs' own records in the play list, true puts
// new records with the same files.
TEST(TaudioTagStacker, PlayOrderStartsAtTheCurrentCDAndWraps) {
    struct Case {
        int current;
        QStringList want;
    };
    const Case cases[] = {
        {0, {"A/0", "A/1", "B/0", "B/1", "C/0", "C/1"}},
        {1, {"B/0", "B/1", "C/0", "C/1", "A/0", "A/1"}},
        {2, {"C/0", "C/1", "A/0", "A/1", "B/0", "B/1"}},
    };
    for (const Case& c : cases) {
        TaudioTagStacker stacker;
        Fill(stacker, QStringLiteral("ABC"), 2);
        stacker.SetRandom(false);
        stacker.SelectCD(c.current);
        PlayList list;
        stacker.FillPlayOrder(list, false);
        EXPECT_EQ(Files(list), c.want) << c.current;
        EXPECT_EQ(list.Items(0), stacker.ListAt(c.current).Items(0));  // references, not copies
        stacker.FillPlayOrder(list, true);
        EXPECT_EQ(Files(list), c.want) << c.current;
        EXPECT_NE(list.Items(0), stacker.ListAt(c.current).Items(0));
    }
    // An empty stacker still empties the play list it is given.
    TaudioTagStacker empty;
    empty.SetRandom(false);
    PlayList list;
    list.Add(MakeCD(QStringLiteral("X"), 1)->Items(0));
    empty.FillPlayOrder(list, false);
    EXPECT_TRUE(list.IsEmpty());
}

// Out-of-range selection does not wrap by remainder. 7 with three CDs goes to the first CD, not 7
// mod 3 = 1, and anything below 0, INT_MIN too, goes to the last. Every step or selection fires
// exactly one change.
TEST(TaudioTagStacker, SelectingAndSteppingWrapAround) {
    struct Case {
        const char* what;
        int from;
        void (*step)(TaudioTagStacker&);
        int want;
    };
    const Case cases[] = {
        {"next from the last", 2, [](TaudioTagStacker& s) { s.NextCD(); }, 0},
        {"previous from the first", 0, [](TaudioTagStacker& s) { s.PreviousCD(); }, 2},
        {"next", 0, [](TaudioTagStacker& s) { s.NextCD(); }, 1},
        {"select past the end", 1, [](TaudioTagStacker& s) { s.SelectCD(7); }, 0},
        {"select below 0", 1, [](TaudioTagStacker& s) { s.SelectCD(-5); }, 2},
        {"select INT_MIN", 0, [](TaudioTagStacker& s) { s.SelectCD(INT_MIN); }, 2},
    };
    for (const Case& c : cases) {
        TaudioTagStacker stacker;
        Fill(stacker, QStringLiteral("ABC"), 1);
        stacker.SetRandom(false);
        stacker.SelectCD(c.from);
        Counts counts(stacker);
        c.step(stacker);
        EXPECT_EQ(stacker.CurrentCDIndex(), c.want) << c.what;
        EXPECT_EQ(stacker.CurrentCD(), stacker.Lists(c.want)) << c.what;
        EXPECT_EQ(counts.Change, 1) << c.what;
    }

    TaudioTagStacker stacker;
    Fill(stacker, QStringLiteral("ABC"), 1);
    stacker.SetRandom(false);
    stacker.SelectCD(1);
    EXPECT_EQ(stacker.NextCDName(), QStringLiteral("C"));
    EXPECT_EQ(stacker.PreviousCDName(), QStringLiteral("A"));
    stacker.SelectCD(2);
    EXPECT_EQ(stacker.NextCDName(), QStringLiteral("A"));

    // With no CDs, stepping and selecting leave no current CD and index -1, and the next name is
    // empty.
    TaudioTagStacker empty;
    empty.SetRandom(false);
    empty.NextCD();
    empty.SelectCD(3);
    EXPECT_EQ(empty.CurrentCD(), nullptr);
    EXPECT_EQ(empty.CurrentCDIndex(), -1);
    EXPECT_EQ(empty.NextCDName(), QString());
}

// In random mode there is no current CD and selection is ignored. Leaving random mode makes the
// first CD current with one change and one current CD event. After SelectCD(2) and SetRandom(true)
// the count is 3: one each for the leave, the select and the return. Stepping needs both
// non-random mode and an active stacker.
TEST(TaudioTagStacker, RandomModeHasNoCurrentCDAndPlaysEveryTrackOnce) {
    TaudioTagStacker stacker;
    Fill(stacker, QStringLiteral("ABCD"), 5);
    Counts counts(stacker);
    stacker.SetRandom(true);  // already on: nothing happens
    EXPECT_EQ(counts.Change, 0);

    stacker.SelectCD(2);  // ignored in random mode
    EXPECT_EQ(stacker.CurrentCD(), nullptr);
    EXPECT_EQ(counts.Change, 0);

    PlayList list;
    stacker.FillPlayOrder(list, false);
    QStringList played = Files(list);
    EXPECT_EQ(played.size(), 20);
    QStringList all;
    for (const QChar cd : QStringLiteral("ABCD"))
        for (int i = 0; i < 5; ++i) all << QStringLiteral("%1/%2").arg(cd).arg(i);
    EXPECT_NE(played, all);  // shuffled: 1 in 20! to come out in order
    played.sort();
    EXPECT_EQ(played, all);

    stacker.SetRandom(false);
    EXPECT_EQ(stacker.CurrentCD(), stacker.Lists(0));
    EXPECT_EQ(counts.Change, 1);
    EXPECT_EQ(counts.CurrentCD, 1);
    stacker.SelectCD(2);
    stacker.SetRandom(true);
    EXPECT_EQ(stacker.CurrentCD(), nullptr);
    EXPECT_EQ(counts.Change, 3);
    EXPECT_FALSE(stacker.CanStepCD());  // random mode
    stacker.SetRandom(false);
    EXPECT_FALSE(stacker.CanStepCD());  // not enabled
    stacker.SetActive(true);
    EXPECT_TRUE(stacker.CanStepCD());
}

// When a CD sits at the removed current CD's index, that CD becomes current, so deleting B of ABC
// gives C. Deleting the last CD wraps to A, and deleting a CD before the current one keeps C
// current at its new index. Clearing leaves none, and the play order then holds every remaining
// track.
TEST(TaudioTagStacker, RemovingTheCurrentCDMakesTheOneAtItsPlaceCurrent) {
    struct Case {
        const char* what;
        int current;
        void (*remove)(TaudioTagStacker&);
        const char* want;  // title of the new current CD, "" for none
    };
    const Case cases[] = {
        {"delete in the middle", 1, [](TaudioTagStacker& s) { s.DeleteCD(1); }, "C"},
        {"delete the last", 2, [](TaudioTagStacker& s) { s.DeleteCD(2); }, "A"},
        {"remove the first", 0, [](TaudioTagStacker& s) { s.RemoveCD(s.Lists(0).get()); }, "B"},
        {"delete another", 2, [](TaudioTagStacker& s) { s.DeleteCD(0); }, "C"},
        {"clear", 1, [](TaudioTagStacker& s) { s.Clear(); }, ""},
    };
    for (const Case& c : cases) {
        TaudioTagStacker stacker;
        Fill(stacker, QStringLiteral("ABC"), 2);
        stacker.SetRandom(false);
        stacker.SelectCD(c.current);
        c.remove(stacker);
        const QString title = stacker.CurrentCD() ? stacker.CurrentCD()->Title() : QString();
        EXPECT_EQ(title, QString::fromUtf8(c.want)) << c.what;
        PlayList list;
        stacker.FillPlayOrder(list, false);
        EXPECT_EQ(list.Count(), stacker.TrackCount()) << c.what;
    }
}

// Both indexes are clamped to the list: (-4, 9) acts as (0, 2) and (9, -1) as (2, 0), giving BCA
// and CAB.
TEST(TaudioTagStacker, MoveCDClampsBothIndexes) {
    struct Case {
        int from, to;
        const char* want;
    };
    const Case cases[] = {{0, 2, "BCA"}, {-4, 9, "BCA"}, {9, -1, "CAB"}, {1, 1, "ABC"}};
    for (const Case& c : cases) {
        TaudioTagStacker stacker;
        Fill(stacker, QStringLiteral("ABC"), 1);
        stacker.MoveCD(c.from, c.to);
        EXPECT_EQ(Titles(stacker).join(QString()), QString::fromUtf8(c.want)) << c.from << " " << c.to;
    }
    TaudioTagStacker stacker;
    Fill(stacker, QStringLiteral("ABC"), 1);
    // Moving the first CD up and the last one down do nothing. Moving A down swaps it with B, and
    // A's tracks keep their CD name.
    stacker.MoveCDUp(0);
    stacker.MoveCDDown(2);
    EXPECT_EQ(Titles(stacker).join(QString()), QStringLiteral("ABC"));
    stacker.MoveCDDown(0);
    EXPECT_EQ(Titles(stacker).join(QString()), QStringLiteral("BAC"));
    EXPECT_EQ(stacker.ListAt(1).Items(0)->PlaylistName(), QStringLiteral("A"));
}

// Plays n tracks as the jukebox does: the play list's next entry starts and is handed back.
QStringList Play(TaudioTagStacker& stacker, TaudioTagList& list, int n, QStringList* current = nullptr) {
    QStringList played;
    for (int i = 0; i < n; ++i) {
        const TaudioTagPtr next = list.PeekNext();
        if (!next) break;
        // For /m/A/0.mp3, mid(3) drops /m/ and chopped(4) drops .mp3, giving A/0.
        played << next->Filename().mid(3).chopped(4);
        stacker.TrackStarted(list);
        // A dash stands for no current CD, as in random mode.
        if (current) *current << (stacker.CurrentCD() ? stacker.CurrentCD()->Title() : QStringLiteral("-"));
    }
    return played;
}

// Eight plays over two looping CDs switch the current CD from A to B, B to A and A to B, which is
// three current CD events. OnChange never fires and NoChange ends unset.
TEST(TaudioTagStacker, CrossingIntoTheNextCDMakesItCurrentQuietly) {
    TaudioTagStacker stacker;
    Fill(stacker, QStringLiteral("AB"), 2);
    stacker.SetRandom(false);
    PlayList list;
    stacker.FillPlayOrder(list, false);
    Counts counts(stacker);
    QStringList current;
    EXPECT_EQ(Play(stacker, list, 8, &current),
              (QStringList{"A/0", "A/1", "B/0", "B/1", "A/0", "A/1", "B/0", "B/1"}));
    EXPECT_EQ(current, (QStringList{"A", "A", "B", "B", "A", "A", "B", "B"}));
    EXPECT_EQ(counts.Change, 0);
    EXPECT_EQ(counts.CurrentCD, 3);
    EXPECT_FALSE(stacker.NoChange());
}

TEST(TaudioTagStacker, CrossingsPassEmptyCDsAndFollowTheRecordNotItsFileName) {
    struct Case {
        const char* what;
        bool random;
        int plays;
        QStringList wantPlayed, wantCurrent;
    };
    // The empty B is passed over, so play goes from A straight to C. In random mode no CD becomes
    // current and four plays repeat no file.
    const Case cases[] = {
        {"an empty CD between", false, 5, {"A/0", "A/1", "C/0", "C/1", "A/0"}, {"A", "A", "C", "C", "A"}},
        {"random mode", true, 4, {}, {"-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        TaudioTagStacker stacker;
        stacker.AddCD(MakeCD(QStringLiteral("A"), 2));
        stacker.AddCD(MakeCD(QStringLiteral("B"), 0));
        stacker.AddCD(MakeCD(QStringLiteral("C"), 2));
        stacker.SetRandom(c.random);
        PlayList list;
        stacker.FillPlayOrder(list, false);
        QStringList current;
        const QStringList played = Play(stacker, list, c.plays, &current);
        if (!c.random) {
            EXPECT_EQ(played, c.wantPlayed) << c.what;
        }
        EXPECT_EQ(current, c.wantCurrent) << c.what;
        if (c.random) {
            EXPECT_EQ(played.size(), QSet<QString>(played.begin(), played.end()).size());
        }
    }

    // The same file on both CDs: the copy on B starts B, although A holds that file name too.
    TaudioTagStacker stacker;
    auto a = MakeCD(QStringLiteral("A"), 2);
    auto b = MakeCD(QStringLiteral("B"), 2);
    // B's first track gets A/1's file name, so the third play shows A/1 yet makes B current. The
    // stacker matches the started record, not its file name.
    b->Items(0)->SetFilename(a->Items(1)->Filename());
    stacker.AddCD(a);
    stacker.AddCD(b);
    stacker.SetRandom(false);
    PlayList list;
    stacker.FillPlayOrder(list, false);
    QStringList current;
    EXPECT_EQ(Play(stacker, list, 4, &current), (QStringList{"A/0", "A/1", "A/1", "B/1"}));
    EXPECT_EQ(current, (QStringList{"A", "A", "B", "B"}));
}

TEST(TaudioTagStacker, CrossingToALaterCDTakesThePlayListUpToTheStartedTrack) {
    TaudioTagStacker stacker;
    Fill(stacker, QStringLiteral("ABC"), 3);
    stacker.SetRandom(false);
    PlayList list;
    stacker.FillPlayOrder(list, false);
    // The player skipped ahead: C/1 is the play list's next entry while A is current.
    for (int i = 0; i < 7; ++i) list.TakeNext();
    ASSERT_EQ(list.PeekNext()->Filename(), QStringLiteral("/m/C/1.mp3"));
    EXPECT_TRUE(stacker.TrackStarted(list));
    EXPECT_EQ(stacker.CurrentCD()->Title(), QStringLiteral("C"));
    EXPECT_EQ(Play(stacker, list, 2), (QStringList{"C/2", "A/0"}));

    // A record on no CD (the CD left meanwhile) switches nothing.
    TaudioTagList stray;
    stray.SetActive(true);
    // This record belongs to no CD, so TrackStarted returns false and A stays current.
    stray.Add(MakeCD(QStringLiteral("X"), 1)->Items(0));
    EXPECT_FALSE(stacker.TrackStarted(stray));
    EXPECT_EQ(stacker.CurrentCD()->Title(), QStringLiteral("A"));
}

TEST(TaudioTagStacker, SavesAndLoadsItsCDsInOrder) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stacker.dat"));
    TaudioTagStacker saved;
    Fill(saved, QStringLiteral("ZA"), 3);
    ASSERT_TRUE(saved.SaveToFile(file));

    TaudioTagStacker loaded;
    Fill(loaded, QStringLiteral("Q"), 1);
    Counts counts(loaded);
    QString damage = QStringLiteral("old");
    // Loading without append replaces Q with Z and A, fires one change and clears the damage text.
    // Loading again with append doubles the CDs to four.
    EXPECT_EQ(loaded.LoadFromFile(file, false, &damage), TstackerLoad::Loaded);
    EXPECT_EQ(damage, QString());
    EXPECT_EQ(counts.Change, 1);
    EXPECT_EQ(Titles(loaded), (QStringList{"Z", "A"}));
    EXPECT_EQ(Files(loaded.ListAt(1)), (QStringList{"A/0", "A/1", "A/2"}));
    EXPECT_EQ(loaded.ListAt(1).Items(2)->PlaylistName(), QStringLiteral("A"));
    EXPECT_EQ(loaded.FileNameIndex()->Count(), 6);

    EXPECT_EQ(loaded.LoadFromFile(file, true), TstackerLoad::Loaded);
    EXPECT_EQ(Titles(loaded), (QStringList{"Z", "A", "Z", "A"}));

    // Nothing to read: nothing changes.
    EXPECT_EQ(loaded.LoadFromFile(dir.filePath(QStringLiteral("none.ctg")), false), TstackerLoad::Missing);
    EXPECT_EQ(loaded.Count(), 4);
    EXPECT_FALSE(loaded.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.ctg"))));
}

TEST(TaudioTagStacker, ADamagedFileLoadsWhatCameBeforeAndIsKept) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stacker.dat"));
    TaudioTagStacker saved;
    Fill(saved, QStringLiteral("ABC"), 2);
    ASSERT_TRUE(saved.SaveToFile(file));
    QByteArray bytes = vjtest::ReadFile(file);
    TaudioTagStacker oneCD;
    Fill(oneCD, QStringLiteral("A"), 2);
    ASSERT_TRUE(oneCD.SaveToFile(dir.filePath(QStringLiteral("one"))));
    // Cut in the middle of the second CD.
    const int firstCDEnd = vjtest::ReadFile(dir.filePath(QStringLiteral("one"))).size();
    bytes.truncate(firstCDEnd + 20);
    vjtest::WriteFile(file, bytes);

    TaudioTagStacker loaded;
    QString damage;
    // A damaged file yields the CDs read before the break and Damaged as the result. The message
    // names the copy saved beside it as .damaged, which holds the cut bytes.
    EXPECT_EQ(loaded.LoadFromFile(file, false, &damage), TstackerLoad::Damaged);
    EXPECT_EQ(Titles(loaded), QStringList{"A"});
    EXPECT_TRUE(damage.contains(QStringLiteral("stacker.dat.damaged"))) << damage.toStdString();
    EXPECT_EQ(vjtest::ReadFile(file + QStringLiteral(".damaged")), bytes);

    // Not a stacker file at all: the CDs stay, the file is kept aside.
    const QString junk = dir.filePath(QStringLiteral("junk.ctg"));
    vjtest::WriteFile(junk, QByteArrayLiteral("not a stacker"));
    // After Unreadable the stacker still holds A, even though this load did not append.
    EXPECT_EQ(loaded.LoadFromFile(junk, false, &damage), TstackerLoad::Unreadable);
    EXPECT_EQ(Titles(loaded), QStringList{"A"});
    EXPECT_FALSE(damage.isEmpty());
    EXPECT_TRUE(QFile::exists(junk + QStringLiteral(".damaged")));
}

}  // namespace
