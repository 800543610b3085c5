/*
 * Runs the whole start-up load of a jukebox list as one fixed sequence, with timing marks after
 * the main stages; without a list it does nothing, and OnStartGlobalLoad fires before any file is
 * read.
 */
#include "jukebox/jukebox_loader.h"

#include "common/startup_clock.h"
#include "jukebox/jukebox_list.h"

void TcustomJukeboxLoader::LoadAll() {
    TcustomlocalJukeboxList* list = JukeboxList;
    if (!list) return;
    // Every damaged file of the start-up is told in one message at the end.
    list->BeginDamageCollection();
    if (OnStartGlobalLoad) OnStartGlobalLoad(this);
    // With Parallel, the library and video files are prefetched first, so their decoding overlaps
    // the statistics read by LoadDynamicInfo.
    if (Parallel) {
        list->PrefetchGlobalList();
        if (list->VideoSupport()) list->PrefetchVideoList();
    }
    list->LoadDynamicInfo();
    StartupMark("statistics loaded");
    list->LoadGlobalList();
    StartupMark("library and groupings loaded");
    if (list->VideoSupport()) list->LoadVideoList();
    list->LoadSlideShowImages();
    list->LoadPlaylists();
    TlocalJukebox& jukebox = list->Jukebox();
    jukebox.LoadPlaylist();
    jukebox.LoadStacker();
    jukebox.LoadQueue();
    list->LoadPopularity();
    list->LoadURLs();
    list->LoadRules();
    jukebox.ResolveLoadedNames();
    StartupMark("videos, playlists, queue, rules loaded");
    list->EndDamageCollection();
}
