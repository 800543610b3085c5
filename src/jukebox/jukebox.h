// The playing jukebox: the queue, its own playlist, the stacker, the random pool and up-next
// preview, the play history and the random-play rules, and the choice of the next track. Owned
// by the local jukebox list; owns its lists and the player handed to it. UI thread only.
#pragma once

#include "common/date_time.h"
#include "common/tobject.h"
#include "jukebox/audio_tag_stacker.h"
#include "jukebox/jukebox_events.h"
#include "jukebox/jukebox_slots.h"
#include "library/records/audio_tag_history_list.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"
#include "library/stats/dynamic_random_rules.h"
#include "library/stats/rating_weights.h"
#include "library/stats/tag_list_rules.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>

class TcustomlocalJukeboxList;
class TcustomMediaPlayer;
class TcustomMediaPlayerEvents;
class TiniFile;
class TmyStringList;

// Where a track came from.
enum TtrackSource : int {
    srcNone = 0,
    srcRandom = 1,
    srcQueue = 2,
    srcPlaylist = 3,
    srcPreloaded = 4,
    srcStacker = 5
};

// The jukebox is its slots' target: a slot acts on its playlists, rules, player and stations.
class TcustomJukebox : public TObject, public IjukeboxSlotTarget {
public:
    explicit TcustomJukebox(TcustomlocalJukeboxList* owner);
    ~TcustomJukebox() override;
    TcustomJukebox(const TcustomJukebox&) = delete;
    TcustomJukebox& operator=(const TcustomJukebox&) = delete;

    // --- the lists ---
    TaudioTagList& Queue() noexcept { return FQueue; }
    TaudioTagList& Playlist() noexcept { return FPlaylist; }
    TaudioTagStacker& Stacker() noexcept { return FStacker; }
    TaudioTagList& StackerList() noexcept { return FStackerList; }
    TaudioTagList& CustomGlobal() noexcept { return FCustomGlobal; }
    TaudioTagList& UpNext() noexcept { return FUpNext; }
    TaudioTagHistoryList& History() noexcept { return FHistoryList; }
    const TaudioTagListPtr& PreloadedList() const noexcept { return FPreloadedList; }
    TtagListRules& Rules() noexcept { return FRules; }
    TdynamicRandomRules& DynamicRules() noexcept { return FDynamicRules; }
    TratingWeightsList& RatingWeights() noexcept { return FRatingWeights; }
    // Read and written with the settings, section "Slots".
    TjukeboxSlotList& Slots() noexcept { return FSlots; }
    TcustomlocalJukeboxList* Owner() const noexcept { return FOwner; }
    // The owner's list forgets its jukebox or the jukebox its owner.
    void OwnerDestroyed() noexcept { FOwner = nullptr; }

    // --- virtual operations ---
    virtual void SetLoopQueue(bool on) { FLoopQueue = on; }
    bool LoopQueue() const noexcept { return FLoopQueue; }
    // The owner's data folder, or the program's folder without an owner.
    virtual QString DataFolder() const;
    // Takes ownership and hands the player the player events.
    virtual void SetPlayer(std::unique_ptr<TcustomMediaPlayer> player);
    TcustomMediaPlayer* Player() const noexcept { return FPlayer.get(); }
    virtual void SetPlayerEvents(std::weak_ptr<TcustomMediaPlayerEvents> events);
    void SetJukeboxEvents(std::weak_ptr<TcustomJukeboxEvents> events) { FJukeboxEvents = std::move(events); }
    // The player started tag (null: something that is not a library track).
    virtual void TrackStarted(const TaudioTagPtr& tag);
    // A track the player could not open: it leaves its source as a played one would (so the next
    // choice moves on) but counts no play, enters no history and is not looped.
    virtual void TrackSkipped(const TaudioTagPtr& tag);
    virtual void LoadAll();
    virtual void LoadStacker();
    virtual void LoadQueue();
    virtual void LoadPlaylist();
    virtual void SaveAll();
    virtual void SaveStacker();
    virtual void SaveQueue();
    virtual void SavePlaylist();
    virtual void SaveSettings(TiniFile& ini, const QString& section);
    virtual void LoadSettings(const TiniFile& ini, const QString& section);

    // --- the next track ---
    // The track that plays next: repeat, queue, stacker, playlist, preloaded playlist, station,
    // random pool, the first that has one. Null when nothing is due.
    TaudioTagPtr GetNextTag();
    TaudioTagPtr NextTag() const noexcept { return FNextTag; }
    TaudioTagPtr LastTag() const noexcept { return FLastTag; }
    TtrackSource NextSource() const noexcept { return FNextSource; }
    TtrackSource CurrentSource() const noexcept { return FCurrentSource; }

    // A playlist of the owner becomes the preloaded playlist; any other (or null) deactivates.
    void SetActivePreloadedList(const TaudioTagListPtr& list);
    void ActivatePlaylistByName(const QString& name);
    // The preloaded playlist's title, or the name read from the settings that names no playlist
    // yet; what SaveSettings writes.
    QString ActivePlaylistName() const;
    // Settings that name loaded things are resolved once the loader is done.
    void ResolveLoadedNames();
    void SetRandomPlay(bool on) override;
    bool IsRandomPlay() const noexcept { return FCustomGlobal.Active(); }
    void RebuildRandomList() override;
    void RefreshUpNext();
    void SkipUpNext(int index);
    int RandomUpNextCount() const noexcept { return FRandomUpNextCount; }
    void SetRandomUpNextCount(int n);
    const QString& RandomPlayURL() const noexcept { return FRandomPlayURL; }
    void SetRandomPlayURL(const QString& address);
    bool RepeatPlay() const noexcept { return FRepeatPlay; }
    void SetRepeatPlay(bool on);
    bool UseDBQueryRule() const noexcept { return FUseDBQueryRule; }
    const QString& DBQueryRule() const noexcept { return FDBQueryRule; }
    void SelectDBRule(const QString& name);
    void ReapplyDBRule();
    void NotifyPlayer();
    void RefreshStackerList();

    // --- what slots act on ---
    void ActivatePlaylist(const QString& name) override { ActivatePlaylistByName(name); }
    void PlayNext() override;
    // The owner's rule set of that name becomes the random-play rules; no such set clears them.
    void SelectRuleSet(const QString& name) override;
    QString StationAddress(const QString& name) const override;
    void PlayFile(const QString& address) override;
    QStringList PlaylistTitles() const override;
    QStringList RuleSetNames() const override;
    QStringList StationNames() const override;

    // --- files ---
    const QString& FilePrefix() const noexcept { return FFilePrefix; }
    void SetFilePrefix(const QString& prefix) { FFilePrefix = prefix; }
    QString QueueFile() const { return FileName(QStringLiteral("queue.dat")); }
    QString PlaylistFile() const { return FileName(QStringLiteral("playlist.dat")); }
    QString StackerFile() const { return FileName(QStringLiteral("stacker.dat")); }
    QString HistoryFile() const { return FileName(QStringLiteral("history.txt")); }
    bool SaveHistory = true;
    bool AutoSavePlaylist = false;
    // With AutoSaveQueue a change is written QueueSaveDelayMs after the first change not yet
    // saved, so a burst of changes (an album queued, a phone's taps, a web client's commands)
    // costs one write. FlushQueue writes a waiting change at once: the close, a load and anything
    // about to read the file call it. Every write replaces the whole file atomically, so a kill
    // in between leaves the queue as last written.
    bool AutoSaveQueue = false;
    static constexpr int QueueSaveDelayMs = 250;
    void FlushQueue();
    bool QueueSavePending() const noexcept { return FQueueSavePending; }
    // Starts the deferred save's timer; QTimer::singleShot on this thread when unset (tests run
    // the save themselves).
    std::function<void(int ms, std::function<void()>)> SingleShot;
    bool AutoSaveStacker = false;
    bool StackerRandom() const noexcept { return FStacker.Random(); }
    void SetStackerRandom(bool on) { FStacker.SetRandom(on); }
    TDateTime LastQueueChange() const noexcept { return FLastQueueChange; }

    // Random deals and weighted draws come from this seed instead of the clock: one run's
    // choices repeat.
    void SetSeed(std::uint64_t seed) { FRng.emplace(seed); }
    std::function<TDateTime()> Clock;

protected:
    QString FileName(const QString& name) const;
    TDateTime Now() const { return Clock ? Clock() : DateTimeUtil::Now(); }
    std::shared_ptr<TcustomJukeboxEvents> Events() const { return FJukeboxEvents.lock(); }
    bool RatingWeightsApply() const;
    // Makes the saved current CD current again (quietly); past the CDs gives the first.
    void ApplyCurrentCD();
    // Deals the pool's random order from the seed (or draws its weighted order again) when none
    // is left to play from.
    void PreparePool();
    void QueueChanged();
    void ScheduleQueueSave();
    void PlaylistChanged();
    void StackerChanged();
    void StackerActiveChanged();
    // A save that failed is told once per file; see the owner's ReportSaveFailure.
    void ReportSave(const QString& fileName, bool ok, const QString& reason = QString());
    // Takes a starting (or skipped) track off the source it was chosen from; true when that
    // source was the random pool.
    bool LeaveSource(const TaudioTag& tag, bool loop);

private:
    TaudioTagList FQueue;
    TaudioTagList FPlaylist;
    TaudioTagStacker FStacker;
    TcustomlocalJukeboxList* FOwner;
    TaudioTagList FCustomGlobal;
    std::weak_ptr<TcustomJukeboxEvents> FJukeboxEvents;
    std::unique_ptr<TcustomMediaPlayer> FPlayer;
    TaudioTagPtr FNextTag;
    TaudioTagPtr FLastTag;
    TaudioTagHistoryList FHistoryList;
    std::weak_ptr<TcustomMediaPlayerEvents> FPlayerEvents;
    TaudioTagList FStackerList;
    TaudioTagListPtr FPreloadedList;
    bool FLoadingPlaylist = false;
    bool FLoadingStacker = false;
    bool FLoadingQueue = false;
    bool FQueueSavePending = false;
    // Deferred saves hold it weakly: one that fires after the jukebox went does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    TtagListRules FRules;
    bool FLoopQueue = false;
    QString FFilePrefix;
    TDateTime FLastQueueChange = 0;
    bool FRepeatPlay = false;
    bool FUseDBQueryRule = false;
    QString FDBQueryRule;
    std::shared_ptr<TmyStringList> FCustomGlobalNames;
    TdynamicRandomRules FDynamicRules;
    TratingWeightsList FRatingWeights;
    TaudioTagList FUpNext;
    int FRandomUpNextCount = 2;
    QString FRandomPlayURL;
    TtrackSource FNextSource = srcNone;
    TtrackSource FCurrentSource = srcNone;
    bool FPoolWeighted = false;      // the pool holds a weighted draw: its list order is the play order
    QString FPendingActivePlaylist;  // read from the settings before the playlists were loaded
    int FPendingCurrentCD = 0;       // "StackerCurrentCD", applied once the stacker is loaded
    bool FNamesResolved = false;
    std::optional<std::mt19937_64> FRng;
    TjukeboxSlotList FSlots{this};
};

class TlocalJukebox : public TcustomJukebox {
public:
    using TcustomJukebox::TcustomJukebox;
};
