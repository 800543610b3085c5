#include "core/jukebox_core.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/ini_file.h"
#include "common/update_scope.h"
#include "jukebox/tag_readers_setup.h"
#include "library/scan/tagger_loader.h"
#include "platform/dialog_service.h"
#include "players/dshow_player.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPlayback, "vj.playback", QtWarningMsg)

namespace {

// A run of files that all fail to open stops here instead of spinning through the library.
constexpr int kMaxFailedStartsInARow = 20;

}  // namespace

TjukeboxCore::TjukeboxCore()
    : FJukeboxEvents(std::make_shared<TcustomJukeboxEvents>()),
      FListEvents(std::make_shared<TcustomJukeboxListEvents>()),
      FPlayerEvents(std::make_shared<TcustomMediaPlayerEvents>()) {
    PlayerFactory = [] { return std::make_unique<TdshowPlayer>(); };
    WirePlayback();
}

TjukeboxCore::~TjukeboxCore() {
    *FAlive = false;
    Destroy();
}

void TjukeboxCore::CreateJukebox(const QString& filePrefix) {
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
    FListEvents->JukeboxEvents = FJukeboxEvents;
    FListEvents->PlayerEvents = FPlayerEvents;
    list.SetEvents(FListEvents);
    list.Jukebox().SetJukeboxEvents(FJukeboxEvents);
    list.Jukebox().SetPlayerEvents(FPlayerEvents);
    for (const QString& name : {NamedEvents::PlaybackStarted, NamedEvents::StateChanged,
                                NamedEvents::TimeChanged, NamedEvents::VolumeChanged})
        if (!FEventLists.Contains(name)) FEventLists.AddList(name);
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
    if (type.isEmpty()) type = PlayerType::DShow;
    // The external and iTunes engines are not part of this system: their type words behave as a
    // failed creation of that engine, and the in-process engine plays instead.
    if (type == PlayerType::Winamp || type == PlayerType::ITunes) {
        const QString name = type == PlayerType::Winamp ? QStringLiteral("Winamp") : QStringLiteral("iTunes");
        dialogs.MessageBox(QStringLiteral("The %1 Player could not be created").arg(name),
                           QStringLiteral("Player Error"), TdialogIcon::Error, TdialogButtons::Ok);
    }
    FPendingPlayer.reset();
    try {
        FPendingPlayer = PlayerFactory ? PlayerFactory() : nullptr;
    } catch (const std::exception& e) {
        LogCaughtError(QStringLiteral("Creating the in-process engine"));
        dialogs.MessageBox(QStringLiteral("Error creating player:\n\n") + QString::fromUtf8(e.what()),
                           QStringLiteral("Player Error"), TdialogIcon::Error, TdialogButtons::Ok);
    }
    if (!FPendingPlayer)
        dialogs.MessageBox(QStringLiteral("The DirectShow Player could not be created"),
                           QStringLiteral("Player Error"), TdialogIcon::Error, TdialogButtons::Ok);
    else
        FPendingPlayer->SetEvents(FPlayerEvents.get());
    Q_UNUSED(title);
    FPlayerType = PlayerType::DShow;
    return FPlayerType;
}

TcustomMediaPlayer* TjukeboxCore::Player() const noexcept {
    if (FPendingPlayer) return FPendingPlayer.get();
    return FList ? FList->Jukebox().Player() : nullptr;
}

TcustomMediaPlayer& TjukeboxCore::RequirePlayer() const {
    TcustomMediaPlayer* player = Player();
    if (!player) throw EvjError("No Player has been assigned.");
    return *player;
}

void TjukeboxCore::ConfigurePlayer() {
    RequirePlayer();
    TlocalJukeboxList& list = JukeboxList();
    if (FPendingPlayer) list.Jukebox().SetPlayer(std::move(FPendingPlayer));
    list.Jukebox().SetPlayerEvents(FPlayerEvents);
}

void TjukeboxCore::ConfigureTagReaders(const QString& configuredFolder, const QString& rootFolder) {
    const std::uint32_t level = RequirePlayer().GetSupportLevel();
    TagReadersSetup::ConfigureGlobal(configuredFolder, rootFolder, level, FList && FList->VideoSupport());
}

bool TjukeboxCore::IniPreConfigure(TiniFile& ini) {
    TlocalJukeboxList& list = JukeboxList();
    list.LoadSettings(ini, QStringLiteral("Jukebox"));
    const bool csvUnset = list.CSVChar().isEmpty();
    if (csvUnset) list.SetCSVChar(QStringLiteral(","));
    RequirePlayer().LoadSettings(ini, QStringLiteral("Player"));
    return csvUnset;
}

void TjukeboxCore::PlayerInit(quintptr windowHandle) { RequirePlayer().Initialise(windowHandle); }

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
    if (player.GetState() == psPlaying) return true;
    player.Play();
    return player.GetState() == psPlaying || player.GetState() == psPaused;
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
        FScan = &run;
        TscopeExit forget([this] { FScan = nullptr; });
        library.BeginUpdate();
        TscopeExit end([&library] { library.EndUpdate(); });
        result = run.Run(options);
    }
    if (result.Added + result.Refreshed + result.Removed > 0) {
        // The grouping index files name tracks by their old places.
        list.DeleteIndexes();
        list.RecreateIndexes();
        list.SaveGlobalList();
    }
    return result;
}

void TjukeboxCore::StopScan() {
    if (FScan) FScan->Stop();
}

// The playback chain until the queue operations own it: the engine asks the jukebox for the next
// track, a start is recorded and shown, and a finished track starts the next one from the event
// loop (never from inside the engine's own handler).
void TjukeboxCore::WirePlayback() {
    TcustomMediaPlayerEvents& events = *FPlayerEvents;
    events.OnGetNextTagger = [this](TObject*, TaudioTagPtr& tag) {
        if ((Closing && Closing()) || !FList) return;
        tag = FList->Jukebox().GetNextTag();
        qCInfo(lcPlayback, "next track: %s", tag ? qUtf8Printable(tag->Filename()) : "none");
    };
    events.OnPlaybackStart = [this](TObject*, const TaudioTagPtr& tag) { PlaybackStarted(tag); };
    events.OnPlaybackFinished = [this](TObject*, const TaudioTagPtr& tag) { PlaybackFinished(tag); };
    events.OnError = [this](TObject*, const TaudioTagPtr& tag, const QString& message) {
        const QString what = tag ? tag->Filename() : QString();
        if (OnPlayError) OnPlayError(what.isEmpty() ? message : what + QStringLiteral(": ") + message);
        // The track that failed leaves the queue or the pool as if it had played, so the next one
        // is a different track.
        if (tag && FList) FList->Jukebox().TrackStarted(tag);
        if (++FFailedStarts < kMaxFailedStartsInARow) AdvanceLater();
    };
    events.OnFileNotFound = events.OnPlaybackFinished;
    events.OnStateChange = [this](TObject* sender, TmediaPlayState state) {
        OnStateChanged.Fire(sender, state);
        FEventLists.Fire(NamedEvents::StateChanged, sender);
    };
    events.OnTimeChange = [this](TObject* sender, std::uint32_t pos, std::uint32_t length) {
        OnTimeChanged.Fire(sender, pos, length);
        FEventLists.Fire(NamedEvents::TimeChanged, sender);
    };
    events.OnVolumeChange = [this](TObject* sender, std::uint8_t volume) {
        OnVolumeChanged.Fire(sender, volume);
        FEventLists.Fire(NamedEvents::VolumeChanged, sender);
    };
}

void TjukeboxCore::PlaybackStarted(const TaudioTagPtr& tag) {
    qCInfo(lcPlayback, "started: %s", tag ? qUtf8Printable(tag->Filename()) : "nothing");
    FCurrentTrack = tag ? tag->Clone() : nullptr;
    FLoopedEntry.reset();
    if (tag && FList) {
        FFailedStarts = 0;
        TlocalJukebox& jukebox = FList->Jukebox();
        const bool fromQueue = jukebox.NextSource() == srcQueue;
        jukebox.TrackStarted(tag);
        // A looping queue moved the started entry to its end; remember that very record, so the
        // close can take it out again without touching a copy the user queued.
        if (fromQueue && jukebox.LoopQueue() && !jukebox.Queue().IsEmpty())
            FLoopedEntry = jukebox.Queue().Items(jukebox.Queue().Count() - 1);
    }
    FEventLists.Fire(NamedEvents::PlaybackStarted, this);
    OnCurrentTrackChanged.Fire(this);
}

void TjukeboxCore::ClearCurrentTrack() {
    FCurrentTrack.reset();
    FLoopedEntry.reset();
    FEventLists.Fire(NamedEvents::PlaybackStarted, this);
    OnCurrentTrackChanged.Fire(this);
}

void TjukeboxCore::PlaybackFinished(const TaudioTagPtr&) {
    if (AutoAdvance) AdvanceLater();
}

void TjukeboxCore::AdvanceLater() {
    if (FAdvanceQueued || (Closing && Closing())) return;
    FAdvanceQueued = true;
    QTimer::singleShot(0, [this, alive = std::weak_ptr<bool>(FAlive)] {
        if (alive.expired()) return;
        FAdvanceQueued = false;
        if ((Closing && Closing()) || !FList) return;
        if (TcustomMediaPlayer* player = Player()) player->PlayNext();
    });
}

void TjukeboxCore::RequeueCurrentTrack(bool queuePrevious) {
    if (!queuePrevious || !FCurrentTrack || FCurrentTrack->Filename().isEmpty() || !FList) return;
    TaudioTagList& queue = FList->Jukebox().Queue();
    const TaudioTagPtr looped = FLoopedEntry.lock();
    queue.BeginUpdate();
    queue.Insert(FCurrentTrack->Clone(), 0);
    if (looped && FList->Jukebox().LoopQueue()) queue.Remove(looped.get());
    queue.EndUpdate();
    FLoopedEntry.reset();
}

void TjukeboxCore::Shutdown() {
    if (TcustomMediaPlayer* player = Player()) {
        try {
            player->Uninitialise();
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("Stopping the engine at close"));
        }
    }
    if (!FList) return;
    try {
        FList->SaveDynamicInfo();
        FList->FlushStatistics();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Saving the track statistics at close"));
    }
}

void TjukeboxCore::Destroy() {
    FLoader.JukeboxList = nullptr;
    FPendingPlayer.reset();
    try {
        FList.reset();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Freeing the jukebox list"));
    }
}
