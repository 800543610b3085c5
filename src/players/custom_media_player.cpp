/*
 * Implements the shared part of every playback engine. The Do* methods forward to the listener set
 * through SetEvents, but only when it and the matching handler exist. Mute keeps the volume aside,
 * and settings read and write the volume before handing over to the video player. The constructor
 * wires the internal video events to the overridable Video* handlers, so a video player given
 * through SetVideoPlayer reports into the engine.
 */
#include "players/custom_media_player.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "library/records/audio_tag.h"
#include "players/custom_video_player.h"

#include <algorithm>

TcustomMediaPlayer::TcustomMediaPlayer() {
    FVideoEvents.OnInitialise = [this](TObject*) { VideoInitialise(); };
    FVideoEvents.OnPlaybackFinished = [this](TObject*) { VideoPlaybackFinished(); };
    FVideoEvents.OnPlaybackStart = [this](TObject*) { VideoPlaybackStart(); };
    FVideoEvents.OnStateChange = [this](TObject*, TmediaPlayState state) { VideoStateChange(state); };
    FVideoEvents.OnTimeChange = [this](TObject*, std::uint32_t pos, std::uint32_t len) {
        VideoTimeChange(pos, len);
    };
    FVideoEvents.OnVolumeChange = [this](TObject*, std::uint8_t volume) { VideoVolumeChange(volume); };
    FVideoEvents.OnUninitialise = [this](TObject*) { VideoUninitialise(); };
    FVideoEvents.OnFullScreenDisable = [this](TObject*) { VideoFullScreenDisable(); };
    FVideoEvents.OnFullScreenEnable = [this](TObject*) { VideoFullScreenEnable(); };
}

TcustomMediaPlayer::~TcustomMediaPlayer() {
    // The events belong to this object. They are detached only when the video player still points
    // at them, which leaves a player handed elsewhere alone.
    if (FVideoPlayer && FVideoPlayer->Events() == &FVideoEvents) FVideoPlayer->SetEvents(nullptr);
}

QString TcustomMediaPlayer::GetTitle() const {
    const TaudioTagPtr tag = GetCurrentTag();
    return tag ? tag->Title() : QString();
}

void TcustomMediaPlayer::SetVolume(std::uint8_t volume) { DoVolumeChange(volume); }

// Only a real change acts, so muting twice does not overwrite the saved volume with 0.
void TcustomMediaPlayer::SetMute(bool on) {
    if (on == Muted) return;
    Muted = on;
    if (on) {
        // Example: at volume 200, muting stores 200 and sets 0, and unmuting sets 200 again.
        // SetVolume is virtual, so the engine's back end changes too.
        FSavedVolume = GetVolume();
        SetVolume(0);
    } else {
        SetVolume(FSavedVolume);
    }
}

void TcustomMediaPlayer::DoFileNotFound(const TaudioTagPtr& tag) {
    if (FEvents && FEvents->OnFileNotFound) FEvents->OnFileNotFound(this, tag);
}

void TcustomMediaPlayer::DoError(const TaudioTagPtr& tag, const QString& message) {
    if (FEvents && FEvents->OnError) FEvents->OnError(this, tag, message);
}

void TcustomMediaPlayer::DoGetNextTagger(TaudioTagPtr& tag) {
    // Emptied first, so without a listener the caller gets no track rather than whatever it passed
    // in.
    tag.reset();
    if (FEvents && FEvents->OnGetNextTagger) FEvents->OnGetNextTagger(this, tag);
}

void TcustomMediaPlayer::DoInitialise() {
    if (FEvents && FEvents->OnInitialise) FEvents->OnInitialise(this);
}

void TcustomMediaPlayer::DoPlaybackFinished(const TaudioTagPtr& tag) {
    if (FEvents && FEvents->OnPlaybackFinished) FEvents->OnPlaybackFinished(this, tag);
}

void TcustomMediaPlayer::DoPlaybackStart(const TaudioTagPtr& tag) {
    if (FEvents && FEvents->OnPlaybackStart) FEvents->OnPlaybackStart(this, tag);
}

void TcustomMediaPlayer::DoStateChange(TmediaPlayState state) {
    if (FEvents && FEvents->OnStateChange) FEvents->OnStateChange(this, state);
}

void TcustomMediaPlayer::DoTimeChange(std::uint32_t msPos, std::uint32_t msLength) {
    try {
        if (FEvents && FEvents->OnTimeChange) FEvents->OnTimeChange(this, msPos, msLength);
    } catch (...) {
        // The position keeps coming; one failed report is not the player's end.
        LogCaughtError(QStringLiteral("Player time change handler"));
    }
}

void TcustomMediaPlayer::DoUninitialise() {
    if (FEvents && FEvents->OnUninitialise) FEvents->OnUninitialise(this);
}

void TcustomMediaPlayer::DoVolumeChange(std::uint8_t volume) {
    if (FEvents && FEvents->OnVolumeChange) FEvents->OnVolumeChange(this, volume);
}

void TcustomMediaPlayer::LoadSettings(TiniFile& ini, const QString& section) {
    // Out-of-range values in a hand-edited file are held to the scale instead of wrapping round.
    int volume = std::clamp(ini.ReadInteger(section, QStringLiteral("Volume"), GetVolume()), 0, 255);
    // Example: a file value of 300 loads as 255. A value of 0, or -5 clamped to 0, would start the
    // player silent, so it loads as 128 instead.
    if (volume == 0) volume = 128;
    SetVolume(static_cast<std::uint8_t>(volume));
    if (FVideoPlayer) FVideoPlayer->LoadSettings(ini, section);
}

void TcustomMediaPlayer::SaveSettings(TiniFile& ini, const QString& section) {
    // A muted player saves the volume it will come back at, not the muted level.
    ini.WriteInteger(section, QStringLiteral("Volume"), Muted ? FSavedVolume : GetVolume());
    if (FVideoPlayer) FVideoPlayer->SaveSettings(ini, section);
}

// The base ignores the window handle and only fires OnInitialise.
void TcustomMediaPlayer::Initialise(quintptr) { DoInitialise(); }

void TcustomMediaPlayer::Uninitialise() { DoUninitialise(); }

void TcustomMediaPlayer::SetVideoPlayer(TcustomVideoPlayer* videoPlayer) {
    FVideoPlayer = videoPlayer;
    // Routes the video player's notifications into this engine's Video* handlers; a previous video
    // player is not detached here.
    if (FVideoPlayer) FVideoPlayer->SetEvents(&FVideoEvents);
}
