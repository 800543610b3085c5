/*
 * Owns the jukebox list, the playback sequencer, the queue operations and the media player, and
 * hands them to the main window. CreateJukebox must come before any call that reaches the list,
 * and CreatePlayer before ConfigurePlayer. The player must exist before tag readers, settings or
 * start; the accessors throw EvjError when what they need is missing. A new player is held as
 * pending until ConfigurePlayer moves it into the jukebox. Destroy frees everything in reverse
 * order of use and also runs from the destructor.
 */
#include "core/jukebox_core.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/ini_file.h"
#include "common/update_scope.h"
#include "jukebox/jukebox_slots.h"
#include "jukebox/tag_readers_setup.h"
#include "library/scan/tagger_loader.h"
#include "platform/dialog_service.h"
#include "players/dshow_player.h"

#include <QLoggingCategory>

// Messages below warning level are off by default, so the info lines of this file appear only when
// the category is enabled.
Q_LOGGING_CATEGORY(lcPlayback, "vj.playback", QtWarningMsg)

TjukeboxCore::TjukeboxCore()
    : FJukeboxEvents(std::make_shared<TcustomJukeboxEvents>()),
      FListEvents(std::make_shared<TcustomJukeboxListEvents>()) {
    // The default factory builds the in-process engine; replacing PlayerFactory changes what
    // CreatePlayer makes.
    PlayerFactory = [] { return std::make_unique<TdshowPlayer>(); };
}

TjukeboxCore::~TjukeboxCore() { Destroy(); }

void TjukeboxCore::CreateJukebox(const QString& filePrefix) {
    // A new list replaces any earlier one; the flags below set what it saves, loads and supports.
    auto list = std::make_unique<TlocalJukeboxList>();
    list->SetAutoSavePlaylist(false);
    list->AutoSavePlaylists = true;
    list->SetAutoSaveQueue(true);
    list->SetAutoSaveStacker(true);
    list->AutoSaveGlobal = true;
    list->AutoSaveVideoList = true;
    list->AutoSaveURLs = true;
    list->SetVideoSupport(true);
    list->LoadCDs = true;
    list->LoadGenres = true;
    list->SetDbEnabled(true);
    list->SetRatingsEnabled(true);
    list->Jukebox().SetFilePrefix(filePrefix);
    FList = std::move(list);
}

TlocalJukeboxList& TjukeboxCore::JukeboxList() const {
    if (!FList) throw EvjError("No Jukebox List has been created.");
    return *FList;
}

void TjukeboxCore::ConnectEvents() {
    TlocalJukeboxList& list = JukeboxList();
    // The sequencer and queue operations are built only once, and need FParty set by then; a later
    // call only rewires the list's events.
    if (!FSequencer) {
        FSequencer = std::make_unique<TplaybackSequencer>(list, *FParty);
        FSequencer->SetSlotList(&list.Jukebox().Slots());
        FQueueOperations = std::make_unique<TqueueOperations>(list, *FSequencer, *FParty);
        TnotifyEventListList& named = FSequencer->Listeners();
        // Both subscriptions register this object as owner; the first records a looped queue entry
        // and announces the current track.
        named.Subscribe(NamedEvents::PlaybackStarted, this, [this](TObject*) { PlaybackStarted(); });
        named.Subscribe(NamedEvents::StateChanged, this, [this](TObject*) { OnStateChanged.Fire(this); });
    }
    FListEvents->JukeboxEvents = FJukeboxEvents;
    FListEvents->PlayerEvents = FSequencer->PlayerEvents();
    list.SetEvents(FListEvents);
    list.Jukebox().SetJukeboxEvents(FJukeboxEvents);
    list.Jukebox().SetPlayerEvents(FSequencer->PlayerEvents());
}

TplaybackSequencer& TjukeboxCore::Sequencer() const {
    if (!FSequencer) throw EvjError("No Jukebox List has been created.");
    return *FSequencer;
}

TqueueOperations& TjukeboxCore::QueueOperations() const {
    if (!FQueueOperations) throw EvjError("No Jukebox List has been created.");
    return *FQueueOperations;
}

void TjukeboxCore::ConnectLoader() {
    FLoader.JukeboxList = &JukeboxList();
    FList->Jukebox().Playlist().SetTitle(QStringLiteral("RUNNING"));
}

void TjukeboxCore::ConfigureFolders(const QString& dataFolder, const QString& mappingsFile,
                                    const QString& filtersFolder) {
    TlocalJukeboxList& list = JukeboxList();
    list.ArtistList().SetMappingListFile(mappingsFile);
    list.SetDataFolder(dataFolder);
    list.SetFiltersFolder(filtersFolder);
}

QString TjukeboxCore::CreatePlayer(const QString& requestedType, IdialogService& dialogs,
                                   const QString& title) {
    QString type = requestedType.trimmed().toUpper();
    // Type words are trimmed and compared upper-case; an empty type means the in-process engine.
    if (type.isEmpty()) type = PlayerType::DShow;
    // The external and iTunes engines are not part of this system: their type words behave as a
    // failed creation of that engine, and the in-process engine plays instead.
    if (type == PlayerType::Winamp || type == PlayerType::ITunes) {
        const QString name = type == PlayerType::Winamp ? QStringLiteral("Winamp") : QStringLiteral("iTunes");
        dialogs.MessageBox(QStringLiteral("The %1 Player could not be created").arg(name),
                           QStringLiteral("Player Error"), TdialogIcon::Error, TdialogButtons::Ok);
    }
    // Any earlier pending player is dropped before the new one is made.
    FPendingPlayer.reset();
    try {
        FPendingPlayer = PlayerFactory ? PlayerFactory() : nullptr;
    } catch (const std::exception& e) {
        LogCaughtError(QStringLiteral("Creating the in-process engine"));
        dialogs.MessageBox(QStringLiteral("Error creating player:\n\n") + QString::fromUtf8(e.what()),
                           QStringLiteral("Player Error"), TdialogIcon::Error, TdialogButtons::Ok);
    }
    // A null pending player brings the could-not-be-created message, also after an exception.
    // Events are connected here only once the sequencer exists, and ConfigurePlayer connects them
    // again on the jukebox.
    if (!FPendingPlayer)
        dialogs.MessageBox(QStringLiteral("The DirectShow Player could not be created"),
                           QStringLiteral("Player Error"), TdialogIcon::Error, TdialogButtons::Ok);
    else if (FSequencer)
        FPendingPlayer->SetEvents(FSequencer->PlayerEvents().get());
    Q_UNUSED(title);
    // The returned type is the in-process one, whatever was asked for.
    FPlayerType = PlayerType::DShow;
    return FPlayerType;
}

TcustomMediaPlayer* TjukeboxCore::Player() const noexcept {
    // A pending player wins over the jukebox's own, so callers reach it between CreatePlayer and
    // ConfigurePlayer.
    if (FPendingPlayer) return FPendingPlayer.get();
    return FList ? FList->Jukebox().Player() : nullptr;
}

TcustomMediaPlayer& TjukeboxCore::RequirePlayer() const {
    TcustomMediaPlayer* player = Player();
    if (!player) throw EvjError("No Player has been assigned.");
    return *player;
}

void TjukeboxCore::ConfigurePlayer() {
    // Throws when there is neither a pending nor an assigned player; a pending one then moves into
    // the jukebox.
    RequirePlayer();
    TlocalJukeboxList& list = JukeboxList();
    if (FPendingPlayer) list.Jukebox().SetPlayer(std::move(FPendingPlayer));
    if (FSequencer) list.Jukebox().SetPlayerEvents(FSequencer->PlayerEvents());
}

void TjukeboxCore::ConfigureTagReaders(const QString& configuredFolder, const QString& rootFolder) {
    const std::uint32_t level = RequirePlayer().GetSupportLevel();
    TagReadersSetup::ConfigureGlobal(configuredFolder, rootFolder, level, FList && FList->VideoSupport());
}

bool TjukeboxCore::IniPreConfigure(TiniFile& ini) {
    TlocalJukeboxList& list = JukeboxList();
    list.LoadSettings(ini, QStringLiteral("Jukebox"));
    // Returns true when the settings gave no CSV separator and "," was set, so the caller knows a
    // default was applied.
    const bool csvUnset = list.CSVChar().isEmpty();
    if (csvUnset) list.SetCSVChar(QStringLiteral(","));
    RequirePlayer().LoadSettings(ini, QStringLiteral("Player"));
    return csvUnset;
}

void TjukeboxCore::PlayerInit(quintptr windowHandle) { RequirePlayer().Initialise(windowHandle); }

void TjukeboxCore::PrefetchLibrary() {
    // Prefetching happens only when the loader runs in parallel; without a list it does nothing.
    if (!FList || !FLoader.Parallel) return;
    FList->PrefetchGlobalList();
    if (FList->VideoSupport()) FList->PrefetchVideoList();
}

void TjukeboxCore::PrefetchLibrary(const QString& dataFolder, const QString& filtersFolder) {
    if (!FList || !FLoader.Parallel) return;
    FList->SetDataFolder(dataFolder);
    FList->SetFiltersFolder(filtersFolder);
    PrefetchLibrary();
}

void TjukeboxCore::LoaderLoad() {
    JukeboxList();
    FLoader.LoadAll();
}

void TjukeboxCore::UpdateJukeboxRules() { JukeboxList().Jukebox().ReapplyDBRule(); }

TaudioTagPtr TjukeboxCore::GetNextTag() { return JukeboxList().Jukebox().GetNextTag(); }

bool TjukeboxCore::PlayIfIdle() {
    TcustomMediaPlayer& player = RequirePlayer();
    qCInfo(lcPlayback, "play requested in state %d, %d tracks in the library", int(player.GetState()),
           FList ? FList->GlobalList().Count() : -1);
    // When already playing it returns true without touching the player. Otherwise the sequencer
    // plays when it exists, and the result is true when the player ends up playing or paused.
    if (player.GetState() == psPlaying) return true;
    if (FSequencer)
        FSequencer->Play();
    else
        player.Play();
    return player.GetState() == psPlaying || player.GetState() == psPaused;
}

const TaudioTagPtr& TjukeboxCore::CurrentTrack() const noexcept {
    // A static empty pointer lets a reference be returned when no sequencer exists.
    static const TaudioTagPtr none;
    return FSequencer ? FSequencer->CurrentTrack() : none;
}

void TjukeboxCore::SetAutoAdvance(bool on) {
    if (FSequencer) FSequencer->SetAutoAdvance(on);
}

void TjukeboxCore::SetClosing() {
    if (FSequencer) FSequencer->SetClosing(true);
}

TscanRunResult TjukeboxCore::ScanAudioFolders() {
    TlocalJukeboxList& list = JukeboxList();
    TaudioTagList& library = list.GlobalList();
    TlibraryScan run(library, list.AudioFileList(), &TaggerLoader::Global());
    TscanRunOptions options;
    options.Folders = list.AudioFolders;
    options.RemoveMissingFiles = true;
    TscanRunResult result;
    {
        // FScan points at the scan only while Run runs, so StopScan during the run can stop it and
        // does nothing afterwards.
        FScan = &run;
        TscopeExit forget([this] { FScan = nullptr; });
        library.BeginUpdate();
        // Declared after forget, so on leaving the block, also through an exception, EndUpdate
        // runs first and FScan is cleared after it.
        TscopeExit end([&library] { library.EndUpdate(); });
        result = run.Run(options);
    }
    // Ending the update processed the library: saved first when it saves itself, then grouped (only
    // the new tracks when the scan just added some) with index files naming the saved places.
    // A library that does not save itself is saved here, and the indexes made again to match.
    if (result.Added + result.Refreshed + result.Removed > 0 && !list.AutoSaveGlobal) {
        list.SaveGlobalList();
        list.DeleteIndexes();
        list.RecreateIndexes();
    }
    return result;
}

void TjukeboxCore::StopScan() {
    if (FScan) FScan->Stop();
}

void TjukeboxCore::PlaybackStarted() {
    FLoopedEntry.reset();
    const TaudioTagPtr& current = CurrentTrack();
    qCInfo(lcPlayback, "started: %s", current ? qUtf8Printable(current->Filename()) : "nothing");
    if (current && FList) {
        // A looping queue moved the started entry to its end; remember that very record, so the
        // close can take it out again without touching a copy the user queued.
        TlocalJukebox& jukebox = FList->Jukebox();
        TaudioTagList& queue = jukebox.Queue();
        // The entry is taken only when playback comes from a looping queue whose last item has the
        // current track's file name.
        if (jukebox.CurrentSource() == srcQueue && jukebox.LoopQueue() && !queue.IsEmpty() &&
            queue.Items(queue.Count() - 1)->Filename() == current->Filename())
            FLoopedEntry = queue.Items(queue.Count() - 1);
    }
    OnCurrentTrackChanged.Fire(this);
}

void TjukeboxCore::ClearCurrentTrack() {
    if (FSequencer) FSequencer->OnPlaybackStart(nullptr);
}

void TjukeboxCore::RequeueCurrentTrack(bool queuePrevious) {
    // Keeps its own pointer to the current track while the queue changes.
    const TaudioTagPtr current = CurrentTrack();
    // Does nothing unless asked, and only with a list and a current track that has a file name.
    if (!queuePrevious || !current || current->Filename().isEmpty() || !FList) return;
    TaudioTagList& queue = FList->Jukebox().Queue();
    const TaudioTagPtr looped = FLoopedEntry.lock();
    queue.BeginUpdate();
    // A copy of the current track goes to the front. The looped entry is removed by identity, and
    // only while the queue still loops; both happen within one update.
    queue.Insert(current->Clone(), 0);
    if (looped && FList->Jukebox().LoopQueue()) queue.Remove(looped.get());
    queue.EndUpdate();
    FLoopedEntry.reset();
}

void TjukeboxCore::Shutdown() {
    if (TcustomMediaPlayer* player = Player()) {
        // Each step has its own try, so a failure is logged and the later saves still run.
        try {
            player->Uninitialise();
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("Stopping the engine at close"));
        }
    }
    if (!FList) return;
    try {
        FList->Jukebox().FlushQueue();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Saving the queue at close"));
    }
    try {
        FList->SaveDynamicInfo();
        FList->FlushStatistics();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Saving the track statistics at close"));
    }
}

void TjukeboxCore::Destroy() {
    // Objects are freed in reverse order of use: the loader's pointer first, then the queue
    // operations before the sequencer they were built over, the pending player, and the list last.
    // An exception while freeing the list is logged.
    FLoader.JukeboxList = nullptr;
    FQueueOperations.reset();
    FSequencer.reset();
    FPendingPlayer.reset();
    try {
        FList.reset();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Freeing the jukebox list"));
    }
}
