/*
 * Sits between the media engine and the window. The constructor creates four named listener lists,
 * wires the engine's event callbacks to its handlers and hands those events to the jukebox. Engine
 * events update the current-track clone, the banner, the time and position displays and the
 * play-button state, then fire the matching list. Transport calls pass the party-play gate before
 * reaching the engine. Delayed steps (the Next wait and the retry after a failed file) go through
 * Later, guarded by an alive flag and by generation counters so a stale timer does nothing;
 * SetClosing makes the handlers return early.
 */
#include "core/playback_sequencer.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/markup_escape.h"
#include "core/exception_log.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_slots.h"
#include "platform/dialog_service.h"
#include "platform/screen_saver_disabler.h"
#include "players/custom_media_player.h"
#include "players/media_player_events.h"

#include <QTimer>
#include <QtDebug>

#include <algorithm>

namespace {

// Names of the listener lists made in the constructor; each is fired at the end of its matching
// handler.
const QString ListPlaybackStarted = QStringLiteral("PlaybackStarted");
const QString ListStateChanged = QStringLiteral("StateChanged");
const QString ListTimeChanged = QStringLiteral("TimeChanged");
const QString ListVolumeChanged = QStringLiteral("VolumeChanged");

// Video and karaoke both count as video for the screen-saver switch.
bool IsVideoKind(const TaudioTag& tag) { return tag.MediaType() == mtVideo || tag.MediaType() == mtKaraoke; }

}  // namespace

TplaybackSequencer::TplaybackSequencer(TcustomlocalJukeboxList& list, IpartyPlayGate& party)
    : FList(list), FParty(party), FEvents(std::make_shared<TcustomMediaPlayerEvents>()) {
    // The lists and callbacks are set up before the events reach the jukebox, so no event can
    // arrive at an unwired callback or fire a missing list.
    for (const QString& name : {ListPlaybackStarted, ListStateChanged, ListTimeChanged, ListVolumeChanged})
        FListeners.AddList(name);
    Wire();
    FList.Jukebox().SetPlayerEvents(FEvents);
}

// The alive flag is cleared first, so every pending Later timer returns without running. The
// events are detached only when the list is not being destroyed and the engine still holds this
// sequencer's events.
TplaybackSequencer::~TplaybackSequencer() {
    *FAlive = false;
    // The engine may outlive the sequencer; it must not call into it any more.
    if (!FList.Destroying() && FList.Jukebox().Player() &&
        FList.Jukebox().Player()->Events() == FEvents.get())
        FList.Jukebox().SetPlayerEvents({});
}

void TplaybackSequencer::Wire() {
    // Each callback drops the sender argument and forwards to the member handler of the same name.
    FEvents->OnGetNextTagger = [this](TObject*, TaudioTagPtr& tag) { OnGetNextTagger(tag); };
    FEvents->OnPlaybackFinished = [this](TObject*, const TaudioTagPtr& tag) { OnPlaybackFinished(tag); };
    FEvents->OnPlaybackStart = [this](TObject*, const TaudioTagPtr& tag) { OnPlaybackStart(tag); };
    FEvents->OnStateChange = [this](TObject*, TmediaPlayState state) { OnStateChange(state); };
    FEvents->OnTimeChange = [this](TObject*, std::uint32_t pos, std::uint32_t len) {
        OnTimeChange(pos, len);
    };
    FEvents->OnVolumeChange = [this](TObject*, std::uint8_t volume) { OnVolumeChange(volume); };
    FEvents->OnError = [this](TObject*, const TaudioTagPtr& tag, const QString& message) {
        OnError(tag, message);
    };
}

// Handlers and transport calls reach the engine through here, so a missing engine surfaces as
// EvjError instead of a null dereference.
TcustomMediaPlayer& TplaybackSequencer::Player() const {
    TcustomMediaPlayer* player = FList.Jukebox().Player();
    if (!player) throw EvjError(NoPlayerText);
    return *player;
}

bool TplaybackSequencer::HasPlayer() const noexcept { return FList.Jukebox().Player() != nullptr; }

void TplaybackSequencer::Status(const QString& text) {
    if (Hooks.ShowStatusMessage) Hooks.ShowStatusMessage(text);
}

// fn is wrapped with a weak reference to the alive flag: after destruction the lock fails or reads
// false, and fn never runs. An exception from fn is logged rather than passed on to whatever runs
// the timer.
void TplaybackSequencer::Later(int ms, std::function<void()> fn) {
    std::weak_ptr<bool> alive = FAlive;
    auto guarded = [alive, fn = std::move(fn)] {
        const auto token = alive.lock();
        if (!token || !*token) return;
        try {
            fn();
        } catch (...) {
            LogCaughtError(QStringLiteral("A timed playback step"));
        }
    };
    // A SingleShot hook replaces the Qt timer, so the hook's owner decides when fn runs.
    if (Hooks.SingleShot)
        Hooks.SingleShot(ms, std::move(guarded));
    else
        QTimer::singleShot(ms, std::move(guarded));
}

// Turning closing on ends any Next wait and bumps the failure generation, so a scheduled retry
// after a failed file does nothing. Turning it off only clears the flag.
void TplaybackSequencer::SetClosing(bool on) {
    FClosing = on;
    if (!on) return;
    SkipPendingEnded();
    ++FFailureGeneration;
    if (FScreenSaver) FScreenSaver->Enable();
}

void TplaybackSequencer::SetAutoAdvance(bool on) {
    FAutoAdvance = on;
    // The engine's flag is the inverse of AutoAdvance; without an engine only the local flag
    // changes.
    if (HasPlayer()) Player().SetDisableAutoAdvance(!on);
}

// Bumping the generation turns a pending Next wait timer into a no-op when it fires.
void TplaybackSequencer::SkipPendingEnded() {
    FSkipPending = false;
    ++FSkipGeneration;
}

// --- engine events ---

void TplaybackSequencer::OnGetNextTagger(TaudioTagPtr& tag) {
    if (FClosing) return;
    // With AutoAdvance off playback ends after each track; Play from the stopped state still
    // starts the next one.
    if (!FAutoAdvance && Player().GetState() != psStopped) return;
    // GetNextTag's result, which may be null, becomes the engine's next track.
    tag = FList.Jukebox().GetNextTag();
}

void TplaybackSequencer::OnPlaybackFinished(const TaudioTagPtr&) {
    // With AutoAdvance off the track simply ends; otherwise the engine moves on with PlayNext.
    if (FClosing || !FAutoAdvance) return;
    Player().PlayNext();
}

void TplaybackSequencer::OnPlaybackStart(const TaudioTagPtr& tag) { PlaybackStarted(tag); }

void TplaybackSequencer::PlaybackStarted(const TaudioTagPtr& engineTag) {
    // While closing only the current track is dropped; no display, hook or listener is touched.
    if (FClosing) {
        FCurrentTrack.reset();
        return;
    }
    TcustomMediaPlayer& player = Player();
    // A file or address handed to PlayFile is not a library track, whatever record the engine
    // keeps for it.
    TaudioTagPtr tag = engineTag;
    // The check compares file names, so a library record whose file equals DirectFileName is also
    // treated as direct play.
    if (tag && !player.DirectFileName.isEmpty() && tag->Filename() == player.DirectFileName) tag.reset();
    if (tag) {
        // The radio name survives only a start that follows a station. A library track after a
        // station keeps it; a library track after another library track clears it.
        if (!FCurrentTrack || FCurrentTrack->MediaType() != mtURL) FRadioName.clear();
        // Only a different file counts as a new track: the clone, the TrackChanged hook and the
        // screen-saver update run once per file, not once per start report.
        if (!FCurrentTrack || FCurrentTrack->Filename() != tag->Filename()) {
            FCurrentTrack = tag->Clone();
            if (Hooks.TrackChanged) Hooks.TrackChanged(FCurrentTrack);
            UpdateScreenSaver(tag);
        }
        // The engine reports a start more than once (its playing state, then the start itself):
        // the work of a started track runs once per record the engine plays.
        if (FStartedTag.lock() != tag) {
            // The check is by record identity through the weak pointer. The same file played again
            // as a new engine record repeats the start work, and a freed record never matches.
            FStartedTag = tag;
            // A real start resets the failure count and invalidates any pending retry after a
            // failed file.
            FFailures = 0;
            ++FFailureGeneration;
            FList.Jukebox().TrackStarted(tag);
        }
    } else {
        FCurrentTrack.reset();
    }
    if (Hooks.RefreshStackerDisplay) Hooks.RefreshStackerDisplay();
    // The play button is set to playing only for a library track. Direct play refreshes the banner
    // but leaves the button, and no track at all applies the stopped state.
    if (tag) {
        RefreshBanner();
        FPlayButton = pbPlaying;
    } else if (!player.DirectFileName.isEmpty()) {
        RefreshBanner();
    } else {
        ApplyStopped();
    }
    if (Hooks.ScreenSaverTrack) Hooks.ScreenSaverTrack(FCurrentTrack);
    if (Hooks.CoverArt) Hooks.CoverArt(player.GetState() != psStopped);
    if (Hooks.LaunchTrackChange) Hooks.LaunchTrackChange();
    if (Hooks.RedrawQueue) Hooks.RedrawQueue();
    // Any start, direct play included, ends the Next wait so another Next is accepted.
    SkipPendingEnded();
    Fire(ListPlaybackStarted);
}

void TplaybackSequencer::UpdateScreenSaver(const TaudioTagPtr& tag) {
    if (!FScreenSaver) return;
    // Video disables the system screen saver when the option is on. Otherwise the saver is enabled
    // again, unless the jukebox's own saver is on, in which case it is left as it is.
    if (DisableScreenSaverDuringVideoPlayback && tag && IsVideoKind(*tag))
        FScreenSaver->Disable();
    else if (!JukeboxScreenSaverOn)
        FScreenSaver->Enable();
}

void TplaybackSequencer::ApplyStopped() {
    FCurrentTrack.reset();
    RefreshBanner();
    FTimeDisplay = 0;
    if (Hooks.CoverArt) Hooks.CoverArt(false);
    FPositionMax = 0;
    FPosition = 0;
    if (FScreenSaver && !JukeboxScreenSaverOn) FScreenSaver->Enable();
    FPlayButton = pbStopped;
}

void TplaybackSequencer::OnStateChange(TmediaPlayState state) {
    if (FClosing) {
        FPlayButton = pbOther;
        Fire(ListStateChanged);
        return;
    }
    if (Hooks.RefreshStackerDisplay) Hooks.RefreshStackerDisplay();
    switch (state) {
        case psPlaying:
            // A playing report runs the full start path with the engine's current tag. The
            // start-once check keeps the track work from repeating when the start event follows.
            PlaybackStarted(Player().GetCurrentTag());
            FPlayButton = pbPlaying;
            break;
        case psPaused:
            FPlayButton = pbPaused;
            break;
        case psStopped:
            ApplyStopped();
            break;
        default:
            FPlayButton = pbOther;
            break;
    }
    Fire(ListStateChanged);
}

void TplaybackSequencer::OnTimeChange(std::uint32_t msPos, std::uint32_t msLength) {
    if (FClosing) return;
    TcustomMediaPlayer& player = Player();
    const TaudioTagPtr tag = player.GetCurrentTag();
    // Remaining time is shown only for a library file with a tag; direct play and stations show
    // elapsed time. Example: a length of 185000 and a position of 60000 give -125, or 60 elapsed.
    // The 64-bit subtraction keeps a position just past the end at a small value instead of
    // wrapping.
    if (ShowTimeRemaining && tag && player.DirectFileName.isEmpty() && tag->MediaType() != mtURL)
        FTimeDisplay = -static_cast<int>((std::int64_t(msLength) - std::int64_t(msPos)) / 1000);
    else
        FTimeDisplay = static_cast<int>(msPos / 1000);
    // Seeking is off with no track, for stations, and for any file name starting with http in any
    // letter case; the position then reads 0 of 0.
    const bool noSeek = !FCurrentTrack || FCurrentTrack->Filename().isEmpty() ||
                        FCurrentTrack->MediaType() == mtURL ||
                        FCurrentTrack->Filename().startsWith(QStringLiteral("http"), Qt::CaseInsensitive);
    if (noSeek) {
        FPositionMax = 0;
        FPosition = 0;
    } else {
        FPositionMax = msLength;
        FPosition = msPos;
    }
    // The current track follows the engine's tag here too, but unlike PlaybackStarted no hooks
    // run.
    if (!tag)
        FCurrentTrack.reset();
    else if (!FCurrentTrack || FCurrentTrack->Filename() != tag->Filename())
        FCurrentTrack = tag->Clone();
    RefreshBanner();
    Fire(ListTimeChanged);
}

void TplaybackSequencer::OnVolumeChange(std::uint8_t) {
    if (FClosing) return;
    Fire(ListVolumeChanged);
}

void TplaybackSequencer::OnError(const TaudioTagPtr& tag, const QString& message) {
    if (FClosing) return;
    // Without a tag the reported file is DirectFileName.
    const QString file = tag ? tag->Filename() : Player().DirectFileName;
    const QString line = QStringLiteral("Cannot play %1: %2").arg(file, message);
    qWarning().noquote() << line;
    // The log is written only when a data folder is set and the list is writable; the file name is
    // appended directly to the folder string.
    if (!FList.DataFolder().isEmpty() && !FList.ReadOnly)
        AppendExceptionLog(FList.DataFolder() + QStringLiteral("log.log"), line);
    if (!tag) {  // a file or station played directly: nothing of the jukebox's to move on from
        FRadioName.clear();
        return;
    }
    // The track leaves its source unplayed, so the next request moves on.
    FList.Jukebox().TrackSkipped(tag);
    // The generation taken here lets the retry notice any later start, Next or close.
    const int generation = ++FFailureGeneration;
    // Example: with MaxFailuresInARow at 5, the fifth failure in a row resets the count and shows
    // the message, and no retry is scheduled.
    if (++FFailures >= MaxFailuresInARow) {
        FFailures = 0;
        const QString text =
            QStringLiteral(
                "Playback has stopped: %1 tracks in a row could not be played.\n\nThe last was:\n%2")
                .arg(MaxFailuresInARow)
                .arg(file);
        if (Hooks.ShowPlaybackError)
            Hooks.ShowPlaybackError(text);
        else
            DialogService().MessageBox(text, QStringLiteral("Playback Error"), TdialogIcon::Error,
                                       TdialogButtons::Ok);
        return;
    }
    // After FailedFileDelayMs the next track is asked for only if the engine is still stopped.
    Later(FailedFileDelayMs, [this, generation] {
        // Something else started (or a close began) meanwhile: that wins.
        if (generation != FFailureGeneration || FClosing || !HasPlayer()) return;
        if (Player().GetState() == psStopped) Player().PlayNext();
    });
}

// --- transport ---

void TplaybackSequencer::NextTrack(bool force) {
    // A waiting request blocks even a forced one; force is passed only to the gate check.
    if (FSkipPending || FParty.Refuses(TpartyPlayOption::DisablePlayControlShortcuts, force)) return;
    FSkipPending = true;
    const int generation = ++FSkipGeneration;
    ++FFailureGeneration;  // a retry after a failed file gives way to this request
    // If the jukebox or engine throws, the wait is ended before rethrowing so Next is not locked
    // out.
    try {
        // Nothing due: playback goes on unchanged.
        if (FList.Jukebox().GetNextTag()) Player().PlayNext();
    } catch (...) {
        SkipPendingEnded();
        throw;
    }
    if (!FSkipPending) return;  // started already
    // A second request is ignored until the track starts, the wait runs out or a close begins.
    Later(NextWaitMs, [this, generation] {
        if (generation == FSkipGeneration) SkipPendingEnded();
    });
}

void TplaybackSequencer::NextAction(bool shortcut) {
    // The shortcut and the menu action check different gate options, then call NextTrack with
    // force set.
    if (FParty.Refuses(
            shortcut ? TpartyPlayOption::DisablePlayControlShortcuts : TpartyPlayOption::DisableNextControl,
            false))
        return;
    NextTrack(true);
}

void TplaybackSequencer::Play() { Player().Play(); }

void TplaybackSequencer::StopAction(bool shortcut) {
    if (FParty.Refuses(
            shortcut ? TpartyPlayOption::DisablePlayControlShortcuts : TpartyPlayOption::DisableStopControl,
            false))
        return;
    Player().Stop();
}

void TplaybackSequencer::PauseAction(bool shortcut) {
    if (FParty.Refuses(
            shortcut ? TpartyPlayOption::DisablePlayControlShortcuts : TpartyPlayOption::DisablePauseControl,
            false))
        return;
    Player().Pause();
}

void TplaybackSequencer::ChangeVolume(int volume, bool force) {
    // The volume is clamped before the gate check: 300 becomes 255 and -10 becomes 0.
    volume = std::clamp(volume, 0, 255);
    if (FParty.Refuses(TpartyPlayOption::DisableVolumeChange, force)) return;
    Player().SetVolume(static_cast<std::uint8_t>(volume));
}

void TplaybackSequencer::ChangeVolumeBy(int delta, bool force) {
    // The sum may fall outside 0..255; ChangeVolume clamps it.
    ChangeVolume(Player().GetVolume() + delta, force);
}

void TplaybackSequencer::RaiseVolume() {
    if (FParty.Refuses(TpartyPlayOption::DisableVolumeChange, false)) return;
    const int volume = Player().GetVolume();
    // Steps of 25, capped at 255: 100 goes to 125, 230 and 240 both go to 255. The gate is checked
    // here first so a refusal shows no message.
    ChangeVolume(volume <= 230 ? volume + 25 : 255, false);
    Status(QStringLiteral("Volume Up"));
}

void TplaybackSequencer::LowerVolume() {
    if (FParty.Refuses(TpartyPlayOption::DisableVolumeChange, false)) return;
    const int volume = Player().GetVolume();
    // A volume of 24 or less goes to 0; 100 goes to 75.
    ChangeVolume(volume > 24 ? volume - 25 : 0, false);
    Status(QStringLiteral("Volume Down"));
}

void TplaybackSequencer::SeekTo(std::int64_t ms, bool force) {
    if (FClosing || FParty.Refuses(TpartyPlayOption::DisableTrackSearching, force)) return;
    // The time is clamped into the engine's unsigned 32-bit range, so a negative time seeks to 0.
    Player().SetPosition(static_cast<std::uint32_t>(std::clamp<std::int64_t>(ms, 0, UINT32_MAX)));
}

void TplaybackSequencer::SeekBy(std::int64_t deltaMs, bool force) {
    // Example: at 5000 ms, SeekBy(-10000) seeks to 0.
    SeekTo(std::max<std::int64_t>(0, std::int64_t(Player().GetPosition()) + deltaMs), force);
}

// --- jukebox controls ---

void TplaybackSequencer::SetRepeatPlay(bool on) {
    // Repeat play cannot change during party play; random play has no such check here.
    if (FParty.PartyPlayOn()) return;
    FList.SetRepeatPlay(on);
}

bool TplaybackSequencer::RandomPlay() const { return FList.Jukebox().IsRandomPlay(); }

void TplaybackSequencer::SetRandomPlay(bool on) {
    FList.SetRandomPlay(on);
    Status(QStringLiteral("Random Play %1").arg(on ? QStringLiteral("Enabled") : QStringLiteral("Disabled")));
}

void TplaybackSequencer::ClearRandomFilters() {
    // The rules are cleared in the jukebox, then the random list is rebuilt and up-next renewed,
    // in the same order the menus' configure command uses.
    FList.Jukebox().Rules().Clear();
    FList.RebuildRandomList();
    FList.Jukebox().RefreshUpNext();
    Status(QStringLiteral("Filters Cleared"));
}

bool TplaybackSequencer::SetStackerEnabled(bool on, bool force) {
    // Returns false on refusal so the caller can leave its toggle unchanged.
    if (FParty.Refuses(TpartyPlayOption::DisableStackerControl, force)) return false;
    FList.SetStackerActive(on);
    return true;
}

void TplaybackSequencer::SetStackerRandom(bool on) { FList.SetStackerRandom(on); }

bool TplaybackSequencer::StackerActive() const { return FList.Jukebox().Stacker().Active(); }

bool TplaybackSequencer::StackerRandom() const { return FList.Jukebox().Stacker().Random(); }

void TplaybackSequencer::NextCD() {
    // CanStepCD gates both directions. A CD step while playing moves on with an unforced Next,
    // which party play may refuse and a waiting Next ignores.
    if (!FList.Jukebox().Stacker().CanStepCD()) return;
    FList.NextCD();
    if (Player().GetState() == psPlaying) NextTrack(false);
}

void TplaybackSequencer::PreviousCD() {
    if (!FList.Jukebox().Stacker().CanStepCD()) return;
    FList.PreviousCD();
    if (Player().GetState() == psPlaying) NextTrack(false);
}

void TplaybackSequencer::DeactivatePlaylist() {
    // An empty name deactivates the playlist.
    FList.ActivatePlaylist(QString());
    Status(QStringLiteral("Playlist Deactivated"));
}

void TplaybackSequencer::ActivatePlaylist(const QString& name) { FList.ActivatePlaylist(name); }

bool TplaybackSequencer::ActivateSlot(int index) {
    // Without a slot list activation fails and the failure message is still shown; the message
    // counts slots from 1.
    const bool ok = FSlots && FSlots->ActivateSlot(index);
    Status((ok ? QStringLiteral("Activated Slot %1") : QStringLiteral("Couldn't Activate Slot %1"))
               .arg(index + 1));
    return ok;
}

// --- banner ---

bool TplaybackSequencer::RefreshBanner() {
    try {
        // Without a FontMarkup hook the font lambda yields empty mark-up, leaving plain text.
        auto font = [this](int n) { return Hooks.FontMarkup ? Hooks.FontMarkup(n) : QString(); };
        QString text = font(5) + (Hooks.DefaultBannerText ? Hooks.DefaultBannerText()
                                                          : QStringLiteral("Velmora Jukebox"));
        TcustomMediaPlayer* player = FList.Jukebox().Player();
        const TmediaPlayState state = player ? player->GetState() : psStopped;
        // The default text stays unless the engine is playing or paused.
        if (player && (state == psPlaying || state == psPaused)) {
            const TaudioTagPtr& ct = FCurrentTrack;
            if (ct && !ct->Filename().isEmpty() && ct->MediaType() != mtURL) {
                // The display track number is written into the shared current-track clone on every
                // refresh.
                ct->SetDisplayTrackNo(static_cast<std::int32_t>(ct->TrackNo()));
                // No album gives format 7; an album with a track number above 0 gives 5; an album
                // without one gives 6. Example without the hook: album "Blue", track 3 renders
                // "artist - title [Blue - Track 3]".
                const int format = ct->Album().isEmpty() ? 7 : (ct->TrackNo() > 0 ? 5 : 6);
                if (Hooks.FormatTrack) {
                    text = Hooks.FormatTrack(*ct, format);
                } else {
                    const QString artist = ct->Artist().isEmpty() ? MissingArtistText : ct->Artist();
                    text = EscapeMarkup(artist) + QStringLiteral(" - ") + EscapeMarkup(ct->Title());
                    if (format == 5)
                        text += QStringLiteral(" [%1 - Track %2]")
                                    .arg(EscapeMarkup(ct->Album()))
                                    .arg(ct->TrackNo());
                    else if (format == 6)
                        text += QStringLiteral(" [%1]").arg(EscapeMarkup(ct->Album()));
                }
            } else if (ct && ct->MediaType() == mtURL) {
                // A station's name is looked up by its address and written into the current
                // track's artist. The player's stream title, when not empty, is shown instead of
                // the stored title.
                const TaudioTagPtr station = FList.Stations().FindURL(ct->Filename());
                const QString name =
                    station ? station->Title() : QStringLiteral("Unknown Internet Radio Station");
                ct->SetArtist(name);
                const QString title = player->GetTitle().isEmpty() ? ct->Title() : player->GetTitle();
                text = font(5) + EscapeMarkup(name) + font(7) + QStringLiteral(" [") + font(1) +
                       EscapeMarkup(title) + font(7) + QStringLiteral("]");
            } else if (!player->DirectFileName.isEmpty() && !FRadioName.isEmpty()) {
                text = font(5) + EscapeMarkup(FRadioName) + font(7) + QStringLiteral(" (") + font(1) +
                       EscapeMarkup(player->DirectFileName) + font(7) + QStringLiteral(")");
            }
        }
        if (text == FBannerText) return false;
        FBannerText = text;
        return true;
    } catch (...) {
        // On an exception the previous banner text stays and the refresh reports no change.
        LogCaughtError(QStringLiteral("Refreshing the song title"));
        return false;
    }
}
