/*
 * Checks how a jukebox tree view describes its nodes and lists their tracks, and how one track's
 * detail hint reads. The fixture fills a read-only list with seven tracks and one playlist, and
 * attaches a viewer that writes its nodes into an in-memory sink. Each test calls Build with a set
 * of display modes before asking anything. CaptionOf and Rows find a node by its path of captions
 * in the sink and pass it to JukeboxNodeCaption or BuildNodeTrackList. The caption fonts are
 * marker strings such as "{H}", so the expected captions show which font each part of a caption
 * gets.
 */
#include "core/jukebox_browsing.h"

#include "common/my_string_list.h"
#include "core/format_strings.h"
#include "core/tag_list_display_settings.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_list_viewer.h"
#include "library/stats/dynamic_tag_info.h"
#include "support/memory_tree_sink.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// Row lists in failure messages as their text.
static void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[';
    // Each item is quoted and every item after the first gets a leading comma, so {"a", "b"}
    // prints as ["a", "b"].
    for (qsizetype i = 0; i < list.size(); ++i) *os << (i ? ", \"" : "\"") << list[i].toStdString() << '"';
    *os << ']';
}

namespace {

class BrowsingFixture : public ::testing::Test {
public:
    TcustomJukeboxList List;
    TmemoryTreeSink Sink;
    // The viewer takes Sink in its initializer, so Sink has to be declared above it; members are
    // built in declaration order.
    TcustomJukeboxListViewer2 Viewer{Sink};
    TformatStringContainer Formats;
    TtagListDisplaySettings Display;
    // In the expected captions these markers show up as {H} on top-level headings, {S} on genres,
    // {AR} on artists and playlists, {AL} on albums and {D} before the counts.
    TnodeCaptionFonts Fonts{"{H}", "{S}", "{AR}", "{AL}", "{D}"};

    void SetUp() override {
        List.ReadOnly = true;
        Viewer.SetJukeboxList(&List);
        // Moon Safari: tracks 30, 10, 20 in file order a, b, c; a compilation; an untagged track.
        Add("Air", "Talisman", "Moon Safari", 30, "/m/air/a.mp3", 187);
        Add("Air", "La femme", "Moon Safari", 10, "/m/air/b.mp3", 428);
        Add("Air", "Sexy Boy", "Moon Safari", 20, "/m/air/c.mp3", 298);
        Add("Air", "Cherry", "Talkie Walkie", 1, "/m/air2/a.mp3", 200);
        // Hits has two artists, Zed and Yann, and is the one album the tests expect under
        // [Compilations]; the "<2>" in the next title checks that angle brackets come out as <lt>
        // and <gt>.
        Add("Zed", "One", "Hits", 1, "/m/hits/1.mp3", 60);
        Add("Yann", "Two <2>", "Hits", 2, "/m/hits/2.mp3", 60);
        // Empty artist and album with track number 0: the only track under [No Artist].
        Add("", "Nameless", "", 0, "/m/x.mp3", 10);
        // Adds the tracks in Tracks order between BeginUpdate and EndUpdate, so Tracks[i] below is
        // the i-th Add call above.
        List.GlobalList().BeginUpdate();
        for (const auto& t : Tracks) List.GlobalList().Add(t);
        List.GlobalList().EndUpdate();
        auto playlist = std::make_shared<TaudioTagList>();
        playlist->SetTitle(QStringLiteral("Party"));
        // The playlist holds "Two <2>" (60 s) then Talisman (187 s). Together that is 247 s, shown
        // as [0:04:07] in its caption, and its rows keep this order rather than a sorted one.
        playlist->Add(Tracks[5]);
        playlist->Add(Tracks[0]);
        List.Playlists().AddList(playlist);
    }
    void Add(const char* artist, const char* title, const char* album, int trackNo, const char* file,
             int seconds) {
        auto t = vjtest::Track(QString::fromUtf8(file), QString::fromUtf8(artist), QString::fromUtf8(title));
        t->SetAlbum(QString::fromUtf8(album));
        t->SetTrackNo(static_cast<std::uint32_t>(trackNo));
        t->SetDuration(seconds);
        // Every track gets the same genre, so [Genres] counts 1 genre and Pop counts all 7 tracks.
        t->SetGenreString(QStringLiteral("Pop"));
        Tracks.push_back(t);
    }
    void Build(TtreeViewDisplayMode mode) {
        Viewer.DisplayMode = mode;
        Viewer.Build();
    }
    QString CaptionOf(const QStringList& path) {
        return JukeboxNodeCaption(Viewer, Sink.Path(path), Fonts, Display.UnknownArtistString(), 4);
    }
    // Formats and Display are passed by address, so the rows follow whatever the test last set on
    // Display; NoStars is always set.
    QStringList Rows(const QStringList& path, bool trackNumbers) {
        TnodeTrackListOptions o;
        o.Formats = &Formats;
        o.Display = &Display;
        o.TrackNumbers = trackNumbers;
        o.NoStars = true;
        const TnodeTrackList list = BuildNodeTrackList(Viewer, Sink.Path(path), o);
        QStringList out;
        // Captions keep the font tags (the font stage comes when a row is drawn); they are left out
        // here so the rows read as text.
        static const QRegularExpression fontTags(QStringLiteral("<F[A-Za-z]*(?::([^>]*))?>"));
        // The pattern keeps only the text after a colon inside a tag that starts with "<F", so
        // "<Fx:La femme>" becomes "La femme", and it drops such tags that have no colon; the
        // escapes "<lt>" and "<gt>" don't start with F and stay.
        for (int i = 0; i < list.Count(); ++i)
            out << QString(list.Tracks[static_cast<size_t>(i)]->Caption())
                       .replace(fontTags, QStringLiteral("\\1"));
        return out;
    }
    std::vector<TaudioTagPtr> Tracks;
};

TEST_F(BrowsingFixture, NodeCaptionsCarryTheirCounts) {
    // The angle brackets of this unknown-artist string appear escaped in the [No Artist] caption.
    Display.SetUnknownArtistString(QStringLiteral("Unknown <?>"));
    // Moon Safari runs 187 + 428 + 298 = 913 s, shown as [15:13], and Talkie Walkie's 200 s shows
    // as [3:20]. A letter with no artists, like [B], gets no count at all.
    Build({dmArtists, dmAlbums, dmInvalid, dmCompilations, dmPlaylists, dmGenres, dmYears, dmRadioStations});
    const std::pair<QStringList, const char*> cases[] = {
        {{"[A]"}, "{H}[A] {D}(1 Artist)"},
        {{"[B]"}, "{H}[B] "},
        {{"[A]", "Air"}, "{AR}Air {D}(2 Albums, 4 Tracks)"},
        {{"[A]", "Air", "Moon Safari"}, "{AL}Moon Safari {D}(3 Tracks [15:13])"},
        {{"[A]", "Air", "Talkie Walkie"}, "{AL}Talkie Walkie {D}(1 Track [3:20])"},
        {{"[No Artist]"}, "{H}[Unknown <lt>?<gt>] {D}(1 Track)"},
        {{"[Compilations]"}, "{H}[Compilations] {D} (1 Album)"},
        {{"[Playlists]"}, "{H}[Playlists] {D} (1 Playlist)"},
        {{"[Playlists]", "Party"}, "{AR}Party {D}(2 Tracks) [0:04:07]"},
        {{"[Genres]"}, "{H}[Genres] {D} (1 Genre)"},
        {{"[Genres]", "Pop"}, "{S}Pop {D}(7 Tracks)"},
        {{"[Years]"}, "{H}[Years] {D} (1 Year)"},
        {{"[Internet Radio]"}, "{H}[Internet Radio] {D} (4 Stations)"},
    };
    for (const auto& [path, want] : cases)
        EXPECT_EQ(CaptionOf(path), QString::fromUtf8(want)) << path.join('/').toStdString();

    // An empty unknown-artist string falls back to "[Not Tagged]".
    Display.SetUnknownArtistString(QString());
    EXPECT_EQ(CaptionOf({"[No Artist]"}), QStringLiteral("{H}[Not Tagged] {D}(1 Track)"));
}

TEST_F(BrowsingFixture, TrackListFollowsTheNodeKind) {
    Build({dmArtists, dmAlbums, dmInvalid, dmCompilations, dmPlaylists, dmGenres});
    struct Case {
        const char* name;
        QStringList path;
        bool trackNumbers;
        // Applied through SetSortNoTrackNumbers before each case is checked.
        TaudioTagSortType albumOrder;
        QStringList want;
    };
    // Numbering depends on the setting. With tstTrackTitle the stored track numbers (10, 20, 30)
    // are printed; with tstTrackFilename the positions 01 to 03 are printed. Playlists pad
    // positions to three digits, and compilation and playlist rows add the artist on a second line
    // after "\r\n".
    const Case cases[] = {
        {"album without numbers: format 1, sorted by caption",
         {"[A]", "Air", "Moon Safari"},
         false,
         tstTrackTitle,
         {"La femme [7:08] ", "Sexy Boy [4:58] ", "Talisman [3:07] "}},
        {"album numbered by track number",
         {"[A]", "Air", "Moon Safari"},
         true,
         tstTrackTitle,
         {"10 :  La femme [7:08] ", "20 :  Sexy Boy [4:58] ", "30 :  Talisman [3:07] "}},
        {"album numbered by position",
         {"[A]", "Air", "Moon Safari"},
         true,
         tstTrackFilename,
         {"01 :  La femme [7:08] ", "02 :  Sexy Boy [4:58] ", "03 :  Talisman [3:07] "}},
        {"compilation album: format 0 with the artist line",
         {"[Compilations]", "Hits"},
         true,
         tstTrackTitle,
         {"01 :  One [1:00] \r\nZed", "02 :  Two <lt>2<gt> [1:00] \r\nYann"}},
        {"playlist keeps its order, numbered by position",
         {"[Playlists]", "Party"},
         true,
         tstTrackTitle,
         {"001 :  Two <lt>2<gt> [1:00] \r\nYann", "002 :  Talisman [3:07] \r\nAir"}},
        {"untagged group: unknown artist shown",
         {"[No Artist]"},
         false,
         tstTrackTitle,
         {"Nameless [0:10] \r\n?"}},
    };
    Display.SetUnknownArtistString(QStringLiteral("?"));
    for (const auto& c : cases) {
        Display.SetSortNoTrackNumbers(c.albumOrder);
        EXPECT_EQ(Rows(c.path, c.trackNumbers), c.want) << c.name;
    }
    // With only artist nodes, the artist lists the tracks of both its albums sorted by caption,
    // and no number is printed even though trackNumbers is true.
    Build({dmArtists});
    EXPECT_EQ(Rows({"[A]", "Air"}, true),
              (QStringList{"Cherry [3:20] ", "La femme [7:08] ", "Sexy Boy [4:58] ", "Talisman [3:07] "}))
        << "a single artist: format 1, never numbered";
}

TEST_F(BrowsingFixture, ArtistsUnderEmptyLettersListNothingWhenOnlyAlbumsAreShown) {
    Build({dmAlbums});
    // The letter node's data was cleared; the artist node leads to its albums only.
    EXPECT_TRUE(Rows({"[A]", "Air"}, false).isEmpty());
    // The album node under the artist still lists its single track, Cherry.
    EXPECT_EQ(Rows({"[A]", "Air", "Talkie Walkie"}, false).size(), 1);
    // No node, or a node without a list: nothing.
    EXPECT_EQ(Rows({"[A]"}, false), QStringList());
}

// The expected first line is the file name set by FillAll, not the one passed to Track.
TEST(TrackDetailsHint, ListsTheFieldsAndStatistics) {
    auto t = vjtest::Track(QStringLiteral("/m/a.mp3"), QStringLiteral("Air"), QStringLiteral("Talisman"));
    vjtest::FillAll(*t);
    t->SetTrackIndex(42);
    QString hint = TrackDetailsHint(*t, false, false);
    // The hint is split on a bare '\r'; the exact matches on later lines would fail if a '\n'
    // followed each '\r'.
    QStringList lines = hint.split(QLatin1Char('\r'));
    EXPECT_EQ(lines.first(), QStringLiteral("File: /music/Air/Moon Safari/01 La femme.mp3"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Album: Moon Safari (Track 1)")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Length: 7:08")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Bit Rate: 320kbps")));
    // With both flags false, neither the play statistics nor the raw tag frames appear.
    EXPECT_FALSE(hint.contains(QStringLiteral("Times Played")));
    EXPECT_FALSE(hint.contains(QStringLiteral("TPUB")));

    auto stats = std::make_shared<TdynamicTagInfo>();
    stats->TimesPlayed = 3;
    stats->SetRating(4);
    t->SetStatistics(stats);
    // With both flags true, the hint opens with the track index and includes the statistics set
    // just above.
    lines = TrackDetailsHint(*t, true, true).split(QLatin1Char('\r'));
    EXPECT_EQ(lines.first(), QStringLiteral("Index: 42"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Times Played: 3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Rating: 4")));
    // indexOf gives -1 when the rule line is missing, so the assertion guards the read of the line
    // after it, the first raw frame.
    const auto rule = lines.indexOf(QStringLiteral("-------------------"));
    ASSERT_GE(rule, 0);
    EXPECT_EQ(lines.at(rule + 1), QStringLiteral("TPUB=Source"));
}

}  // namespace
