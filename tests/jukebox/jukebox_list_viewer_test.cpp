/*
 * Checks how the jukebox list viewer turns a read-only jukebox list into a tree of nodes inside an
 * in-memory sink. The fixture collects tracks with Add, hands them all to the list's global list
 * in one BeginUpdate/EndUpdate pair in Load, and then Build sets the display mode and the
 * empty-letter flag before asking the viewer to build. The tests compare captions, node data
 * pointers and special slots. They also check deferred filling of category children, and that an
 * in-place display-mode change ends in the same tree as a fresh build. Key lookup and the
 * letter-slot rule are tested last.
 */
#include "jukebox/jukebox_list_viewer.h"

#include "common/my_string_list.h"
#include "jukebox/jukebox_list.h"
#include "library/groupings/group_names.h"
#include "support/memory_tree_sink.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

namespace {

// A small library: artists under letters, digits and [Other] (accented, sharp s, emoji), a
// compilation, an untagged track, genres with an undefined one, years.
class ViewerFixture : public ::testing::Test {
public:
    // Declared before the viewer so that Sink is already constructed when Viewer{Sink} is
    // initialised, since members are built in declaration order.
    TcustomJukeboxList List;
    TmemoryTreeSink Sink;
    TcustomJukeboxListViewer2 Viewer{Sink};

    void SetUp() override {
        List.ReadOnly = true;
        Viewer.SetJukeboxList(&List);
    }

    // Each default applies to every track that gives no genre or year, so ßeta, 😀 Band and the
    // nameless track all land in Rock and 1999.
    void Add(const char* artist, const char* title, const char* album, const char* genre = "Rock",
             const char* year = "1999") {
        // The counter is pre-incremented, so the tracks get the distinct paths /m/1.mp3, /m/2.mp3
        // and so on, in the order of the calls.
        auto t = vjtest::Track(QStringLiteral("/m/%1.mp3").arg(++FCount), QString::fromUtf8(artist),
                               QString::fromUtf8(title));
        t->SetAlbum(QString::fromUtf8(album));
        t->SetGenreString(QString::fromUtf8(genre));
        t->SetDate(QString::fromUtf8(year));
        t->SetDuration(100);
        FTracks.push_back(t);
    }
    // Add only stores tracks in FTracks; the list sees none of them until Load, and a second Load
    // would add every stored track again.
    void Load() {
        List.GlobalList().BeginUpdate();
        for (const auto& t : FTracks) List.GlobalList().Add(t);
        List.GlobalList().EndUpdate();
    }
    // Eleven tracks. Zed and Yann share the album Hits, which the tests treat as the compilation.
    // Émile has an empty genre and year, and the last track has no artist at all.
    void StandardLibrary() {
        Add("Air", "La femme", "Moon Safari", "Electronic", "1998");
        Add("Air", "Talisman", "Moon Safari", "Electronic", "1998");
        Add("Air", "Cherry", "Talkie Walkie", "Electronic", "2004");
        Add("abba", "SOS", "Gold", "Pop", "1975");
        Add("Émile", "Une", "Chansons", "", "");
        Add("ßeta", "Lone", "");
        Add("😀 Band", "Smile", "");
        Add("2Pac", "Changes", "All Eyez", "Rap", "1996");
        Add("Zed", "One", "Hits", "Pop", "1990");
        Add("Yann", "Two", "Hits", "Pop", "1990");
        Add("", "Nameless", "");
        Load();
    }
    // With emptyAlphas true, letter nodes appear even when nothing falls under them.
    void Build(TtreeViewDisplayMode mode, bool emptyAlphas = true) {
        Viewer.DisplayMode = mode;
        Viewer.ShowEmptyAlphas = emptyAlphas;
        Viewer.Build();
    }

private:
    int FCount = 0;
    std::vector<TaudioTagPtr> FTracks;
};

// Yields 37 captions in the order letter nodes are expected: 26 letters, 10 digits, then [Other].
QStringList AllLettersDigitsOther() {
    QStringList out;
    for (char c = 'A'; c <= 'Z'; ++c) out << QStringLiteral("[%1]").arg(QLatin1Char(c));
    for (char c = '0'; c <= '9'; ++c) out << QStringLiteral("[%1]").arg(QLatin1Char(c));
    out << QStringLiteral("[Other]");
    return out;
}

// With empty letters shown, all 37 letter groups exist. Within a letter, artists sort without
// regard to case: "abba" comes before "Air" because b < i, although 'A' < 'a' in code order.
TEST_F(ViewerFixture, ArtistsAndAlbumsFillEveryLetterGroup) {
    StandardLibrary();
    Build({dmArtists, dmAlbums});
    EXPECT_EQ(Sink.Captions(), AllLettersDigitsOther());
    auto* a = Sink.Find(QStringLiteral("[A]"));
    EXPECT_EQ(Sink.Captions(a), (QStringList{QStringLiteral("abba"), QStringLiteral("Air")}));
    auto* air = Sink.Find(QStringLiteral("Air"), a);
    EXPECT_EQ(Sink.Captions(air),
              (QStringList{QStringLiteral("Moon Safari"), QStringLiteral("Talkie Walkie")}));
    // A node's Data points at the grouping list it shows, so the same node can be checked against
    // the artist or album list.
    EXPECT_EQ(air->Data, List.ArtistList().FindList(QStringLiteral("Air")).get());
    EXPECT_EQ(Sink.Path({"[A]", "Air", "Moon Safari"})->Data, List.AlbumList().FindList("Moon Safari").get());
    // Only A-Z count as letters: the first code point decides, upper-cased on its own.
    EXPECT_EQ(Sink.Captions(Sink.Find(QStringLiteral("[Other]"))).size(), 3);
    EXPECT_NE(Sink.Path({"[Other]", "ßeta"}), nullptr);
    EXPECT_NE(Sink.Path({"[Other]", "Émile"}), nullptr);
    EXPECT_NE(Sink.Path({"[Other]", "😀 Band"}), nullptr);
    // ß does not count as S, so [S] stays empty while ßeta sits in [Other].
    EXPECT_TRUE(Sink.Captions(Sink.Find(QStringLiteral("[S]"))).isEmpty());
    EXPECT_NE(Sink.Path({"[2]", "2Pac", "All Eyez"}), nullptr);
    // Without dmCompilations the compilation has no place; without dmInvalid neither has the
    // untagged track.
    EXPECT_EQ(Sink.Captions(Sink.Find(QStringLiteral("[Z]"))), QStringList{QStringLiteral("Zed")});
    EXPECT_EQ(Sink.Find(QStringLiteral("[No Artist]")), nullptr);
}

// Each case starts a fresh Build on the same library. The expected list fixes both which top-level
// nodes appear and their order for that mode set.
TEST_F(ViewerFixture, ModeSetsGiveTheirTopLevelNodes) {
    StandardLibrary();
    const QStringList letters = AllLettersDigitsOther();
    struct Case {
        const char* name;
        TtreeViewDisplayMode mode;
        bool emptyAlphas;
        QStringList top;
    };
    const Case cases[] = {
        {"stacker tree: only letters with albums, in artist order",
         {dmAlbums, dmCompilations, dmGenres, dmGenreAlbums},
         false,
         {"[Compilations]", "[Genres]", "[2]", "[A]"}},
        {"everything below the artist part",
         {dmPlaylists, dmGenres, dmYears, dmVideo, dmRadioStations},
         true,
         {"[Playlists]", "[Genres]", "[Years]", "[Videos]", "[Internet Radio]"}},
        {"letters, then the special groups",
         {dmArtists, dmInvalid, dmCompilations, dmPlaylists},
         true,
         letters + QStringList{"[No Artist]", "[Compilations]", "[Playlists]"}},
        {"artists in a sub node",
         {dmArtists, dmArtistsInSubNode, dmInvalid, dmCompilations, dmGenres},
         true,
         {"[Tracks/Artists]", "[Genres]"}},
        {"no letters", {dmArtists, dmNoLetters}, true, {"[Tracks/Artists]"}},
        {"empty set", {}, true, {}},
    };
    // In the first case, emptyAlphas is false, so only letters that hold something stay, and they
    // come after the special groups. In the third case, the 37 letters come first and are followed
    // by [No Artist], [Compilations] and [Playlists].
    for (const auto& c : cases) {
        Build(c.mode, c.emptyAlphas);
        EXPECT_EQ(Sink.Captions(), c.top) << c.name;
    }

    // With dmArtistsInSubNode, the letters and the artist-side groups [No Artist] and
    // [Compilations] move under [Tracks/Artists], while [Genres] stays at the top.
    Build({dmArtists, dmArtistsInSubNode, dmInvalid, dmCompilations});
    EXPECT_EQ(Sink.Captions(Sink.Find("[Tracks/Artists]")),
              (letters + QStringList{"[No Artist]", "[Compilations]"}));

    // dmNoLetters puts the artists straight under [Tracks/Artists], including those that would
    // otherwise sit in [Other], such as 😀 Band.
    Build({dmArtists, dmNoLetters});
    const QStringList artists = Sink.Captions(Sink.Find("[Tracks/Artists]"));
    EXPECT_TRUE(artists.contains("Air") && artists.contains("😀 Band") && artists.contains("Zed"))
        << artists.join('|').toStdString();
}

TEST_F(ViewerFixture, SpecialGroupsHoldTheirData) {
    StandardLibrary();
    Build({dmArtists, dmAlbums, dmInvalid, dmCompilations, dmGenres, dmGenreArtists});
    // SpecialNode looks a fixed group up by its slot rather than by caption.
    auto* noArtist = Viewer.SpecialNode(jtsNoArtist);
    ASSERT_NE(noArtist, nullptr);
    EXPECT_EQ(noArtist->Caption, QStringLiteral("[No Artist]"));
    // For a special node, NodeCaption gives the grouping's own name rather than the bracketed
    // caption; for an ordinary artist node it gives an empty string.
    EXPECT_EQ(Viewer.NodeCaption(noArtist), GroupNames::NotTagged());
    EXPECT_EQ(noArtist->Data, List.ArtistList().FindList(GroupNames::NotTagged()).get());
    EXPECT_EQ(Sink.Captions(Viewer.SpecialNode(jtsCompilations)), QStringList{"Hits"});
    EXPECT_EQ(Viewer.NodeCaption(Sink.Path({"[A]", "Air"})), QString());

    // Genres in grouping order, "[Undefined]" last; the compilation artist is left out of a genre
    // unless genre albums are shown.
    const QStringList genres = Sink.Captions(Viewer.SpecialNode(jtsGenres));
    ASSERT_FALSE(genres.isEmpty());
    EXPECT_EQ(genres.last(), GroupNames::Undefined());
    // Pop holds abba and the Hits tracks of Zed and Yann, so the compilation artist could appear
    // there only through dmGenreAlbums.
    EXPECT_FALSE(
        Sink.Captions(Sink.Find("Pop", Viewer.SpecialNode(jtsGenres))).contains(GroupNames::Compilations()));
    Build({dmArtists, dmAlbums, dmGenres, dmGenreAlbums});
    EXPECT_TRUE(
        Sink.Captions(Sink.Find("Pop", Viewer.SpecialNode(jtsGenres))).contains(GroupNames::Compilations()));
}

// Each case first records the lines of a full build. It then rebuilds with deferral on in both the
// sink and the viewer, so every genre and year group starts empty and marked Deferred. Filling
// each of them must give back the same lines.
TEST_F(ViewerFixture, DeferredGroupsFillToTheTreeAFullBuildMakes) {
    StandardLibrary();
    struct Case {
        const char* name;
        TtreeViewDisplayMode mode;
    };
    const Case cases[] = {
        {"genre and year albums with compilations",
         {dmArtists, dmAlbums, dmGenres, dmGenreAlbums, dmYears, dmYearAlbums}},
        {"genres without their albums mode: no compilation artist", {dmArtists, dmGenres, dmYears}},
    };
    for (const auto& c : cases) {
        Build(c.mode);
        const QStringList full = Sink.Lines();

        // Both flags are needed: the viewer defers only when the sink reports that it can wait.
        Sink.CanDefer = true;
        Viewer.DeferCategoryChildren = true;
        Build(c.mode);
        std::vector<TtreeSinkNode*> waiting;
        for (int slot : {jtsGenres, jtsYears})
            for (const auto& group : Viewer.SpecialNode(slot)->Children) {
                EXPECT_TRUE(group->Deferred && group->Children.empty()) << c.name;
                waiting.push_back(group.get());
            }
        ASSERT_FALSE(waiting.empty());
        for (TtreeSinkNode* group : waiting) {
            // FillDeferred returns true only on the first call for a waiting node. The test clears
            // the Deferred flag itself after the fill.
            EXPECT_TRUE(Viewer.FillDeferred(group)) << c.name;
            EXPECT_FALSE(Viewer.FillDeferred(group)) << c.name;  // once only
            group->Deferred = false;
        }
        EXPECT_EQ(Sink.Lines(), full) << c.name;
        // A node that never waited, such as the Genres parent, cannot be filled.
        EXPECT_FALSE(Viewer.FillDeferred(Viewer.SpecialNode(jtsGenres)));  // never waited

        // Both flags are reset so that the next case's reference build is a full one.
        Sink.CanDefer = false;
        Viewer.DeferCategoryChildren = false;
    }
}

// The whole tree below node as lines of caption, data and slot, so two trees compare whole.
QStringList Dump(const TmemoryTreeSink& sink, const TcustomJukeboxListViewer& viewer,
                 const TtreeSinkNode* node = nullptr, int depth = 0) {
    // Each child gives one line, indented two spaces per depth, with its caption, its Data pointer
    // in hex, the viewer's slot for it and " +" when it is deferred. Recursing into the child
    // right after its line keeps the parent-before-children order.
    QStringList out;
    for (const auto& c : (node ? node : &sink.Root)->Children) {
        out << QStringLiteral("%1%2 data=%3 slot=%4%5")
                   .arg(QString(depth * 2, QLatin1Char(' ')), c->Caption)
                   .arg(quintptr(c->Data), 0, 16)
                   .arg(viewer.SlotOf(c.get()))
                   .arg(c->Deferred ? QStringLiteral(" +") : QString());
        out += Dump(sink, viewer, c.get(), depth + 1);
    }
    return out;
}

// For every case, an in-place ChangeDisplayMode must leave exactly the tree that a fresh Build in
// the target mode gives, compared with Dump. This is checked once without deferral and once with
// it.
TEST_F(ViewerFixture, ChangingStandAloneGroupsGivesTheTreeAFreshBuildGives) {
    StandardLibrary();
    // The playlist, the video and the station list give the Playlists, Videos and Internet Radio
    // groups something to show.
    auto friday = std::make_shared<TaudioTagList>();
    friday->SetTitle(QStringLiteral("Friday"));
    friday->Add(List.GlobalList().Items(0));
    List.Playlists().AddList(friday);
    TaudioTagPtr video =
        vjtest::Track(QStringLiteral("/v/clip.mp4"), QStringLiteral("Air"), QStringLiteral("Clip"));
    video->SetGenreString(QStringLiteral("Live"));
    List.VideoList().Add(video);
    List.ProcessVideoList();
    TObject stations;
    Viewer.SetStationList(&stations);

    const TtreeViewDisplayMode owner{dmArtists, dmAlbums, dmInvalid, dmCompilations, dmPlaylists,
                                     dmGenres,  dmYears,  dmVideo,   dmRadioStations};
    // Returns a copy of m with each listed mode set or cleared; the copy taken by value leaves
    // owner untouched.
    auto with = [](TtreeViewDisplayMode m, std::initializer_list<TtreeviewDisplayModes> modes, bool on) {
        for (auto g : modes) m.Set(g, on);
        return m;
    };
    auto without = [&](std::initializer_list<TtreeviewDisplayModes> gone) {
        return with(owner, gone, false);
    };
    struct Case {
        const char* name;
        TtreeViewDisplayMode from, to;
        bool emptyAlphas;
        bool inPlace;
    };
    // In-place cases only toggle the stand-alone groups. A change on the artist side, a change to
    // dmGenreAlbums, or a switch to the empty set must instead return false and cause exactly one
    // more sink build.
    const Case cases[] = {
        {"party play hides videos and radio", owner, without({dmVideo, dmRadioStations}), true, true},
        {"and gives them back", without({dmVideo, dmRadioStations}), owner, true, true},
        {"the first of the fixed groups comes back", without({dmPlaylists}), owner, true, true},
        {"every stand-alone group goes", owner,
         without({dmPlaylists, dmGenres, dmYears, dmVideo, dmRadioStations}), true, true},
        {"and comes back between the letters and the late ones",
         without({dmPlaylists, dmGenres, dmYears, dmVideo, dmRadioStations}), owner, false, true},
        {"in a sub node", with(without({dmGenres}), {dmArtistsInSubNode}, true),
         with(owner, {dmArtistsInSubNode}, true), true, true},
        {"only the groups: one comes back",
         {dmGenres, dmRadioStations},
         {dmPlaylists, dmGenres, dmVideo, dmRadioStations},
         true,
         true},
        {"an artist-side change builds again", owner, without({dmAlbums, dmVideo}), true, false},
        {"the genres' albums change their insides: builds again", owner, with(owner, {dmGenreAlbums}, true),
         true, false},
        {"to nothing builds again", {dmVideo}, {}, true, false},
    };
    for (const bool deferred : {false, true}) {
        Sink.CanDefer = deferred;
        Viewer.DeferCategoryChildren = deferred;
        for (const auto& c : cases) {
            const std::string name = std::string(c.name) + (deferred ? " (deferred)" : "");
            Build(c.from, c.emptyAlphas);
            // A branch opened before the change keeps its filled children.
            TtreeSinkNode* pop = Sink.Path({"[Genres]", "Pop"});
            // Opening Pop before the change gives the in-place path a filled branch that it has to
            // keep.
            if (deferred && pop && Viewer.FillDeferred(pop)) pop->Deferred = false;
            TtreeSinkNode* a = Viewer.SpecialNode(jtsLetterA);
            const int builds = Sink.Builds;
            std::vector<TtreeSinkNode*> told;
            EXPECT_EQ(Viewer.ChangeDisplayMode(c.to, [&](TtreeSinkNode* n) { told.push_back(n); }), c.inPlace)
                << name;
            EXPECT_EQ(Sink.Builds, builds + (c.inPlace ? 0 : 1)) << name;
            const QStringList changed = Dump(Sink, Viewer);
            if (c.inPlace) {
                // In place, letter nodes are kept rather than rebuilt, so the pointer taken before
                // the change still matches.
                EXPECT_EQ(Viewer.SpecialNode(jtsLetterA), a) << name;  // the same node, not a new one
                // The callback must fire once per stand-alone group that was dropped; for example,
                // the party-play case drops Videos and Internet Radio, so told holds 2 nodes.
                size_t dropped = 0;
                for (auto g : {dmPlaylists, dmGenres, dmYears, dmVideo, dmRadioStations})
                    dropped += c.from.Has(g) && !c.to.Has(g);
                EXPECT_EQ(told.size(), dropped) << name;
            }
            Viewer.DisplayMode = c.to;
            Viewer.Build();
            // A fresh build leaves Pop waiting again, so it is filled here only where the in-place
            // tree kept Pop filled: genres shown before and after, and the change made in place.
            if (pop && c.to.Has(dmGenres) && c.from.Has(dmGenres) && c.inPlace)
                if (TtreeSinkNode* again = Sink.Path({"[Genres]", "Pop"});
                    again && Viewer.FillDeferred(again))
                    again->Deferred = false;
            EXPECT_EQ(changed, Dump(Sink, Viewer)) << name;
        }
    }
    // Groups added in place wait for their children as a build's do, and fill once opened.
    Sink.CanDefer = true;
    Viewer.DeferCategoryChildren = true;
    Build(without({dmGenres}));
    ASSERT_TRUE(Viewer.ChangeDisplayMode(owner));
    TtreeSinkNode* electronic = Sink.Path({"[Genres]", "Electronic"});
    ASSERT_NE(electronic, nullptr);
    EXPECT_TRUE(electronic->Deferred);
    EXPECT_TRUE(Viewer.FillDeferred(electronic));
    EXPECT_EQ(Sink.Captions(electronic), QStringList{QStringLiteral("Air")});
}

TEST_F(ViewerFixture, ASinkThatCannotWaitGetsTheChildrenAtOnce) {
    StandardLibrary();
    Viewer.DeferCategoryChildren = true;  // the memory sink says no
    Build({dmGenres});
    EXPECT_FALSE(Sink.Captions(Sink.Find("Electronic", Viewer.SpecialNode(jtsGenres))).isEmpty());
}

// The decade mode is set before the tracks load, so the years grouping is built as decades from
// the start.
TEST_F(ViewerFixture, DecadesRenameTheYearsNodeAndKeepNoDecadeLast) {
    List.YearList().SetMode(ymDecades);
    StandardLibrary();
    Build({dmYears});
    auto* years = Viewer.SpecialNode(jtsYears);
    ASSERT_NE(years, nullptr);
    EXPECT_EQ(years->Caption, QStringLiteral("[Decades]"));
    EXPECT_EQ(Viewer.NodeCaption(years), QStringLiteral("[Decades]"));
    const QStringList decades = Sink.Captions(years);
    ASSERT_GE(decades.size(), 2);
    // Émile's empty year falls outside every decade, and that group must sort after the real
    // decades.
    EXPECT_EQ(decades.last(), GroupNames::NoDecade());
}

// In title mode, a letter node carries the list of titles under that letter as its Data and has no
// child nodes. For T that is Talisman and Two, so the count is 2.
TEST_F(ViewerFixture, TitleIndexGivesLetterNodesTheirTitles) {
    StandardLibrary();
    Build({dmTitles});
    auto* t = Viewer.NodeForKey(U't');
    ASSERT_NE(t, nullptr);
    auto* titles = dynamic_cast<TaudioTagList*>(t->Data);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->Count(), 2);  // Talisman, Two
    EXPECT_TRUE(Sink.Captions(t).isEmpty());
}

// NodeForKey maps letters of either case and digits to their groups. Code 13 maps to [Other],
// while '-' and 'é' find no node.
TEST_F(ViewerFixture, KeysFindTheirGroups) {
    StandardLibrary();
    Build({dmArtists});
    EXPECT_EQ(Viewer.NodeForKey(U'a'), Sink.Find("[A]"));
    EXPECT_EQ(Viewer.NodeForKey(U'Z'), Sink.Find("[Z]"));
    EXPECT_EQ(Viewer.NodeForKey(U'7'), Sink.Find("[7]"));
    EXPECT_EQ(Viewer.NodeForKey(13), Sink.Find("[Other]"));
    EXPECT_EQ(Viewer.NodeForKey(U'-'), nullptr);
    EXPECT_EQ(Viewer.NodeForKey(U'é'), nullptr);
    // Once the list is detached, lookup finds nothing and Build does nothing, which shows in the
    // unchanged build count.
    Viewer.SetJukeboxList(nullptr);
    EXPECT_EQ(Viewer.NodeForKey(U'a'), nullptr);
    const int builds = Sink.Builds;
    Viewer.Build();
    EXPECT_EQ(Sink.Builds, builds);
}

TEST(TcustomJukeboxListViewer, LetterSlotIsTheFirstCodePoint) {
    // jtsLetterA+0..25 and jtsDigit0+0..9 are consecutive slots. Only the first code point counts,
    // upper-cased, so "zed" maps to jtsLetterA+25, while "[x]", "" and anything outside A-Z and
    // 0-9 map to jtsOther.
    const std::pair<const char*, int> cases[] = {
        {"zed", jtsLetterA + 25}, {"Zed", jtsLetterA + 25}, {"9 Lives", jtsDigit0 + 9},
        {"ßeta", jtsOther},       {"émile", jtsOther},      {"😀", jtsOther},
        {"", jtsOther},           {"[x]", jtsOther},
    };
    for (const auto& [name, slot] : cases)
        EXPECT_EQ(TcustomJukeboxListViewer::LetterSlotOf(QString::fromUtf8(name)), slot) << name;
}

}  // namespace
