// The two event components the main window hands the jukebox list: the jukebox's own events
// (queue, playlist, stacker, random pool) and the list's (library, playlists, progress). The
// model holds them weakly, so a window that goes away first leaves no dangling handler.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"

#include <memory>

class TcustomMediaPlayerEvents;

class TcustomJukeboxEvents : public TObject {
public:
    TnotifyEvent OnQueueChange;
    TnotifyEvent OnPlaylistChange;
    TnotifyEvent OnStackerChange;
    // The stacker's current CD changed, also at a crossing into the next CD while playing, which
    // OnStackerChange keeps quiet about: a view follows the music with it.
    TnotifyEvent OnStackerCurrentCDChange;
    TnotifyEvent OnCustomGlobalChange;
    TlistPlaylistChangeEvent OnStackerListChange;
    // The activated preloaded playlist, or null when none is active any more.
    TlistPlaylistChangeEvent OnActivePreloadedListChanged;
};

class TcustomJukeboxListEvents : public TObject {
public:
    TnotifyEvent OnGlobalListChange;
    TnotifyEvent OnPlaylistsChange;
    TlistPlaylistChangeEvent OnPlaylistListChange;
    TnotifyEvent OnVideoListChange;
    TnotifyEvent OnURLsChange;
    TaudioTagListProcessStartEvent OnListProcessStart;
    TaudioTagListProcessEvent OnListProcess;
    TnotifyEvent OnListProcessFinished;

    // Handed on to the jukebox and its player.
    std::weak_ptr<TcustomJukeboxEvents> JukeboxEvents;
    std::weak_ptr<TcustomMediaPlayerEvents> PlayerEvents;
};
