/*
 * Tests popularity counting and play history. Each list takes a Clock lambda, so time stamps can
 * be pinned to a fixed day and advanced by hand. TpopularityTagList keeps its own per-file copies
 * with counts. Those copies are written next to the statistics file when
 * TdynamicTagInfoList::SaveToFile runs with Popularity set. TaudioTagHistoryList stores stamped
 * copies of played records. It writes them as text lines and, with KeepSessionHistoryFiles on,
 * also as a CSV file numbered per day. Write failures surface as EvjError.
 */
#include "library/records/audio_tag_history_list.h"
#include "library/records/popularity_tag_list.h"

#include "common/errors.h"
#include "common/my_string_list.h"
#include "library/stats/dynamic_tag_info.h"
#include "library/stats/dynamic_tag_info_list.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using TagPtr = std::shared_ptr<TaudioTag>;

// A function, not a constant: the date-time module is ready only once static set-up is over.
TDateTime Day() { return DateTimeUtil::EncodeDateTime(2026, 12, 13, 21, 30, 0); }

TagPtr Track(const QString& file, const QString& title = QStringLiteral("Title")) {
    return vjtest::Track(file, QStringLiteral("Artist"), title);
}

TEST(TpopularityTagList, CountsRequestsOnACopyPerFile) {
    TpopularityTagList pop;
    TDateTime now = Day();
    // The lambda captures now by reference, so advancing now moves later stamps.
    pop.Clock = [&now] { return now; };
    const TagPtr a = Track(QStringLiteral("/m/b.mp3"));
    const TagPtr b = Track(QStringLiteral("/m/a.mp3"));
    // The record starts at 5, so one request makes its stored count 6.
    b->SetData(5);  // a library record that already carries a count
    for (int i = 0; i < 3; ++i) {
        pop.TrackRequested(*a);
        // Stamps are 0.01 day apart. The third request is stamped before the last step, so the
        // stamp is Day() + 0.02, not + 0.03.
        now += 0.01;
    }
    pop.TrackRequested(*b);
    ASSERT_EQ(pop.Count(), 2);
    // Record b has file /m/a.mp3, which sorts first.
    EXPECT_EQ(pop.Items(0)->Filename(), QStringLiteral("/m/a.mp3"));  // sorted by file name
    EXPECT_EQ(pop.Items(0)->Data(), 6u);
    const TagPtr stored = pop.Find(QStringLiteral("/m/b.mp3"));
    EXPECT_EQ(stored->Data(), 3u);
    EXPECT_DOUBLE_EQ(stored->ModDate(), Day() + 0.02);
    // The list holds its own copy, not the pointer it was given.
    EXPECT_NE(stored, a);
    EXPECT_EQ(a->Data(), 0u);  // the library record is left alone
}

TEST(TpopularityTagList, IsSavedWithTheStatisticsAndLoadsBack) {
    QTemporaryDir dir;
    TpopularityTagList pop;
    pop.TrackRequested(*Track(QStringLiteral("/m/x.mp3")));
    pop.TrackRequested(*Track(QStringLiteral("/m/x.mp3")));
    pop.TrackRequested(*Track(QStringLiteral("/m/a.mp3")));
    TdynamicTagInfoList stats;
    stats.TrackQueued(QStringLiteral("/m/x.mp3"));
    stats.Popularity = &pop;
    // With Popularity set, saving the statistics also writes poplist.dat in the same folder, which
    // is the file loaded below.
    stats.SaveToFile(dir.filePath(QStringLiteral("dyninfo.dat")));

    TpopularityTagList back;
    ASSERT_TRUE(back.LoadFromFile(dir.filePath(QStringLiteral("poplist.dat"))));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(1)->Filename(), QStringLiteral("/m/x.mp3"));
    // x.mp3 was requested twice and sorts after a.mp3, so it sits at index 1 with a count of 2.
    EXPECT_EQ(back.Items(1)->Data(), 2u);
    EXPECT_FALSE(back.LoadFromFile(dir.filePath(QStringLiteral("gone.dat"))));
    // A failed load leaves the list empty.
    EXPECT_EQ(back.Count(), 0);

    // A popularity list that cannot be written is reported, not passed over.
    QFile::remove(dir.filePath(QStringLiteral("poplist.dat")));
    // Because a folder is in the way, the popularity write fails, and SaveToFile throws.
    QDir(dir.path()).mkdir(QStringLiteral("poplist.dat"));  // a folder where the file should go
    EXPECT_THROW(stats.SaveToFile(dir.filePath(QStringLiteral("dyninfo.dat"))), EvjError);
}

TEST(TaudioTagHistoryList, StampsStartTimesAndWritesLines) {
    QTemporaryDir dir;
    TaudioTagHistoryList history;
    TDateTime now = Day();
    history.Clock = [&now] { return now; };
    history.Add(Track(QStringLiteral("/m/one.mp3"), QStringLiteral("One")));
    // 0.002 day is a little under three minutes.
    now += 0.002;
    history.Add(Track(QStringLiteral("/m/two.mp3"), QStringLiteral("Two")));
    EXPECT_EQ(history.Items(0)->ModDate(), Day());
    EXPECT_EQ(history.Items(1)->ModDate(), Day() + 0.002);

    // The folders new/folder do not exist yet; Save creates them.
    const QString file = dir.filePath(QStringLiteral("new/folder/history.txt"));
    history.Save(file);
    const QStringList lines =
        QString::fromUtf8(vjtest::ReadFile(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Only the end of each line is checked: "Artist - Title (file)". The leading part is not
    // checked.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Artist - One (/m/one.mp3)"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("Artist - Two (/m/two.mp3)")));
    // Without the option no CSV file is written, but its name is chosen for the run.
    EXPECT_TRUE(history.CsvNameChosen());
    // KeepSessionHistoryFiles is off, so a CSV name is chosen but no file is created.
    EXPECT_FALSE(QFile::exists(history.CsvFileName()));
}

TEST(TaudioTagHistoryList, EntriesAreStampedCopiesOfTheRecordsPlayed) {
    // A library record stamped in place would show the scanner a changed file time.
    TaudioTagHistoryList history;
    history.Clock = [] { return Day(); };
    const TagPtr record = Track(QStringLiteral("/m/one.mp3"), QStringLiteral("One"));
    record->SetModDate(40000.5);
    auto stats = std::make_shared<TdynamicTagInfo>();
    record->SetStatistics(stats);
    ASSERT_TRUE(history.Add(record));
    // Adding the same record twice gives two separate entries.
    ASSERT_TRUE(history.Add(record));  // played twice: two entries
    ASSERT_EQ(history.Count(), 2);
    const TagPtr entry = history.Items(0);
    EXPECT_NE(entry, record);
    EXPECT_NE(history.Items(1), entry);
    EXPECT_EQ(entry->ModDate(), Day());
    EXPECT_EQ(record->ModDate(), 40000.5);
    EXPECT_EQ(entry->Filename(), record->Filename());
    // The entry shares the record's statistics object rather than a copy.
    EXPECT_EQ(entry->Statistics(), stats);  // the CSV export shows the record's statistics
    // A null record is refused.
    EXPECT_FALSE(history.Add(nullptr));
}

TEST(TaudioTagHistoryList, CsvNamesOfOneDayAreNumbered) {
    QTemporaryDir dir;
    TaudioTagHistoryList first, second;
    first.Clock = second.Clock = [] { return Day(); };
    first.KeepSessionHistoryFiles = second.KeepSessionHistoryFiles = true;
    first.Add(Track(QStringLiteral("/m/a.mp3")));
    second.Add(Track(QStringLiteral("/m/b.mp3")));
    first.Save(dir.filePath(QStringLiteral("history.txt")));
    // After first has saved, second, saving on the same day into the same folder, gets the next
    // number.
    second.Save(dir.filePath(QStringLiteral("history.txt")));
    EXPECT_EQ(first.CsvFileName().toStdString(),
              dir.filePath(QStringLiteral("20261213_0001_History.csv")).toStdString());
    EXPECT_EQ(second.CsvFileName().toStdString(),
              dir.filePath(QStringLiteral("20261213_0002_History.csv")).toStdString());
    // A list keeps the CSV name it chose, even when it saves again.
    first.Save(dir.filePath(QStringLiteral("history.txt")));  // a run keeps its name
    EXPECT_EQ(first.CsvFileName().toStdString(),
              dir.filePath(QStringLiteral("20261213_0001_History.csv")).toStdString());
}

TEST(TaudioTagHistoryList, CsvHasOneRowPerFileWithStatistics) {
    QTemporaryDir dir;
    TaudioTagHistoryList history;
    history.Clock = [] { return Day(); };
    history.KeepSessionHistoryFiles = true;
    history.CsvSeparator = QLatin1Char(';');
    auto stats = std::make_shared<TdynamicTagInfo>();
    stats->SetRating(4);
    stats->TimesPlayed = 2;
    // b.mp3 is played twice and carries statistics; a.mp3 has none.
    for (const char* file : {"/m/b.mp3", "/m/a.mp3", "/m/b.mp3"}) {
        auto tag = Track(QString::fromUtf8(file));
        if (tag->Filename() == QStringLiteral("/m/b.mp3")) tag->SetStatistics(stats);
        history.Add(tag);
    }
    history.Save(dir.filePath(QStringLiteral("history.txt")));
    const QStringList rows = QString::fromUtf8(vjtest::ReadFile(history.CsvFileName()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header row, then one row per distinct file in file-name order, so a comes before b.
    ASSERT_EQ(rows.size(), 3);  // header, a, b
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("Filename;PathPart;")));
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral(
        ";Rating;LastPlayed;TimesPlayed;TimesPlayedSession;LastQueued;TimesQueued;PlaylistName")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("/m/a.mp3;")));
    // With no statistics, a's row shows rating -1, zero counts, zeroed date stamps and an empty
    // playlist name.
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(";-1;00000000_000000;0;0;00000000_000000;0;")));
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("/m/b.mp3;")));
    // b's rating of 4 reaches its row.
    EXPECT_TRUE(rows[2].contains(QStringLiteral(";4;")));
}

// File names differ by letter case on Linux, and a file rescanned between two plays may come back
// with another track number: still every file gets one row, its latest play.
TEST(TaudioTagHistoryList, CsvHasOneRowPerFileWhateverItsCaseOrTrackNumber) {
    QTemporaryDir dir;
    TaudioTagHistoryList history;
    history.Clock = [] { return Day(); };
    history.KeepSessionHistoryFiles = true;
    const struct {
        const char* file;
        const char* title;
        int trackNo;
    } plays[] = {{"/m/a.mp3", "first", 3},
                 {"/m/A.mp3", "upper", 3},
                 {"/m/b.mp3", "other", 2},
                 {"/m/a.mp3", "latest", 1}};
    for (const auto& p : plays) {
        auto tag = Track(QString::fromUtf8(p.file), QString::fromUtf8(p.title));
        tag->SetTrackNo(static_cast<std::uint32_t>(p.trackNo));
        history.Add(tag);
    }
    history.Save(dir.filePath(QStringLiteral("history.txt")));
    QStringList rows = QString::fromUtf8(vjtest::ReadFile(history.CsvFileName()))
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                           .mid(1);
    // Keeps field 0 (the file) and field 5 (the title), using the default comma separator.
    for (QString& row : rows)
        row = row.section(QLatin1Char(','), 0, 0) + " " + row.section(QLatin1Char(','), 5, 5);
    rows.sort();
    // "A" (0x41) sorts before "a" (0x61), which sets the expected order.
    EXPECT_EQ(rows, (QStringList{"/m/A.mp3 upper", "/m/a.mp3 latest", "/m/b.mp3 other"}));
}

TEST(TaudioTagHistoryList, UnwritableFileIsReported) {
    QTemporaryDir dir;
    // A plain file named blocker stands where a folder would have to be created, so Save cannot
    // make the path and throws.
    vjtest::WriteFile(dir.filePath(QStringLiteral("blocker")), "a file, not a folder");
    TaudioTagHistoryList history;
    history.Add(Track(QStringLiteral("/m/a.mp3")));
    EXPECT_THROW(history.Save(dir.filePath(QStringLiteral("blocker/history.txt"))), EvjError);
}

}  // namespace
