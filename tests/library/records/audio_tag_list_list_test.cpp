/*
 * Tests the list of lists that holds playlists or groups: members kept in title order unless
 * sorting is off, lookups by title ignoring case, clamped moves, change notification with update
 * nesting and a no-change switch, and forwarding of member changes to playlist observers. MakeList
 * builds members whose tracks lie under /m/ with durations from 100 up; Titles reads the member
 * order back. Later tests cover a member shared by several owners, totals and file-name lookups
 * across members, and what the container hands down to its members.
 */
#include "library/records/audio_tag_list_list.h"

#include "common/my_string_list.h"
#include "library/groupings/grouping_fixture.h"

#include <gtest/gtest.h>

namespace {

using groupingtest::MakeTrack;

// Track i gets file "/m/title/i.mp3", title "title i" and duration 100 + i, so a two-track list
// lasts 100 + 101 = 201.
TaudioTagListPtr MakeList(const QString& title, int tracks = 0) {
    auto list = std::make_shared<TaudioTagList>();
    list->SetTitle(title);
    for (int i = 0; i < tracks; ++i) {
        const QByteArray file = QStringLiteral("/m/%1/%2.mp3").arg(title).arg(i).toUtf8();
        const QByteArray name = QStringLiteral("%1 %2").arg(title).arg(i).toUtf8();
        list->Add(MakeTrack({file.constData(), "A", name.constData()}));
        list->Items(i)->SetDuration(100 + i);
    }
    return list;
}

QStringList Titles(const TaudioTagListList& lists) {
    QStringList out;
    for (int i = 0; i < lists.Count(); ++i) out << lists.Lists(i)->Title();
    return out;
}

TEST(TaudioTagListList, KeepsMembersInTitleOrderAndFindsThemWithoutLetterCase) {
    TaudioTagListList lists;
    lists.AddList(MakeList(QStringLiteral("delta")));
    lists.AddList(MakeList(QStringLiteral("Alpha")));
    lists.AddList(MakeList(QStringLiteral("charlie")));
    // Placing Bravo at index 0 overrides title order; the others stay where sorting put them.
    lists.AddList(MakeList(QStringLiteral("Bravo")), 0);  // an index puts it there
    EXPECT_EQ(Titles(lists), (QStringList{"Bravo", "Alpha", "charlie", "delta"}));
    ASSERT_TRUE(lists.FindList(QStringLiteral("CHARLIE")));
    EXPECT_EQ(lists.FindList(QStringLiteral("CHARLIE"))->Title(), QStringLiteral("charlie"));
    EXPECT_EQ(lists.FindList(QStringLiteral("echo")), nullptr);
    EXPECT_EQ(lists.Lists(4), nullptr);
    EXPECT_EQ(lists.Lists(-1), nullptr);

    // Renaming re-places only the renamed member: Aardvark moves to the front, while Bravo before
    // Alpha, set by the index, stays as it was.
    lists.RenameList(lists.FindList(QStringLiteral("delta")).get(), QStringLiteral("Aardvark"));
    EXPECT_EQ(Titles(lists), (QStringList{"Aardvark", "Bravo", "Alpha", "charlie"}));
    EXPECT_EQ(lists.FindList(QStringLiteral("delta")), nullptr);
    EXPECT_EQ(lists.IndexOfList(lists.FindList(QStringLiteral("aardvark")).get()), 0);

    // With sorting off new members are appended; switching it back on re-sorts all of them, the
    // forced Bravo included.
    lists.SetSortedNames(false);
    lists.AddList(MakeList(QStringLiteral("Able")));
    EXPECT_EQ(lists.Lists(4)->Title(), QStringLiteral("Able"));  // unsorted: appended
    lists.SetSortedNames(true);
    EXPECT_EQ(Titles(lists), (QStringList{"Aardvark", "Able", "Alpha", "Bravo", "charlie"}));
}

TEST(TaudioTagListList, FindListGivesTheFirstOfATitleInIndexOrder) {
    TaudioTagListList lists;
    auto first = MakeList(QStringLiteral("Same"));
    auto second = MakeList(QStringLiteral("SAME"));
    lists.AddList(MakeList(QStringLiteral("Zulu")));
    lists.AddList(first);
    lists.AddList(second);  // sorted in after the member of the same title
    EXPECT_EQ(lists.FindList(QStringLiteral("same")), first);
    auto front = MakeList(QStringLiteral("same"));
    // An explicit index 0 puts this third "same" ahead of the others, so it becomes the first
    // match.
    lists.AddList(front, 0);
    EXPECT_EQ(lists.FindList(QStringLiteral("Same")), front);
    lists.RemoveList(front.get());
    lists.MoveList(1, 0);  // "SAME" now leads
    // FindList follows the current member order, not the order in which members were added.
    EXPECT_EQ(lists.FindList(QStringLiteral("Same")), second);
}

TEST(TaudioTagListList, MovesClampTheTarget) {
    struct MoveCase {
        int from, to;
        QStringList want;
    };
    const MoveCase cases[] = {
        {0, 2, {"B", "C", "A"}},
        {0, 99, {"B", "C", "A"}},  // above the end: last place
        {2, -5, {"C", "A", "B"}},  // below 0: first place
        {7, 0, {"A", "B", "C"}},   // no such member: nothing
    };
    for (const auto& c : cases) {
        TaudioTagListList lists;
        // Sorting is off so the moves alone decide the order.
        lists.SetSortedNames(false);
        for (const char* t : {"A", "B", "C"}) lists.AddList(MakeList(QString::fromLatin1(t)));
        lists.MoveList(c.from, c.to);
        EXPECT_EQ(Titles(lists), c.want) << c.from << "->" << c.to;
        // IndexOfList must report A's new place after every move, clamped or not.
        EXPECT_EQ(lists.IndexOfList(lists.FindList(QStringLiteral("A")).get()), c.want.indexOf("A"));
    }
    TaudioTagListList lists;
    lists.SetSortedNames(false);
    for (const char* t : {"A", "B"}) lists.AddList(MakeList(QString::fromLatin1(t)));
    lists.MoveListDown(1);  // already last
    lists.MoveListUp(0);    // already first
    EXPECT_EQ(Titles(lists), (QStringList{"A", "B"}));
    lists.MoveListDown(0);
    EXPECT_EQ(Titles(lists), (QStringList{"B", "A"}));
}

TEST(TaudioTagListList, ChangedStampsPlaylistNamesAndNotifiesUnlessNoChange) {
    TaudioTagListList lists;
    int changes = 0, observed = 0;
    lists.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &lists);
        ++changes;
    };
    // An observer registered under a token is told together with OnChange.
    lists.ChangeObservers().Add(&observed, [&](TObject*) { ++observed; });
    auto rock = MakeList(QStringLiteral("Rock"), 2);
    lists.AddList(rock);
    // Adding a member stamps each of its tracks with the member's title as playlist name.
    EXPECT_EQ(rock->Items(0)->PlaylistName(), QStringLiteral("Rock"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(observed, 1);

    lists.BeginUpdate();
    lists.AddList(MakeList(QStringLiteral("Jazz"), 1));
    lists.AddList(MakeList(QStringLiteral("Pop"), 1));
    EXPECT_EQ(changes, 1);  // once, at the outermost end
    lists.EndUpdate();
    EXPECT_EQ(changes, 2);

    // With NoChange set, deleting still removes the member but raises no OnChange.
    lists.SetNoChange(true);
    lists.DeleteList(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(lists.Count(), 2);
}

TEST(TaudioTagListList, MemberChangesReachThePlaylistObserversOutsideUpdates) {
    TaudioTagListList lists;
    auto a = MakeList(QStringLiteral("A"));
    lists.AddList(a);
    std::vector<TaudioTagList*> seen;
    lists.OnPlaylistChange = [&](TObject*, TaudioTagList* list) { seen.push_back(list); };
    int observers = 0;
    lists.PlaylistObservers().Add(&observers, [&](TObject*, TaudioTagList*) { ++observers; });

    a->Add(MakeTrack({"/m/x.mp3", "X", "x"}));
    a->SetRandom(true);  // a play-mode change is a change of the list too
    EXPECT_EQ(seen, (std::vector<TaudioTagList*>{a.get(), a.get()}));
    EXPECT_EQ(observers, 2);

    // Member changes inside an update are not reported, not even when the update ends, and with
    // NoChange set none are reported at all.
    lists.BeginUpdate();
    a->Add(MakeTrack({"/m/y.mp3", "Y", "y"}));
    lists.EndUpdate();
    lists.SetNoChange(true);
    a->Add(MakeTrack({"/m/z.mp3", "Z", "z"}));
    EXPECT_EQ(seen.size(), 2u);

    // A removed member no longer reports; nor does one that outlives its list of lists.
    lists.SetNoChange(false);
    lists.RemoveList(a.get());
    a->Add(MakeTrack({"/m/w.mp3", "W", "w"}));
    EXPECT_EQ(seen.size(), 2u);
    auto b = MakeList(QStringLiteral("B"));
    {
        TaudioTagListList shortLived;
        shortLived.AddList(b);
    }
    b->Add(MakeTrack({"/m/v.mp3", "V", "v"}));
    b->SetLoop(false);
    EXPECT_FALSE(b->OnModeChanged);
}

// A list held by several lists of lists (an album under its grouping and its artist, a playlist
// in a third) tells each of them, in the order they took it; mode changes go to the first one
// still holding it. An owner that lets go of it during the walk is not told any more.
TEST(TaudioTagListList, AMemberSharedByListsOfListsTellsEachOfThem) {
    TaudioTagListList first, second, third;
    auto a = MakeList(QStringLiteral("A"));
    std::vector<int> order;
    first.OnPlaylistChange = [&](TObject*, TaudioTagList*) { order.push_back(1); };
    second.OnPlaylistChange = [&](TObject*, TaudioTagList*) { order.push_back(2); };
    third.OnPlaylistChange = [&](TObject*, TaudioTagList*) { order.push_back(3); };
    // The order of AddList calls decides the order of notification: first, second, third.
    first.AddList(a);
    second.AddList(a);
    third.AddList(a);

    a->Add(MakeTrack({"/m/x.mp3", "X", "x"}));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    order.clear();
    a->SetRandom(true);
    EXPECT_EQ(order, (std::vector<int>{1}));

    order.clear();
    first.RemoveList(a.get());
    a->SetLoop(false);  // the earliest owner left takes the mode changes
    EXPECT_EQ(order, (std::vector<int>{2}));

    order.clear();
    // This handler removes the list from third while the walk is running, before third's turn, so
    // third is not told and ends empty.
    second.OnPlaylistChange = [&](TObject*, TaudioTagList* list) {
        order.push_back(2);
        third.RemoveList(list);
    };
    a->Add(MakeTrack({"/m/y.mp3", "Y", "y"}));
    EXPECT_EQ(order, (std::vector<int>{2}));
    EXPECT_EQ(third.Count(), 0);
}

TEST(TaudioTagListList, SumsLooksUpTracksAndNamesMirroredPlaylists) {
    TaudioTagListList lists;
    auto a = MakeList(QStringLiteral("A"), 2);  // durations 100, 101
    auto b = MakeList(QStringLiteral("B"), 1);  // 100
    b->SetFilename(QStringLiteral("/pl/b.m3u"));
    lists.AddList(a);
    lists.AddList(b);
    EXPECT_EQ(lists.TrackCount(), 3);
    // 100 + 101 from A plus 100 from B make 301.
    EXPECT_EQ(lists.TotalDuration(), 301);
    EXPECT_EQ(lists.ListOfTrack(b->Items(0).get()), b);
    EXPECT_EQ(lists.ListOfTrack(nullptr), nullptr);
    // A's second track has file /m/A/1.mp3, since MakeList numbers tracks from 0.
    EXPECT_EQ(lists.TrackByFilename(QStringLiteral("/m/A/1.mp3")), a->Items(1));
    a->Add(MakeTrack({"/m/late.mp3", "L", "late"}));  // the index follows member changes
    EXPECT_EQ(lists.TrackByFilename(QStringLiteral("/m/late.mp3")), a->Items(2));
    EXPECT_EQ(lists.TrackByFilename(QStringLiteral("/M/A/1.MP3")), nullptr);  // file names compare exactly

    TmyStringList names;
    lists.ListNames(names);
    // A member with a file name gets a bracketed suffix in the name list, here "[m3u]" for
    // /pl/b.m3u; each name carries its member as object.
    EXPECT_EQ(names.ToStringList(), (QStringList{"A", "B [m3u]"}));
    EXPECT_EQ(names.Objects(1).get(), b.get());

    // The copy takes the new title but keeps the source's file name and gets records of its own.
    auto copy = lists.AddCopyOfList(*b, QStringLiteral("B copy"));
    EXPECT_EQ(copy->Filename(), QStringLiteral("/pl/b.m3u"));
    ASSERT_EQ(copy->Count(), 1);
    EXPECT_NE(copy->Items(0), b->Items(0));  // copies, not the same records
    EXPECT_EQ(copy->Items(0)->Filename(), b->Items(0)->Filename());
}

TEST(TaudioTagListList, HandsMembersOwnershipAndTheLibraryIndex) {
    TaudioTagListList lists;
    auto index = std::make_shared<TmyStringList>();
    // The library index is handed to each member as it is added.
    lists.SetLibraryIndex(index);
    auto a = MakeList(QStringLiteral("A"));
    lists.AddList(a);
    EXPECT_EQ(a->LibraryIndex(), index);
    EXPECT_FALSE(a->OwnsObjects());
    // Turning ownership on reaches members already held, and later members take it on arrival.
    lists.SetListsOwnObjects(true);
    EXPECT_TRUE(a->OwnsObjects());
    auto b = MakeList(QStringLiteral("B"));
    lists.AddList(b);
    EXPECT_TRUE(b->OwnsObjects());
}

TEST(TaudioTagPlaylistList, ForgetsTheCurrentListWhenItIsRemoved) {
    TaudioTagPlaylistList lists;
    auto a = MakeList(QStringLiteral("A"));
    auto b = MakeList(QStringLiteral("B"));
    lists.AddList(a);
    lists.AddList(b);
    lists.SetCurrentList(a);
    // Removing another member leaves the current list alone; removing the current one, or
    // clearing, resets it to null.
    lists.RemoveList(b.get());
    EXPECT_EQ(lists.CurrentList(), a);
    lists.RemoveList(a.get());
    EXPECT_EQ(lists.CurrentList(), nullptr);
    lists.AddList(b);
    lists.SetCurrentList(b);
    lists.Clear();
    EXPECT_EQ(lists.CurrentList(), nullptr);
}

}  // namespace
