// The one face every playback engine shows the core and the jukebox: play, pause, stop, next,
// volume and mute, the current track and the events that report back. One engine exists per run;
// the jukebox owns it. UI thread only: engines hand their back end's notifications to the UI
// thread before they fire an event.
#pragma once

#include "common/media_play_state.h"
#include "common/tobject.h"
#include "players/media_player_events.h"

#include <QString>

#include <cstdint>
#include <functional>

class QImage;
class TiniFile;
class TcustomVideoPlayer;
class TcoverArtMaskList;

class TcustomMediaPlayer : public TObject {
public:
    TcustomMediaPlayer();
    ~TcustomMediaPlayer() override;
    TcustomMediaPlayer(const TcustomMediaPlayer&) = delete;
    TcustomMediaPlayer& operator=(const TcustomMediaPlayer&) = delete;

    // Title of what plays: the current track's title, empty without one.
    virtual QString GetTitle() const;
    // Not owned; may be null, then no event fires.
    virtual void SetEvents(TcustomMediaPlayerEvents* events) { FEvents = events; }
    TcustomMediaPlayerEvents* Events() const noexcept { return FEvents; }

    // Handlers of the internal video events; nothing in the base.
    virtual void VideoInitialise() {}
    virtual void VideoPlaybackFinished() {}
    virtual void VideoPlaybackStart() {}
    virtual void VideoStateChange(TmediaPlayState state) {}
    virtual void VideoTimeChange(std::uint32_t msPos, std::uint32_t msLength) {}
    virtual void VideoVolumeChange(std::uint8_t volume) {}
    virtual void VideoUninitialise() {}
    virtual void VideoFullScreenDisable() {}
    virtual void VideoFullScreenEnable() {}

    virtual bool IsReady() const = 0;
    virtual TmediaPlayState GetState() const = 0;
    // Media kinds the engine plays, handed to the media scanner at start-up.
    virtual std::uint32_t GetSupportLevel() const { return 0; }
    // The engine's own copy of the track playing or last played; may be empty.
    virtual TaudioTagPtr GetCurrentTag() const = 0;
    // Plays the track now (the engine keeps a copy); an empty track means nothing to play.
    // False when nothing started: no track, the engine not ready, or a file that could not be
    // opened (reported through OnError; OnPlaybackStart does not fire for it). An engine may open
    // without waiting: then true means "opening", and OnPlaybackStart or OnError follows later.
    virtual bool PlayTag(const TaudioTagPtr& tag) = 0;
    virtual std::uint32_t GetPosition() const = 0;  // milliseconds
    virtual void SetPosition(std::uint32_t ms) = 0;
    virtual std::uint8_t GetVolume() const = 0;
    // Engines set their back end first and then call this, so a listener of OnVolumeChange
    // reads the new volume.
    virtual void SetVolume(std::uint8_t volume);
    virtual void SetMute(bool on);
    virtual bool GetMute() const { return Muted; }
    virtual void SetDisableAutoAdvance(bool value) { DisableAutoAdvance = value; }

    virtual void DoFileNotFound(const TaudioTagPtr& tag);
    virtual void DoError(const TaudioTagPtr& tag, const QString& message);
    // Empties tag, then lets OnGetNextTagger set it.
    virtual void DoGetNextTagger(TaudioTagPtr& tag);
    virtual void DoInitialise();
    virtual void DoPlaybackFinished(const TaudioTagPtr& tag);
    virtual void DoPlaybackStart(const TaudioTagPtr& tag);
    virtual void DoStateChange(TmediaPlayState state);
    // A failing time listener is ignored: time events come twice a second and must not end
    // playback.
    virtual void DoTimeChange(std::uint32_t msPos, std::uint32_t msLength);
    virtual void DoUninitialise();
    virtual void DoVolumeChange(std::uint8_t volume);

    // Resumes when paused; starts the next track when stopped.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;  // toggles between playing and paused
    virtual void PlayNext() = 0;
    // Plays a file or address that is not a library track and fires OnPlaybackStart with an
    // empty track; false (and OnError) when it could not be opened.
    virtual bool PlayFile(const QString& fileName) = 0;
    virtual void Configure() = 0;

    // "Volume" (0 reads as 128), then the video player's settings.
    virtual void LoadSettings(TiniFile& ini, const QString& section);
    virtual void SaveSettings(TiniFile& ini, const QString& section);
    virtual void Initialise(quintptr applicationWindow);
    virtual void Uninitialise();
    virtual void JukeboxChanged() = 0;
    // Finds the current track's cover art and, when loadPicture is set, loads it into picture;
    // imageName is emptied without a current track.
    virtual void LoadCoverArt(const QString& coverFolder, bool onlyCoverFolder, QImage* picture,
                              bool loadPicture, const TcoverArtMaskList* masks, QString& imageName) = 0;

    // Not owned. Hands the player's internal video events to it.
    void SetVideoPlayer(TcustomVideoPlayer* videoPlayer);
    TcustomVideoPlayer* VideoPlayer() const noexcept { return FVideoPlayer; }
    TvideoPlayerEvents& InternalVideoEvents() noexcept { return FVideoEvents; }
    // The volume mute put aside; what the player comes back at.
    std::uint8_t SavedVolume() const noexcept { return FSavedVolume; }

    QString DirectFileName;
    bool CoverArtUseFolderDefault = false;
    bool DisableAutoAdvance = false;
    bool Muted = false;

protected:
    TcustomMediaPlayerEvents* FEvents = nullptr;
    TcustomVideoPlayer* FVideoPlayer = nullptr;
    TvideoPlayerEvents FVideoEvents;
    std::uint8_t FSavedVolume = 0;
};
