// The playback menus' commands that ask something first: choosing and activating playlists,
// adding the playing track to a playlist, editing the random-play rules, the stacker window, a
// slot from a window message, and the song-title banner's options. No widgets: choices go
// through the dialog service, the windows that edit rules or the stacker are hooks the window
// lends. UI thread only; the main window owns one beside its playback sequencer.
#pragma once

#include "core/party_play_gate.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"

#include <QString>
#include <QStringList>

#include <functional>

class IdialogService;
class TcustomlocalJukeboxList;
class TplaybackSequencer;
class TtagListRules;

struct TplaybackMenuHooks {
    // Edits the random-play rules and the name of the database query rule (empty: none) in
    // place; false when the user cancelled. Without it random play cannot be configured.
    std::function<bool(TtagListRules& rules, QString& dbQueryRule)> EditRandomRules;
    // Shows the stacker window modally. Without it the stacker cannot be configured.
    std::function<void()> ShowStackerWindow;
    // The playlist selected in the jukebox list; null when none.
    std::function<TaudioTagListPtr()> SelectedPlaylist;
    std::function<void(const QString&)> ShowStatusMessage;
};

class TplaybackMenus {
public:
    static inline const QString SelectPlaylistText = QStringLiteral("Select a playlist...");
    static inline const QString ScrollerQuestionText = QStringLiteral("What do you want to do?");
    static inline const QString ToggleScrollingText = QStringLiteral("Toggle Song Title Scrolling");
    static inline const QString AddToPlaylistText = QStringLiteral("Add Playing Track to Playlist");
    static inline const QString RateTrackText = QStringLiteral("Rate Playing Track");
    static inline const QString ShowLyricsText = QStringLiteral("Show Lyrics");
    static inline const QString RatingQuestionText = QStringLiteral("Rate the playing track...");
    static inline const QString NotRatedText = QStringLiteral("Not Rated");

    TplaybackMenus(TcustomlocalJukeboxList& list, TplaybackSequencer& sequencer, IpartyPlayGate& party);

    TplaybackMenuHooks Hooks;
    // The dialog service in use (the installed one unless set).
    void SetDialogs(IdialogService* dialogs) noexcept { FDialogs = dialogs; }

    // "Choose Playlist": the chosen playlist becomes the active one; false when cancelled or there
    // is none to choose.
    bool ChoosePlaylist();
    // "Activate Playlist": the playlist selected in the jukebox list; false without one.
    bool ActivateSelectedPlaylist();
    // "Add Current Track to Playlist": only while the playing track has a file.
    bool CanAddCurrentTrack() const;
    bool AddCurrentTrackToPlaylist();

    // Random play "&Configure": on confirmation the random-play list is rebuilt from the new
    // rules, the database query rule of the chosen name is taken and the up-next choice renewed.
    bool CanConfigureRandomPlay() const { return static_cast<bool>(Hooks.EditRandomRules); }
    bool ConfigureRandomPlay();
    // Stacker "&Configure": refused under "Disable Stacker Control".
    bool CanConfigureStacker() const;
    bool ConfigureStacker();

    // "Activate Slot" from a window message: lParam is the slot's number from 1.
    bool ActivateSlotFromMessage(int lParam);

    // "Song Scroller Options": the entries offered now (none in party play): scrolling always;
    // adding to a playlist and rating while a track plays; lyrics when the playing track has them.
    QStringList SongScrollerEntries() const;
    // Asks which entry; the chosen one, empty when cancelled or nothing is offered.
    QString AskSongScrollerOption();
    // "Rate Playing Track": "Not Rated" or 0 to 5 for the playing track's statistics.
    bool RatePlayingTrack();
    // "Show Lyrics": the playing track's lyrics in a box.
    bool ShowLyrics();

private:
    IdialogService& Dialogs() const;
    void Status(const QString& text) const;
    // The playing track when it has a file and is no station; null otherwise.
    TaudioTagPtr PlayingTrack() const;
    // A playlist chosen by title; null when cancelled or none exists.
    TaudioTagListPtr AskPlaylist();

    TcustomlocalJukeboxList& FList;
    TplaybackSequencer& FSequencer;
    IpartyPlayGate& FParty;
    IdialogService* FDialogs = nullptr;
};
