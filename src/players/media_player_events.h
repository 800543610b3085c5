// The events a player fires and the two components that hold their handlers. The owner places a
// TcustomMediaPlayerEvents on its main window and hands it to the player; a video player reports
// to a TvideoPlayerEvents its media player owns. Neither component owns anything but handlers.
#pragma once

#include "common/event_lists.h"
#include "common/media_play_state.h"
#include "common/tobject.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TaudioTag;
using TaudioTagPtr = std::shared_ptr<TaudioTag>;

// aTag may be empty.
using TmediaTagEvent = std::function<void(TObject* Sender, const TaudioTagPtr& aTag)>;
// The handler sets aTag to the next track or leaves it empty.
using TgetMediaTagEvent = std::function<void(TObject* Sender, TaudioTagPtr& aTag)>;
// aTag is the engine's copy of the track that could not be played (empty for a file handed to
// PlayFile); message says why in the engine's words.
using TmediaTagErrorEvent =
    std::function<void(TObject* Sender, const TaudioTagPtr& aTag, const QString& message)>;
using TmediaTagTimeEvent = std::function<void(TObject* Sender, std::uint32_t msPos, std::uint32_t msLength)>;
using TvolumeChangeEvent = std::function<void(TObject* Sender, std::uint8_t volume)>;
using TstateChangeEvent = std::function<void(TObject* Sender, TmediaPlayState state)>;

class TcustomMediaPlayerEvents : public TObject {
public:
    TgetMediaTagEvent OnGetNextTagger;
    TmediaTagEvent OnFileNotFound;
    TmediaTagEvent OnPlaybackStart;
    TmediaTagEvent OnPlaybackFinished;
    TmediaTagTimeEvent OnTimeChange;
    TnotifyEvent OnInitialise;
    TnotifyEvent OnUninitialise;
    TstateChangeEvent OnStateChange;
    TvolumeChangeEvent OnVolumeChange;
    // A track or file could not be opened: it never started and OnPlaybackStart does not follow.
    TmediaTagErrorEvent OnError;
};

// Sender is the video player.
class TvideoPlayerEvents : public TObject {
public:
    TnotifyEvent OnPlaybackFinished;
    TmediaTagTimeEvent OnTimeChange;
    TnotifyEvent OnPlaybackStart;
    TnotifyEvent OnInitialise;
    TnotifyEvent OnUninitialise;
    TvolumeChangeEvent OnVolumeChange;
    TstateChangeEvent OnStateChange;
    TnotifyEvent OnFullScreenDisable;
    TnotifyEvent OnFullScreenEnable;
};
