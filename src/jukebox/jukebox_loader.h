// Fills a jukebox list from its data folder in a fixed order at start-up: statistics, library,
// video list, slide-show images, playlists, the jukebox's playlist, stacker and queue,
// popularity, stations, rules; then names read from the settings are resolved. UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"

class TcustomlocalJukeboxList;

class TcustomJukeboxLoader : public TObject {
public:
    // Not owned; each step does nothing without a list.
    TcustomlocalJukeboxList* JukeboxList = nullptr;
    TnotifyEvent OnStartGlobalLoad;
    // The library and video files are decoded on worker threads while the statistics are read.
    bool Parallel = true;

    virtual void LoadAll();
};

class TlocalJukeboxLoader : public TcustomJukeboxLoader {};
