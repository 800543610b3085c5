// The jukebox list: the whole library in memory (audio and video lists, playlists, groupings,
// file-name indexes, statistics, popularity, rules) with the data files it is read from and kept
// in, and the one jukebox that plays from it. The main window owns one; UI thread only. The
// model never runs the event loop: where a status line must be painted it calls OnPumpMessages.
#pragma once

#include "common/my_string_list.h"
#include "common/tobject.h"
#include "jukebox/db_rules.h"
#include "jukebox/jukebox.h"
#include "jukebox/jukebox_events.h"
#include "jukebox/jukebox_seams.h"
#include "library/files/grouping_index_file.h"
#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "library/groupings/genre_grouping.h"
#include "library/groupings/year_grouping.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"
#include "library/records/filename_list.h"
#include "library/records/popularity_tag_list.h"
#include "library/stats/dynamic_tag_info_list.h"
#include "library/stats/tag_list_rules_collection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <utility>
#include <vector>

class TiniFile;
class IopticalDiscs;

class TcustomJukeboxList : public TObject {
public:
    TcustomJukeboxList();
    ~TcustomJukeboxList() override;
    TcustomJukeboxList(const TcustomJukeboxList&) = delete;
    TcustomJukeboxList& operator=(const TcustomJukeboxList&) = delete;

    // --- parts ---
    TaudioTagList& GlobalList() noexcept { return FglobalList; }
    TaudioTagList& VideoList() noexcept { return FvideoList; }
    TaudioTagPlaylistList& Playlists() noexcept { return Fplaylists; }
    TaudioTagAlbumList& AlbumList() noexcept { return FalbumList; }
    TaudioTagArtistList& ArtistList() noexcept { return FartistList; }
    TaudioTagArtistList& TitleList() noexcept { return FtitleList; }
    TaudioTagGenreList& GenreList() noexcept { return FgenreList; }
    TaudioTagYearList& YearList() noexcept { return FyearList; }
    TaudioTagGenreList& VideoGenreList() noexcept { return FvideoGenreList; }
    TpopularityTagList& PopList() noexcept { return FpopList; }
    TdynamicTagInfoList& DynamicInfo() noexcept { return FdynamicInfo; }
    TtagListRulesCollection& RulesCollection() noexcept { return FrulesCollection; }
    // The database query rules, read and written with the rule sets.
    TdbRulesList& DBRules() noexcept { return FdbRules; }
    TimagesFilenameList& ImageFileList() noexcept { return FimageFileList; }
    const std::shared_ptr<TmyStringList>& AudioFileList() const noexcept { return FaudioFileList; }
    const std::shared_ptr<TmyStringList>& VideoFileList() const noexcept { return FvideoFileList; }
    QStringList AudioFolders, VideoFolders, AudioImportList, VideoImportList;

    // --- seams (none by default; not owned) ---
    void SetDatabase(IjukeboxDatabase* db) { Fdb = db ? db : &FnoDatabase; }
    IjukeboxDatabase& Database() const noexcept { return *Fdb; }
    void SetStations(IstationList* stations) { FurlList = stations ? stations : &FnoStations; }
    IstationList& Stations() const noexcept { return *FurlList; }
    void SetAlarmSettings(IalarmSettings* alarms) { FalarmSettings = alarms ? alarms : &FnoAlarmSettings; }
    IalarmSettings& AlarmSettings() const noexcept { return *FalarmSettings; }
    // The mounted discs whose catalogues join the library; null: none.
    void SetOpticalDiscs(IopticalDiscs* discs) noexcept { FopticalDiscs = discs; }

    // --- virtual operations ---
    virtual void SetDataFolder(const QString& folder);
    const QString& DataFolder() const noexcept { return FdataFolder; }
    virtual void SetVideoSupport(bool on);
    bool VideoSupport() const noexcept { return (FglobalList.MediaSupportLevel() & 2) != 0; }
    virtual void ProcessGlobalList();
    virtual void ProcessVideoList();
    virtual void PlaylistsChanged();
    virtual void SetEvents(std::weak_ptr<TcustomJukeboxListEvents> events);
    virtual void JukeboxDestroyed(TcustomJukebox* jukebox) {}
    virtual void LoadGlobalData();
    virtual void SaveGlobalData();
    // Keys that decide what is loaded take effect for the next load; a year mode changed after a
    // load regroups the years.
    virtual void LoadSettings(const TiniFile& ini, const QString& section);
    virtual void SaveSettings(TiniFile& ini, const QString& section);

    // --- files ---
    // The applied filter's folder when a filter is named and its folder exists, else the data
    // folder. The library, its playlists and indexes are read from and written to it.
    QString FilterFolder() const;
    QString GlobalListFile() const { return FilterFolder() + QStringLiteral("jukebox.dat"); }
    QString PlaylistsFile() const { return FilterFolder() + QStringLiteral("playlists.dat"); }
    QString VideoListFile() const { return FdataFolder + QStringLiteral("vidlist.dat"); }
    QString PopularityFile() const { return FdataFolder + QStringLiteral("poplist.dat"); }
    QString RulesFile() const { return FdataFolder + QStringLiteral("rules.dat"); }
    QString DBRulesFile() const { return FdataFolder + QStringLiteral("dbrules.dat"); }
    QString URLsFile() const { return FdataFolder + QStringLiteral("internetradio.dat"); }
    QString DynamicInfoFile() const { return FdataFolder + QStringLiteral("dyninfo.dat"); }
    QString SlideShowFile() const { return FdataFolder + QStringLiteral("ssimages.dat"); }
    QString AlbumIndexFile() const { return FilterFolder() + QStringLiteral("albums.idx"); }
    QString ArtistIndexFile() const { return FilterFolder() + QStringLiteral("artists.idx"); }
    QString TitleIndexFile() const { return FilterFolder() + QStringLiteral("titles.idx"); }
    QString GenreIndexFile() const { return FilterFolder() + QStringLiteral("genres.idx"); }
    QString YearIndexFile() const { return FilterFolder() + QStringLiteral("years.idx"); }
    // Written after the five index files: what the library file was when they were made.
    QString IndexStampFile() const { return FilterFolder() + QStringLiteral("indexes.stamp"); }
    QString DatabaseFile() const { return FilterFolder() + QStringLiteral("jukebox.mdb"); }
    QString CSVFile() const { return FilterFolder() + QStringLiteral("jukebox.csv"); }

    // Starts decoding the library file on a worker thread, and the statistics on another, so
    // that the window is made meanwhile; LoadGlobalList and LoadDynamicInfo take the records
    // over on this thread, with the same status texts and events as a load of their own. A
    // prefetch of the same file already under way goes on.
    void PrefetchGlobalList();
    void LoadGlobalList();
    // Why the last library load stopped early; empty when the whole file was read.
    const QString& GlobalLoadDamage() const noexcept { return FglobalLoadDamage; }
    // As PrefetchGlobalList for the video list: decoded on a worker thread while the library
    // loads; LoadVideoList takes it over with the same changes a load of its own makes.
    void PrefetchVideoList();
    void LoadVideoList();
    void LoadPlaylists();
    void LoadPopularity();
    void LoadRules();
    void LoadURLs();
    void LoadDynamicInfo();
    void LoadSlideShowImages();
    void SaveGlobalList();
    void SaveVideoList();
    void SavePlaylists();
    void SaveRules();
    void SaveDynamicInfo();
    void SaveURLs() {}  // the station list keeps its own file

    // Exact file name, audio library first, then video.
    bool FindTrack(const QString& fileName, TaudioTagPtr& tag) const;
    void ReprocessYears();
    void RecreateIndexes();
    void DeleteIndexes();
    const QString& DBFilterName() const noexcept { return FdbFilterName; }
    void SetDBFilterName(const QString& name) { FdbFilterName = name; }
    const QString& FiltersFolder() const noexcept { return FfiltersFolder; }
    // The separator of the database's CSV export ("CSVChar"); empty until the owner set one.
    const QString& CSVChar() const noexcept { return FcsvChar; }
    void SetCSVChar(const QString& separator) { FcsvChar = separator.left(1); }
    void SetFiltersFolder(const QString& folder);

    // Statistics changed (a play, a request): saved once the current burst of changes is over.
    // Without an event loop (a tool) they are saved by FlushStatistics only.
    void StatisticsChanged();
    void FlushStatistics();
    bool StatisticsPending() const noexcept { return FstatisticsDirty; }

    // A save failed: told once per file until a save of that file succeeds again; the old file
    // stays and the jukebox goes on.
    void ReportSave(const QString& fileName, bool ok, const QString& reason = QString());
    // Damaged data files read while collecting are told in one message when it ends.
    void BeginDamageCollection() { ++FcollectingDamage; }
    void EndDamageCollection();
    void ReportDamage(const QString& text);

    // --- published ---
    bool AutoSaveGlobal = false;
    bool AutoSaveURLs = false;
    bool LoadGenres = true;
    bool LoadYears = true;
    bool LoadCDs = false;
    bool AutoSavePlaylists = false;
    bool AutoSaveVideoList = false;
    bool AutoSaveDynamicInfo = false;
    bool IsUpdating = false;
    // Nothing is written: no save, index, statistics or history file (a look at a library that
    // must stay as it is).
    bool ReadOnly = false;
    bool LoadArtistsAlbums = true;
    bool EnableIndexes() const noexcept { return FenableIndexes; }
    void SetEnableIndexes(bool on) noexcept { FenableIndexes = on; }
    bool DbEnabled() const noexcept { return FdbEnabled && Fdb->Available(); }
    void SetDbEnabled(bool on) noexcept { FdbEnabled = on; }
    bool RatingsEnabled() const noexcept { return FratingsEnabled; }
    void SetRatingsEnabled(bool on) noexcept { FratingsEnabled = on; }
    bool LoadingGlobal() const noexcept { return FloadingGlobal; }
    bool IndexesLoaded() const noexcept { return FindexesLoaded; }
    // The disc tracks of the library: shown and played, never written into the library file.
    bool IsDiscTrack(const TaudioTag* tag) const { return FdiscTracks.contains(tag); }

    // Lets the window paint the status line during a long operation.
    std::function<void()> OnPumpMessages;

protected:
    std::shared_ptr<TcustomJukeboxListEvents> Events() const { return FEvents.lock(); }
    void DoListProcessStart(const QString& text);
    void DoListProcess(int index, int count, TaudioTag* tag);
    void DoListProcessFinished();
    void PumpMessages();
    // Runs after the library was grouped: the local list rebuilds the jukebox's pool.
    virtual void GlobalListProcessed() {}
    virtual void PlaylistListChanged(TaudioTagList* list);
    bool ReadIndexes();
    // What the groupings held before tracks were appended to the library: each grouping's
    // members with their track counts (and the albums' artists), so that only what changed is
    // linked and encoded again.
    struct TgroupingsBefore {
        std::vector<GroupingIndexFile::TreusableBlocks::Tmember> Artists, Titles, Albums, Genres, Years;
        std::vector<QString> AlbumArtists;  // beside Albums
    };
    // Writes the five index files and the stamp after them. With before, a file is re-encoded
    // only for the groups that changed since the files were last written or read, and written
    // only when its bytes changed.
    void WriteIndexes(const TgroupingsBefore* before = nullptr);
    // The settings the groupings were built under; the library is regrouped whole when they
    // differ from those of the last processing.
    struct TprocessOptions {
        QString Folder;
        bool ArtistsAlbums, Genres, Years, Indexes, Compilations, NoName, GenreInner[2], YearInner[2];
        int YearMode;
        bool operator==(const TprocessOptions&) const = default;
    };
    TprocessOptions ProcessOptions() const;
    // Whether the library changed only by tracks appended since it was last processed, so the
    // groupings can take in just those.
    bool CanProcessAppended() const;
    // Regroups the whole library: the groupings (unless read from the index files), the
    // file-name index, the artists' albums and display names, the index files.
    void GroupAll();
    // Adds the tracks from the index from on (appended since the last processing) to the
    // groupings, links only new albums and albums whose artist changed, and rewrites the index
    // files from what changed.
    void GroupAppended(int from);
    // The text of the stamp file now on disk; empty when there is none.
    QString ReadStampFile() const;
    // The five index files with the magic each starts with, in the order ReadIndexes reads them.
    std::vector<std::pair<QString, const char*>> IndexFiles() const;
    bool StampMatches() const;
    void LoadDiscCatalogues();

    QString FdataFolder;
    std::shared_ptr<TmyStringList> FaudioFileList;
    std::shared_ptr<TmyStringList> FvideoFileList;
    TaudioTagAlbumList FalbumList;
    TaudioTagArtistList FartistList;
    TaudioTagArtistList FtitleList;
    TaudioTagList FglobalList;
    TaudioTagList FvideoList;
    TaudioTagPlaylistList Fplaylists;
    TaudioTagGenreList FgenreList;
    TaudioTagYearList FyearList;
    TpopularityTagList FpopList;
    bool FloadingGlobal = false;
    bool FloadingPlaylists = false;
    bool FloadingVideo = false;
    bool FloadingURLs = false;
    bool FindexesLoaded = false;
    std::weak_ptr<TcustomJukeboxListEvents> FEvents;
    IstationList FnoStations;
    IstationList* FurlList = &FnoStations;
    IalarmSettings FnoAlarmSettings;
    IalarmSettings* FalarmSettings = &FnoAlarmSettings;
    TdbRulesList FdbRules;
    TaudioTagGenreList FvideoGenreList;
    TtagListRulesCollection FrulesCollection;
    TimagesFilenameList FimageFileList;
    bool FenableIndexes = true;
    IjukeboxDatabase FnoDatabase;
    IjukeboxDatabase* Fdb = &FnoDatabase;
    bool FdbEnabled = false;
    TdynamicTagInfoList FdynamicInfo;
    QString FdbFilterName;
    QString FfiltersFolder;
    bool FratingsEnabled = false;
    QString FcsvChar;
    IopticalDiscs* FopticalDiscs = nullptr;
    QSet<const TaudioTag*> FdiscTracks;
    QSet<QString> FfailedSaves;
    int FcollectingDamage = 0;
    QStringList Fdamage;
    bool FstatisticsDirty = false;
    bool FstatisticsSaveQueued = false;
    std::future<std::unique_ptr<TaudioTagList>> FprefetchedGlobal;
    std::future<std::unique_ptr<TdynamicTagInfoList>> FprefetchedStatistics;
    QString FprefetchedStatisticsFile;
    QString FprefetchedGlobalFile;
    // The five grouping index files read on a worker while the library loads (artists, titles,
    // albums, genres, years); checked against the library and applied by ReadIndexes.
    std::future<std::vector<GroupingIndexFile::TreadIndexPtr>> FprefetchedIndexes;
    QString FprefetchedIndexFolder;
    // Null when the file could not be opened: the video list then stays as it was.
    std::future<std::unique_ptr<TaudioTagList>> FprefetchedVideo;
    QString FprefetchedVideoFile;
    QString FglobalLoadDamage;
    // The library's track count and the options when it was last processed; -1: the next
    // processing regroups it whole.
    int FprocessedCount = -1;
    TprocessOptions FprocessedWith{};
    // The stamp of the index files on disk when they hold exactly the groupings in memory (they
    // were written by the last processing, or read at load); empty when that is not known.
    QString FindexStamp;
    std::shared_ptr<bool> FaliveToken = std::make_shared<bool>(true);
};

// Adds the one jukebox and the operations the window, the web commands and the slots run on it.
class TcustomlocalJukeboxList : public TcustomJukeboxList {
public:
    TcustomlocalJukeboxList();
    ~TcustomlocalJukeboxList() override;

    TlocalJukebox& Jukebox() noexcept { return *Fjukebox; }
    bool Destroying() const noexcept { return FDestroying; }

    void SetVideoSupport(bool on) override;
    void PlaylistsChanged() override;
    void SetEvents(std::weak_ptr<TcustomJukeboxListEvents> events) override;
    void JukeboxDestroyed(TcustomJukebox* jukebox) override;
    void LoadSettings(const TiniFile& ini, const QString& section) override;
    void SaveSettings(TiniFile& ini, const QString& section) override;

    // The queue operations report how many tracks went in (the add rule may refuse some).
    virtual int QueueTags(const TmyStringList& tags, bool append, bool copy) = 0;
    virtual int QueueTrack(const TaudioTagPtr& tag) = 0;
    virtual int QueueTrackNext(const TaudioTagPtr& tag) = 0;
    virtual int PlayTrackNow(const TaudioTagPtr& tag) = 0;
    virtual void SetStackerActive(bool on) = 0;
    virtual void ActivatePlaylist(const QString& name) = 0;
    virtual void RemovePlaylist(TaudioTagList* list) = 0;
    virtual void AddToStacker(const TaudioTagList& group, int index) = 0;
    virtual void RemoveFromStacker(TaudioTagList* list) = 0;
    virtual void EmptyStacker() = 0;
    virtual void SetStackerRandom(bool on) = 0;
    // Stacker navigation: ignored in random mode; past either end wraps.
    virtual void NextCD() = 0;
    virtual void PreviousCD() = 0;
    virtual void SelectCD(int index) = 0;
    // A cartridge's CDs replace the stacker's (append: join them); a file that is missing or
    // cannot be read at all changes nothing. damage gets the text for the user.
    virtual TstackerLoad LoadCartridge(const QString& fileName, bool append, QString* damage) = 0;
    // Writes the stacker's CDs; false when that failed (the old file stays).
    virtual bool SaveCartridge(const QString& fileName) = 0;
    virtual int QueueList(const TaudioTagList& list) = 0;
    // Index operations change nothing and return false when an index is out of range.
    virtual bool MoveQueueItemUp(int index) = 0;
    virtual bool MoveQueueItemDown(int index) = 0;
    virtual bool DeleteQueueItem(int index) = 0;
    virtual void ClearQueue() = 0;
    virtual bool MoveQueueItem(int from, int to) = 0;
    virtual void ShuffleQueue() = 0;
    virtual void SetQueueNoDuplicates(bool on) = 0;
    virtual void SetLoopQueue(bool on) = 0;
    virtual void SetRandomPlay(bool on) = 0;
    virtual void RebuildRandomList() = 0;
    virtual void SetRepeatPlay(bool on) = 0;
    // Shows the alarm settings window; true when it was confirmed.
    virtual bool EditAlarms() = 0;
    // Adds a station to the station list, or gives the station of that name the new address.
    virtual void AddURL(const QString& name, const QString& url) = 0;
    virtual void DeleteURL(const QString& name) = 0;

protected:
    void GlobalListProcessed() override;

    std::unique_ptr<TlocalJukebox> Fjukebox;
    bool FDestroying = false;
};

class TlocalJukeboxList : public TcustomlocalJukeboxList {
public:
    bool AutoSavePlaylist() const noexcept { return Fjukebox->AutoSavePlaylist; }
    void SetAutoSavePlaylist(bool on) { Fjukebox->AutoSavePlaylist = on; }
    bool AutoSaveQueue() const noexcept { return Fjukebox->AutoSaveQueue; }
    void SetAutoSaveQueue(bool on) { Fjukebox->AutoSaveQueue = on; }
    bool AutoSaveStacker() const noexcept { return Fjukebox->AutoSaveStacker; }
    void SetAutoSaveStacker(bool on) { Fjukebox->AutoSaveStacker = on; }

    int QueueTags(const TmyStringList& tags, bool append, bool copy) override;
    int QueueTrack(const TaudioTagPtr& tag) override;
    int QueueTrackNext(const TaudioTagPtr& tag) override;
    int PlayTrackNow(const TaudioTagPtr& tag) override;
    void SetStackerActive(bool on) override;
    void ActivatePlaylist(const QString& name) override;
    void RemovePlaylist(TaudioTagList* list) override;
    void AddToStacker(const TaudioTagList& group, int index) override;
    void RemoveFromStacker(TaudioTagList* list) override;
    void EmptyStacker() override;
    void SetStackerRandom(bool on) override;
    void NextCD() override;
    void PreviousCD() override;
    void SelectCD(int index) override;
    TstackerLoad LoadCartridge(const QString& fileName, bool append, QString* damage) override;
    bool SaveCartridge(const QString& fileName) override;
    int QueueList(const TaudioTagList& list) override;
    bool MoveQueueItemUp(int index) override;
    bool MoveQueueItemDown(int index) override;
    bool DeleteQueueItem(int index) override;
    void ClearQueue() override;
    bool MoveQueueItem(int from, int to) override;
    void ShuffleQueue() override;
    void SetQueueNoDuplicates(bool on) override;
    void SetLoopQueue(bool on) override;
    void SetRandomPlay(bool on) override;
    void RebuildRandomList() override;
    void SetRepeatPlay(bool on) override;
    bool EditAlarms() override;
    void AddURL(const QString& name, const QString& url) override;
    void DeleteURL(const QString& name) override;

private:
    // Requests, auto-ratings and popularity count a track the queue took.
    void Requested(const TaudioTag& tag);
};
