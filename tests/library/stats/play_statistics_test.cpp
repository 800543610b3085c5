/*
 * Tests how play statistics are kept and used: the line format of the statistics file, loading and
 * saving whole files, links between records and library tracks, play and queue counting with
 * automatic ratings, settings, the rating-weighted order and the hold-back of recently played
 * tracks. Most tests build a Library, whose sorted file-name index is what AttachLibrary pairs
 * records against. A TdynamicTagInfoList is the shared state that every step reads and changes.
 * Clock is replaced with a fixed or movable time so that dates can be compared exactly.
 */
#include "library/stats/dynamic_tag_info_list.h"

#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "library/files/statistics_lines.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/random_pointer_list.h"
#include "library/stats/dynamic_random_rules.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

using TagPtr = std::shared_ptr<TaudioTag>;

// A function, not a constant: the date-time module is ready only once static set-up is over.
TDateTime Noon() { return DateTimeUtil::EncodeDateTime(2026, 12, 13, 12, 0, 0); }

// Passes the file name twice to the shared helper, so each track also has a distinct third value
// taken from its path.
TagPtr Track(const QString& file, const QString& artist = QStringLiteral("Artist")) {
    return vjtest::Track(file, artist, file);
}

// A library list and its file-name index, as the jukebox list builds them.
struct Library {
    // Tracks in the order they were added; the index below is kept in step by the list once
    // SetFileNameIndex has been called.
    TaudioTagList List;
    // A shared pointer, so AttachLibrary can take the same index the list keeps up to date.
    std::shared_ptr<TmyStringList> Index = std::make_shared<TmyStringList>();
    Library() {
        // Sorted and case-sensitive, so the index tells apart names that differ only in letter
        // case; one test later switches case sensitivity off.
        Index->SetSorted(true);
        Index->SetCaseSensitive(true);
        List.SetFileNameIndex(Index);
    }
    TagPtr Add(const QString& file, const QString& artist = QStringLiteral("Artist")) {
        auto tag = Track(file, artist);
        List.Add(tag);
        return tag;
    }
};

// Each line holds a file name followed by six fields: added date, rating, times played, last
// played, times queued and last queued. For example, the first case gives rating 4, played 7 and
// queued 2.
TEST(StatisticsLines, ParsesWhatTheFileHolds) {
    struct Case {
        const char* line;
        StatisticsLines::TlineResult result;
        const char* file;
        int rating, played, queued;
        bool addedSet, lastPlayedSet, lastQueuedSet;
    };
    using R = StatisticsLines::TlineResult;
    // The cases pin the edge rules. A bad date or a bad number keeps its default. A rating is
    // clamped, so 9 reads as 5 and -7 as -1. A "|" inside a file name survives because the last
    // six fields are taken as the statistics. Fewer fields give Defaults, and a line with no
    // separator gives Ignored.
    const Case cases[] = {
        {"/m/a.mp3|20261201103000|4|7|20261212203000|2|20261211080000", R::Values, "/m/a.mp3", 4, 7, 2, true,
         true, true},
        {"/m/a.mp3|20261201103000|4|7|20261212203000|2|20261211080000\r", R::Values, "/m/a.mp3", 4, 7, 2,
         true, true, true},
        // quoted fields, doubled quotes inside
        {"/m/q.mp3|\"20261201103000\"|\"3\"|1|\"18991230000000\"|0|\"\"", R::Values, "/m/q.mp3", 3, 1, 0,
         true, false, false},
        // ratings held to -1..5
        {"/m/hi.mp3|20261201103000|9|0|20261201103000|0|20261201103000", R::Values, "/m/hi.mp3", 5, 0, 0,
         true, true, true},
        {"/m/lo.mp3|20261201103000|-7|0|20261201103000|0|20261201103000", R::Values, "/m/lo.mp3", -1, 0, 0,
         true, true, true},
        // bad dates read as 0: a 13th month, an hour 24, letters, too short
        {"/m/d.mp3|20261301103000|2|1|20261201240000|1|2026120110300x", R::Values, "/m/d.mp3", 2, 1, 1, false,
         false, false},
        {"/m/d2.mp3|2026120110300|2|1||1|", R::Values, "/m/d2.mp3", 2, 1, 1, false, false, false},
        // numbers that are not numbers keep the defaults
        {"/m/n.mp3|20261201103000|x|y|20261201103000|z|20261201103000", R::Values, "/m/n.mp3", -1, 0, 0, true,
         true, true},
        // a file name holding "|" keeps its statistics
        {"/m/a|b.mp3|20261201103000|1|2|20261201103000|3|20261201103000", R::Values, "/m/a|b.mp3", 1, 2, 3,
         true, true, true},
        // missing fields: a record with default values
        {"/m/short.mp3|20261201103000|4|7", R::Defaults, "/m/short.mp3", -1, 0, 0, false, false, false},
        {"/m/bare.mp3|", R::Defaults, "/m/bare.mp3", -1, 0, 0, false, false, false},
        {"no separator at all", R::Ignored, "", -1, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        QString file;
        TdynamicTagInfo info;
        // Starts from non-default values, so each case also proves that Parse resets every field
        // rather than leaving old data behind.
        info.SetRating(2);
        info.TimesPlayed = 99;
        ASSERT_EQ(StatisticsLines::Parse(QString::fromUtf8(c.line), &file, &info), c.result);
        // An ignored line makes no promise about the outputs, so they are not checked.
        if (c.result == R::Ignored) continue;
        EXPECT_EQ(file, QString::fromUtf8(c.file));
        EXPECT_EQ(info.Rating(), c.rating);
        // The rating text is "Not Rated" for -1 and the plain number otherwise.
        EXPECT_EQ(info.RatingText(), c.rating < 0 ? QStringLiteral("Not Rated") : QString::number(c.rating));
        EXPECT_EQ(info.TimesPlayed, c.played);
        EXPECT_EQ(info.TimesQueued, c.queued);
        EXPECT_EQ(info.DateAdded != 0, c.addedSet);
        EXPECT_EQ(info.LastPlayed != 0, c.lastPlayedSet);
        EXPECT_EQ(info.LastQueued != 0, c.lastQueuedSet);
    }
}

// Formatting writes each date as year, month, day, hour, minute and second in fourteen digits. An
// unset date is written as the zero-date string and reads back as 0.
TEST(StatisticsLines, WritesDatesAsFourteenDigitsAndReadsThemBack) {
    TdynamicTagInfo info;
    info.DateAdded = DateTimeUtil::EncodeDateTime(2026, 1, 2, 3, 4, 5);
    info.SetRating(3);
    info.TimesPlayed = 12;
    info.LastPlayed = DateTimeUtil::EncodeDateTime(2026, 12, 31, 23, 59, 59);
    info.TimesQueued = 4;
    // The file name goes first and is not escaped, so any "|" inside it relies on Parse reading
    // the six fields from the right.
    const QString line = StatisticsLines::Format(QStringLiteral("/m/Ünïcode|x.flac"), info);
    EXPECT_EQ(line, QStringLiteral("/m/Ünïcode|x.flac|20260102030405|3|12|20261231235959|4|18991230000000"));

    QString file;
    TdynamicTagInfo back;
    ASSERT_EQ(StatisticsLines::Parse(line, &file, &back), StatisticsLines::TlineResult::Values);
    EXPECT_EQ(file, QStringLiteral("/m/Ünïcode|x.flac"));
    EXPECT_EQ(StatisticsLines::FormatDate(back.DateAdded), QStringLiteral("20260102030405"));
    EXPECT_EQ(StatisticsLines::FormatDate(back.LastPlayed), QStringLiteral("20261231235959"));
    EXPECT_EQ(back.LastQueued, 0);
    // The helper of the date-time module and the fast codec agree.
    EXPECT_EQ(StatisticsLines::FormatDate(info.LastPlayed), DateTimeUtil::FormatCompact(info.LastPlayed));
    // ParseCompact and ParseDate must give the same value, so the two readers cannot drift apart.
    TDateTime viaHelper = 0, viaCodec = 0;
    ASSERT_TRUE(DateTimeUtil::ParseCompact(QStringLiteral("20240229134501"), &viaHelper));
    ASSERT_TRUE(StatisticsLines::ParseDate(u"20240229134501", &viaCodec));
    EXPECT_DOUBLE_EQ(viaHelper, viaCodec);
}

// Blank and malformed lines are skipped. A later line for the same file replaces the earlier one:
// b ends with rating 4 and 6 plays, not 2 and 1. A line with too few fields still creates a record
// with defaults, and "\r\n" endings are accepted. The saved copy is sorted by name, and unset
// dates come out as the zero-date string.
TEST(DynamicTagInfoList, FileRoundTripKeepsEveryRecordAndTheLastLineOfAFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dyninfo.dat"));
    vjtest::WriteFile(path,
                      "/m/b.mp3|20261201103000|2|1|20261201113000|0|18991230000000\n"
                      "not a statistics line\n"
                      "\n"
                      "/m/a.mp3|20261201103000|5|3|20261201113000|1|20261201120000\r\n"
                      "/m/b.mp3|20261201103000|4|6|20261201113000|2|18991230000000\n"
                      "/m/c.mp3|broken\n");
    TdynamicTagInfoList stats;
    ASSERT_TRUE(stats.LoadFromFile(path));
    ASSERT_EQ(stats.Count(), 3);
    EXPECT_EQ(stats.Names(0), QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(stats.Find(QStringLiteral("/m/b.mp3"))->Rating(), 4);
    EXPECT_EQ(stats.Find(QStringLiteral("/m/b.mp3"))->TimesPlayed, 6);
    EXPECT_EQ(stats.Find(QStringLiteral("/m/c.mp3"))->Rating(), -1);

    const QString copy = dir.filePath(QStringLiteral("copy.dat"));
    stats.SaveToFile(copy);
    EXPECT_EQ(vjtest::ReadFile(copy),
              "/m/a.mp3|20261201103000|5|3|20261201113000|1|20261201120000\n"
              "/m/b.mp3|20261201103000|4|6|20261201113000|2|18991230000000\n"
              "/m/c.mp3|18991230000000|-1|0|18991230000000|0|18991230000000\n");

    // A missing file makes the load return false and leaves the list empty.
    TdynamicTagInfoList missing;
    EXPECT_FALSE(missing.LoadFromFile(dir.filePath(QStringLiteral("none.dat"))));
    EXPECT_EQ(missing.Count(), 0);
}

TEST(DynamicTagInfoList, ReadsFileNamesInUtf8OrWindows1252) {
    struct Case {
        QByteArray bytes;
        QString want;
    };
    // The three cases encode the same kind of name in different ways. Each must load as one record
    // with rating 1 and the decoded name.
    const Case cases[] = {
        {"/m/caf\xC3\xA9.mp3|20261201103000|1|0|18991230000000|0|18991230000000\n",
         QStringLiteral("/m/café.mp3")},
        {"\xEF\xBB\xBF/m/caf\xC3\xA9.mp3|20261201103000|1|0|18991230000000|0|18991230000000\n",
         QStringLiteral("/m/café.mp3")},
        {"/m/caf\xE9 \x80.mp3|20261201103000|1|0|18991230000000|0|18991230000000\r\n",
         QStringLiteral("/m/café €.mp3")},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dyninfo.dat"));
        vjtest::WriteFile(path, c.bytes);
        TdynamicTagInfoList stats;
        ASSERT_TRUE(stats.LoadFromFile(path));
        ASSERT_EQ(stats.Count(), 1);
        EXPECT_EQ(stats.Names(0), c.want);
        EXPECT_EQ(stats.Items(0)->Rating(), 1);
    }
}

TEST(DynamicTagInfoList, FailedSaveIsReported) {
    QTemporaryDir dir;
    TdynamicTagInfoList stats;
    // Creates one record, so the save has something to write before the folder turns out not to
    // exist.
    stats.StatisticsFor(QStringLiteral("/m/a.mp3"));
    EXPECT_THROW(stats.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/dyninfo.dat"))), EvjError);
}

// Names are compared case-sensitively, so the second SetRating makes a new record instead of
// overwriting the first.
TEST(DynamicTagInfoList, FileNamesAreIdentitiesThatKeepLetterCase) {
    TdynamicTagInfoList stats;
    stats.SetRating(QStringLiteral("/m/Song.mp3"), 5);
    stats.SetRating(QStringLiteral("/m/song.mp3"), 1);
    EXPECT_EQ(stats.Count(), 2);
    EXPECT_EQ(stats.Find(QStringLiteral("/m/Song.mp3"))->Rating(), 5);
}

TEST(DynamicTagInfoList, LinksRecordsAndLibraryTracksBothWays) {
    Library lib;
    const TagPtr a = lib.Add(QStringLiteral("/m/a.mp3"));
    const TagPtr b = lib.Add(QStringLiteral("/m/b.mp3"));
    TdynamicTagInfoList stats;
    // With a fixed clock, the date added of a new record can be compared exactly.
    stats.Clock = [] { return Noon(); };
    const auto before = stats.StatisticsFor(QStringLiteral("/m/a.mp3"));  // not attached yet: no link
    EXPECT_EQ(before->DateAdded, Noon());
    EXPECT_FALSE(a->Statistics());

    // Attaching links existing records to their tracks in both directions: the tag points to the
    // record, and the record weakly points back to the tag.
    stats.AttachLibrary(lib.Index);
    EXPECT_EQ(a->Statistics(), before);
    EXPECT_EQ(before->Track.lock(), a);

    // After attaching, a record created for a library file is linked to its track as it is made.
    const auto created = stats.StatisticsFor(QStringLiteral("/m/b.mp3"));  // created with the link
    EXPECT_EQ(b->Statistics(), created);

    // A copy of a track (a queue entry) links to the record of its file; a file without a
    // record is left alone.
    const TagPtr copy = a->Clone();
    copy->SetStatistics(nullptr);
    stats.LinkTrack(copy);
    EXPECT_EQ(copy->Statistics(), before);
    const TagPtr stranger = Track(QStringLiteral("/m/z.mp3"));
    stats.LinkTrack(stranger);
    EXPECT_FALSE(stranger->Statistics());
    // LinkTrack created no record for the stranger, so only the records for a and b exist.
    EXPECT_EQ(stats.Count(), 2);
}

// Attaching pairs every statistics entry with the record of its file, whatever order the library
// holds them in; entries of files the library lacks stay unlinked. An entry then shares its
// record's copy of the file name.
TEST(DynamicTagInfoList, AttachingLinksEveryEntryOfTheLibrary) {
    // Runs once with a case-sensitive index and once without. "/m/A.mp3" is only added when the
    // index can tell it apart from "/m/a.mp3".
    for (const bool caseSensitiveIndex : {true, false}) {
        Library lib;
        lib.Index->SetCaseSensitive(caseSensitiveIndex);
        // Names differing only in letter case are different files, where the index tells them apart.
        QStringList files{"/m/c.mp3", "/m/b.mp3", "/m/a.mp3", "/n/x.mp3"};
        if (caseSensitiveIndex) files.insert(1, QStringLiteral("/m/A.mp3"));
        std::vector<TagPtr> tracks;
        for (const QString& f : files) tracks.push_back(lib.Add(f));
        TdynamicTagInfoList stats;
        // b gets no record, while "/m/0.mp3" and "/m/d.mp3" get records with no track. This covers
        // a library file without statistics and statistics without a library file.
        for (const QString& f : files + QStringList{"/m/0.mp3", "/m/d.mp3"})
            if (f != QStringLiteral("/m/b.mp3")) stats.SetRating(f, 3);
        stats.AttachLibrary(lib.Index);
        for (const TagPtr& tag : tracks) {
            const auto info = stats.Find(tag->Filename());
            if (tag->Filename() == QStringLiteral("/m/b.mp3")) {
                EXPECT_FALSE(info);
                EXPECT_FALSE(tag->Statistics());
                continue;
            }
            ASSERT_TRUE(info) << qPrintable(tag->Filename());
            EXPECT_EQ(tag->Statistics(), info) << qPrintable(tag->Filename()) << caseSensitiveIndex;
            EXPECT_EQ(info->Track.lock(), tag) << qPrintable(tag->Filename());
        }
        EXPECT_FALSE(stats.Find(QStringLiteral("/m/0.mp3"))->Track.lock());
        EXPECT_FALSE(stats.Find(QStringLiteral("/m/d.mp3"))->Track.lock());
        // Comparing constData shows that a linked record's name shares storage with its track's
        // file name instead of holding a separate copy.
        for (int i = 0; i < stats.Count(); ++i) {
            if (const auto track = stats.Items(i)->Track.lock()) {
                EXPECT_EQ(stats.Names(i).constData(), track->Filename().constData())
                    << qPrintable(stats.Names(i));
            }
        }
    }
}

TEST(DynamicTagInfoList, PlaysCountAndNoteTheArtist) {
    Library lib;
    lib.Add(QStringLiteral("/m/a.mp3"), QStringLiteral("Air"));
    TdynamicTagInfoList stats;
    TDateTime now = Noon();
    // Captures now by reference, so moving now forward also moves what the list's clock returns.
    stats.Clock = [&now] { return now; };
    stats.AttachLibrary(lib.Index);
    stats.TrackPlayed(QStringLiteral("/m/a.mp3"));
    // TDateTime counts in days, so 1/24 is one hour later. The second play must therefore set
    // LastPlayed to the new time.
    now += 1.0 / 24;
    // The overload that takes a tag counts the same record as the name overload.
    stats.TrackPlayed(*lib.List.Items(0));
    stats.TrackPlayed(QStringLiteral("/m/unknown.mp3"));  // no library track: no artist

    const auto info = stats.Find(QStringLiteral("/m/a.mp3"));
    EXPECT_EQ(info->TimesPlayed, 2);
    // Both the total and the session count rise once per play.
    EXPECT_EQ(info->TimesPlayedSession, 2);
    EXPECT_EQ(info->LastPlayed, now);
    EXPECT_EQ(stats.LastPlayedByArtist().Count(), 1);
    // The artist entry is looked up with a different letter case and still found. The unknown file
    // added no artist, so the count stays at 1.
    EXPECT_EQ(stats.LastPlayedByArtist().LastPlayed(QStringLiteral("AIR")), now);
}

TEST(DynamicTagInfoList, QueueRequestsRaiseRatingsByTheAutoRatingRule) {
    struct Case {
        bool enabled;
        int level, incCount;
        int startRating;
        int requests;
        int wantRating;
    };
    // With level 3 and an increment count of 3, the first request lifts an unrated or lower-rated
    // track straight to 3. After that, each request whose count is a multiple of 3 adds one, up to
    // a cap of 5. For example, six requests give 3, then 4 on the third request and 5 on the
    // sixth. An increment count of 0 stops the increments, and when the rule is off the rating
    // stays untouched.
    const Case cases[] = {
        {true, 3, 3, -1, 1, 3},                           // unrated: straight to the level
        {true, 3, 3, -1, 3, 4},                           // the third request is a multiple of 3
        {true, 3, 3, -1, 6, 5},   {true, 3, 3, 5, 9, 5},  // never above 5
        {true, 3, 3, 1, 1, 3},                            // below the level: up to it
        {true, 3, 0, 3, 6, 3},                            // no increments with a count of 0
        {false, 3, 3, -1, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.startRating << " requests " << c.requests);
        TdynamicTagInfoList stats;
        stats.AutoRatingsEnabled = c.enabled;
        stats.AutoRatingsLevel = c.level;
        stats.AutoRatingsIncCount = c.incCount;
        stats.SetRating(QStringLiteral("/m/a.mp3"), c.startRating);
        for (int i = 0; i < c.requests; ++i) stats.TrackQueued(QStringLiteral("/m/a.mp3"));
        EXPECT_EQ(stats.Find(QStringLiteral("/m/a.mp3"))->Rating(), c.wantRating);
        // Every request is counted as a queue, whether or not the rating changes.
        EXPECT_EQ(stats.Find(QStringLiteral("/m/a.mp3"))->TimesQueued, c.requests);
    }
}

TEST(DynamicTagInfoList, AutoRatingSettingsUseThePrefix) {
    TiniFile ini;
    TdynamicTagInfoList stats;
    EXPECT_FALSE(stats.AutoRatingsEnabled);
    stats.AutoRatingsEnabled = true;
    stats.AutoRatingsLevel = 2;
    // Each key name is the prefix followed by the setting name, for example
    // "StatsAutoRatingsLevel" in section "Jukebox".
    stats.WriteSettings(ini, QStringLiteral("Jukebox"), QStringLiteral("Stats"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Jukebox"), QStringLiteral("StatsAutoRatingsLevel")),
              QStringLiteral("2"));
    TdynamicTagInfoList back;
    back.ReadSettings(ini, QStringLiteral("Jukebox"), QStringLiteral("Stats"));
    EXPECT_TRUE(back.AutoRatingsEnabled);
    EXPECT_EQ(back.AutoRatingsLevel, 2);
    // The increment count was never changed, so it reads back as its default of 3.
    EXPECT_EQ(back.AutoRatingsIncCount, 3);
}

// A library of tracks rated as given, with statistics linked.
struct RatedLibrary {
    Library Lib;
    TdynamicTagInfoList Stats;
    explicit RatedLibrary(const std::vector<int>& ratings) {
        for (std::size_t i = 0; i < ratings.size(); ++i) {
            // Pads the index to five digits, so index 7 becomes "/m/00007.mp3". Names then sort in
            // the order the tracks were added.
            const QString file = QStringLiteral("/m/%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
            Lib.Add(file);
            // SetRating runs before AttachLibrary, so the records exist first and are all linked
            // in one step.
            Stats.SetRating(file, ratings[i]);
        }
        Stats.AttachLibrary(Lib.Index);
    }
};

std::map<int, int> RatingCounts(const TaudioTagList& list) {
    std::map<int, int> counts;
    // Relies on every pooled tag having linked statistics; a tag without statistics would be
    // dereferenced as null here.
    for (const auto& tag : list) ++counts[tag->Statistics()->Rating()];
    return counts;
}

TEST(WeightedOrder, TakesOnlyRatedTracksOfWeightedRatings) {
    std::vector<int> ratings;
    // Ten tracks for each rating from -1 (unrated) to 5.
    for (int r = -1; r <= 5; ++r) ratings.insert(ratings.end(), 10, r);
    RatedLibrary lib(ratings);
    TaudioTagList pool;
    // Weights are indexed by rating, from 0 to 5. A weight of 0 leaves that rating out, and
    // unrated tracks never enter, so only ratings 3, 4 and 5 remain.
    lib.Stats.WeightedOrder(pool, TratingWeights({0, 0, 0, 10, 30, 60}), lib.Lib.List, 7);
    EXPECT_EQ(RatingCounts(pool), (std::map<int, int>{{3, 10}, {4, 10}, {5, 10}}));
    // A track without statistics at all stays out too.
    TaudioTagList outsiders;
    outsiders.Add(Track(QStringLiteral("/elsewhere.mp3")));
    // The pool already holds 30 tracks. A track with no statistics adds nothing, so the count
    // stays at 30.
    lib.Stats.WeightedOrder(pool, TratingWeights(), outsiders, 7);
    EXPECT_EQ(pool.Count(), 30);
}

TEST(WeightedOrder, OneRatingOnlyShufflesAllOfIt) {
    RatedLibrary lib(std::vector<int>(200, 4));
    TaudioTagList pool;
    lib.Stats.WeightedOrder(pool, TratingWeights(), lib.Lib.List, 11);
    ASSERT_EQ(pool.Count(), 200);
    std::set<const TaudioTag*> seen;
    int inPlace = 0;
    for (int i = 0; i < pool.Count(); ++i) {
        seen.insert(pool.Items(i).get());
        if (pool.Items(i) == lib.Lib.List.Items(i)) ++inPlace;
    }
    EXPECT_EQ(seen.size(), 200u);
    // A shuffle may leave a few tracks where they were. Fewer than 20 out of 200 in their library
    // position shows the order was changed.
    EXPECT_LT(inPlace, 20);  // shuffled, not the library's order
}

TEST(WeightedOrder, WeightsDecideHowEarlyARatingComes) {
    // Equal ratings with equal buckets: either rating leads the first half about equally.
    // Weights 1 against 50: the heavy rating fills the front.
    struct Case {
        std::array<int, 6> weights;
        double minShareOf5InFirstHalf, maxShareOf5InFirstHalf;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 10, 10}, 0.40, 0.60},
        {{0, 0, 0, 0, 1, 50}, 0.90, 1.00},
    };
    // There are 1000 tracks rated 4 and 1000 rated 5, so the share of fives in the first 1000
    // places shows how the weights pulled the fives forward.
    std::vector<int> ratings(1000, 4);
    ratings.insert(ratings.end(), 1000, 5);
    RatedLibrary lib(ratings);
    for (const Case& c : cases) {
        TaudioTagList pool;
        lib.Stats.WeightedOrder(pool, TratingWeights(c.weights), lib.Lib.List, 3);
        ASSERT_EQ(pool.Count(), 2000);
        int fives = 0;
        for (int i = 0; i < 1000; ++i) fives += pool.Items(i)->Statistics()->Rating() == 5;
        EXPECT_GE(fives / 1000.0, c.minShareOf5InFirstHalf);
        EXPECT_LE(fives / 1000.0, c.maxShareOf5InFirstHalf);
    }
}

TEST(WeightedOrder, AddsToTheTargetInOneUpdate) {
    RatedLibrary lib({5, 5, 4});
    TaudioTagList pool;
    pool.Add(Track(QStringLiteral("/already.mp3")));
    int changes = 0;
    // Counts change events so the test can check that the whole addition is reported as one event.
    pool.OnChange = [&](TObject*) { ++changes; };
    lib.Stats.WeightedOrder(pool, TratingWeights(), lib.Lib.List, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(pool.Count(), 4);
    // The existing item stays at the front; WeightedOrder appends rather than replaces.
    EXPECT_EQ(pool.Items(0)->Filename(), QStringLiteral("/already.mp3"));
}

// Five tracks by two artists; plays are set minutes before noon.
struct HoldBack {
    Library Lib;
    TdynamicTagInfoList Stats;
    // The dealt order that HoldBackRecent rearranges.
    TrandomPointerList Order;
    TdynamicRandomRules Rules;
    HoldBack() {
        for (int i = 0; i < 5; ++i)
            Lib.Add(QStringLiteral("/m/%1.mp3").arg(i),
                    i < 3 ? QStringLiteral("Air") : QStringLiteral("Blur"));
        Stats.Clock = [] { return Noon(); };
        Stats.AttachLibrary(Lib.Index);
        Rules.Enabled = true;
        // A track is held for 60 minutes after it plays, and its artist for 20. Tracks 0 to 2 are
        // by Air and tracks 3 and 4 by Blur.
        Rules.TrackMinutes = 60;
        Rules.ArtistMinutes = 20;
    }
    void PlayedMinutesAgo(int track, int minutes) {
        // A play dated minutes before noon is the clock value minus minutes/1440 days. The clock
        // is then restored, so later checks see noon.
        Stats.Clock = [minutes] { return Noon() - minutes / 1440.0; };
        Stats.TrackPlayed(QStringLiteral("/m/%1.mp3").arg(track));
        Stats.Clock = [] { return Noon(); };
    }
    // The order is the library's order, so expectations name tracks by number.
    void Deal() {
        // Items are distinct, so moving each track from position "want" onward into place restores
        // library order whatever the deal was.
        Order.Rebuild(Lib.List.ItemVector(), 1);
        // Put the dealt order back into library order.
        for (int want = 0; want < 5; ++want)
            for (int i = want; i < Order.Count(); ++i)
                if (Order.Items(i) == Lib.List.Items(want)) Order.Move(i, want);
    }
    QString Front() const { return Order.Items(0)->Filename(); }
};

TEST(HoldBackRecent, MovesTheFirstTrackThatMayPlayToTheFront) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> plays;  // track, minutes ago
        int maxDepth;
        bool moved;
        const char* front;
    };
    // Track 0 played 10 minutes ago holds track 0 and, within 20 minutes, all Air tracks, so
    // Blur's track 3 comes first. At 30 minutes only track 0 is held, so track 1 comes first. At
    // 61 minutes nothing is held. A depth of 2 stops before reaching track 3. When every track is
    // held, nothing moves.
    const Case cases[] = {
        {"nothing played recently", {}, 100, false, "/m/0.mp3"},
        {"first track played 10 min ago, its artist held too", {{0, 10}}, 100, true, "/m/3.mp3"},
        {"first track played 30 min ago: track held, artist free", {{0, 30}}, 100, true, "/m/1.mp3"},
        {"played 61 min ago: free again", {{0, 61}, {3, 500}}, 100, false, "/m/0.mp3"},
        {"search depth reached", {{0, 10}}, 2, false, "/m/0.mp3"},
        {"every track within the window",
         {{0, 25}, {1, 25}, {2, 25}, {3, 25}, {4, 25}},
         100,
         false,
         "/m/0.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldBack h;
        for (const auto& [track, minutes] : c.plays) h.PlayedMinutesAgo(track, minutes);
        h.Rules.MaxSearchDepth = c.maxDepth;
        h.Deal();
        EXPECT_EQ(h.Stats.HoldBackRecent(h.Order, h.Rules), c.moved);
        EXPECT_EQ(h.Front(), QString::fromUtf8(c.front));
        // HoldBackRecent only reorders; it never drops or adds tracks.
        EXPECT_EQ(h.Order.Count(), 5);
    }
    TrandomPointerList empty;
    TdynamicTagInfoList stats;
    // An empty order returns false with default rules.
    EXPECT_FALSE(stats.HoldBackRecent(empty, TdynamicRandomRules()));
}

TEST(DynamicRandomRules, SettingsKeepTheirDefaults) {
    TiniFile ini;
    TdynamicRandomRules rules;
    rules.ReadSettings(ini, QStringLiteral("JukeboxDynamicRules"));
    EXPECT_FALSE(rules.Enabled);
    EXPECT_EQ(rules.TrackMinutes, 480);
    EXPECT_EQ(rules.ArtistMinutes, 60);
    // These are the defaults when the section is empty.
    EXPECT_EQ(rules.MaxSearchDepth, 100);
    rules.Enabled = true;
    rules.ArtistMinutes = 15;
    rules.WriteSettings(ini, QStringLiteral("JukeboxDynamicRules"));
    // The section holds all four keys in this order, including the values left at their defaults.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("JukeboxDynamicRules")),
              (QStringList{"Enabled", "TrackMinutes", "ArtistMinutes", "MaxSearchDepth"}));
    TdynamicRandomRules back;
    back.ReadSettings(ini, QStringLiteral("JukeboxDynamicRules"));
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.ArtistMinutes, 15);
}

}  // namespace
