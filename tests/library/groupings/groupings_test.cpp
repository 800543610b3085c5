/*
 * Tests the four library groupings (albums, artists, genres, years) by feeding each a set of
 * fixture tracks and reading back the member lists they build. Tracks go through Group, which
 * wraps the adds in BeginUpdate and EndUpdate as a bulk load does, and Summary turns a grouping
 * into comparable strings. The artist tests also cover display names built from mapping text or a
 * mapping file, and LinkAlbums, which hangs album groups under artists once both groupings are
 * filled.
 */
#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "library/groupings/genre_grouping.h"
#include "library/groupings/group_names.h"
#include "library/groupings/year_grouping.h"

#include "common/my_string_list.h"
#include "library/groupings/grouping_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using groupingtest::MakeTrack;
using groupingtest::TrackSpec;

// Turns specs into records in spec order, so indexes into the result match the list literal.
std::vector<TaudioTagPtr> Tracks(std::initializer_list<TrackSpec> specs) {
    std::vector<TaudioTagPtr> out;
    for (const auto& s : specs) out.push_back(MakeTrack(s));
    return out;
}

// Feeds every track inside one update, as a bulk load does; several tests check that sorting and
// notifying happen at EndUpdate and not per track.
template <class Tgrouping>
void Group(Tgrouping& grouping, const std::vector<TaudioTagPtr>& tracks) {
    grouping.BeginUpdate();
    for (const auto& t : tracks) grouping.AddTrack(t);
    grouping.EndUpdate();
}

// "Title(n)" per member, or "Title: a, b" with the tracks' titles in list order.
QStringList Summary(const TaudioTagListList& lists, bool withTracks = false) {
    QStringList out;
    for (int i = 0; i < lists.Count(); ++i) {
        const auto list = lists.Lists(i);
        if (!withTracks) {
            out << QStringLiteral("%1(%2)").arg(list->Title()).arg(list->Count());
            continue;
        }
        QStringList titles;
        for (const auto& t : *list) titles << t->Title();
        out << list->Title() + QStringLiteral(": ") + titles.join(QStringLiteral(", "));
    }
    return out;
}

// Each case lists the expected albums as "title by album artist: track titles".
TEST(TaudioTagAlbumList, GroupsByTitleAndFolder) {
    struct AlbumCase {
        const char* name;
        std::vector<TrackSpec> tracks;
        QStringList want;  // "title by artist: tracks"
    };
    // The first case mixes folders and letter case: "greatest hits" in /m/b joins B's album, while
    // /m/a and /m/b stay apart though their titles match. The fourth case expects "ann feat. Bob"
    // to count as Ann, so the album keeps Ann as its artist instead of becoming a compilation.
    const AlbumCase cases[] = {
        {"same title in two folders stays apart, in either order",
         {{"/m/a/1.mp3", "A", "a1", "Greatest Hits", "", "", 1},
          {"/m/b/1.mp3", "B", "b1", "Greatest Hits", "", "", 1},
          {"/m/b/2.mp3", "B", "b2", "greatest hits", "", "", 2},
          {"/m/a/2.mp3", "A", "a2", "Greatest Hits", "", "", 2}},
         {"Greatest Hits by A: a1, a2", "Greatest Hits by B: b1, b2"}},
        {"tracks come in track order; no album, no group",
         {{"/m/x/3.mp3", "X", "three", "X", "", "", 3},
          {"/m/x/1.mp3", "X", "one", "X", "", "", 1},
          {"/m/x/s.mp3", "X", "single"}},
         {"X by X: one, three"}},
        {"different main artists make a compilation",
         {{"/m/v/1.mp3", "Ann", "t1", "Hits", "", "", 1}, {"/m/v/2.mp3", "Bob", "t2", "Hits", "", "", 2}},
         {"Hits by [Compilations]: t1, t2"}},
        {"a guest artist does not",
         {{"/m/w/1.mp3", "Ann", "t1", "Solo", "", "", 1},
          {"/m/w/2.mp3", "ann feat. Bob", "t2", "Solo", "", "", 2}},
         {"Solo by Ann: t1, t2"}},
    };
    for (const auto& c : cases) {
        TaudioTagAlbumList albums;
        std::vector<TaudioTagPtr> tracks;
        for (const auto& s : c.tracks) tracks.push_back(MakeTrack(s));
        Group(albums, tracks);
        QStringList got;
        for (int i = 0; i < albums.Count(); ++i) {
            const TaudioTagAlbum* album = albums.Albums(i);
            QStringList titles;
            for (const auto& t : *album) titles << t->Title();
            got << QStringLiteral("%1 by %2: %3")
                       .arg(album->Title(), album->AlbumArtist(), titles.join(QStringLiteral(", ")));
        }
        // Albums sharing a title have no fixed order among themselves, so the strings are sorted;
        // each want list is already in sorted order.
        got.sort();
        EXPECT_EQ(got, c.want) << c.name;
    }
}

// Adds without BeginUpdate or EndUpdate: each AddTrack must place its track at once, so A's album
// still ends in track order a1, a2 though a2 came first.
TEST(TaudioTagAlbumList, GroupsTheSameWayOutsideAnUpdate) {
    TaudioTagAlbumList albums;
    for (const auto& t : Tracks({{"/m/a/2.mp3", "A", "a2", "Hits", "", "", 2},
                                 {"/m/b/1.mp3", "B", "b1", "Hits", "", "", 1},
                                 {"/m/a/1.mp3", "A", "a1", "Hits", "", "", 1}}))
        albums.AddTrack(t);
    ASSERT_EQ(albums.Count(), 2);
    EXPECT_TRUE(albums.Albums(0)->Compilation() == false && albums.Albums(1)->Compilation() == false);
    // Both albums are titled "Hits", so their order is not tied down; the test picks A's by its
    // album artist.
    const auto a =
        albums.Albums(0)->AlbumArtist() == QStringLiteral("A") ? albums.Albums(0) : albums.Albums(1);
    EXPECT_EQ(a->Items(0)->Title(), QStringLiteral("a1"));
    EXPECT_EQ(a->Items(1)->Title(), QStringLiteral("a2"));
}

TEST(TaudioTagArtistList, GroupsByArtistAndTitleLetter) {
    const auto tracks = Tracks({
        {"/m/1.mp3", "Nena", "99 Luftballons"},
        {"/m/2.mp3", "Band", "über"},
        {"/m/3.mp3", "band", "(Intro)"},
        {"/m/4.mp3", "Air", "talisman"},
        {"/m/5.mp3", "Air", ""},
        {"/m/untagged.mp3", "", ""},
    });
    TaudioTagArtistList artists;
    Group(artists, tracks);
    // Artist names group ignoring letter case ("Band" and "band" make Band(2)), an empty artist
    // goes to "[Not Tagged]", and groups sort by case-folded title, which puts '[' (0x5B) before
    // 'a' (0x61).
    EXPECT_EQ(Summary(artists), (QStringList{"[Not Tagged](1)", "Air(2)", "Band(2)", "Nena(1)"}));
    EXPECT_EQ(tracks[5]->Title(), QStringLiteral("/m/untagged.mp3"));  // untagged: the file name is the title

    TaudioTagArtistList titles;
    // In alphabetic mode the groups are first characters of titles: "99 Luftballons" files under
    // "9", "talisman" under "T", and "über", "(Intro)" and the file-name title all under "~".
    titles.SetIsAlphaList(true);
    Group(titles, tracks);
    // The empty title of "Air" is not indexed; the untagged track got its file name above.
    EXPECT_EQ(Summary(titles, true),
              (QStringList{"9: 99 Luftballons", "T: talisman", "~: über, (Intro), /m/untagged.mp3"}));
    EXPECT_TRUE(titles.Artists(0)->Alphabetic());
}

TEST(TaudioTagArtistList, LinksAlbumsToTheirArtistsAndCompilations) {
    const auto tracks = Tracks({
        {"/m/a/1.mp3", "Ann", "t1", "Mine", "", "", 1},
        {"/m/v/1.mp3", "Ann", "t2", "Various", "", "", 1},
        {"/m/v/2.mp3", "Bob", "t3", "Various", "", "", 2},
    });
    TaudioTagAlbumList albums;
    TaudioTagArtistList artists;
    Group(albums, tracks);
    Group(artists, tracks);
    // LinkAlbums runs after both groupings are filled: the compilation "Various" goes under
    // "[Compilations]", which holds no tracks of its own, while "Mine" goes under Ann and Bob gets
    // no album, though both sang on Various.
    artists.LinkAlbums(albums);
    EXPECT_EQ(Summary(artists), (QStringList{"[Compilations](0)", "[Not Tagged](0)", "Ann(2)", "Bob(1)"}));
    EXPECT_EQ(Summary(artists.Artists(0)->Albums()), (QStringList{"Various(2)"}));
    EXPECT_EQ(Summary(artists.Artists(2)->Albums()), (QStringList{"Mine(1)"}));
    EXPECT_EQ(artists.Artists(3)->Albums().Count(), 0);

    // With compilations and the no-name group switched off only the real artists remain, and
    // linking still works against the same album grouping.
    TaudioTagArtistList plain;
    plain.SetUseCompilations(false);
    plain.SetUseNoName(false);
    Group(plain, tracks);
    plain.LinkAlbums(albums);
    EXPECT_EQ(Summary(plain), (QStringList{"Ann(2)", "Bob(1)"}));
}

TEST(TaudioTagArtistList, DisplayNamesFollowMappingsAndTheRule) {
    struct NameCase {
        const char* mappings;
        bool mapThe, noDuplicates;
        QStringList want;  // "display name=group"
    };
    // Each want entry is "display name=group title", in display-name order. mapThe adds a
    // "Beatles, The" form; noDuplicates drops a name once another form stands for its group;
    // "prince=The Artist" matches Prince ignoring case; a mapping with nothing after '=' gives the
    // "Waits, Tom" form; an explicit mapping for The Beatles replaces the "Beatles, The" form.
    const NameCase cases[] = {
        {"", false, false, {"Prince=Prince", "The Beatles=The Beatles", "Tom Waits=Tom Waits"}},
        {"",
         true,
         false,
         {"Beatles, The=The Beatles", "Prince=Prince", "The Beatles=The Beatles", "Tom Waits=Tom Waits"}},
        {"", true, true, {"Beatles, The=The Beatles", "Prince=Prince", "Tom Waits=Tom Waits"}},
        {"prince=The Artist\nTom Waits=\n",
         false,
         false,
         {"Prince=Prince", "The Artist=Prince", "The Beatles=The Beatles", "Tom Waits=Tom Waits",
          "Waits, Tom=Tom Waits"}},
        {"Prince=The Artist\nTom Waits=\nThe Beatles=Fab Four\n",
         true,
         true,
         {"Fab Four=The Beatles", "The Artist=Prince", "Waits, Tom=Tom Waits"}},
    };
    const auto tracks = Tracks(
        {{"/m/1.mp3", "Prince", "a"}, {"/m/2.mp3", "The Beatles", "b"}, {"/m/3.mp3", "Tom Waits", "c"}});
    for (const auto& c : cases) {
        TaudioTagArtistList artists;
        // The no-name group is off, so only the three artists appear among the names.
        artists.SetUseNoName(false);
        artists.SetMapThe(c.mapThe);
        artists.SetMappingsNoDuplicates(c.noDuplicates);
        Group(artists, tracks);
        artists.MappingList().SetText(QString::fromUtf8(c.mappings));  // a change rebuilds the names
        // For an empty mapping text the names are built here directly; with mappings, SetText
        // above has already rebuilt them.
        if (!*c.mappings) artists.BuildDisplayNames();
        TmyStringList names;
        artists.DisplayNames(names);
        QStringList got;
        for (int i = 0; i < names.Count(); ++i)
            got << names[i] + QLatin1Char('=') +
                       std::dynamic_pointer_cast<TaudioTagList>(names.Objects(i))->Title();
        EXPECT_EQ(got, c.want) << c.mappings << c.mapThe << c.noDuplicates;
    }
}

TEST(TaudioTagArtistList, ReadsTheMappingFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mappings.txt"));
    // The CRLF ending must not leak into the display name: the index is expected to hold "The
    // Artist", not "The Artist" followed by a carriage return.
    vjtest::WriteFile(file, "Prince=The Artist\r\n");
    TaudioTagArtistList artists;
    Group(artists, Tracks({{"/m/1.mp3", "Prince", "a"}}));
    artists.SetMappingListFile(file);
    EXPECT_EQ(artists.DisplayNameIndex().ToStringList(), (QStringList{"Prince", "The Artist"}));
    // Pointing at a file that does not exist empties the mapping list, and the display names fall
    // back to the bare artist names.
    artists.SetMappingListFile(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(artists.MappingList().Count(), 0);
    EXPECT_EQ(artists.DisplayNameIndex().ToStringList(), (QStringList{"Prince"}));
}

TEST(TaudioTagGenreList, GroupsGenresWithTheirOwnArtistsAndAlbums) {
    const auto tracks = Tracks({
        {"/m/a/2.mp3", "Ann", "Zebra", "One", "Rock", "", 2},
        {"/m/a/1.mp3", "Ann", "Apple", "One", "rock", "", 1},
        {"/m/b/1.mp3", "Bob", "Mango", "Two", "Rock", "", 1},
        {"/m/c/1.mp3", "", "", "", "", ""},
    });
    // Genre names group ignoring letter case, so "rock" joins "Rock"; the track with no genre
    // lands in "[Undefined]", which sorts first by its '['.
    TaudioTagGenreList genres;
    int changes = 0;
    // Counts OnChange calls to show that grouping by genre stays silent.
    genres.OnChange = [&](TObject*) { ++changes; };
    Group(genres, tracks);
    EXPECT_EQ(changes, 0);  // the genre grouping leaves notifying to its owner
    // Each genre is sorted by title once.
    EXPECT_EQ(Summary(genres, true), (QStringList{"[Undefined]: /m/c/1.mp3", "Rock: Apple, Mango, Zebra"}));
    const TaudioTagGenre* rock = genres.Genres(1);
    EXPECT_EQ(rock->Genre(), QStringLiteral("Rock"));
    // No "[Not Tagged]" group inside a genre; compilations are kept.
    EXPECT_EQ(Summary(rock->Artists()), (QStringList{"[Compilations](0)", "Ann(2)", "Bob(1)"}));
    EXPECT_EQ(Summary(rock->Albums()), (QStringList{"One(2)", "Two(1)"}));
    // Albums are linked to artists inside a genre as well: Ann's only album in Rock is One.
    EXPECT_EQ(Summary(rock->Artists().Artists(1)->Albums()), (QStringList{"One(2)"}));
    // Each genre keeps its own display names: three here, for [Compilations], Ann and Bob.
    EXPECT_EQ(rock->Artists().DisplayNameIndex().Count(), 3);
    // A [Not Tagged] group appears in a genre only when a track there lacks an artist, as the
    // untagged track does in [Undefined].
    EXPECT_EQ(Summary(genres.Genres(0)->Artists()), (QStringList{"[Compilations](0)", "[Not Tagged](1)"}));

    // With artists switched off a genre holds only its tracks; its inner artist and album
    // groupings stay empty.
    TaudioTagGenreList flat;
    flat.SetUseArtists(false);
    Group(flat, tracks);
    EXPECT_EQ(flat.Genres(1)->Artists().Count(), 0);
    EXPECT_EQ(flat.Genres(1)->Albums().Count(), 0);
}

TEST(TaudioTagGenreList, InnerGroupingsFollowLaterTracksInLibraryOrder) {
    TaudioTagGenreList genres;
    // The first batch builds Rock with one artist; the second Group call below is a new update on
    // the same grouping.
    Group(genres, Tracks({{"/m/a/1.mp3", "Ann", "Apple", "One", "Rock", "", 1}}));
    TaudioTagGenre* rock = genres.Genres(0);
    EXPECT_EQ(Summary(rock->Artists()), (QStringList{"[Compilations](0)", "Ann(1)"}));
    // Two tracks of one album arrive later; the earlier library record names artist and album
    // artist, though the genre lists its tracks by title.
    auto later = Tracks({{"/m/d/1.mp3", "Cy", "Aardvark", "Three", "Rock", "", 1},
                         {"/m/d/2.mp3", "CY", "Bee", "Three", "Rock", "", 2}});
    // The second track gets the lower record id, so it counts as earlier in library order though
    // it was added later.
    later[0]->SetRecordId(7);
    later[1]->SetRecordId(5);
    Group(genres, later);
    EXPECT_EQ(Summary(rock->Artists()), (QStringList{"[Compilations](0)", "Ann(1)", "CY(2)"}));
    ASSERT_EQ(rock->Albums().Count(), 2);
    // Index 1 is Three, since One sorts before it.
    EXPECT_EQ(rock->Albums().Albums(1)->AlbumArtist(), QStringLiteral("CY"));
    EXPECT_EQ(Summary(rock->Artists().Artists(2)->Albums()), (QStringList{"Three(2)"}));
}

TEST(TaudioTagYearList, GroupsByYearOrDecade) {
    struct YearCase {
        const char* date;
        const char* year;
        const char* decade;
    };
    // A date counts by the part before its first '-'; an empty date gives the bracketed no-year
    // and no-decade groups.
    const YearCase cases[] = {
        {"1987", "1987", "1980's"},
        {"1999", "1999", "1990's"},
        {"99", "99", "990's"},
        {"", "[No Year]", "[No Decade]"},
        // a full date files under its year
        {"2001-05-06", "2001", "2000's"},
        {"1987-11", "1987", "1980's"},
    };
    for (const auto& c : cases) {
        for (const auto mode : {ymYears, ymDecades}) {
            // A fresh grouping per case and mode, so each sees exactly one track and must make
            // exactly one group.
            TaudioTagYearList years;
            years.SetMode(mode);
            int changes = 0;
            years.OnChange = [&](TObject*) { ++changes; };
            Group(years, Tracks({{"/m/1.mp3", "A", "t", "", "", c.date}}));
            ASSERT_EQ(years.Count(), 1);
            EXPECT_EQ(years.Years(0)->Year(), QString::fromLatin1(mode == ymYears ? c.year : c.decade))
                << c.date;
            EXPECT_EQ(changes, 1);  // unlike genres, years notify
        }
    }
}

TEST(TaudioTagGroupings, MemberChangesInsideBulkGroupingAreNotReportedOneByOne) {
    TaudioTagAlbumList albums;
    int playlistChanges = 0, changes = 0;
    albums.OnPlaylistChange = [&](TObject*, TaudioTagList*) { ++playlistChanges; };
    albums.OnChange = [&](TObject*) { ++changes; };
    std::vector<TaudioTagPtr> tracks;
    // Thirty tracks over three folders, all on "Album", with track numbers falling from 30 to 1,
    // so each album receives its ten tracks in reverse and must sort them.
    for (int i = 0; i < 30; ++i) {
        const QByteArray file = QStringLiteral("/m/%1/%2.mp3").arg(i % 3).arg(i).toUtf8();
        tracks.push_back(MakeTrack({file.constData(), "A", "t", "Album", "", "", 30 - i}));
    }
    Group(albums, tracks);
    // Member changes during the bulk load raise no per-playlist events, and the grouping itself
    // reports once, at EndUpdate.
    EXPECT_EQ(playlistChanges, 0);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(albums.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto* album = albums.Albums(i);
        for (int k = 1; k < album->Count(); ++k)
            EXPECT_LT(album->Items(k - 1)->TrackNo(), album->Items(k)->TrackNo());
        // Grouping stamps the tracks with the album title as their playlist name.
        EXPECT_EQ(album->Items(0)->PlaylistName(), QStringLiteral("Album"));
    }
}

}  // namespace
