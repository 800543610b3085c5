/*
 * Tests TplaybackMenus built on the playback fixture. The cases are choosing and activating
 * playlists, copying the playing track into a playlist, editing random-play rules, and opening the
 * stacker window. They also cover the song scroller's entries and lyrics and rating the playing
 * track. Dialog replies are scripted through Asked(): ChoiceAnswer is the next reply, "<cancel>"
 * acts as a cancelled choice, and Choices and Boxes record what was shown. The actions tried with
 * their window hook unset return false.
 */
#include "core/playback_menus.h"

#include "core/playback_fixture.h"
#include "library/stats/tag_list_rules.h"

#include <gtest/gtest.h>

namespace {

class PlaybackMenus : public PlaybackFixture {
public:
    std::unique_ptr<TplaybackMenus> Menus;
    // The fake dialogs kept by the jukebox fixture.
    TfakeDialogs& Asked() { return Dialogs.Dialogs; }

    // Start must run first, since the menus take the list and sequencer it builds.
    void Make() {
        Start();
        Menus = std::make_unique<TplaybackMenus>(*List, *Seq, Party);
        Menus->Hooks.ShowStatusMessage = [this](const QString& m) { Messages << m; };
    }
    // The returned pointer shares the list now held by the jukebox's playlists.
    TaudioTagListPtr AddPlaylist(const QString& title) {
        auto playlist = std::make_shared<TaudioTagList>();
        playlist->SetTitle(title);
        List->Playlists().AddList(playlist);
        return playlist;
    }
};

TEST_F(PlaybackMenus, PlaylistsAreChosenOrTakenFromTheJukeboxList) {
    Make();
    EXPECT_FALSE(Menus->ChoosePlaylist());  // none to choose: nothing asked
    EXPECT_TRUE(Asked().Choices.empty());
    AddPlaylist(QStringLiteral("Dinner"));
    const TaudioTagListPtr party = AddPlaylist(QStringLiteral("Party"));
    Asked().ChoiceAnswer = QStringLiteral("Party");
    ASSERT_TRUE(Menus->ChoosePlaylist());
    EXPECT_EQ(Asked().Choices[0].CaptionLine, QStringLiteral("Select a playlist..."));
    // Titles are offered in the order they were added.
    EXPECT_EQ(Asked().Choices[0].Items, QStringList({QStringLiteral("Dinner"), QStringLiteral("Party")}));
    EXPECT_EQ(Jukebox().ActivePlaylistName(), QStringLiteral("Party"));
    Asked().ChoiceAnswer = QStringLiteral("<cancel>");
    // A cancelled choice leaves the active playlist as it was.
    EXPECT_FALSE(Menus->ChoosePlaylist());
    EXPECT_EQ(Jukebox().ActivePlaylistName(), QStringLiteral("Party"));

    // No selection hook is set yet, so there is nothing to activate.
    EXPECT_FALSE(Menus->ActivateSelectedPlaylist());  // nothing selected
    Menus->Hooks.SelectedPlaylist = [this] { return List->Playlists().FindList(QStringLiteral("Dinner")); };
    EXPECT_TRUE(Menus->ActivateSelectedPlaylist());
    EXPECT_EQ(Jukebox().ActivePlaylistName(), QStringLiteral("Dinner"));
}

TEST_F(PlaybackMenus, ThePlayingTrackIsAddedAsACopyToTheChosenPlaylist) {
    Make();
    const TaudioTagListPtr favourites = AddPlaylist(QStringLiteral("Favourites"));
    // Nothing plays yet, so there is no track to add.
    EXPECT_FALSE(Menus->CanAddCurrentTrack());
    EXPECT_FALSE(Menus->AddCurrentTrackToPlaylist());
    Queue({3});
    Player->Play();
    ASSERT_TRUE(Menus->CanAddCurrentTrack());
    Asked().ChoiceAnswer = QStringLiteral("<cancel>");
    // A cancelled choice adds nothing.
    EXPECT_FALSE(Menus->AddCurrentTrackToPlaylist());
    EXPECT_EQ(favourites->Count(), 0);
    Asked().ChoiceAnswer = QStringLiteral("Favourites");
    ASSERT_TRUE(Menus->AddCurrentTrackToPlaylist());
    ASSERT_EQ(favourites->Count(), 1);
    EXPECT_EQ(favourites->Items(0)->Filename(), File(3));
    // Same file, but a separate object from the sequencer's current track.
    EXPECT_NE(favourites->Items(0), Seq->CurrentTrack());
}

TEST_F(PlaybackMenus, ConfiguredRulesRebuildRandomPlayAndACancelKeepsTheOldOnes) {
    Make();
    List->SetRandomPlay(true);
    const int all = Jukebox().CustomGlobal().Count();
    ASSERT_EQ(all, 6);
    EXPECT_FALSE(Menus->ConfigureRandomPlay());  // no rules window
    Menus->Hooks.EditRandomRules = [](TtagListRules& rules, QString&) {
        rules.UseArtists = true;
        rules.Artists().Add(QStringLiteral("Artist 1"));
        return false;  // cancelled after editing
    };
    // Edits made before a cancel are discarded: the rules stay inactive and the list keeps all six
    // tracks.
    EXPECT_FALSE(Menus->ConfigureRandomPlay());
    EXPECT_FALSE(Jukebox().Rules().IsActive());
    EXPECT_EQ(Jukebox().CustomGlobal().Count(), all);
    Menus->Hooks.EditRandomRules = [](TtagListRules& rules, QString&) {
        rules.UseArtists = true;
        rules.Artists().Add(QStringLiteral("Artist 0"));
        return true;
    };
    ASSERT_TRUE(Menus->ConfigureRandomPlay());
    EXPECT_TRUE(Jukebox().Rules().IsActive());
    ASSERT_EQ(Jukebox().CustomGlobal().Count(), 2);  // tracks 0 and 5 of six by five artists
    // Only tracks by the chosen artist remain.
    for (const auto& tag : Jukebox().CustomGlobal()) EXPECT_EQ(tag->Artist(), QStringLiteral("Artist 0"));
}

TEST_F(PlaybackMenus, TheStackerWindowKeepsThePartyPlayLock) {
    Make();
    int shown = 0;
    // No stacker window hook is set yet.
    EXPECT_FALSE(Menus->ConfigureStacker());
    Menus->Hooks.ShowStackerWindow = [&] { ++shown; };
    EXPECT_TRUE(Menus->ConfigureStacker());
    Party.On = true;
    Party.Options = {TpartyPlayOption::DisableStackerControl};
    // With party play on and the stacker lock set, the window is not opened, so shown stays at 1.
    EXPECT_FALSE(Menus->ConfigureStacker());
    EXPECT_EQ(shown, 1);
}

TEST_F(PlaybackMenus, SongScrollerOffersWhatFitsThePlayingTrack) {
    Make();
    using M = TplaybackMenus;
    // Nothing plays, so only the scrolling toggle is offered.
    EXPECT_EQ(Menus->SongScrollerEntries(), QStringList{M::ToggleScrollingText});
    Queue({1});
    Player->Play();
    EXPECT_EQ(Menus->SongScrollerEntries(),
              QStringList({M::ToggleScrollingText, M::AddToPlaylistText, M::RateTrackText}));
    EXPECT_FALSE(Menus->ShowLyrics());
    // A USLT field holds the lyrics; once present, the lyrics entry is offered last.
    Seq->CurrentTrack()->ExtraFields().SetValue(QStringLiteral("USLT"), QStringLiteral("la la"));
    EXPECT_EQ(Menus->SongScrollerEntries().last(), M::ShowLyricsText);
    ASSERT_TRUE(Menus->ShowLyrics());
    // The lyrics are shown in a message box.
    EXPECT_EQ(Asked().Boxes.back().Text, QStringLiteral("la la"));
    // A station has nothing to rate or keep.
    Player->PlayFile(QStringLiteral("http://radio.invalid/stream"));
    // A direct station play offers only the scrolling toggle.
    EXPECT_EQ(Menus->SongScrollerEntries(), QStringList{M::ToggleScrollingText});
    Party.On = true;
    // With party play on, no entries are offered and asking returns an empty choice.
    EXPECT_TRUE(Menus->SongScrollerEntries().isEmpty());
    EXPECT_TRUE(Menus->AskSongScrollerOption().isEmpty());
}

TEST_F(PlaybackMenus, RatingThePlayingTrackReachesItsStatistics) {
    Make();
    // Nothing plays, so nothing is rated.
    EXPECT_FALSE(Menus->RatePlayingTrack());
    Queue({2});
    Player->Play();
    Asked().ChoiceAnswer = QStringLiteral("4");
    ASSERT_TRUE(Menus->RatePlayingTrack());
    EXPECT_EQ(Asked().Choices.back().Preselected, 0);  // not rated yet
    EXPECT_EQ(List->DynamicInfo().Find(File(2))->Rating(), 4);
    Asked().ChoiceAnswer = TplaybackMenus::NotRatedText;
    ASSERT_TRUE(Menus->RatePlayingTrack());
    // With a rating of 4 stored, the dialog preselects index 5.
    EXPECT_EQ(Asked().Choices.back().Preselected, 5);
    // Choosing the not-rated entry stores -1.
    EXPECT_EQ(List->DynamicInfo().Find(File(2))->Rating(), -1);
}

}  // namespace
