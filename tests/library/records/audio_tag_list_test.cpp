/*
 * Tests the track list at the centre of the library: the rules of Add and Insert, track numbering,
 * the file-name index, ordered and random play, sorting by every type and order, update nesting
 * and notifications, editing, progress events, queries, display and search lines, shared records,
 * XML round trips and adding from files through a reader. MakeTag builds a record under
 * /music/artist/title.mp3, Fill adds n numbered tracks inside one update, and Play takes tracks
 * until the list runs dry or a limit is hit. Several sort tests judge results by CompareTags.
 */
#include "library/records/audio_tag_list.h"

#include "common/my_string_list.h"
#include "common/xmler.h"
#include "library/scan/audio_tag_reader.h"
#include "platform/optical_drives.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QSet>

#include <array>
#include <functional>
#include <random>
#include <set>
#include <type_traits>

namespace {

using TagPtr = std::shared_ptr<TaudioTag>;

// The file name comes from artist and title, so two records with equal artist and title share a
// file name, which the index test relies on.
TagPtr MakeTag(const QString& artist, const QString& title, std::int32_t duration = 0) {
    auto tag =
        vjtest::Track(QStringLiteral("/music/") + artist + QLatin1Char('/') + title + QStringLiteral(".mp3"),
                      artist, title);
    tag->SetDuration(duration);
    return tag;
}

// A list of n tracks "T0".."Tn-1" by "A0".."An-1".
std::vector<TagPtr> Fill(TaudioTagList& list, int n) {
    std::vector<TagPtr> tags;
    list.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        // Track i gets duration i, so T0 lasts 0.
        tags.push_back(MakeTag(QStringLiteral("A%1").arg(i), QStringLiteral("T%1").arg(i), i));
        list.Add(tags.back());
    }
    list.EndUpdate();
    return tags;
}

QStringList Titles(const TaudioTagList& list) {
    QStringList t;
    for (const auto& tag : list) t << tag->Title();
    return t;
}

// Takes tracks until the list gives none or max tracks were taken.
QStringList Play(TaudioTagList& list, int max) {
    QStringList t;
    for (int i = 0; i < max; ++i) {
        auto tag = list.TakeNext();
        if (!tag) break;
        t << tag->Title();
    }
    return t;
}

}  // namespace

TEST(TaudioTagListAdd, RefusesWhatTheAddRuleRefuses) {
    struct Case {
        const char* name;
        bool noDuplicates;
        int max;
        TagPtr tag;
        bool want;
    };
    // Each case adds one track to the two-track list of T0 by A0 and T1 by A1. Max 2 means full, 3
    // leaves one place, and -1 shows that a value below 1 sets no limit.
    const Case cases[] = {
        {"no track", false, 0, nullptr, false},
        {"duplicate title and artist, letter case ignored", true, 0, MakeTag("a0", "t0"), false},
        {"same title, other artist", true, 0, MakeTag("B", "T0"), true},
        {"duplicates allowed", false, 0, MakeTag("A0", "T0"), true},
        {"list full", false, 2, MakeTag("B", "U"), false},
        {"room left", false, 3, MakeTag("B", "U"), true},
        {"no limit below 1", false, -1, MakeTag("B", "U"), true},
    };
    for (const auto& c : cases) {
        TaudioTagList list;
        Fill(list, 2);
        list.SetNoDuplicates(c.noDuplicates);
        list.SetMax(c.max);
        int changes = 0;
        list.OnChange = [&](TObject*) { ++changes; };
        EXPECT_EQ(list.Add(c.tag), c.want) << c.name;
        EXPECT_EQ(list.Count(), c.want ? 3 : 2) << c.name;
        // A refusal by Max still settles; the other refusals change nothing.
        EXPECT_EQ(changes, (c.want || c.max > 0) ? 1 : 0) << c.name;
    }
}

TEST(TaudioTagListAdd, NumbersTracksAndCountsAdds) {
    TaudioTagList list;
    auto a = MakeTag("A", "1");
    auto b = MakeTag("B", "2");
    b->SetTrackIndex(40);
    auto c = MakeTag("C", "3");
    EXPECT_TRUE(list.Add(a));
    EXPECT_TRUE(list.Add(b));
    EXPECT_TRUE(list.Add(c));
    // The first add to an empty list is numbered 1.
    EXPECT_EQ(a->TrackIndex(), 1);
    EXPECT_EQ(b->TrackIndex(), 40);  // kept
    EXPECT_EQ(c->TrackIndex(), 41);  // last item's plus one
    // DisplayTrackNo counts adds: c was the third.
    EXPECT_EQ(c->DisplayTrackNo(), 3);

    auto d = MakeTag("D", "4");
    EXPECT_TRUE(list.Insert(d, -5));  // clamped to the front
    EXPECT_EQ(list.Items(0), d);
    // d goes to the front with index 0, while its display number 4 still counts it as the fourth
    // add.
    EXPECT_EQ(d->TrackIndex(), 0);
    EXPECT_EQ(d->DisplayTrackNo(), 4);
    list.SetNoDuplicates(true);
    EXPECT_TRUE(list.Insert(MakeTag("A", "1"), 99));  // insertion does not look for duplicates
    EXPECT_EQ(list.Count(), 5);
    EXPECT_FALSE(list.Insert(nullptr, 0));
    list.SetMax(1);

    auto copy = list.AddCopy(*a);
    EXPECT_EQ(copy, nullptr);  // refused by Max: no copy was added
    // With no limit and duplicates allowed the copy is appended as a new record.
    list.SetMax(0);
    list.SetNoDuplicates(false);
    copy = list.AddCopy(*a);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_EQ(list.Items(list.Count() - 1), copy);
}

TEST(TaudioTagListAdd, FileNameIndexFollowsAddsRemovalsAndClear) {
    TaudioTagList list;
    auto index = std::make_shared<TmyStringList>();
    // A sorted, case-sensitive index maps file names to the records entered under them.
    index->SetSorted(true);
    index->SetCaseSensitive(true);
    list.SetFileNameIndex(index);
    auto tags = Fill(list, 4);
    // Looks up a record's file name and returns the record the index holds under it, or null.
    auto indexed = [&](const TagPtr& tag) {
        int at = -1;
        return index->Find(tag->Filename(), &at) ? index->Objects(at).get() : nullptr;
    };
    ASSERT_EQ(index->Count(), 4);
    EXPECT_EQ(indexed(tags[1]), tags[1].get());

    list.Delete(1);
    EXPECT_EQ(indexed(tags[1]), nullptr);
    EXPECT_TRUE(list.Remove(tags[3].get()));
    EXPECT_EQ(indexed(tags[3]), nullptr);
    EXPECT_EQ(index->Count(), 2);
    EXPECT_EQ(indexed(tags[0]), tags[0].get());

    // Two records of one file: the index held the first; when it goes, the other stands in.
    auto twin = MakeTag("A0", "T0");
    // twin shares tags[0]'s file name, since MakeTag derives it from artist and title.
    list.Add(twin);
    EXPECT_EQ(indexed(tags[0]), tags[0].get());
    list.Delete(list.IndexOf(tags[0].get()));
    EXPECT_EQ(indexed(twin), twin.get());
    list.Delete(list.IndexOf(twin.get()));
    EXPECT_EQ(indexed(twin), nullptr);

    // An entry another record made under the same name is not this list's to drop.
    auto stranger = MakeTag("A2", "T2");
    list.Add(stranger);  // the index keeps tags[2], already entered under that name
    list.Remove(stranger.get());
    EXPECT_EQ(indexed(tags[2]), tags[2].get());

    // Clear drops every entry this list made.
    list.Clear();
    EXPECT_EQ(index->Count(), 0);
}

TEST(TaudioTagListAdd, InsertStopsAtMaxLikeAdd) {
    // "Add to Top" of a party-play queue must not pass its limit.
    TaudioTagList queue;
    Fill(queue, 2);
    int changes = 0;
    queue.OnChange = [&](TObject*) { ++changes; };
    queue.SetMax(3);
    // Two tracks plus this one reach the limit of 3.
    EXPECT_TRUE(queue.Insert(MakeTag("B", "top"), 0));
    auto refused = MakeTag("C", "over");
    // A fourth track is refused even at the front.
    EXPECT_FALSE(queue.Insert(refused, 0));
    EXPECT_EQ(Titles(queue), (QStringList{"top", "T0", "T1"}));
    EXPECT_EQ(refused->DisplayTrackNo(), 0);  // not counted as an add
    EXPECT_EQ(changes, 2);                    // a refusal still settles, as with Add
    queue.SetMax(0);
    EXPECT_TRUE(queue.Insert(refused, 0));
}

TEST(TaudioTagListPlay, OrderedPlayStopsOrWrapsAtTheEnd) {
    TaudioTagList list;
    Fill(list, 3);
    EXPECT_EQ(list.PeekNext(), nullptr);  // inactive
    list.SetActive(true);
    list.SetLoop(false);
    // Without loop play stops after the last track and then keeps returning null.
    EXPECT_EQ(Play(list, 5), (QStringList{"T0", "T1", "T2"}));
    EXPECT_EQ(list.TakeNext(), nullptr);
    list.SetLoop(true);
    // With loop the fourth take wraps to T0.
    EXPECT_EQ(Play(list, 4), (QStringList{"T0", "T1", "T2", "T0"}));
    EXPECT_EQ(list.PeekNext()->Title(), QStringLiteral("T1"));
    EXPECT_EQ(list.PeekNext()->Title(), QStringLiteral("T1"));  // peeking takes nothing

    TaudioTagList empty;
    empty.SetActive(true);
    EXPECT_EQ(empty.TakeNext(), nullptr);
}

TEST(TaudioTagListPlay, ChangesDuringPlayRestartAtTheTopWithAFreshRandomOrder) {
    TaudioTagList list;
    auto tags = Fill(list, 4);
    list.SetActive(true);
    // Each change edits the list differently after two tracks were played; every one must send
    // Position back to 0.
    const std::function<void()> changes[] = {
        [&] { list.Add(MakeTag("X", "T9")); },
        [&] { list.Delete(list.Count() - 1); },
        [&] { list.Insert(MakeTag("Y", "T8"), 4); },
        [&] { list.Remove(list.Items(4).get()); },
        [&] { list.MoveDown(0); },
    };
    for (const auto& change : changes) {
        Play(list, 2);
        change();
        EXPECT_EQ(list.Position(), 0);
    }
    // The random order is dealt again after a change: a deleted track never comes back.
    list.SetRandom(true);
    // Taking one track deals the random order before the deletion.
    list.TakeNext();
    auto gone = list.Items(0);
    list.Delete(0);
    const QStringList played = Play(list, list.Count());
    // The played count equals what is left and the deleted title is absent, so the fresh order
    // covers exactly the remaining tracks.
    EXPECT_EQ(played.size(), list.Count());
    EXPECT_FALSE(played.contains(gone->Title()));
}

TEST(TaudioTagListPlay, DeleteInsideAnUpdateNeverHandsOutTheDeletedTrack) {
    TaudioTagList list;
    Fill(list, 5);
    list.SetActive(true);
    list.SetRandom(true);
    // Peeking shows the next random track without taking it.
    auto first = list.PeekNext();
    list.BeginUpdate();
    // The removal happens inside an update, before the list settles; TakeNext must still skip the
    // gone track.
    list.Remove(first.get());
    auto next = list.TakeNext();
    list.EndUpdate();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    // The returned track is still a member.
    EXPECT_GE(list.IndexOf(next.get()), 0);
}

TEST(TaudioTagListPlay, ResetOnActivateAndEvents) {
    TaudioTagList list;
    Fill(list, 3);
    int activeChanges = 0, modeChanges = 0;
    // Counts only events sent by this list.
    list.OnActiveChanged = [&](TObject* s) { activeChanges += s == &list; };
    list.OnModeChanged = [&](TObject*) { ++modeChanges; };
    list.SetActive(true);
    Play(list, 2);
    list.SetActive(false);
    list.SetActive(true);
    EXPECT_EQ(list.Position(), 2);  // without reset-on-activate the place is kept
    list.SetResetOnActivate(true);
    list.SetActive(false);
    list.SetActive(true);
    EXPECT_EQ(list.Position(), 0);
    // Five activity changes: true, false, true, false, true.
    EXPECT_EQ(activeChanges, 5);
    list.SetResetOnActivate(true);  // no change, no event
    EXPECT_EQ(modeChanges, 1);
    EXPECT_EQ(list.PlayMode().ToByte(), 2 | 4);
    list.ResetPosition();
}

TEST(TaudioTagListRandom, TwoTracksAlwaysComeReversed) {
    for (int round = 0; round < 50; ++round) {
        TaudioTagList list;
        Fill(list, 2);
        list.SetActive(true);
        list.SetRandom(true);
        // A random order never leaves a track in its place, so with two tracks the only possible
        // order is the reverse.
        EXPECT_EQ(Play(list, 2), (QStringList{"T1", "T0"})) << round;
    }
}

TEST(TaudioTagListRandom, EveryTrackMovesAndEachPlaysOnceARound) {
    std::vector<TagPtr> items;
    for (int i = 0; i < 10; ++i) items.push_back(MakeTag("A", QString::number(i)));
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        TrandomPointerList order;
        // Across 200 seeds no item of the rebuilt order stays at its own index.
        order.Rebuild(items, seed);
        ASSERT_EQ(order.Count(), 10);
        for (int i = 0; i < 10; ++i) ASSERT_NE(order.Items(i), items[static_cast<std::size_t>(i)]) << seed;
    }
    TaudioTagList list;
    Fill(list, 6);
    list.SetActive(true);
    list.SetRandom(true);
    const QStringList round1 = Play(list, 6);
    const QStringList round2 = Play(list, 6);  // exhausted: dealt again
    // Each round of six holds six distinct titles, so no track repeats within a round.
    EXPECT_EQ(QSet<QString>(round1.begin(), round1.end()).size(), 6);
    EXPECT_EQ(QSet<QString>(round2.begin(), round2.end()).size(), 6);
}

TEST(TrandomPointerList, ExtractAndMoveIgnoreBadIndexes) {
    std::vector<TagPtr> items{MakeTag("A", "0"), MakeTag("A", "1"), MakeTag("A", "2")};
    TrandomPointerList order;
    order.Rebuild(items, 7);
    const auto second = order.Items(1);
    order.Move(1, 0);
    EXPECT_EQ(order.Items(0), second);
    // Target 3 lies past the end of three items, so nothing moves.
    order.Move(0, 3);
    EXPECT_EQ(order.Items(0), second);
    // A bad index returns null and removes nothing; the count only drops to 2 after Extract(0).
    EXPECT_EQ(order.Extract(3), nullptr);
    EXPECT_EQ(order.Items(-1), nullptr);
    EXPECT_EQ(order.Extract(0), second);
    EXPECT_EQ(order.Count(), 2);
}

TEST(TaudioTagListSort, EachTypeOrdersByItsKeysAndTieBreakers) {
    struct Row {
        const char* title;
        const char* album;
        std::uint32_t trackNo;
        std::uint32_t bitRate;
    };
    // Rows chosen for the tie-breakers: a and b share album up to case and track number; d's
    // 2147483648 and b's 4000000000 lie beyond the signed 32-bit range.
    const Row rows[] = {
        {"b", "Moon", 2, 4000000000u},
        {"a", "moon", 2, 1},
        {"c", "Moon", 1, 128},
        {"d", "Air", 9, 2147483648u},
    };
    struct Case {
        TaudioTagSortType type;
        TaudioTagSortOrder order;
        const char* want;
    };
    // tstAlbum ascending: Air (d) first, then Moon by track, c at 1, then a and b at 2 by title,
    // giving dcab. Bitrate ascending runs 1 (a), 128 (c), 2147483648 (d), 4000000000 (b).
    const Case cases[] = {
        {tstTitle, tsoAscending, "abcd"},
        {tstAlbum, tsoAscending, "dcab"},   // album (case ignored), track number, title
        {tstAlbum, tsoDescending, "bacd"},  // every level turns round
        {tstTrackTitle, tsoAscending, "cabd"},
        // Numbers compare three-way: values past 2^31 sort after small ones, not before.
        {tstBitrate, tsoAscending, "acdb"},
        {tstBitrate, tsoDescending, "bdca"},
    };
    for (const auto& c : cases) {
        TaudioTagList list;
        for (const auto& r : rows) {
            auto tag = MakeTag("Artist", QString::fromLatin1(r.title));
            tag->SetAlbum(QString::fromLatin1(r.album));
            tag->SetTrackNo(r.trackNo);
            tag->SetBitRate(r.bitRate);
            list.Add(tag);
        }
        list.SetSortOrder(c.order);
        list.SortOnce(c.type);
        EXPECT_EQ(Titles(list).join(QString()), QString::fromLatin1(c.want)) << c.type << "/" << c.order;
        EXPECT_EQ(list.SortType(), tstTitle);  // SortOnce leaves SortType alone
    }
}

TEST(TaudioTagListSort, EveryTypeOrdersByItsKeyThenItsTieBreakers) {
    // Four tracks titled delta, Bravo, charlie, Alpha (added in that order, named by their first
    // letter below). Each row gives them its sort key and the orders worked out by hand: text
    // keys ignore letter case, ties fall to the next key (Title unless said otherwise), and a
    // descending sort turns every level round, the tie-breakers included.
    const char* const titles[] = {"delta", "Bravo", "charlie", "Alpha"};
    using Set = std::function<void(TaudioTag&, int)>;
    // Sets one field of the i-th track from four values.
    const auto field = [](auto setter, auto values) {
        // Wraps a member setter and four values into a setter for the i-th track.
        return Set([=](TaudioTag& t, int i) {
            // Text values arrive as const char* and are turned into QString first; numbers go
            // straight to the setter.
            if constexpr (std::is_same_v<typename decltype(values)::value_type, const char*>)
                (t.*setter)(QString::fromUtf8(values[static_cast<std::size_t>(i)]));
            else
                (t.*setter)(values[static_cast<std::size_t>(i)]);
        });
    };
    struct Case {
        TaudioTagSortType type;
        std::vector<Set> set;
        const char* ascending;
        const char* descending;
    };
    // Worked example for tstArtist: the artists are Moon (d), moon (b), Air (c) and MOON (a); Air
    // comes first, the three Moon spellings tie and fall to the titles Alpha, Bravo, delta, giving
    // cabd, and descending turns every level round to dbac. In tstDuration the -1 sorts below 60.
    const Case cases[] = {
        {tstTitle, {}, "abcd", "dcba"},
        {tstArtist,
         {field(&TaudioTag::SetArtist, std::array{"Moon", "moon", "Air", "MOON"})},
         "cabd",
         "dbac"},
        {tstAlbum,  // then TrackNo, then Title
         {field(&TaudioTag::SetAlbum, std::array{"Moon", "moon", "Air", "Moon"}),
          field(&TaudioTag::SetTrackNo, std::array{2u, 1u, 5u, 2u})},
         "cbad",
         "dabc"},
        {tstTrackTitle, {field(&TaudioTag::SetTrackNo, std::array{1u, 3u, 1u, 2u})}, "cdab", "badc"},
        {tstComment, {field(&TaudioTag::SetComment, std::array{"x", "X", "", "y"})}, "cbda", "adbc"},
        {tstGenre,
         {field(&TaudioTag::SetGenreString, std::array{"Rock", "pop", "Pop", "ROCK"})},
         "bcad",
         "dacb"},
        {tstYear, {field(&TaudioTag::SetDate, std::array{"1999", "2001", "1999", "1987"})}, "acdb", "bdca"},
        {tstDuration, {field(&TaudioTag::SetDuration, std::array{-1, 200, 60, 60})}, "dacb", "bcad"},
        {tstSampleRate,
         {field(&TaudioTag::SetSampleRate, std::array{44100u, 48000u, 48000u, 44100u})},
         "adbc",
         "cbda"},
        {tstBitrate, {field(&TaudioTag::SetBitRate, std::array{128u, 320u, 256u, 128u})}, "adcb", "bcda"},
        {tstChannels, {field(&TaudioTag::SetChannels, std::array{2u, 1u, 2u, 6u})}, "bcda", "adcb"},
        {tstTagType,
         {field(&TaudioTag::SetTagType, std::array{"ID3v2", "id3v1", "Vorbis", "ID3V2"})},
         "badc",
         "cdab"},
        {tstTrackFilename,  // then Filename, not Title
         {field(&TaudioTag::SetTrackNo, std::array{1u, 1u, 0u, 1u}),
          field(&TaudioTag::SetFilename, std::array{"/m/B.mp3", "/m/c.mp3", "/m/z.mp3", "/m/a.mp3"})},
         "cadb",
         "bdac"},
        {tstCaption, {field(&TaudioTag::SetCaption, std::array{"x", "Y", "w", "a"})}, "acdb", "bdca"},
    };
    for (const auto& c : cases) {
        for (const auto order : {tsoAscending, tsoDescending}) {
            TaudioTagList list;
            for (int i = 0; i < 4; ++i) {
                auto tag = MakeTag("Artist", QString::fromUtf8(titles[i]));
                // Applies every setter of the case to track i before adding it.
                for (const auto& set : c.set) set(*tag, i);
                list.Add(tag);
            }
            list.SetSortOrder(order);
            list.SortOnce(c.type);
            QString got;
            for (const auto& tag : list) got += tag->Title().front().toLower();
            EXPECT_EQ(got, QString::fromLatin1(order == tsoAscending ? c.ascending : c.descending))
                << "sort type " << c.type << (order == tsoAscending ? " ascending" : " descending");
        }
    }
}

TEST(TaudioTagListSort, TextKeysIgnoreLetterCaseAndBreakTiesByTitle) {
    TaudioTagList list;
    list.Add(MakeTag("beatles", "Yesterday"));
    list.Add(MakeTag("Air", "Talisman"));
    list.Add(MakeTag("BEATLES", "Help"));
    list.SortOnce(tstArtist);
    // The tie between "beatles" and "BEATLES" falls to the title: Help before Yesterday.
    EXPECT_EQ(Titles(list), (QStringList{"Talisman", "Help", "Yesterday"}));

    auto a = MakeTag("A", "x");
    a->SetTrackNo(1);
    a->SetFilename(QStringLiteral("/b.mp3"));
    auto b = MakeTag("A", "y");
    b->SetTrackNo(1);
    b->SetFilename(QStringLiteral("/A.mp3"));
    // Both are track 1, so the file names decide: "/b.mp3" sorts after "/A.mp3", and descending
    // flips the sign.
    EXPECT_GT(TaudioTagList::CompareTags(*a, *b, tstTrackFilename, tsoAscending), 0);
    EXPECT_LT(TaudioTagList::CompareTags(*a, *b, tstTrackFilename, tsoDescending), 0);
    a->SetCaption(QStringLiteral("same"));
    b->SetCaption(QStringLiteral("SAME"));
    EXPECT_EQ(TaudioTagList::CompareTags(*a, *b, tstCaption, tsoAscending), 0);  // no tie-breaker
}

TEST(TaudioTagListSort, YearSortsFullDatesByTheirYearThenTitle) {
    TaudioTagList list;
    const std::pair<const char*, const char*> tracks[] = {
        {"2001-12-01", "a"}, {"2001", "b"}, {"1999-01-01", "c"}, {"", "d"}, {"2001-01-01", "e"}};
    for (const auto& [date, title] : tracks) {
        auto tag = MakeTag("Artist", QString::fromLatin1(title));
        tag->SetDate(QString::fromLatin1(date));
        list.Add(tag);
    }
    list.SortOnce(tstYear);
    // Only the year counts: the empty date d comes first, then 1999 (c), then the three 2001
    // tracks by title a, b, e.
    EXPECT_EQ(Titles(list).join(QString()), QStringLiteral("dcabe"));
    // Items 2 and 3, a and b, share 2001, so the title breaks the tie.
    EXPECT_LT(TaudioTagList::CompareTags(*list.Items(2), *list.Items(3), tstYear, tsoAscending), 0);
}

TEST(TaudioTagListSort, SettersSortWhenTheyShould) {
    TaudioTagList list;
    list.Add(MakeTag("B", "y"));
    list.Add(MakeTag("A", "z"));
    list.Add(MakeTag("C", "x"));
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };

    list.SetSortType(tstArtist);  // not sorted: nothing happens
    EXPECT_EQ(Titles(list), (QStringList{"y", "z", "x"}));
    list.SetSortOrder(tsoDescending);  // sorts even when not kept sorted
    EXPECT_EQ(Titles(list), (QStringList{"x", "y", "z"}));
    // Only the order change sorted, so one change was reported.
    EXPECT_EQ(changes, 1);
    list.SetSortOrder(tsoAscending);
    list.SetSorted(true);
    // Sorted by artist ascending: A (z), B (y), C (x).
    EXPECT_EQ(Titles(list), (QStringList{"z", "y", "x"}));
    list.SetSortType(tstTitle);
    EXPECT_EQ(Titles(list), (QStringList{"x", "y", "z"}));

    list.Add(MakeTag("D", "a"));  // a sorted list stays sorted
    EXPECT_EQ(Titles(list).first(), QStringLiteral("a"));
    list.BeginUpdate();
    list.SortOnce(tstArtist);
    list.Add(MakeTag("E", "b"));  // a change after the sort still re-sorts at the end
    list.EndUpdate();
    // The list ends sorted by its kept type, title, not by the one-off artist sort.
    EXPECT_EQ(Titles(list), (QStringList{"a", "b", "x", "y", "z"}));

    changes = 0;
    // With NoChangeOnSort set the sort still happens but reports nothing.
    list.SetNoChangeOnSort(true);
    list.SetSortOrder(tsoDescending);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Titles(list).first(), QStringLiteral("z"));
}

TEST(TaudioTagListUpdate, SettlesOnceAtTheOutermostEnd) {
    TaudioTagList list;
    int changes = 0, observed = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    int token = 0;
    // An observer registered under a token is told together with OnChange.
    list.ChangeObservers().Add(&token, [&](TObject*) { ++observed; });
    list.BeginUpdate();
    list.BeginUpdate();
    Fill(list, 3);
    list.Delete(0);
    list.EndUpdate();
    // The inner EndUpdate closes one of two levels, so nothing settles yet.
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(observed, 1);
    list.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(changes, 1);
}

TEST(TaudioTagListEdit, OutOfRangeIndexesDoNothing) {
    TaudioTagList list;
    Fill(list, 3);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    list.Delete(3);
    list.Delete(-1);
    // Target 3 lies past the end of three items; unlike MoveList on a list of lists, nothing is
    // clamped and nothing moves.
    list.Move(0, 3);
    list.MoveUp(0);
    list.MoveDown(2);
    EXPECT_FALSE(list.Remove(MakeTag("Q", "Q").get()));
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    // No out-of-range call reported a change.
    EXPECT_EQ(changes, 0);
    list.Move(0, 2);
    EXPECT_EQ(Titles(list), (QStringList{"T1", "T2", "T0"}));
    // MoveUp swaps the item with the one above it.
    list.MoveUp(2);
    EXPECT_EQ(Titles(list), (QStringList{"T1", "T0", "T2"}));
}

TEST(TaudioTagListEdit, AddListAndComponentsShareOrCopyRecords) {
    TaudioTagList source;
    auto tags = Fill(source, 3);
    source.SetFilename(QStringLiteral("/lists/party.m3u"));

    TaudioTagList list;
    Fill(list, 1);
    // The flags (false, true) append the same records and take over the source's file name.
    list.AddList(source, false, true);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(1), tags[0]);  // the same record
    EXPECT_EQ(list.Filename(), source.Filename());
    // The flags (true, false) leave three tracks, copies of the source's records rather than the
    // records themselves.
    list.AddList(source, true, false);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_NE(list.Items(0), tags[0]);
    EXPECT_EQ(list.Items(0)->Title(), tags[0]->Title());
    list.AddList(list, false, true);  // a list appended to itself doubles once
    EXPECT_EQ(list.Count(), 6);

    // Only two of three components are tracks; progress still counts all three and reports each
    // track's component index, skipping the string list at 1.
    std::vector<std::shared_ptr<TObject>> components{tags[0], std::make_shared<TmyStringList>(), tags[2]};
    TaudioTagList target;
    QStringList events;
    target.OnListProcessStart = [&](TObject*, const QString& text) { events << text; };
    target.OnListProcess = [&](TObject*, int i, int n, TaudioTag*) {
        events << QStringLiteral("%1/%2").arg(i).arg(n);
    };
    target.OnListProcessFinished = [&](TObject*) { events << QStringLiteral("done"); };
    target.AddComponents(components, false);
    EXPECT_EQ(target.Count(), 2);
    // A start text, one event per track with its index out of 3, then a finish.
    EXPECT_EQ(events, (QStringList{"Adding Files...", "0/3", "2/3", "done"}));
}

TEST(TaudioTagListProgress, FactorBelowOneReportsEveryItem) {
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6}}, {-4, {0, 1, 2, 3, 4, 5, 6}}, {1, {0, 1, 2, 3, 4, 5, 6}}, {3, {0, 3, 6}}};
    for (const auto& [factor, want] : cases) {
        TaudioTagList list;
        list.SetListProcessFactor(factor);
        std::vector<int> fired;
        list.OnListProcess = [&](TObject*, int i, int, TaudioTag*) { fired.push_back(i); };
        for (int i = 0; i < 7; ++i) list.DoListProcess(i, 7, nullptr);
        EXPECT_EQ(fired, want) << factor;
    }
}

TEST(TaudioTagListQueries, HashFingerprintsFirstAndLastTrack) {
    TaudioTagList list;
    // An empty list hashes to "0".
    EXPECT_EQ(list.Hash(), QStringLiteral("0"));
    auto one = MakeTag("Air", "Talisman", 187);
    one->SetAlbum(QStringLiteral("Moon"));
    list.Add(one);
    // Initials of artist, title and album for the first and last track (the same track here), then
    // both durations: ATM, ATM, 187, 187.
    EXPECT_EQ(list.Hash(), QStringLiteral("ATMATM187187"));
    list.Add(MakeTag(QString(), "zoo", 5));
    // With a second, last track whose artist and album are empty, the empty fields show as '#'
    // between its title initial 'z', followed by 187 and 5.
    EXPECT_EQ(list.Hash(), QStringLiteral("ATM#z#1875"));
}

TEST(TaudioTagListQueries, CountsAndTotals) {
    TaudioTagList list;
    list.Add(MakeTag("Air", "a", 100));
    list.Add(MakeTag("AIR", "b", 2147483647));
    list.Add(MakeTag("Moby", "c", 1));
    // 100 + 2147483647 + 1 = 2147483748 exceeds 32 bits, so the total is expected as a 64-bit
    // value.
    EXPECT_EQ(list.TotalDuration(), 2147483748LL);
    // Air and AIR count as one artist.
    EXPECT_EQ(list.ArtistCount(), 2);
    // Title and artist match ignoring case: moby / C finds Moby / c.
    EXPECT_TRUE(list.ContainsTitleArtist(*MakeTag("moby", "C")));
    EXPECT_FALSE(list.ContainsTitleArtist(*MakeTag("Moby", "a")));
}

TEST(TaudioTagListLines, DisplayLinesFilterNumberAndCarryTracks) {
    // The mount point marks /media/cdrom/ as an optical drive for the disc track below; it is
    // cleared at the end so later tests see no drives.
    OpticalDrives::SetMountPoints({QStringLiteral("/media/cdrom/")});
    TaudioTagList list;
    auto audio = MakeTag("Air", "Talisman", 187);
    auto video = MakeTag("", "Clip", 60);
    video->SetMediaType(mtVideo);
    auto unknown = MakeTag("Moby", "Porcelain", 1);
    // Media type 0 shows under both the audio and the video filter below.
    unknown->SetMediaType(0);
    auto onDisc = MakeTag("Disc", "Track 1", 2);
    onDisc->SetFilename(QStringLiteral("/media/cdrom/track01.cda"));
    for (const auto& t : {audio, video, unknown, onDisc}) list.Add(t);

    TmyStringList lines;
    list.DisplayLines(lines, true, mtAudio, true, tdfArtistTitleDuration);
    // Lines carry the track's position in the list, so Moby shows 003 though the video at 002 was
    // filtered out; 187 seconds print as 3:07.
    EXPECT_EQ(lines.ToStringList(),
              (QStringList{"001 : Air - Talisman [3:07]", "003 : Moby - Porcelain [0:01]"}));
    EXPECT_EQ(lines.Objects(1).get(), unknown.get());
    // Without numbering and with the video filter, the clip and the untyped track show.
    list.DisplayLines(lines, false, mtVideo, false, tdfArtistTitle);
    EXPECT_EQ(lines.ToStringList(), (QStringList{"Clip", "Moby - Porcelain"}));
    list.DisplayLines(lines, false, mtAudio, false, tdfTitle);
    EXPECT_EQ(lines.Count(), 3);  // the disc's track shows when not hidden
    OpticalDrives::SetMountPoints({});
}

TEST(TaudioTagListLines, SearchTitlesByPrefixOrWordWithExclusions) {
    TaudioTagList list;
    auto a = MakeTag("Air", "Sexy Boy");
    auto b = MakeTag("Moby", "Porcelain");
    auto c = MakeTag("Blur", "Song 2");
    auto d = MakeTag("Muse", "Supermassive Black Hole");
    for (const auto& t : {a, b, c, d}) list.Add(t);

    TmyStringList lines;
    // Prefix search: "s" matches the start of three titles; lines read "title - artist".
    list.SearchTitles(QStringLiteral("s"), lines, nullptr, false, mtAudio, false);
    EXPECT_EQ(lines.ToStringList(),
              (QStringList{"Sexy Boy - Air", "Song 2 - Blur", "Supermassive Black Hole - Muse"}));
    // With the last flag set the text must start a word: "bo" finds Boy in "Sexy Boy".
    list.SearchTitles(QStringLiteral("bo"), lines, nullptr, false, mtAudio, true);
    EXPECT_EQ(lines.ToStringList(), (QStringList{"Sexy Boy - Air"}));
    EXPECT_EQ(lines.Objects(0).get(), a.get());

    TmyStringList exclude;
    exclude.SetSorted(true);
    exclude.Add(c->Filename());
    // Hits join the exclusion list as they are found: the two new hits plus Song 2's file make
    // three.
    list.SearchTitles(QStringLiteral("S"), lines, &exclude, false, mtAudio, false);
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(exclude.Count(), 3);
    list.SearchTitles(QStringLiteral("b"), lines, &exclude, true, mtAudio, true);  // both hits were excluded
    EXPECT_EQ(lines.Count(), 2);
    // With the fourth flag set the new hit is appended to the two earlier lines.
    list.SearchTitles(QStringLiteral("p"), lines, &exclude, true, mtAudio, false);
    EXPECT_EQ(lines.ToStringList(),
              (QStringList{"Sexy Boy - Air", "Supermassive Black Hole - Muse", "Porcelain - Moby"}));
    // No track has the video type, so a video search finds nothing.
    list.SearchTitles(QStringLiteral("s"), lines, nullptr, false, mtVideo, false);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(TaudioTagListLines, TitlesByTrackIndex) {
    TaudioTagList list;
    auto tags = Fill(list, 3);
    // Fill's adds numbered T0, T1, T2 as 1, 2, 3, so T1 and T2 now both hold 2.
    tags[2]->SetTrackIndex(2);  // two tracks share an index
    TmyStringList lines;
    // The surrounding spaces are trimmed before the text is read as a number.
    list.TitlesByTrackIndex(QStringLiteral(" 2 "), lines, mtAudio);
    EXPECT_EQ(lines.ToStringList(), (QStringList{"T1 - A1", "T2 - A2"}));
    // Text that is not a number finds nothing.
    list.TitlesByTrackIndex(QStringLiteral("two"), lines, mtAudio);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(TaudioTagListEdit, ShuffleKeepsEveryTrack) {
    TaudioTagList list;
    Fill(list, 20);
    list.SetActive(true);
    Play(list, 3);
    const QStringList before = Titles(list);
    // Shuffles with a seed after three tracks were played; the titles stay the same set and the
    // play position returns to 0.
    list.Shuffle(99);
    const QStringList after = Titles(list);
    EXPECT_NE(after, before);
    EXPECT_EQ(QSet<QString>(after.begin(), after.end()), QSet<QString>(before.begin(), before.end()));
    EXPECT_EQ(list.Position(), 0);
}

TEST(TaudioTagListOwnership, RecordsOutliveEveryListThatDropsThem) {
    std::weak_ptr<TaudioTag> watch;
    auto playlist = std::make_unique<TaudioTagList>();
    {
        TaudioTagList library;
        // Even a list that owns its records does not end them while another list still holds them,
        // as records are shared pointers.
        library.SetOwnsObjects(true);
        auto tag = MakeTag("Air", "Talisman");
        watch = tag;
        library.Add(tag);
        playlist->Add(tag);
    }
    ASSERT_FALSE(watch.expired());  // the playlist still references it
    EXPECT_EQ(playlist->Items(0)->Title(), QStringLiteral("Talisman"));
    playlist.reset();
    // Once the last list holding the record is gone, the record is freed.
    EXPECT_TRUE(watch.expired());
}

TEST(TaudioTagListXMLer, ReadsTitleFlagsAndTracks) {
    TaudioTagList source;
    Fill(source, 2);
    source.SetTitle(QStringLiteral("Party"));
    source.SetPlayMode(TaudioTagListMode{lmRandom, lmResetOnActivate});
    source.SetActive(true);
    // Serialises title, play mode, active flag and tracks, then loads them into a fresh list.
    const QString xml = source.XMLer().ToXml();

    TaudioTagList read;
    int changes = 0;
    read.OnChange = [&](TObject*) { ++changes; };
    ASSERT_TRUE(read.XMLer().LoadFromXml(xml));
    EXPECT_EQ(read.Title(), QStringLiteral("Party"));
    EXPECT_TRUE(read.Active());
    EXPECT_EQ(read.PlayMode(), (TaudioTagListMode{lmRandom, lmResetOnActivate}));
    EXPECT_EQ(Titles(read), (QStringList{"T0", "T1"}));
    // Track fields survive the round trip, the artist key included.
    EXPECT_EQ(read.Items(1)->ArtistKey(), QStringLiteral("A1"));
    EXPECT_EQ(changes, 1);  // one settle for the whole load
}

TEST(TaudioTagListSort, EveryTypeAndOrderAgreesWithTheRecordComparison) {
    // Texts that share long prefixes, differ only in letter case or beyond the eighth letter, and
    // carry non-ASCII letters: the cases where a shortcut in the sort could go wrong.
    const QStringList texts{QStringLiteral("The Beatles"),
                            QStringLiteral("the beatles"),
                            QStringLiteral("The Beatles Band"),
                            QStringLiteral("The Beach Boys"),
                            QStringLiteral("Élan"),
                            QStringLiteral("élan"),
                            QStringLiteral("Straße"),
                            QStringLiteral("STRASSE"),
                            QStringLiteral("_under"),
                            QStringLiteral("abcdefgh"),
                            QStringLiteral("abcdefghi"),
                            QStringLiteral("ABCDEFGH"),
                            QString()};
    std::mt19937 rng(5);
    // The fixed seed 5 makes the 300 records the same on every run.
    auto pick = [&] { return texts[static_cast<qsizetype>(rng() % texts.size())]; };
    TaudioTagList list;
    list.BeginUpdate();
    for (int i = 0; i < 300; ++i) {
        auto tag = MakeTag(pick(), pick(), static_cast<std::int32_t>(rng() % 5) - 2);
        tag->SetAlbum(pick());
        tag->SetComment(pick());
        tag->SetGenreString(pick());
        tag->SetDate(pick());
        tag->SetTagType(pick());
        tag->SetCaption(pick());
        tag->SetFilename(pick());
        // Track numbers and bitrates mix values past 2^31 with small ones, so the sort must order
        // them by value, as in the bitrate case above.
        tag->SetTrackNo(rng() % 3 == 0 ? 4000000000u : rng() % 3);
        tag->SetBitRate(rng() % 2 ? 0x80000000u : rng() % 4);
        tag->SetSampleRate(rng() % 3);
        tag->SetChannels(rng() % 3);
        list.Add(tag);
    }
    list.EndUpdate();
    // Walks every sort type from tstTitle to tstCaption, in both orders.
    for (int type = tstTitle; type <= tstCaption; ++type) {
        for (const auto order : {tsoAscending, tsoDescending}) {
            // Shuffling with the type as seed gives each sort a fresh start.
            list.Shuffle(static_cast<std::uint64_t>(type));
            list.SetNoChangeOnSort(true);
            // SetSortOrder sorts by itself, so it is called only on a real change and with
            // NoChangeOnSort set; SortOnce then does the sort under test.
            if (list.SortOrder() != order) list.SetSortOrder(order);
            list.SortOnce(static_cast<TaudioTagSortType>(type));
            // No adjacent pair may compare greater, so the whole list agrees with CompareTags.
            for (int i = 1; i < list.Count(); ++i)
                ASSERT_LE(TaudioTagList::CompareTags(*list.Items(i - 1), *list.Items(i),
                                                     static_cast<TaudioTagSortType>(type), order),
                          0)
                    << "type " << type << " order " << order << " at " << i;
        }
    }
}

// Titles order, match and count as duplicates by their upper-case forms, whether they are plain
// ASCII or not (records keep an upper-case copy only of the latter).
TEST(TaudioTagListSort, TitlesCompareByTheirUpperCaseForms) {
    const QStringList titles{QStringLiteral("zebra"),  QStringLiteral("Zed"),
                             QStringLiteral("_under"), QStringLiteral("[box]"),
                             QStringLiteral("élan"),   QStringLiteral("Elan"),
                             QStringLiteral("Straße"), QStringLiteral("strasse x"),
                             QStringLiteral("a"),      QString()};
    for (const QString& x : titles)
        for (const QString& y : titles) {
            // The reference result is a plain compare of the upper-case forms, reduced to its
            // sign.
            const int want = QString::compare(x.toUpper(), y.toUpper());
            const int got = TaudioTagList::CompareTags(
                *MakeTag(QStringLiteral("A"), x), *MakeTag(QStringLiteral("A"), y), tstTitle, tsoAscending);
            EXPECT_EQ((got > 0) - (got < 0), (want > 0) - (want < 0))
                << x.toStdString() << " / " << y.toStdString();
        }

    TaudioTagList list;
    for (const QString& t : titles) list.Add(MakeTag(QStringLiteral("A"), t));
    list.SortOnce(tstTitle);
    // Upper-case code points decide: 'Z' before '[' before '_' before 'É', and Straße reads as
    // STRASSE, ahead of STRASSE X.
    EXPECT_EQ(Titles(list), (QStringList{"", "a", "Elan", "Straße", "strasse x", "zebra", "Zed", "[box]",
                                         "_under", "élan"}));
    // STRASSE matches Straße through its upper-case form; Strass does not.
    EXPECT_TRUE(list.ContainsTitleArtist(*MakeTag(QStringLiteral("A"), QStringLiteral("STRASSE"))));
    EXPECT_FALSE(list.ContainsTitleArtist(*MakeTag(QStringLiteral("A"), QStringLiteral("Strass"))));

    TmyStringList lines;
    list.SearchTitles(QStringLiteral("straß"), lines, nullptr, false, mtAudio, false);
    EXPECT_EQ(lines.Count(), 2);  // Straße, strasse x
    // A word search for "x" finds only "strasse x".
    list.SearchTitles(QStringLiteral("x"), lines, nullptr, false, mtAudio, true);
    EXPECT_EQ(lines.Count(), 1);
    // ÉL finds élan but not Elan: the accent keeps their upper-case forms apart.
    list.SearchTitles(QStringLiteral("ÉL"), lines, nullptr, false, mtAudio, false);
    EXPECT_EQ(lines.Count(), 1);
}

namespace {

// Reads every file as an untitled audio track by "Tagged".
class TuntitledReader : public TaudioTagReader {
public:
    // Refuses .txt files and otherwise fills in only artist and media type, leaving the title to
    // the file-name mask.
    bool ReadFile(const QString& fileName, TaudioTag& into) override {
        if (fileName.endsWith(QStringLiteral(".txt"))) return false;
        into.SetArtist(QStringLiteral("Tagged"));
        into.SetMediaType(mtAudio);
        return true;
    }
};

}  // namespace

TEST(TaudioTagListAdd, AddFromFileReadsAppliesMasksAndAdds) {
    TuntitledReader reader;
    // Registers this reader for AddFromFile; it is unset again near the end.
    AudioTagReader::SetCurrent(&reader);
    TaudioTagList list;
    // Parent-folder guesses are off, so artist and album come only from the reader and the mask.
    list.SetArtistFromParentFolder(false);
    list.SetAlbumFromParentFolder(false);
    auto tag = list.AddFromFile(QStringLiteral("/music/Song - Singer - 05.mp3"));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Title(), QStringLiteral("Song"));  // no title in the tag: the audio mask fills it
    // The mask's artist from the file name replaces the reader's "Tagged".
    EXPECT_EQ(tag->Artist(), QStringLiteral("Singer"));
    // The third part of "Song - Singer - 05" gives track number 5.
    EXPECT_EQ(tag->TrackNo(), 5u);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.AddFromFile(QStringLiteral("/music/notes.txt")), nullptr);  // refused by the reader
    list.SetMax(1);
    EXPECT_EQ(list.AddFromFile(QStringLiteral("/music/Other - Singer - 06.mp3")), nullptr);  // refused by Max
    AudioTagReader::SetCurrent(nullptr);
    EXPECT_EQ(list.AddFromFile(QStringLiteral("/music/Song - Singer - 05.mp3")),
              nullptr);  // no readers at all
    // None of the refused files was added.
    EXPECT_EQ(list.Count(), 1);
}
