// The track list: an ordered array of shared track records that can keep itself sorted, hands
// out tracks for playback (in order, looping, or in a random order without repeats) and reports
// changes and progress. Every collection of tracks in the system is one. UI thread only.
//
// Records are std::shared_ptr<TaudioTag>: any number of lists reference one record, and none
// can be left holding a dangling one. OwnsObjects marks the list whose records end their life
// when it drops them (the library); the others only reference.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "library/records/audio_tag.h"
#include "library/records/lazy_event.h"
#include "library/records/random_pointer_list.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TmyStringList;
class TmyCustomXMLer;
class TbinaryReader;
class TaudioTagListList;

enum TaudioTagListModes : std::uint8_t { lmRandom, lmLoop, lmResetOnActivate };

// A set of TaudioTagListModes held in one byte: bit 0 random, bit 1 loop, bit 2 reset on activate.
class TaudioTagListMode {
public:
    constexpr TaudioTagListMode() noexcept = default;
    constexpr TaudioTagListMode(std::initializer_list<TaudioTagListModes> modes) noexcept {
        for (const auto m : modes) FBits = static_cast<std::uint8_t>(FBits | Bit(m));
    }
    static constexpr TaudioTagListMode FromByte(std::uint8_t bits) noexcept {
        TaudioTagListMode m;
        m.FBits = static_cast<std::uint8_t>(bits & 7);
        return m;
    }
    constexpr std::uint8_t ToByte() const noexcept { return FBits; }
    constexpr bool Contains(TaudioTagListModes m) const noexcept { return (FBits & Bit(m)) != 0; }
    constexpr TaudioTagListMode With(TaudioTagListModes m, bool on) const noexcept {
        return FromByte(static_cast<std::uint8_t>(on ? (FBits | Bit(m)) : (FBits & ~Bit(m))));
    }
    friend constexpr bool operator==(TaudioTagListMode a, TaudioTagListMode b) noexcept = default;

private:
    static constexpr std::uint8_t Bit(TaudioTagListModes m) noexcept {
        return static_cast<std::uint8_t>(1u << m);
    }
    std::uint8_t FBits = 0;
};

enum TaudioTagSortOrder : int { tsoDescending = 0, tsoAscending = 1 };

enum TaudioTagSortType : int {
    tstTitle,
    tstArtist,
    tstAlbum,
    tstTrackTitle,
    tstComment,
    tstGenre,
    tstYear,
    tstDuration,
    tstSampleRate,
    tstBitrate,
    tstChannels,
    tstTagType,
    tstTrackFilename,
    tstCaption,
};

using TaudioTagListProcessStartEvent = std::function<void(TObject* Sender, const QString& text)>;
using TaudioTagListProcessEvent = std::function<void(TObject* Sender, int index, int count, TaudioTag* tag)>;
using TdirProcessEvent = std::function<void(TObject* Sender, const QString& folder)>;
using TtagFoundEvent = std::function<void(TObject* Sender, bool modified, TaudioTag* tag)>;

class TaudioTagList : public TObject {
public:
    using TtagPtr = std::shared_ptr<TaudioTag>;

    TaudioTagList();
    ~TaudioTagList() override;
    TaudioTagList(const TaudioTagList&) = delete;
    TaudioTagList& operator=(const TaudioTagList&) = delete;

    // --- items ---
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const noexcept { return FItems.empty(); }
    // Out of range: no track.
    TtagPtr Items(int index) const;
    int IndexOf(const TaudioTag* tag) const noexcept;
    const std::vector<TtagPtr>& ItemVector() const noexcept { return FItems; }
    // Room for that many tracks, for callers that know how many are coming.
    void Reserve(int count) { FItems.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    auto begin() const noexcept { return FItems.cbegin(); }
    auto end() const noexcept { return FItems.cend(); }

    // --- changes ---
    void BeginUpdate() noexcept { ++FUpdateCount; }
    // The outermost EndUpdate settles the list.
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }

    // Appends by the add rule; returns whether the track went in. Refused: no track, a title and
    // artist already present while NoDuplicates is on, or a full list (Max). A refusal through
    // Max still settles the list.
    virtual bool Add(const TtagPtr& tag);
    // Appends a clone; returns the clone, or no track when it was refused.
    virtual TtagPtr AddCopy(const TaudioTag& tag);
    // Inserts at index clamped to 0..Count; returns whether the track went in. Refused, as by Add:
    // no track, or a full list (Max), which still settles. Ignores NoDuplicates, assigns no
    // TrackIndex.
    virtual bool Insert(const TtagPtr& tag, int index);
    // Reads the file through the tag readers, applies the list's file-name masks and adds the
    // record; no track when no reader took it or the add was refused.
    virtual TtagPtr AddFromFile(const QString& fileName);
    virtual void Clear();
    // Fires OnChange, then every change observer. Called from outside, it also ends OnlyAppended:
    // the caller changed something the list cannot see.
    virtual void Changed();

    // Whether every change since MarkProcessed appended tracks through Add and nothing else, so
    // an owner that keeps data derived from the tracks can take in just the new ones. Any other
    // change ends it (insert, delete, move, clear, sort, shuffle, a direct Changed), and so does
    // RecordsEdited, for records changed in place. A new list counts as never processed.
    bool OnlyAppended() const noexcept { return FOnlyAppended; }
    void MarkProcessed() noexcept { FOnlyAppended = true; }
    void RecordsEdited() noexcept { FOnlyAppended = false; }

    // Out-of-range indexes do nothing. Each removal or move settles the list.
    void Delete(int index);
    bool Remove(const TaudioTag* tag);
    void Move(int from, int to);
    void MoveUp(int index);
    void MoveDown(int index);

    // Unless append, clears first; adds every track of other (clones when copy), takes over its
    // Filename, and settles once.
    void AddList(const TaudioTagList& other, bool copy, bool append);
    // Adds every track among the given objects, with progress and "Adding Files..." as status.
    void AddComponents(const std::vector<std::shared_ptr<TObject>>& components, bool copy);

    // Reorders the items themselves at random and settles once.
    void Shuffle();
    void Shuffle(std::uint64_t seed);

    // --- sorting ---
    bool Sorted() const noexcept { return FSorted; }
    void SetSorted(bool value);
    TaudioTagSortType SortType() const noexcept { return FSortType; }
    void SetSortType(TaudioTagSortType value);
    TaudioTagSortOrder SortOrder() const noexcept { return FSortOrder; }
    void SetSortOrder(TaudioTagSortOrder value);
    bool NoChangeOnSort() const noexcept { return FNoChangeOnSort; }
    void SetNoChangeOnSort(bool value) noexcept { FNoChangeOnSort = value; }
    void Sort();
    void SortOnce(TaudioTagSortType sortType);
    // Three-way comparison of two records as a sort of that type and order sees them.
    static int CompareTags(const TaudioTag& a, const TaudioTag& b, TaudioTagSortType type,
                           TaudioTagSortOrder order);

    // --- playback ---
    bool Active() const noexcept { return FActive; }
    void SetActive(bool value);
    TaudioTagListMode PlayMode() const noexcept { return FPlayMode; }
    void SetPlayMode(TaudioTagListMode value);
    bool Random() const noexcept { return FPlayMode.Contains(lmRandom); }
    void SetRandom(bool on) { SetPlayMode(FPlayMode.With(lmRandom, on)); }
    bool Loop() const noexcept { return FPlayMode.Contains(lmLoop); }
    void SetLoop(bool on) { SetPlayMode(FPlayMode.With(lmLoop, on)); }
    bool ResetOnActivate() const noexcept { return FPlayMode.Contains(lmResetOnActivate); }
    void SetResetOnActivate(bool on) { SetPlayMode(FPlayMode.With(lmResetOnActivate, on)); }
    // The next track without taking it; no track when inactive, empty or at the end.
    TtagPtr PeekNext();
    TtagPtr TakeNext();
    void ResetPosition() noexcept { FPosition = 0; }
    int Position() const noexcept { return FPosition; }
    // The remaining random order, dealt now when a change left it stale.
    const TrandomPointerList& RandomOrder();
    // The same order for a caller that reorders it (holding back recent plays, skipping an
    // up-next entry) or replaces it (a weighted draw); dealt now when stale. The next change of
    // the list deals afresh.
    TrandomPointerList& EditRandomOrder();
    // No random order is left to play from: the next peek in random mode deals a fresh one.
    bool RandomOrderPending() const noexcept { return FRandomStale || FRandomOrder.IsEmpty(); }
    bool NoRandomOrder() const noexcept { return FNoRandomOrder; }
    void SetNoRandomOrder(bool value) noexcept { FNoRandomOrder = value; }

    // --- queries ---
    std::int64_t TotalDuration() const noexcept;
    int ArtistCount() const;
    bool ContainsTitleArtist(const TaudioTag& tag) const;
    // "0" for an empty list; else the first letters of Artist, Title and Album of the first and
    // the last track ("#" for an empty value) and the two tracks' durations.
    QString Hash() const;

    // One line per track whose MediaType shares a bit with mediaMask or is 0, each carrying its
    // track. Numbered lines start "%3.3d : "; hideCdTracks leaves out files on optical discs.
    void DisplayLines(TmyStringList& lines, bool numbered, std::uint32_t mediaMask, bool hideCdTracks,
                      TtagDisplayFormat format) const;
    // "Title - Artist" lines of the tracks whose TrackIndex is the number in text.
    void TitlesByTrackIndex(const QString& text, TmyStringList& lines, std::uint32_t mediaMask) const;
    // "Title - Artist" lines of the tracks whose TitleKey starts with the text (or, with anyWord,
    // holds it right after a space). Files listed in exclude are skipped; hits are added to it.
    void SearchTitles(const QString& text, TmyStringList& lines, TmyStringList* exclude, bool append,
                      std::uint32_t mediaMask, bool anyWord) const;

    // --- files (audio_tag_list_files.cpp; byte formats in audio_tag_stream.h) ---
    // Reads a "VATL" track-list file. Unless append, the list is emptied first. True when the
    // header was read. A list naming an existing playlist file and holding a library index
    // mirrors that playlist instead of its stored records. With a mount point, file names of a
    // removable disc's catalogue are moved under it (a Windows drive "X:" is replaced by it). A
    // record that cannot be decoded ends the read: what came before stays, LoadDamage says so,
    // and unless KeepDamagedFiles is off the file is kept as the newest of its ".damaged" copies.
    bool LoadFromFile(const QString& fileName, bool append = false, const QString& mountPoint = QString());
    // Reads one "VATL" block at the reader's place (list-of-lists files hold several).
    bool ReadBlock(TbinaryReader& in, bool append, const QString& mountPoint = QString());
    // Why the last load stopped early; empty when it read everything.
    const QString& LoadDamage() const noexcept { return Text().LoadDamage; }
    // Off for files that are rebuilt rather than repaired (a folder's cache): no copy is written.
    bool KeepDamagedFiles() const noexcept { return FKeepDamagedFiles; }
    void SetKeepDamagedFiles(bool value) noexcept { FKeepDamagedFiles = value; }
    // Replaces the file as a whole; false when that failed (the old file stays). An empty name
    // throws EvjError "No File Supplied". A list that owns its records (the library) numbers them
    // once the file is written: each record's RecordId becomes its position in the file, the
    // number grouping index files use for it.
    bool SaveToFile(const QString& fileName);
    // Reads an M3U playlist: library records by copy, other existing files through the tag
    // readers; "\" separators and entries relative to the playlist's folder are accepted. File
    // URLs name local files; Windows paths ("C:\...", "\\server\share\...") are found in the
    // library by their trailing folders; other URLs become stream tracks titled by their
    // "#EXTINF" line. Entries that name nothing found are skipped.
    bool LoadFromM3U(const QString& fileName, bool append);
    // Writes an M3U playlist (extended information, the dummy entry, appended to the old lines
    // when append); the list then mirrors that file.
    bool SaveToM3U(const QString& fileName, bool extended, bool dummyEntry, bool append);
    // Writes the CSV export: header (unless appending to an existing file), 51 placeholder rows
    // when asked, one row per track.
    bool ExportCsv(const QString& fileName, QChar separator, bool withStatistics, bool placeholders,
                   bool append, const QString& playlistName = QString()) const;

    // --- progress of long operations ---
    int ListProcessFactor() const noexcept { return FListProcessFactor; }
    void SetListProcessFactor(int value) noexcept { FListProcessFactor = value < 1 ? 1 : value; }
    void DoListProcessStart(const QString& text);
    // Fires OnListProcess when index is a multiple of ListProcessFactor.
    void DoListProcess(int index, int count, TaudioTag* tag);
    void DoListProcessFinished();

    // --- scanning (the scanner drives these) ---
    void AbortScan() noexcept {
        if (FScanRunning) FScanAbort = true;
    }
    bool ScanRunning() const noexcept { return FScanRunning; }
    void SetScanRunning(bool value) noexcept { FScanRunning = value; }
    bool ScanAborted() const noexcept { return FScanAbort; }
    void SetScanAborted(bool value) noexcept { FScanAbort = value; }

    // --- properties ---
    TtagDisplayFormat DisplayFormat() const noexcept { return FDisplayFormat; }
    void SetDisplayFormat(TtagDisplayFormat value) noexcept { FDisplayFormat = value; }
    const QString& Title() const noexcept { return FTitle; }
    void SetTitle(const QString& value) { FTitle = value; }
    const QString& Filename() const noexcept { return Text().Filename; }
    void SetFilename(const QString& value);
    bool SaveDataFiles() const noexcept { return FSaveDataFiles; }
    void SetSaveDataFiles(bool value) noexcept { FSaveDataFiles = value; }
    const QString& DataFileName() const noexcept { return Text().DataFileName; }
    void SetDataFileName(const QString& value) { EditText().DataFileName = value; }
    bool UseVideoFileMask() const noexcept { return FUseVideoFileMask; }
    void SetUseVideoFileMask(bool value) noexcept { FUseVideoFileMask = value; }
    bool UseAudioFileMask() const noexcept { return FUseAudioFileMask; }
    void SetUseAudioFileMask(bool value) noexcept { FUseAudioFileMask = value; }
    const QString& VideoFileMask() const noexcept { return Text().VideoFileMask; }
    void SetVideoFileMask(const QString& value) { EditText().VideoFileMask = value; }
    const QString& AudioFileMask() const noexcept { return Text().AudioFileMask; }
    void SetAudioFileMask(const QString& value) { EditText().AudioFileMask = value; }
    bool AlbumFromParentFolder() const noexcept { return FAlbumFromParentFolder; }
    void SetAlbumFromParentFolder(bool value) noexcept { FAlbumFromParentFolder = value; }
    bool ArtistFromParentFolder() const noexcept { return FArtistFromParentFolder; }
    void SetArtistFromParentFolder(bool value) noexcept { FArtistFromParentFolder = value; }
    std::uint32_t MediaSupportLevel() const noexcept { return FMediaSupportLevel; }
    void SetMediaSupportLevel(std::uint32_t value) noexcept { FMediaSupportLevel = value; }
    bool OverrideTagInfo() const noexcept { return FOverrideTagInfo; }
    void SetOverrideTagInfo(bool value) noexcept { FOverrideTagInfo = value; }
    bool ShowTrackIndex() const noexcept { return FShowTrackIndex; }
    void SetShowTrackIndex(bool value) noexcept { FShowTrackIndex = value; }
    bool NoDuplicates() const noexcept { return FNoDuplicates; }
    void SetNoDuplicates(bool value) noexcept { FNoDuplicates = value; }
    int Max() const noexcept { return FMax; }
    void SetMax(int value) noexcept { FMax = value; }
    int AddCounter() const noexcept { return FAddCounter; }
    void SetAddCounter(int value) noexcept { FAddCounter = value; }
    std::int64_t LastFileSize() const noexcept { return Text().LastFileSize; }
    void SetLastFileSize(std::int64_t value);
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool value) noexcept { FOwnsObjects = value; }

    // The library's sorted file-name index (file name -> record), used to resolve names to the
    // records that already exist. Shared, so it outlives every list that uses it.
    const std::shared_ptr<TmyStringList>& LibraryIndex() const noexcept { return Text().LibraryIndex; }
    void SetLibraryIndex(std::shared_ptr<TmyStringList> index);
    // When set, every added track is entered here under its file name; a removed track leaves it
    // (another track of the same file left in the list takes its place) and Clear empties it.
    const std::shared_ptr<TmyStringList>& FileNameIndex() const noexcept { return Text().FileNameIndex; }
    void SetFileNameIndex(std::shared_ptr<TmyStringList> index);

    // Made on first use: few lists have observers of their own.
    TnotifyEventList& ChangeObservers();
    TmyCustomXMLer& XMLer();

    // --- events (a slot takes room only once a handler is set) ---
    TlazyEvent<void(TObject* Sender)> OnChange;
    TlazyEvent<void(TObject* Sender, const QString& text)> OnListProcessStart;
    TlazyEvent<void(TObject* Sender, int index, int count, TaudioTag* tag)> OnListProcess;
    TlazyEvent<void(TObject* Sender)> OnListProcessFinished;
    TlazyEvent<void(TObject* Sender, const QString& folder)> OnDirProcess;
    TlazyEvent<void(TObject* Sender, bool modified, TaudioTag* tag)> OnTagFound;
    TlazyEvent<void(TObject* Sender)> OnActiveChanged;
    // Unset, a mode change is told to the first list of lists holding the list.
    TlazyEvent<void(TObject* Sender)> OnModeChanged;

protected:
    // After a change: when no update is open, sorts if needed, marks the random order for a
    // fresh deal, returns ordered play to the top and runs Changed.
    void Settle();
    // OnChange and the change observers, without ending OnlyAppended.
    void NotifyChange();
    // Appends without settling: TrackIndex, file-name index and add counter by the add rule.
    void AppendTrack(const TtagPtr& tag);
    void SortItems(TaudioTagSortType type, TaudioTagSortOrder order);

private:
    friend class TaudioTagListList;

    // The lists of lists holding a list. They are told of its changes directly, not through a
    // subscription each: a library's hundred thousand albums sit under their album grouping and
    // their artist, and two owners fit in place.
    class Towners {
    public:
        TaudioTagListList* First() const noexcept { return FInline[0]; }
        bool Contains(const TaudioTagListList* owner) const noexcept;
        void Add(TaudioTagListList* owner);
        // Every entry of that owner.
        void Remove(const TaudioTagListList* owner);
        // Calls each owner held when the walk starts and still held when its turn comes: a call
        // may let go of the list.
        template <class F>
        void ForEach(F&& call) const {
            TaudioTagListList* const head[2] = {FInline[0], FInline[1]};
            const std::vector<TaudioTagListList*> rest = FMore ? *FMore : std::vector<TaudioTagListList*>();
            for (TaudioTagListList* o : head)
                if (o && Contains(o)) call(o);
            for (TaudioTagListList* o : rest)
                if (Contains(o)) call(o);
        }

    private:
        TaudioTagListList* FInline[2] = {nullptr, nullptr};
        std::unique_ptr<std::vector<TaudioTagListList*>> FMore;
    };
    // After OnChange and the change observers: every owner, in the order they took the list; an
    // owner that let go of it meanwhile is skipped.
    void NotifyOwners();

    void DropFromFileNameIndex(const TaudioTag& gone);
    void DoSort(TaudioTagSortType type);

    std::vector<TtagPtr> FItems;
    TrandomPointerList FRandomOrder;
    bool FRandomStale = true;  // a settle asked for a fresh deal; it is dealt when next needed
    int FUpdateCount = 0;
    int FPosition = 0;
    int FAddCounter = 0;
    int FMax = 0;
    int FListProcessFactor = 1;
    TtagDisplayFormat FDisplayFormat = tdfArtistTitle;
    TaudioTagSortType FSortType = tstTitle;
    TaudioTagSortOrder FSortOrder = tsoAscending;
    TaudioTagListMode FPlayMode{lmLoop};
    bool FSorted = false;
    bool FJustSorted = false;
    bool FActive = false;
    bool FSaveDataFiles = false;
    bool FUseVideoFileMask = true;
    bool FUseAudioFileMask = false;
    bool FAlbumFromParentFolder = true;
    bool FArtistFromParentFolder = true;
    bool FNoChangeOnSort = false;
    bool FOverrideTagInfo = false;
    bool FShowTrackIndex = false;
    bool FScanRunning = false;
    bool FScanAbort = false;
    bool FNoRandomOrder = false;
    bool FNoDuplicates = false;
    bool FOwnsObjects = false;
    bool FKeepDamagedFiles = true;
    bool FOnlyAppended = false;
    std::uint32_t FMediaSupportLevel = 0xFFFFFFFFu;
    QString FTitle;
    std::unique_ptr<TnotifyEventList> FChangeObservers;
    Towners FOwners;
    std::unique_ptr<TmyCustomXMLer> FXMLer;
    // What most lists keep at its default (every album and artist of a library is a list), held
    // apart until one is set.
    struct Ttext {
        QString DataFileName = QStringLiteral("velmora.ubf");
        QString VideoFileMask = QStringLiteral("%t");
        QString AudioFileMask = QStringLiteral("%t - %a - %n");
        QString LoadDamage;
        QString Filename;
        std::int64_t LastFileSize = 0;
        std::shared_ptr<TmyStringList> LibraryIndex;
        std::shared_ptr<TmyStringList> FileNameIndex;
    };
    static const Ttext& DefaultText() noexcept;
    const Ttext& Text() const noexcept { return FText ? *FText : DefaultText(); }
    Ttext& EditText();
    std::unique_ptr<Ttext> FText;
};
