/*
 * Turns the playback menus' commands into short dialogs. Each command reads the sequencer's
 * current track, asks through the dialog service or a window hook, then acts on the jukebox list
 * or the sequencer. AskPlaylist serves both choosing a playlist and adding the playing track to
 * one. PlayingTrack filters out tracks without a file and stations for the song-scroller entries,
 * rating and lyrics. Nothing is kept beyond the constructor's references and the optional dialog
 * service.
 */
#include "core/playback_menus.h"

#include "core/playback_sequencer.h"
#include "jukebox/jukebox_list.h"
#include "library/stats/tag_list_rules.h"
#include "platform/dialog_service.h"

TplaybackMenus::TplaybackMenus(TcustomlocalJukeboxList& list, TplaybackSequencer& sequencer,
                               IpartyPlayGate& party)
    : FList(list), FSequencer(sequencer), FParty(party) {}

// The installed service is looked up on every call, so SetDialogs(nullptr) goes back to it.
IdialogService& TplaybackMenus::Dialogs() const { return FDialogs ? *FDialogs : DialogService(); }

void TplaybackMenus::Status(const QString& text) const {
    if (Hooks.ShowStatusMessage) Hooks.ShowStatusMessage(text);
}

// Returns the sequencer's own current-track record, which the sequencer cloned from the engine's,
// so callers share it with the sequencer.
TaudioTagPtr TplaybackMenus::PlayingTrack() const {
    const TaudioTagPtr& current = FSequencer.CurrentTrack();
    if (!current || current->Filename().isEmpty() || current->MediaType() == mtURL) return nullptr;
    return current;
}

TaudioTagListPtr TplaybackMenus::AskPlaylist() {
    TaudioTagPlaylistList& playlists = FList.Playlists();
    QStringList names;
    for (int i = 0; i < playlists.Count(); ++i) names << playlists.ListAt(i).Title();
    // With no playlists no dialog is shown at all.
    if (names.isEmpty()) return nullptr;
    QString chosen;
    // The chooser opens on the first title; a cancel returns null without changing anything.
    if (!Dialogs().SelectString(SelectPlaylistText, names, 0, &chosen)) return nullptr;
    // Titles may repeat in letter case only; the chosen entry's own list wins.
    const int index = static_cast<int>(names.indexOf(chosen));
    // indexOf compares with letter case, so the first exact match is taken: with titles "Rock" and
    // "rock" and the answer "rock", index 1 picks the second list. FindList is used only when the
    // answer matches no entry.
    return index >= 0 ? playlists.Lists(index) : playlists.FindList(chosen);
}

bool TplaybackMenus::ChoosePlaylist() {
    const TaudioTagListPtr playlist = AskPlaylist();
    if (!playlist) return false;
    // The sequencer activates by title, not by the list object returned.
    FSequencer.ActivatePlaylist(playlist->Title());
    return true;
}

bool TplaybackMenus::ActivateSelectedPlaylist() {
    // An empty hook counts as no selection.
    const TaudioTagListPtr playlist = Hooks.SelectedPlaylist ? Hooks.SelectedPlaylist() : nullptr;
    if (!playlist) return false;
    FSequencer.ActivatePlaylist(playlist->Title());
    return true;
}

bool TplaybackMenus::CanAddCurrentTrack() const {
    const TaudioTagPtr& current = FSequencer.CurrentTrack();
    return current && !current->Filename().isEmpty();
}

bool TplaybackMenus::AddCurrentTrackToPlaylist() {
    if (!CanAddCurrentTrack()) return false;
    // The track may end while the chooser is open: the one playing when asked is added.
    const TaudioTagPtr track = FSequencer.CurrentTrack();
    const TaudioTagListPtr playlist = AskPlaylist();
    if (!playlist) return false;
    playlist->AddCopy(*track);
    return true;
}

bool TplaybackMenus::ConfigureRandomPlay() {
    if (!Hooks.EditRandomRules) return false;
    TcustomJukebox& jukebox = FList.Jukebox();
    // The window edits a copy: a cancel leaves the rules in force untouched.
    TtagListRules rules;
    rules.AssignRules(&jukebox.Rules());
    QString dbRule = jukebox.DBQueryRule();
    if (!Hooks.EditRandomRules(rules, dbRule)) return false;
    // The order matters: the rules go back into the jukebox, then the query rule by name, then the
    // random list is rebuilt from both, and up-next is renewed last so it is drawn from the new
    // list.
    jukebox.Rules().AssignRules(&rules);
    jukebox.SelectDBRule(dbRule);
    FList.RebuildRandomList();
    jukebox.RefreshUpNext();
    return true;
}

bool TplaybackMenus::CanConfigureStacker() const {
    // Without the hook the command is unavailable whatever party play says; the gate is asked
    // without force.
    return Hooks.ShowStackerWindow && !FParty.Refuses(TpartyPlayOption::DisableStackerControl, false);
}

bool TplaybackMenus::ConfigureStacker() {
    if (!CanConfigureStacker()) return false;
    Hooks.ShowStackerWindow();
    return true;
}

// Window messages number slots from 1 and the sequencer indexes them from 0. For example, lParam 3
// activates index 2, and the status then reads "Activated Slot 3".
bool TplaybackMenus::ActivateSlotFromMessage(int lParam) { return FSequencer.ActivateSlot(lParam - 1); }

QStringList TplaybackMenus::SongScrollerEntries() const {
    // Party play hides the whole menu, even the scrolling toggle.
    if (FParty.PartyPlayOn()) return {};
    QStringList entries{ToggleScrollingText};
    if (const TaudioTagPtr track = PlayingTrack()) {
        entries << AddToPlaylistText << RateTrackText;
        if (track->HasLyrics()) entries << ShowLyricsText;
    }
    return entries;
}

QString TplaybackMenus::AskSongScrollerOption() {
    const QStringList entries = SongScrollerEntries();
    if (entries.isEmpty()) return {};
    QString chosen;
    // An answer that is not one of the entries is treated like a cancel.
    if (!Dialogs().SelectString(ScrollerQuestionText, entries, 0, &chosen) || !entries.contains(chosen))
        return {};
    return chosen;
}

bool TplaybackMenus::RatePlayingTrack() {
    const TaudioTagPtr track = PlayingTrack();
    if (!track) return false;
    // A rating's position in this list is the rating plus one: "Not Rated" sits at 0, "0" at 1,
    // "5" at 6.
    const QStringList ratings{NotRatedText,        QStringLiteral("0"), QStringLiteral("1"),
                              QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                              QStringLiteral("5")};
    const auto info = FList.DynamicInfo().Find(track->Filename());
    // A track without stored statistics counts as -1, so the dialog opens on "Not Rated".
    const int now = info ? info->Rating() : -1;
    QString chosen;
    // Example: a stored rating of 3 opens the dialog on index 4, the entry "3".
    if (!Dialogs().SelectString(RatingQuestionText, ratings, now + 1, &chosen)) return false;
    const int index = static_cast<int>(ratings.indexOf(chosen));
    if (index < 0) return false;
    // Choosing "4" gives index 5 and stores 4; "Not Rated" gives index 0 and stores -1.
    FList.DynamicInfo().SetRating(track->Filename(), index - 1);
    Status(QStringLiteral("Rated %1").arg(chosen));
    return true;
}

bool TplaybackMenus::ShowLyrics() {
    const TaudioTagPtr track = PlayingTrack();
    if (!track || !track->HasLyrics()) return false;
    // The lyric lines are joined with newlines into one message, titled with the track's title.
    Dialogs().MessageBox(track->GetLyrics().join(u'\n'), track->Title(), TdialogIcon::Information,
                         TdialogButtons::Ok);
    return true;
}
