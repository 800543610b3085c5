// Keeps the jukebox playing: answers the engine's request for the next track, moves on when a
// track ends, does the work of a started track once, follows the engine's state, time and volume
// for the displays, and carries the transport operations (next, volume, seek, repeat, random play,
// stacker, playlists, slots) with their party-play gates. No widgets: the window reads the display
// state and listens to the four named lists. UI thread only; the main window owns one and the
// jukebox list (with its engine) outlives it.
#pragma once

#include "common/event_lists.h"
#include "common/media_play_state.h"
#include "common/tobject.h"
#include "core/party_play_gate.h"
#include "library/records/audio_tag.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TcustomlocalJukeboxList;
class TcustomMediaPlayer;
class TcustomMediaPlayerEvents;
class TjukeboxSlotList;
class TscreenSaverDisabler;

// What the window lends the sequencer. Every hook may be empty.
struct TplaybackHooks {
    std::function<void(const QString&)> ShowStatusMessage;
    // The jukebox automation object learns of a new track.
    std::function<void(const TaudioTagPtr&)> TrackChanged;
    std::function<void()> RefreshStackerDisplay;
    // The screen-saver window, when showing, gets the new track.
    std::function<void(const TaudioTagPtr&)> ScreenSaverTrack;
    // Cover art: load (true: the engine is not stopped) or clear (false) the cover picture.
    std::function<void(bool load)> CoverArt;
    std::function<void()> LaunchTrackChange;
    std::function<void()> RedrawQueue;
    // A track rendered with display format string n (5, 6 or 7); text already escaped for
    // mark-up. Without it: "artist - title".
    std::function<QString(const TaudioTag& tag, int format)> FormatTrack;
    // The mark-up that selects font n of the banner's font container; empty without one.
    std::function<QString(int font)> FontMarkup;
    // The skin's banner text, or the application title.
    std::function<QString()> DefaultBannerText;
    // Runs fn once after ms on the UI thread; tests drive it by hand. Default: a Qt timer.
    std::function<void(int ms, std::function<void()> fn)> SingleShot;
    // Five failed files in a row: the message the user sees (default: the dialog service).
    std::function<void(const QString&)> ShowPlaybackError;
};

// Play-control button states.
enum TplayButtonState : int { pbPlaying = 0, pbPaused = 2, pbStopped = 3, pbOther = 4 };

class TplaybackSequencer : public TObject {
public:
    static inline const QString NoPlayerText = QStringLiteral("No Player has been assigned.");
    static constexpr int NextWaitMs = 2100;
    static constexpr int FailedFileDelayMs = 1000;
    static constexpr int MaxFailuresInARow = 5;

    TplaybackSequencer(TcustomlocalJukeboxList& list, IpartyPlayGate& party);
    ~TplaybackSequencer() override;
    TplaybackSequencer(const TplaybackSequencer&) = delete;
    TplaybackSequencer& operator=(const TplaybackSequencer&) = delete;

    TplaybackHooks Hooks;
    // Not owned; null: no system screen-saver switch, no slots.
    void SetScreenSaver(TscreenSaverDisabler* disabler) noexcept { FScreenSaver = disabler; }
    void SetSlotList(TjukeboxSlotList* slotList) noexcept { FSlots = slotList; }

    // The events handed to the jukebox (and its engine); the sequencer owns them.
    const std::shared_ptr<TcustomMediaPlayerEvents>& PlayerEvents() const noexcept { return FEvents; }
    // The jukebox's engine; throws EvjError(NoPlayerText) without one.
    TcustomMediaPlayer& Player() const;
    bool HasPlayer() const noexcept;

    // --- state ---
    bool Closing() const noexcept { return FClosing; }
    // Set when the window starts closing: every handler returns at once, a Next wait ends, and
    // the screen saver is let back.
    void SetClosing(bool on);
    bool AutoAdvance() const noexcept { return FAutoAdvance; }
    void SetAutoAdvance(bool on);
    bool SkipPending() const noexcept { return FSkipPending; }
    const TaudioTagPtr& CurrentTrack() const noexcept { return FCurrentTrack; }
    const QString& RadioName() const noexcept { return FRadioName; }
    void SetRadioName(const QString& name) { FRadioName = name; }
    bool ShowTimeRemaining = false;
    bool ScrollSongTitle = true;
    bool ShowMessages = false;
    bool DisableScreenSaverDuringVideoPlayback = false;
    // The jukebox's own screen saver is on: the system one is left off.
    bool JukeboxScreenSaverOn = false;
    // The text shown for a track without an artist.
    QString MissingArtistText;

    // --- displays ---
    TplayButtonState PlayButton() const noexcept { return FPlayButton; }
    // Seconds; negative: time remaining.
    int TimeDisplay() const noexcept { return FTimeDisplay; }
    // 0: no seeking.
    std::uint32_t PositionMax() const noexcept { return FPositionMax; }
    std::uint32_t Position() const noexcept { return FPosition; }
    static constexpr int PositionSmallStep = 2000;
    static constexpr int PositionLargeStep = 10000;
    const QString& BannerText() const noexcept { return FBannerText; }
    // Rebuilds the banner text; true when it changed.
    bool RefreshBanner();

    // "PlaybackStarted", "StateChanged", "TimeChanged", "VolumeChanged".
    TnotifyEventListList& Listeners() noexcept { return FListeners; }

    // --- engine events (wired by the constructor) ---
    void OnGetNextTagger(TaudioTagPtr& tag);
    void OnPlaybackFinished(const TaudioTagPtr& tag);
    void OnPlaybackStart(const TaudioTagPtr& tag);
    void OnStateChange(TmediaPlayState state);
    void OnTimeChange(std::uint32_t msPos, std::uint32_t msLength);
    void OnVolumeChange(std::uint8_t volume);
    void OnError(const TaudioTagPtr& tag, const QString& message);
    int FailuresInARow() const noexcept { return FFailures; }

    // --- transport ---
    // The Next request: ignored while one waits or when refused by party play. Asks the engine
    // for the jukebox's next track; the wait for it to start ends when it starts, after
    // NextWaitMs, or at Closing. Never blocks.
    void NextTrack(bool force);
    // The "&Next" actions (the shortcut twin and the plain one have their own locks).
    void NextAction(bool shortcut);
    void Play();
    void StopAction(bool shortcut);
    void PauseAction(bool shortcut);
    // Clamped to 0..255; refused without force under "Disable Volume Change".
    void ChangeVolume(int volume, bool force);
    // "&Raise Volume" / "&Lower Volume": ±25 through ChangeVolume (force off), with the message.
    void RaiseVolume();
    void LowerVolume();
    // Refused while closing and, without force, under "Disable Track Searching".
    void SeekTo(std::int64_t ms, bool force);
    void RestartTrack() { SeekTo(0, false); }
    // Commands: position ± 10 s (never below 0).
    void SeekBy(std::int64_t deltaMs, bool force);
    void ChangeVolumeBy(int delta, bool force);

    // --- jukebox controls ---
    void SetRepeatPlay(bool on);
    void SetRandomPlay(bool on);
    void ToggleRandomPlay() { SetRandomPlay(!RandomPlay()); }
    bool RandomPlay() const;
    void ClearRandomFilters();
    // Refused under "Disable Stacker Control" unless forced.
    bool SetStackerEnabled(bool on, bool force = false);
    void SetStackerRandom(bool on);
    bool StackerActive() const;
    bool StackerRandom() const;
    void NextCD();
    void PreviousCD();
    void DeactivatePlaylist();
    void ActivatePlaylist(const QString& name);
    // Index from 0; shows "Activated Slot n" or "Couldn't Activate Slot n".
    bool ActivateSlot(int index);

private:
    void Wire();
    void PlaybackStarted(const TaudioTagPtr& tag);
    void ApplyStopped();
    void UpdateScreenSaver(const TaudioTagPtr& tag);
    void SkipPendingEnded();
    void Status(const QString& text);
    void Later(int ms, std::function<void()> fn);
    void Fire(const QString& name) { FListeners.Fire(name, this); }

    TcustomlocalJukeboxList& FList;
    IpartyPlayGate& FParty;
    std::shared_ptr<TcustomMediaPlayerEvents> FEvents;
    TscreenSaverDisabler* FScreenSaver = nullptr;
    TjukeboxSlotList* FSlots = nullptr;
    TnotifyEventListList FListeners;
    TaudioTagPtr FCurrentTrack;
    std::weak_ptr<TaudioTag> FStartedTag;  // the engine's record of the track whose start was done
    QString FRadioName;
    QString FBannerText;
    bool FClosing = false;
    bool FAutoAdvance = true;
    bool FSkipPending = false;
    int FSkipGeneration = 0;  // a late wait timer of an earlier request ends nothing
    TplayButtonState FPlayButton = pbStopped;
    int FTimeDisplay = 0;
    std::uint32_t FPositionMax = 0;
    std::uint32_t FPosition = 0;
    int FFailures = 0;
    int FFailureGeneration = 0;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};
