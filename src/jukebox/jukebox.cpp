/*
 * Chooses each next track from its sources in a fixed priority: repeat, queue, stacker play order,
 * playlist, active preloaded playlist, random-play station, and finally the random pool.
 * `GetNextTag` only peeks and records the source in `FNextSource`. `TrackStarted` or
 * `TrackSkipped` then take the track off that source through `LeaveSource`, record history and
 * statistics, and refresh the up-next preview. The queue, playlist and stacker change handlers
 * autosave (the queue after a delay) and notify the player and event sinks. Settings that name
 * playlists or CDs are held as pending values until `ResolveLoadedNames` runs. `RebuildRandomList`
 * fills the pool from rule sets, a database query or the whole library, optionally in weighted
 * order.
 */
#include "jukebox/jukebox.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "jukebox/jukebox_list.h"
#include "library/files/audio_tag_list_files.h"
#include "library/stats/dynamic_tag_info_list.h"
#include "platform/dialog_service.h"
#include "players/custom_media_player.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

// The rating weights are generated before any settings are read, so a jukebox has weights even
// without settings.
TcustomJukebox::TcustomJukebox(TcustomlocalJukeboxList* owner) : FOwner(owner) {
    FRatingWeights.Generate();

    FQueue.SetOwnsObjects(true);
    FQueue.OnChange = [this](TObject*) { QueueChanged(); };
    FPlaylist.SetOwnsObjects(true);
    FPlaylist.OnChange = [this](TObject*) { PlaylistChanged(); };
    // Active and mode changes share the list-change handler, so they autosave and notify the
    // player too.
    FPlaylist.OnActiveChanged = FPlaylist.OnChange;
    FPlaylist.OnModeChanged = FPlaylist.OnChange;
    FStacker.OnChange = [this](TObject*) { StackerChanged(); };
    FStacker.OnActiveChanged = [this](TObject*) { StackerActiveChanged(); };
    FStacker.OnCurrentCDChanged = [this](TObject*) {
        if (auto events = Events(); events && events->OnStackerCurrentCDChange)
            events->OnStackerCurrentCDChange(this);
    };
    // An edit inside one CD's track list saves the stacker and redeals the play order, just as a
    // change to the CD set does.
    FStacker.OnPlaylistChange = [this](TObject*, TaudioTagList* list) {
        if (AutoSaveStacker && !FLoadingStacker) SaveStacker();
        RefreshStackerList();
        if (auto events = Events(); events && events->OnStackerListChange)
            events->OnStackerListChange(this, list);
    };

    FCustomGlobal.OnChange = [this](TObject*) {
        if (auto events = Events(); events && events->OnCustomGlobalChange)
            events->OnCustomGlobalChange(this);
    };
    // The stacker play list keeps the order `FillPlayOrder` gave it and starts again when it ends.
    FStackerList.SetNoRandomOrder(true);
    FStackerList.SetPlayMode({lmLoop});

    FCustomGlobal.SetPlayMode({lmRandom, lmLoop});
    FCustomGlobal.SetActive(true);
    FCustomGlobalNames = std::make_shared<TmyStringList>();
    // The pool's file-name index is sorted and case-sensitive; a second entry under an equal name
    // is ignored.
    FCustomGlobalNames->SetCaseSensitive(true);
    FCustomGlobalNames->SetSorted(true);
    FCustomGlobalNames->SetDuplicates(dupIgnore);
    FQueue.SetActive(true);
    // History entries are stamped with this jukebox's clock.
    FHistoryList.Clock = [this] { return Now(); };
}

TcustomJukebox::~TcustomJukebox() {
    // The owner is told only while it is not itself tearing down.
    if (FOwner && !FOwner->Destroying()) FOwner->JukeboxDestroyed(this);
    // The player is destroyed in the destructor body, before any member the player might call back
    // into.
    FPlayer.reset();
}

QString TcustomJukebox::DataFolder() const {
    if (FOwner) return FOwner->DataFolder();
    return Paths::IncludeTrailingSlash(QCoreApplication::applicationDirPath());
}

QString TcustomJukebox::FileName(const QString& name) const {
    // With prefix "j2" and name "x.dat", the result is the data folder plus "j2_x.dat"; without a
    // prefix it is the folder plus "x.dat".
    const QString prefix = FFilePrefix.isEmpty() ? QString() : FFilePrefix + QLatin1Char('_');
    return DataFolder() + prefix + name;
}

void TcustomJukebox::SetPlayer(std::unique_ptr<TcustomMediaPlayer> player) {
    FPlayer = std::move(player);
    // The player receives the events object that the weak pointer still holds, or null once that
    // object is gone.
    if (FPlayer) FPlayer->SetEvents(FPlayerEvents.lock().get());
}

void TcustomJukebox::SetPlayerEvents(std::weak_ptr<TcustomMediaPlayerEvents> events) {
    FPlayerEvents = std::move(events);
    if (FPlayer) FPlayer->SetEvents(FPlayerEvents.lock().get());
}

void TcustomJukebox::NotifyPlayer() {
    if (FPlayer) FPlayer->JukeboxChanged();
}

// Without an owner, only failed saves are reported, as a warning.
void TcustomJukebox::ReportSave(const QString& fileName, bool ok, const QString& reason) {
    if (FOwner) {
        FOwner->ReportSave(fileName, ok, reason);
    } else if (!ok) {
        qWarning("Jukebox: %s could not be saved: %s", qPrintable(fileName), qPrintable(reason));
    }
}

// --- change reactions ---

void TcustomJukebox::QueueChanged() {
    // The queue save is delayed and batched rather than written on every edit.
    if (AutoSaveQueue && !FLoadingQueue) ScheduleQueueSave();
    NotifyPlayer();
    FLastQueueChange = Now();
    if (auto events = Events(); events && events->OnQueueChange) events->OnQueueChange(this);
}

void TcustomJukebox::ScheduleQueueSave() {
    if (FQueueSavePending) return;  // the save on its way writes this change too
    FQueueSavePending = true;
    // The callback holds only a weak pointer to `FAlive`, so a timer that fires after this jukebox
    // is gone does nothing.
    auto save = [alive = std::weak_ptr<bool>(FAlive), this] {
        if (alive.lock()) FlushQueue();
    };
    // An injected `SingleShot` hook takes precedence over Qt's timer.
    if (SingleShot)
        SingleShot(QueueSaveDelayMs, std::move(save));
    else if (QCoreApplication::instance())
        QTimer::singleShot(QueueSaveDelayMs, std::move(save));
    else
        FlushQueue();  // no event loop to wait for
}

void TcustomJukebox::FlushQueue() {
    // Saves only while a save is pending; `SaveQueue` clears that flag.
    if (FQueueSavePending) SaveQueue();
}

void TcustomJukebox::PlaylistChanged() {
    if (AutoSavePlaylist && !FLoadingPlaylist) SavePlaylist();
    NotifyPlayer();
    if (auto events = Events(); events && events->OnPlaylistChange) events->OnPlaylistChange(this);
}

void TcustomJukebox::StackerChanged() {
    // Unlike `StackerActiveChanged`, a content change also autosaves.
    if (AutoSaveStacker && !FLoadingStacker) SaveStacker();
    RefreshStackerList();
    if (auto events = Events(); events && events->OnStackerChange) events->OnStackerChange(this);
}

void TcustomJukebox::StackerActiveChanged() {
    RefreshStackerList();
    if (auto events = Events(); events && events->OnStackerChange) events->OnStackerChange(this);
    // Toggling the stacker changes whether the random up-next preview is shown.
    RefreshUpNext();
}

void TcustomJukebox::RefreshStackerList() {
    // The clear and refill are bracketed by Begin/EndUpdate so listeners see a single change.
    FStackerList.BeginUpdate();
    FStackerList.Clear();
    FStackerList.SetActive(FStacker.Active());
    // Fills without copies, so the play list shares its records with the CDs.
    if (FStacker.Active()) FStacker.FillPlayOrder(FStackerList, false);
    FStackerList.EndUpdate();
    NotifyPlayer();
}

// --- files ---

void TcustomJukebox::LoadAll() {
    // The stacker is loaded before the queue, and the queue last.
    LoadPlaylist();
    LoadStacker();
    LoadQueue();
}

void TcustomJukebox::LoadPlaylist() {
    // While the flag is set, change events from the load do not trigger an autosave over the file
    // being read.
    FLoadingPlaylist = true;
    FPlaylist.SetLibraryIndex(FOwner ? FOwner->AudioFileList() : nullptr);
    FPlaylist.LoadFromFile(PlaylistFile());
    FLoadingPlaylist = false;
    if (FOwner && !FPlaylist.LoadDamage().isEmpty()) FOwner->ReportDamage(FPlaylist.LoadDamage());
}

void TcustomJukebox::LoadQueue() {
    FlushQueue();  // the file is read back as the queue stands, not as it was last written
    FLoadingQueue = true;
    FQueue.LoadFromFile(QueueFile());
    FQueue.SetActive(true);  // the queue always plays; an old file may say otherwise
    FLoadingQueue = false;
    if (FOwner && !FQueue.LoadDamage().isEmpty()) FOwner->ReportDamage(FQueue.LoadDamage());
}

void TcustomJukebox::LoadStacker() {
    FLoadingStacker = true;
    QString damage;
    // `append` is false, so the file's CDs replace the current ones whenever the file can be read.
    FStacker.LoadFromFile(StackerFile(), false, &damage);
    FLoadingStacker = false;
    if (FOwner && !damage.isEmpty()) FOwner->ReportDamage(damage);
}

void TcustomJukebox::SaveAll() {
    SavePlaylist();
    SaveQueue();
    SaveStacker();
}

void TcustomJukebox::SaveQueue() {
    // The pending flag is cleared even when nothing is written because the owner is read-only.
    FQueueSavePending = false;
    if (FOwner && FOwner->ReadOnly) return;
    // Creates the data folder first, since a first save may find it missing.
    QDir().mkpath(DataFolder());
    ReportSave(QueueFile(), FQueue.SaveToFile(QueueFile()));
}

void TcustomJukebox::SavePlaylist() {
    if (FOwner && FOwner->ReadOnly) return;
    QDir().mkpath(DataFolder());
    ReportSave(PlaylistFile(), FPlaylist.SaveToFile(PlaylistFile()));
}

void TcustomJukebox::SaveStacker() {
    if (FOwner && FOwner->ReadOnly) return;
    QDir().mkpath(DataFolder());
    ReportSave(StackerFile(), FStacker.SaveToFile(StackerFile()));
}

// --- settings ---

void TcustomJukebox::LoadSettings(const TiniFile& ini, const QString& section) {
    FRules.ReadFrom(ini, section + QStringLiteral("Rules"));
    FDynamicRules.ReadSettings(ini, section + QStringLiteral("DynamicRules"));
    FRatingWeights.ReadSettings(ini, section + QStringLiteral("RatingWeights"));
    FUseDBQueryRule = ini.ReadBool(section, QStringLiteral("UseDBQueryRule"), false);
    FDBQueryRule = ini.ReadString(section, QStringLiteral("DBQueryRule"));
    FLoopQueue = ini.ReadBool(section, QStringLiteral("LoopQueue"), false);
    FSlots.LoadSlots(ini, QStringLiteral("Slots"));
    // Random mode is set with change events silenced, and the caller's `NoChange` setting is
    // restored afterwards.
    const bool noChange = FStacker.NoChange();
    FStacker.SetNoChange(true);
    FStacker.SetRandom(ini.ReadBool(section, QStringLiteral("StackerRandom"), true));
    FStacker.SetNoChange(noChange);
    // The CD index is applied only once names are resolved; until then `ApplyCurrentCD` would run
    // against CDs that may not be loaded yet.
    FPendingCurrentCD = ini.ReadInteger(section, QStringLiteral("StackerCurrentCD"), 0);
    if (FNamesResolved) ApplyCurrentCD();
    FHistoryList.KeepSessionHistoryFiles =
        ini.ReadBool(section, QStringLiteral("KeepSessionHistoryFiles"), false);
    // The stored count is kept within 0 to 100 and defaults to 2.
    FRandomUpNextCount = std::clamp(ini.ReadInteger(section, QStringLiteral("RandomUpNextCount"), 2), 0, 100);
    FRandomPlayURL = ini.ReadString(section, QStringLiteral("RandomPlayURL"));
    // Playlists may not be loaded yet: the name is resolved once they are, and kept as read
    // until then.
    FPendingActivePlaylist = ini.ReadString(section, QStringLiteral("ActivePlaylist"));
    if (FNamesResolved) {
        ResolveLoadedNames();
        RebuildRandomList();
    }
}

void TcustomJukebox::SaveSettings(TiniFile& ini, const QString& section) {
    FRules.WriteTo(ini, section + QStringLiteral("Rules"));
    FDynamicRules.WriteSettings(ini, section + QStringLiteral("DynamicRules"));
    FRatingWeights.WriteSettings(ini, section + QStringLiteral("RatingWeights"));
    ini.WriteBool(section, QStringLiteral("UseDBQueryRule"), FUseDBQueryRule);
    ini.WriteString(section, QStringLiteral("DBQueryRule"), FDBQueryRule);
    ini.WriteString(section, QStringLiteral("ActivePlaylist"), ActivePlaylistName());
    // The alarms' keys belong to their owner and stay as they are.
    ini.WriteBool(section, QStringLiteral("LoopQueue"), FLoopQueue);
    FSlots.SaveSlots(ini, QStringLiteral("Slots"));
    ini.WriteBool(section, QStringLiteral("StackerRandom"), FStacker.Random());
    ini.WriteInteger(section, QStringLiteral("StackerCurrentCD"),
                     FNamesResolved ? std::max(0, FStacker.CurrentCDIndex()) : FPendingCurrentCD);
    ini.WriteBool(section, QStringLiteral("KeepSessionHistoryFiles"), FHistoryList.KeepSessionHistoryFiles);
    ini.WriteInteger(section, QStringLiteral("RandomUpNextCount"), FRandomUpNextCount);
    ini.WriteString(section, QStringLiteral("RandomPlayURL"), FRandomPlayURL);
}

void TcustomJukebox::ApplyCurrentCD() {
    // Applies only in sequential mode with CDs present. An out-of-range pending index falls back
    // to CD 0: for example, 5 with three CDs selects CD 0.
    if (!FStacker.Random() && FStacker.Count() > 0) {
        const int index =
            FPendingCurrentCD >= 0 && FPendingCurrentCD < FStacker.Count() ? FPendingCurrentCD : 0;
        const bool noChange = FStacker.NoChange();
        FStacker.SetNoChange(true);
        // Selected with `NoChange` on, so no change event fires and the stacker file is not
        // rewritten.
        FStacker.SelectCD(index);
        FStacker.SetNoChange(noChange);
    }
    // The play order is redealt even when no CD was selected.
    RefreshStackerList();
}

void TcustomJukebox::ResolveLoadedNames() {
    // The pending CD is applied only on the first resolution.
    if (!FNamesResolved) ApplyCurrentCD();
    FNamesResolved = true;
    if (FPendingActivePlaylist.isEmpty() || !FOwner) return;
    // When no playlist has that name, the name stays pending, so `ActivePlaylistName` still
    // reports it and `SaveSettings` keeps it.
    if (auto list = FOwner->Playlists().FindList(FPendingActivePlaylist)) SetActivePreloadedList(list);
}

QString TcustomJukebox::ActivePlaylistName() const {
    return FPreloadedList ? FPreloadedList->Title() : FPendingActivePlaylist;
}

// --- the next track ---

TaudioTagPtr TcustomJukebox::GetNextTag() {
    // Each source is only peeked here; the track leaves its source in `TrackStarted`, and only
    // when it really starts.
    FNextSource = srcNone;
    TaudioTagPtr tag;
    // Repeat replays the last started track and reuses its source.
    if (FRepeatPlay && FLastTag) {
        tag = FLastTag;
        FNextSource = FCurrentSource;
    } else if (FQueue.Active() && !FQueue.IsEmpty()) {
        tag = FQueue.Items(0);
        FNextSource = srcQueue;
    } else if ((tag = FStackerList.PeekNext())) {
        FNextSource = srcStacker;
    } else if ((tag = FPlaylist.PeekNext())) {
        FNextSource = srcPlaylist;
    } else if (FPreloadedList && FPreloadedList->Active() && (tag = FPreloadedList->PeekNext())) {
        FNextSource = srcPreloaded;
    } else {
        // Without a station of that address the pool plays, so a station list that is not there
        // never silences the jukebox.
        if (!FRandomPlayURL.isEmpty() && FOwner) tag = FOwner->Stations().FindURL(FRandomPlayURL);
        if (!tag) {
            // The pool's random order is dealt before peeking, so `PeekNext` has an order to read.
            PreparePool();
            if ((tag = FCustomGlobal.PeekNext())) FNextSource = srcRandom;
        }
    }
    FNextTag = tag;
    return tag;
}

void TcustomJukebox::TrackStarted(const TaudioTagPtr& tag) {
    // The source is the one `GetNextTag` recorded for this track.
    FCurrentSource = FNextSource;
    TaudioTagPtr copy;
    TdynamicTagInfoList* statistics = FOwner ? &FOwner->DynamicInfo() : nullptr;
    bool fromPool = false;
    if (tag) {
        // History and `FLastTag` keep a clone, so a repeat plays that copy.
        copy = tag->Clone();
        // `LeaveSource` returns true only when the track came from the random pool.
        fromPool = LeaveSource(*tag, FLoopQueue);
        FHistoryList.Add(copy);
        // A failed history save is reported instead of stopping playback.
        if (SaveHistory && !(FOwner && FOwner->ReadOnly)) {
            try {
                FHistoryList.Save(HistoryFile());
                ReportSave(HistoryFile(), true);
            } catch (const std::exception& e) {
                ReportSave(HistoryFile(), false, QString::fromUtf8(e.what()));
            }
        }
    }
    FLastTag = copy;
    if (copy && statistics) {
        statistics->TrackPlayed(*copy);
        FOwner->StatisticsChanged();
    }
    // Held back after the play is counted, so the artist just started is held back too.
    if (fromPool && statistics && FOwner->RatingsEnabled() && FDynamicRules.Enabled) {
        PreparePool();
        // Holding back recent tracks edits an order that has already been dealt, so it is skipped
        // while the order is still pending.
        if (!FCustomGlobal.RandomOrderPending())
            statistics->HoldBackRecent(FCustomGlobal.EditRandomOrder(), FDynamicRules);
    }
    RefreshUpNext();
}

bool TcustomJukebox::LeaveSource(const TaudioTag& tag, bool loop) {
    const QString& name = tag.Filename();
    // Tracks are matched by file name, not by record identity.
    auto same = [&name](const TaudioTagPtr& t) { return t && t->Filename() == name; };
    // The queue is touched only when its front really is this track. With looping on, the front
    // moves to the end: [A,B,C] becomes [B,C,A].
    if (FCurrentSource == srcQueue && same(FQueue.Items(0))) {
        if (loop)
            FQueue.Move(0, FQueue.Count() - 1);
        else
            FQueue.Delete(0);
    } else if (FCurrentSource == srcStacker && same(FStackerList.PeekNext())) {
        // The stacker removes the track from the play list itself and can switch the current CD.
        FStacker.TrackStarted(FStackerList);
    } else if (FCurrentSource == srcPlaylist && same(FPlaylist.PeekNext())) {
        FPlaylist.TakeNext();
    } else if (FCurrentSource == srcPreloaded && FPreloadedList && same(FPreloadedList->PeekNext())) {
        // Only the preloaded playlist's own current track moves it on: a track the player
        // started directly leaves its place alone.
        FPreloadedList->TakeNext();
    } else if (FCurrentSource == srcRandom && same(FCustomGlobal.PeekNext())) {
        FCustomGlobal.TakeNext();
        // Only the pool reports `true`, which tells `TrackStarted` to hold back recent artists.
        return true;
    }
    return false;
}

void TcustomJukebox::TrackSkipped(const TaudioTagPtr& tag) {
    if (!tag) return;
    // The source is the one the failed track was chosen from; what played before stays current.
    const TtrackSource current = FCurrentSource;
    FCurrentSource = FNextSource;
    LeaveSource(*tag, false);
    FCurrentSource = current;
    RefreshUpNext();
}

bool TcustomJukebox::RatingWeightsApply() const {
    return FOwner && FOwner->RatingsEnabled() && FRatingWeights.Active() && FRatingWeights.Selected();
}

void TcustomJukebox::PreparePool() {
    // Acts only when the pool is random, non-empty and still waiting for an order to be dealt.
    if (!FCustomGlobal.Random() || FCustomGlobal.IsEmpty() || !FCustomGlobal.RandomOrderPending()) return;
    if (FPoolWeighted && FOwner && FRatingWeights.Selected()) {
        TaudioTagList order;
        order.Reserve(FCustomGlobal.Count());
        // The weighted draw is seeded from `FRng` when one is set; otherwise `WeightedOrder`
        // receives no seed.
        FOwner->DynamicInfo().WeightedOrder(order, *FRatingWeights.Selected(), FCustomGlobal,
                                            FRng ? std::optional<std::uint64_t>((*FRng)()) : std::nullopt);
        // An empty weighted draw falls through to the uniform deal below.
        if (!order.IsEmpty()) {
            FCustomGlobal.EditRandomOrder().Assign(order.ItemVector());
            return;
        }
    }
    // Without `FRng`, this method deals no uniform order.
    if (FRng) FCustomGlobal.EditRandomOrder().Rebuild(FCustomGlobal.ItemVector(), (*FRng)());
}

void TcustomJukebox::RebuildRandomList() {
    if (!FOwner) return;
    TaudioTagList& global = FOwner->GlobalList();
    FPoolWeighted = false;
    FCustomGlobal.BeginUpdate();
    FCustomGlobal.SetFileNameIndex(nullptr);  // rebuilt in one batch below
    FCustomGlobal.Clear();
    // Choice of pool source: an active rule set comes first; otherwise a database query when the
    // database is on and either `UseDBQueryRule` is set or the named rule exists; otherwise every
    // track of the library.
    if (FRules.IsActive()) {
        FRules.Apply(global, FCustomGlobal, false);
    } else if (FOwner->DbEnabled() &&
               (FUseDBQueryRule || (!FDBQueryRule.isEmpty() && FOwner->Database().HasRule(FDBQueryRule)))) {
        // A query error is shown to the user, and the pool keeps whatever the list holds after the
        // failed query.
        try {
            FOwner->Database().Query(FDBQueryRule, FCustomGlobal);
        } catch (const std::exception& e) {
            DialogService().MessageBox(QStringLiteral("There is an error in your Random Play Query:\n\n%1")
                                           .arg(QString::fromUtf8(e.what())),
                                       QStringLiteral("Query Error"), TdialogIcon::Error, TdialogButtons::Ok);
        }
    } else {
        FCustomGlobal.Reserve(global.Count());
        for (const auto& tag : global) FCustomGlobal.Add(tag);
    }
    // Weighting replaces the pool's contents with the weighted draw and marks the pool as weighted
    // for `PreparePool`.
    if (RatingWeightsApply()) {
        TaudioTagList weighted;
        FOwner->DynamicInfo().WeightedOrder(weighted, *FRatingWeights.Selected(), FCustomGlobal,
                                            FRng ? std::optional<std::uint64_t>((*FRng)()) : std::nullopt);
        // Nothing rated: the pool stays as it is rather than falling silent.
        if (!weighted.IsEmpty()) {
            FCustomGlobal.Clear();
            FCustomGlobal.AddList(weighted, false, true);
            FPoolWeighted = true;
        }
    }
    // The name index is rebuilt in one batch from the final pool, after any weighting.
    FCustomGlobalNames->Clear();
    std::vector<std::pair<QString, std::shared_ptr<TObject>>> names;
    names.reserve(static_cast<std::size_t>(FCustomGlobal.Count()));
    for (const auto& tag : FCustomGlobal) names.emplace_back(tag->Filename(), tag);
    FCustomGlobalNames->AddObjects(std::move(names));
    FCustomGlobal.SetFileNameIndex(FCustomGlobalNames);
    FCustomGlobal.EndUpdate();
    // The pool plays its weighted draw in the order drawn, not a fresh uniform deal over it.
    if (FPoolWeighted) FCustomGlobal.EditRandomOrder().Assign(FCustomGlobal.ItemVector());
    NotifyPlayer();
}

void TcustomJukebox::RefreshUpNext() {
    FUpNext.BeginUpdate();
    FUpNext.Clear();
    const bool preloaded = FPreloadedList && FPreloadedList->Active();
    // The preview lists pool tracks only in random play, with no stacker and no active preloaded
    // playlist.
    if (IsRandomPlay() && !FStacker.Active() && !preloaded) {
        PreparePool();
        const TrandomPointerList& order = FCustomGlobal.RandomOrder();
        // With the default count of 2 and an order of 50 tracks, the first 2 are shown.
        const int n = std::min(FRandomUpNextCount, order.Count());
        for (int i = 0; i < n; ++i) FUpNext.Add(order.Items(i));
    }
    FUpNext.EndUpdate();
    // Links the preview entries to their play statistics.
    if (FOwner) FOwner->DynamicInfo().LinkTracks(FUpNext);
}

void TcustomJukebox::SkipUpNext(int index) {
    TrandomPointerList& order = FCustomGlobal.EditRandomOrder();
    // An index outside the order is ignored, but the player is still notified and the preview
    // refreshed.
    if (index >= 0 && index < order.Count()) order.Extract(index);
    NotifyPlayer();
    RefreshUpNext();
}

void TcustomJukebox::SetRandomUpNextCount(int n) {
    // Negative counts become 0; unlike `LoadSettings`, there is no upper limit here.
    FRandomUpNextCount = std::max(0, n);
    RefreshUpNext();
}

void TcustomJukebox::SetRandomPlayURL(const QString& address) {
    FRandomPlayURL = address;
    NotifyPlayer();
    RefreshUpNext();
}

void TcustomJukebox::SetRepeatPlay(bool on) {
    FRepeatPlay = on;
    NotifyPlayer();
}

void TcustomJukebox::SetRandomPlay(bool on) {
    FCustomGlobal.SetActive(on);
    NotifyPlayer();
    RefreshUpNext();
}

void TcustomJukebox::SetActivePreloadedList(const TaudioTagListPtr& list) {
    // The pending name is dropped first, so a list that is rejected is forgotten rather than
    // retried.
    FPendingActivePlaylist.clear();
    // Only a playlist held by the owner's playlist collection becomes active; any other list, or
    // null, clears the choice.
    if (list && FOwner && FOwner->Playlists().IndexOfList(list.get()) >= 0) {
        FPreloadedList = list;
        FPreloadedList->SetActive(true);
    } else {
        FPreloadedList.reset();
    }
    if (auto events = Events(); events && events->OnActivePreloadedListChanged)
        events->OnActivePreloadedListChanged(this, FPreloadedList.get());
    NotifyPlayer();
    RefreshUpNext();
}

void TcustomJukebox::ActivatePlaylistByName(const QString& name) {
    // An empty name, or a jukebox without an owner, clears the active playlist.
    SetActivePreloadedList(FOwner && !name.isEmpty() ? FOwner->Playlists().FindList(name) : nullptr);
}

void TcustomJukebox::SelectDBRule(const QString& name) {
    // The rule name is taken only while the database is enabled.
    if (FOwner && FOwner->DbEnabled()) FDBQueryRule = name;
}

void TcustomJukebox::ReapplyDBRule() {
    if (!FOwner || !FOwner->DbEnabled()) return;
    SelectDBRule(FDBQueryRule);
    // The pool is rebuilt only when a rule name is set.
    if (!FDBQueryRule.isEmpty()) RebuildRandomList();
}

// --- what slots act on ---

void TcustomJukebox::PlayNext() {
    if (FPlayer) FPlayer->PlayNext();
}

void TcustomJukebox::SelectRuleSet(const QString& name) {
    // With no owner, a null rule set is assigned.
    FRules.AssignRules(FOwner ? FOwner->RulesCollection().FindRules(name).get() : nullptr);
}

QString TcustomJukebox::StationAddress(const QString& name) const {
    return FOwner ? FOwner->Stations().StationAddress(name) : QString();
}

void TcustomJukebox::PlayFile(const QString& address) {
    if (FPlayer) FPlayer->PlayFile(address);
}

QStringList TcustomJukebox::PlaylistTitles() const {
    QStringList titles;
    // Titles follow the order of the owner's playlist collection.
    if (FOwner)
        for (int i = 0; i < FOwner->Playlists().Count(); ++i) titles << FOwner->Playlists().ListAt(i).Title();
    return titles;
}

QStringList TcustomJukebox::RuleSetNames() const {
    if (!FOwner) return {};
    TmyStringList names;
    // Names come from the owner's rules collection and are converted to a plain string list.
    FOwner->RulesCollection().RuleNames(names);
    return names.ToStringList();
}

QStringList TcustomJukebox::StationNames() const {
    return FOwner ? FOwner->Stations().StationNames() : QStringList();
}
