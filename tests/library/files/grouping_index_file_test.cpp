#include "library/files/grouping_index_file.h"

#include "common/errors.h"

#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "library/groupings/genre_grouping.h"
#include "library/groupings/year_grouping.h"

#include "library/groupings/grouping_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtEndian>

namespace {

using groupingtest::MakeTrack;

// The master library: record ids are positions.
class GroupingIndex : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        const groupingtest::TrackSpec specs[] = {
            {"/m/a/1.mp3", "Ann", "Apple", "One", "Rock", "1987", 1},
            {"/m/a/2.mp3", "Ann", "Berry", "One", "Rock", "1987", 2},
            {"/m/b/1.mp3", "Bob", "Cherry", "Hits", "Pop", "1999", 1},
            {"/m/b/2.mp3", "Cid", "Date", "Hits", "Pop", "", 2},
            {"/m/d/1.mp3", "The Dee", "élan", "Hits", "", "2001", 2},
            {"/m/d/2.mp3", "Eve", "9 Lives", "Hits", "", "2001", 1},
        };
        FMaster.BeginUpdate();
        for (const auto& s : specs) {
            auto t = MakeTrack(s);
            t->SetRecordId(FMaster.Count());
            FMaster.Add(t);
        }
        FMaster.EndUpdate();
    }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }
    template <class Tgrouping>
    void Build(Tgrouping& grouping) {
        grouping.BeginUpdate();
        for (const auto& t : FMaster) grouping.AddTrack(t);
        grouping.EndUpdate();
    }

    QTemporaryDir FDir;
    TaudioTagList FMaster;
};

// Everything a grouping shows: titles, album artists, the tracks (by identity) in order, and
// the nested groupings of genres and years.
QStringList Dump(const TaudioTagListList& lists, const QString& indent = QString()) {
    QStringList out;
    for (int i = 0; i < lists.Count(); ++i) {
        const auto list = lists.Lists(i);
        QString line = indent + list->Title();
        if (const auto* album = dynamic_cast<const TaudioTagAlbum*>(list.get()))
            line += QStringLiteral(" by ") + album->AlbumArtist() +
                    (album->Compilation() ? QStringLiteral(" (c)") : QString());
        line += QLatin1Char(':');
        for (const auto& t : *list) line += QLatin1Char(' ') + QString::number(t->RecordId());
        out << line;
        if (const auto* group = dynamic_cast<const TaudioTagCategory*>(list.get())) {
            out += Dump(group->Artists(), indent + QStringLiteral("  artist "));
            out += Dump(group->Albums(), indent + QStringLiteral("  album "));
        }
    }
    return out;
}

TEST_F(GroupingIndex, EveryGroupingComesBackAsItWasWritten) {
    TaudioTagAlbumList albums;
    TaudioTagArtistList artists, titles;
    titles.SetIsAlphaList(true);
    TaudioTagGenreList genres;
    TaudioTagYearList years;
    years.SetMode(ymDecades);
    Build(albums);
    Build(artists);
    Build(titles);
    Build(genres);
    Build(years);
    ASSERT_TRUE(albums.SaveToIndexFile(Path("albums.idx"), FMaster));
    ASSERT_TRUE(artists.SaveToIndexFile(Path("artists.idx"), FMaster));
    ASSERT_TRUE(titles.SaveToIndexFile(Path("titles.idx"), FMaster));
    ASSERT_TRUE(genres.SaveToIndexFile(Path("genres.idx"), FMaster));
    ASSERT_TRUE(years.SaveToIndexFile(Path("years.idx"), FMaster));

    TaudioTagAlbumList albums2;
    TaudioTagArtistList artists2, titles2;
    TaudioTagGenreList genres2;
    TaudioTagYearList years2;
    EXPECT_TRUE(albums2.LoadFromIndexFile(Path("albums.idx"), FMaster));
    EXPECT_TRUE(artists2.LoadFromIndexFile(Path("artists.idx"), FMaster));
    EXPECT_TRUE(titles2.LoadFromIndexFile(Path("titles.idx"), FMaster));
    EXPECT_TRUE(genres2.LoadFromIndexFile(Path("genres.idx"), FMaster));
    EXPECT_TRUE(years2.LoadFromIndexFile(Path("years.idx"), FMaster));
    EXPECT_EQ(Dump(albums2), Dump(albums));
    EXPECT_EQ(Dump(artists2), Dump(artists));
    EXPECT_EQ(Dump(titles2), Dump(titles));
    EXPECT_EQ(Dump(genres2), Dump(genres));
    EXPECT_EQ(Dump(years2), Dump(years));
    // Two "Hits" albums in different folders, one of them a compilation, survive.
    EXPECT_EQ(Dump(albums2), (QStringList{"Hits by [Compilations] (c): 2 3",
                                          "Hits by [Compilations] (c): 5 4", "One by Ann: 0 1"}));
    EXPECT_EQ(Dump(years2).first(), QStringLiteral("1980's: 0 1"));
    // The tracks are the master's own records, not copies.
    EXPECT_EQ(albums2.Lists(2)->Items(0), FMaster.Items(0));

    // After loading, the owner links and names as after grouping.
    artists2.LinkAlbums(albums2);
    EXPECT_EQ(artists2.FindList(QStringLiteral("[Compilations]")) != nullptr, true);
    EXPECT_EQ(dynamic_cast<TaudioTagArtist*>(artists2.FindList(QStringLiteral("[Compilations]")).get())
                  ->Albums()
                  .Count(),
              2);
}

// A genre or year file holds, per group, the very artists and albums the group shows once its
// inner groupings are opened, though the writer works them out without opening them.
TEST_F(GroupingIndex, InnerBlocksHoldWhatTheGroupsShow) {
    auto counted = [](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        QByteArray out(4, '\0');
        qToLittleEndian<qint32>(static_cast<qint32>(utf8.size()), out.data());
        return out + utf8;
    };
    auto i32 = [](qint32 v) {
        QByteArray out(4, '\0');
        qToLittleEndian(v, out.data());
        return out;
    };
    // A compilation, a same-titled album in another folder, an untagged and untitled track and
    // an artist spelt two ways join the fixture.
    const groupingtest::TrackSpec more[] = {
        {"/m/e/1.mp3", "ann", "Fig", "One", "Rock", "1987", 3},
        {"/m/e/2.mp3", "", "", "One", "Rock", "1987", 1},
        {"/m/f/1.mp3", "Zed", "Grape", "One", "Rock", "1987", 1},
    };
    FMaster.BeginUpdate();
    for (const auto& row : more) {
        auto t = MakeTrack(row);
        t->SetRecordId(FMaster.Count());
        FMaster.Add(t);
    }
    FMaster.EndUpdate();
    TaudioTagGenreList genres;
    TaudioTagYearList years;
    years.SetMode(ymDecades);
    Build(genres);
    Build(years);
    for (const TaudioTagCategoryList* groups :
         {static_cast<TaudioTagCategoryList*>(&genres), static_cast<TaudioTagCategoryList*>(&years)}) {
        const char* magic =
            groups == &genres ? GroupingIndexFile::kGenreMagic : GroupingIndexFile::kYearMagic;
        const QByteArray bytes = GroupingIndexFile::EncodeCategories(*groups, magic, FMaster);
        QByteArray want = QByteArray(magic, 4) + i32(groups->Count());
        for (int i = 0; i < groups->Count(); ++i) {
            const TaudioTagCategory* group = groups->Categories(i);
            want += counted(group->Title()) + QByteArray("IXTL", 4) + i32(group->Count());
            for (const auto& t : *group) want += i32(t->RecordId());
            want += GroupingIndexFile::EncodeArtists(group->Artists(), FMaster);
            want += GroupingIndexFile::EncodeAlbums(group->Albums(), FMaster);
        }
        EXPECT_EQ(bytes.toHex(), want.toHex()) << magic;
    }
    EXPECT_EQ(Dump(genres.Genres(2)->Albums()),
              (QStringList{"One by Ann: 0 1", "One by [Compilations] (c): 7 6", "One by Zed: 8"}));
}

TEST_F(GroupingIndex, AlbumIndexBytesAreLaidOutAsDocumented) {
    TaudioTagAlbumList albums;
    albums.AddTrack(FMaster.Items(1));
    const QByteArray bytes = GroupingIndexFile::EncodeAlbums(albums, FMaster);
    QByteArray want("IXAL\x01\x00\x00\x00", 8);
    want += QByteArray("\x03\x00\x00\x00One", 7);
    want += QByteArray(
        "\x03\x00\x00\x00"
        "Ann",
        7);
    want += QByteArray("IXTL\x01\x00\x00\x00\x01\x00\x00\x00", 12);
    EXPECT_EQ(bytes, want);
}

TEST_F(GroupingIndex, ADamagedOrForeignFileChangesNothing) {
    TaudioTagArtistList artists;
    Build(artists);
    ASSERT_TRUE(artists.SaveToIndexFile(Path("artists.idx"), FMaster));
    const QByteArray good = vjtest::ReadFile(Path("artists.idx"));

    // A record number the library does not have, a negative one, counts and lengths that do
    // not fit, a foreign magic and a cut file.
    auto withRecord = [&](qint32 id) {
        QByteArray b = good;
        const qsizetype at = b.indexOf("IXTL") + 8;
        qToLittleEndian(id, b.data() + at);
        return b;
    };
    auto withCount = [&](qint32 n) {
        QByteArray b = good;
        qToLittleEndian(n, b.data() + 4);
        return b;
    };
    auto withStringLength = [&](qint32 n) {
        QByteArray b = good;
        qToLittleEndian(n, b.data() + 8);
        return b;
    };
    struct DamageCase {
        const char* name;
        QByteArray bytes;
        bool unreadable;  // the dump tool reports the place where reading stopped
    };
    const DamageCase cases[] = {
        {"record past the library", withRecord(FMaster.Count()), false},
        {"negative record", withRecord(-1), false},
        {"group count too large", withCount(1000000), true},
        {"negative group count", withCount(-1), true},
        {"string longer than the limit", withStringLength(9000), true},
        {"string past the end", withStringLength(good.size()), true},
        {"foreign magic", QByteArray("VATL") + good.mid(4), false},
        {"cut short", good.left(good.size() - 3), true},
    };
    for (const auto& c : cases) {
        TaudioTagArtistList loaded;
        loaded.NewArtist(QStringLiteral("Before"));
        vjtest::WriteFile(Path("bad.idx"), c.bytes);
        EXPECT_FALSE(loaded.LoadFromIndexFile(Path("bad.idx"), FMaster)) << c.name;
        EXPECT_EQ(Dump(loaded), (QStringList{"Before:"})) << c.name;
        EXPECT_EQ(GroupingIndexFile::Describe(c.bytes).last().startsWith(QStringLiteral("damaged")),
                  c.unreadable)
            << c.name;
    }
    // A missing file is no error of the file: the grouping stays as it is.
    TaudioTagArtistList loaded;
    loaded.NewArtist(QStringLiteral("Before"));
    EXPECT_FALSE(loaded.LoadFromIndexFile(Path("missing.idx"), FMaster));
    EXPECT_EQ(loaded.Count(), 1);
}

// A genre or year file is read whole before anything changes, its inner artist and album blocks
// included, though the groups rebuild those from their tracks.
TEST_F(GroupingIndex, DamageInsideAGroupsInnerBlocksChangesNothing) {
    TaudioTagGenreList genres;
    Build(genres);
    ASSERT_TRUE(genres.SaveToIndexFile(Path("genres.idx"), FMaster));
    const QByteArray good = vjtest::ReadFile(Path("genres.idx"));
    // The n-th "IXTL" block from the end: the last one is the last group's inner albums.
    auto nthBlockFromEnd = [&](int n) {
        qsizetype at = good.size();
        for (int i = 0; i < n; ++i) at = good.lastIndexOf("IXTL", at - 1);
        return at;
    };
    auto withRecord = [&](qsizetype block, qint32 id) {
        QByteArray b = good;
        qToLittleEndian(id, b.data() + block + 8);
        return b;
    };
    auto withInnerNameLength = [&](qint32 n) {
        // The first inner artist's name follows the first group's "IXAR" and its count.
        QByteArray b = good;
        qToLittleEndian(n, b.data() + b.indexOf("IXAR") + 8);
        return b;
    };
    struct DamageCase {
        const char* name;
        QByteArray bytes;
    };
    const DamageCase cases[] = {
        {"inner album record past the library", withRecord(nthBlockFromEnd(1), FMaster.Count())},
        {"inner artist record negative", withRecord(good.indexOf("IXTL", good.indexOf("IXAR")), -1)},
        {"inner name past the end", withInnerNameLength(good.size())},
        {"inner block cut short", good.left(nthBlockFromEnd(1) + 6)},
    };
    for (const auto& c : cases) {
        TaudioTagGenreList loaded;
        loaded.NewCategory(QStringLiteral("Before"));
        vjtest::WriteFile(Path("bad.idx"), c.bytes);
        EXPECT_FALSE(loaded.LoadFromIndexFile(Path("bad.idx"), FMaster)) << c.name;
        ASSERT_EQ(loaded.Count(), 1) << c.name;
        EXPECT_EQ(loaded.ListAt(0).Title(), QStringLiteral("Before")) << c.name;
    }
    TaudioTagGenreList loaded;
    ASSERT_TRUE(loaded.LoadFromIndexFile(Path("genres.idx"), FMaster));
    EXPECT_EQ(Dump(loaded), Dump(genres));
}

// Reading is split from applying so a worker can read while the library loads: a read made
// before the library changed is checked against the library as it is when applied.
TEST_F(GroupingIndex, AReadFileIsCheckedAgainstTheLibraryWhenApplied) {
    TaudioTagAlbumList albums;
    Build(albums);
    ASSERT_TRUE(albums.SaveToIndexFile(Path("albums.idx"), FMaster));
    const auto read = GroupingIndexFile::Read(Path("albums.idx"), GroupingIndexFile::kAlbumMagic);
    TaudioTagAlbumList loaded;
    ASSERT_TRUE(GroupingIndexFile::LoadAlbums(*read, loaded, FMaster));
    EXPECT_EQ(Dump(loaded), Dump(albums));
    // Album names are the tracks' own text where they are equal: one copy per name.
    EXPECT_EQ(loaded.ListAt(0).Title().constData(), loaded.ListAt(0).Items(0)->Album().constData());

    FMaster.SortOnce(tstTitle);
    TaudioTagAlbumList stale;
    EXPECT_FALSE(GroupingIndexFile::LoadAlbums(*read, stale, FMaster));
    EXPECT_EQ(stale.Count(), 0);
    // Read with the wrong magic: refused however it is applied.
    const auto foreign = GroupingIndexFile::Read(Path("albums.idx"), GroupingIndexFile::kArtistMagic);
    TaudioTagArtistList artists;
    EXPECT_FALSE(GroupingIndexFile::LoadArtists(*foreign, artists, FMaster));
}

// An index names tracks by their places in the library file. A library changed since it was
// saved holds other tracks at those places: no index is written from it, and an index is not
// read into a library that was reordered after it was read.
TEST_F(GroupingIndex, IndexesNameTracksOnlyAtTheirPlacesInTheLibrary) {
    TaudioTagAlbumList albums;
    Build(albums);
    ASSERT_TRUE(albums.SaveToIndexFile(Path("albums.idx"), FMaster));
    const QByteArray written = vjtest::ReadFile(Path("albums.idx"));

    FMaster.SortOnce(tstTitle);  // "9 Lives" first: the master holds its records in another order
    ASSERT_NE(FMaster.Items(0)->RecordId(), 0);
    TaudioTagAlbumList loaded;
    loaded.NewAlbum(QStringLiteral("Before"), QString());
    EXPECT_FALSE(loaded.LoadFromIndexFile(Path("albums.idx"), FMaster));
    EXPECT_EQ(Dump(loaded), (QStringList{"Before by :"}));
    EXPECT_THROW(albums.SaveToIndexFile(Path("albums.idx"), FMaster), EvjError);
    EXPECT_EQ(vjtest::ReadFile(Path("albums.idx")), written);

    // Saving the library numbers its records in their new order; then the index can be written.
    FMaster.SetOwnsObjects(true);
    ASSERT_TRUE(FMaster.SaveToFile(Path("jukebox.dat")));
    EXPECT_TRUE(albums.SaveToIndexFile(Path("albums.idx"), FMaster));
    EXPECT_TRUE(loaded.LoadFromIndexFile(Path("albums.idx"), FMaster));
    EXPECT_EQ(Dump(loaded), Dump(albums));

    // A track added since the save has no place in the file yet.
    auto added = MakeTrack({"/m/e/1.mp3", "Fay", "Fig", "One", "Rock", "1987", 3});
    FMaster.Add(added);
    albums.AddTrack(added);
    EXPECT_THROW(albums.SaveToIndexFile(Path("albums.idx"), FMaster), EvjError);
}

TEST_F(GroupingIndex, AFileOfEightBytesOrLessHoldsNoGroups) {
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("IXAR"), QByteArray("IXAR\0\0\0\0", 8), QByteArray("IXAR\x05\0\0\0", 8)}) {
        vjtest::WriteFile(Path("short.idx"), bytes);
        TaudioTagArtistList artists;
        Build(artists);
        EXPECT_FALSE(artists.LoadFromIndexFile(Path("short.idx"), FMaster)) << bytes.size();
        EXPECT_EQ(artists.Count(), 0) << bytes.size();
        TaudioTagGenreList genres;
        Build(genres);
        EXPECT_FALSE(genres.LoadFromIndexFile(Path("short.idx"), FMaster));
        EXPECT_EQ(genres.Count(), 0);
    }
}

TEST_F(GroupingIndex, LongNamesAreCutAtACharacterBoundary) {
    TaudioTagArtistList artists;
    const QString name = QStringLiteral("a") + QString(5000, QChar(0x00E9));  // 1 + 10000 bytes in UTF-8
    artists.NewArtist(name)->Add(FMaster.Items(0));
    ASSERT_TRUE(artists.SaveToIndexFile(Path("long.idx"), FMaster));
    TaudioTagArtistList loaded;
    ASSERT_TRUE(loaded.LoadFromIndexFile(Path("long.idx"), FMaster));
    EXPECT_EQ(loaded.Lists(0)->Title(), name.left(4096));  // 1 + 4095 * 2 bytes fit in 8192
}

TEST_F(GroupingIndex, DescribeListsTheGroupsForTheDumpTool) {
    TaudioTagGenreList genres;
    Build(genres);
    const QStringList lines = GroupingIndexFile::Describe(
        GroupingIndexFile::EncodeCategories(genres, GroupingIndexFile::kGenreMagic, FMaster));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("IXGR 3 groups"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  \"Rock\": 2 tracks [0 1]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("      \"One\" by \"Ann\": 2 tracks [0 1]")));
    EXPECT_EQ(GroupingIndexFile::Describe("IXAL").first(), QStringLiteral("4 bytes: no groups"));
}

}  // namespace
