#include "jukebox/song_search.h"

#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

namespace {

using vjtest::Track;

QStringList Titles(const TsongSearch& search) {
    QStringList out;
    for (const TaudioTagPtr& tag : search.Results()) out << tag->Title();
    return out;
}

// A small library with its groupings, as the jukebox list keeps them.
class SongSearchTest : public ::testing::Test {
protected:
    TaudioTagList Global, Video;
    TaudioTagArtistList Artists;
    TaudioTagAlbumList Albums;
    TsongSearch Search;

    TaudioTagPtr Add(const QString& file, const QString& artist, const QString& title,
                     const QString& album = QString(), std::uint32_t mediaType = mtAudio) {
        TaudioTagPtr tag = Track(file, artist, title, mediaType);
        tag->SetAlbum(album);
        Global.Add(tag);
        return tag;
    }

    void Group() {
        for (const TaudioTagPtr& tag : Global) {
            Albums.AddTrack(tag);
            Artists.AddTrack(tag);
        }
        Artists.LinkAlbums(Albums);
        Artists.BuildDisplayNames();
        Search.SetSource({&Global, &Video, &Artists, &Albums});
    }

    QStringList Find(const QString& text, TsongSearchMode mode = ssmTitle,
                     TsongSearchMediaMode media = ssmAnyType) {
        Search.Mode = mode;
        Search.MediaMode = media;
        Search.Search(text);
        return Titles(Search);
    }
};

TEST(SongSearchFold, FoldsCaseAccentsAndCompatibilityForms) {
    const struct {
        QString In, Out;
    } cases[] = {
        {QStringLiteral("Café au lait"), QStringLiteral("CAFE AU LAIT")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("CAFE")},  // decomposed accent
        {QStringLiteral("Straße"), QStringLiteral("STRASSE")},
        {QStringLiteral("Ångström Motörhead"), QStringLiteral("ANGSTROM MOTORHEAD")},
        {QStringLiteral("\uFB01re"), QStringLiteral("FIRE")},  // the "fi" ligature
        {QStringLiteral("<b>Tag</b>"), QStringLiteral("<B>TAG</B>")},
        {QStringLiteral("Love \U0001F3B8 song"), QStringLiteral("LOVE \U0001F3B8 SONG")},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(SongSearchFold(c.In), c.Out) << qPrintable(c.In);
}

TEST(SongSearchFold, MatchesTheStartOfTheNameOrOfAWord) {
    const struct {
        const char* Name;
        const char* Query;
        bool Match;
    } cases[] = {
        {"LOVE ME DO", "LO", true},     // first word
        {"ALL MY LOVING", "LO", true},  // a later word
        {"HELLO", "LO", false},         // inside a word only
        {"HELLO LOVER", "LO", true},    // inside a word and at a later word
        {"LO", "LOVE", false},          // the query is longer
        {"LOVE ME", "LOVE M", true},    // across a space
        {"LOVE  ME", " ME", true},      // a query that starts with a space
        {"ANYTHING", "", false},        // an empty query matches nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(SongSearchMatches(QString::fromUtf8(c.Name), QString::fromUtf8(c.Query)), c.Match)
            << c.Name << " / " << c.Query;
}

TEST_F(SongSearchTest, TitleSearchTable) {
    Add("/m/1.mp3", "Beatles", "Love Me Do");
    Add("/m/2.mp3", "Beatles", "All My Loving");
    Add("/m/3.mp3", "Adele", "Hello");
    Add("/m/4.mp3", "Édith Piaf", "La Vie en rose");
    Add("/m/5.mp3", "Björk", "Jóga");
    Add("/m/6.mp3", "Prince", "<3 Me");
    Add("/m/7.mp3", "Band", "Rock \U0001F3B8 Anthem");
    Group();
    const struct {
        QString Text;
        QStringList Expected;
    } cases[] = {
        {QStringLiteral("lo"), {"Love Me Do", "All My Loving"}},  // case-blind, word starts only
        {QStringLiteral("LOVING"), {"All My Loving"}},
        {QStringLiteral("joga"), {"Jóga"}},                          // accent-blind
        {QStringLiteral("JÓG"), {"Jóga"}},                           // accents typed find them too
        {QStringLiteral("vie EN"), {"La Vie en rose"}},              // two words
        {QStringLiteral("<"), {"<3 Me"}},                            // mark-up characters are plain text
        {QStringLiteral("\U0001F3B8"), {"Rock \U0001F3B8 Anthem"}},  // an emoji word
        {QString(), {}},                                             // nothing typed: nothing listed
        {QStringLiteral("x"), {}},
        {QString(2000, QLatin1Char('L')), {}},  // far longer than any title
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.Text), c.Expected) << qPrintable(c.Text.left(20));
        EXPECT_EQ(Search.Text(), c.Text);
    }
    Find(QStringLiteral("hell"));
    ASSERT_EQ(Search.Count(), 1);
    EXPECT_EQ(Search.EntryText(0), QStringLiteral("Hello - Adele"));
    EXPECT_EQ(Search.EntryText(1), QString());
}

TEST_F(SongSearchTest, ArtistAndAlbumModesListEachGroupsTracksOnce) {
    Add("/m/1.mp3", "The Beatles", "Help!", "Help");
    Add("/m/2.mp3", "The Beatles", "Yesterday", "Help");
    Add("/m/3.mp3", "Beach Boys", "Wouldn't It Be Nice", "Pet Sounds");
    Add("/m/4.mp3", "Motörhead", "Ace of Spades", "Ace of Spades");
    Artists.SetMapThe(true);  // "Beatles, The" is a second name of the same artist
    Group();
    EXPECT_EQ(Find(QStringLiteral("bea"), ssmArtist),
              (QStringList{"Wouldn't It Be Nice", "Help!", "Yesterday"}));
    EXPECT_EQ(Find(QStringLiteral("motor"), ssmArtist), QStringList{"Ace of Spades"});
    EXPECT_EQ(Find(QStringLiteral("sounds"), ssmAlbum), QStringList{"Wouldn't It Be Nice"});
    EXPECT_EQ(Find(QStringLiteral("help"), ssmAlbum), (QStringList{"Help!", "Yesterday"}));
    // The title of a track is no artist name.
    EXPECT_EQ(Find(QStringLiteral("yesterday"), ssmArtist), QStringList{});
}

TEST_F(SongSearchTest, MediaTypeModesAndVideosInBothLists) {
    Add("/m/a.mp3", "A", "Sing Audio", "", mtAudio);
    Add("/m/k.cdg", "A", "Sing Karaoke", "", mtKaraoke);
    Add("/m/v.mp4", "A", "Sing Video", "", mtVideo);
    Add("/m/old.mp3", "A", "Sing Untyped", "", 0);
    // The video is in the video list too (another record of the same file), and a second video
    // is only there.
    Video.Add(Track("/m/v.mp4", "A", "Sing Video", mtVideo));
    Video.Add(Track("/m/w.mp4", "A", "Sing Other Video", mtVideo));
    Group();
    EXPECT_EQ(Find(QStringLiteral("sing")),
              (QStringList{"Sing Audio", "Sing Karaoke", "Sing Video", "Sing Untyped", "Sing Other Video"}));
    EXPECT_EQ(Find(QStringLiteral("sing"), ssmTitle, ssmAudio), (QStringList{"Sing Audio", "Sing Untyped"}));
    EXPECT_EQ(Find(QStringLiteral("sing"), ssmTitle, ssmKaraoke),
              (QStringList{"Sing Karaoke", "Sing Untyped"}));
    EXPECT_EQ(Find(QStringLiteral("sing"), ssmTitle, ssmVideo),
              (QStringList{"Sing Video", "Sing Untyped", "Sing Other Video"}));
    EXPECT_EQ(Find(QStringLiteral("a"), ssmArtist, ssmVideo), (QStringList{"Sing Video", "Sing Untyped"}));
    EXPECT_EQ(SongSearchMediaCaption(ssmAnyType), QStringLiteral("Search\nAll"));
    EXPECT_EQ(SongSearchMediaCaption(ssmKaraoke), QStringLiteral("Search\nKaraoke"));
}

TEST_F(SongSearchTest, IndexModeReadsTheTextAsANumber) {
    Add("/m/1.mp3", "A", "One");
    Add("/m/2.mp3", "A", "Two");
    Add("/m/3.mp3", "A", "Zero");
    Group();  // the groupings number the tracks as they take them
    Global.Items(0)->SetTrackIndex(7);
    Global.Items(1)->SetTrackIndex(12);
    Global.Items(2)->SetTrackIndex(0);
    EXPECT_EQ(Find(QStringLiteral("12"), ssmIndex), QStringList{"Two"});
    EXPECT_EQ(Find(QStringLiteral("abc"), ssmIndex), QStringList{"Zero"});  // not a number: 0
    EXPECT_EQ(Find(QStringLiteral("99"), ssmIndex), QStringList{});
}

TEST_F(SongSearchTest, FollowsLibraryChanges) {
    Add("/m/1.mp3", "A", "First Song");
    Group();
    Search.Prepare();
    EXPECT_EQ(Find(QStringLiteral("song")), QStringList{"First Song"});
    // A rescan adds a track and renames one: the next keystroke sees both.
    Global.Items(0)->SetTitle(QStringLiteral("Renamed"));
    Add("/m/2.mp3", "A", "Second Song");
    EXPECT_EQ(Find(QStringLiteral("song")), QStringList{"Second Song"});
    EXPECT_EQ(Find(QStringLiteral("ren")), QStringList{"Renamed"});
    // Results keep their tracks when the library drops them.
    Global.Clear();
    EXPECT_EQ(Titles(Search), QStringList{"Renamed"});
    EXPECT_EQ(Find(QStringLiteral("ren")), QStringList{});
}

}  // namespace
