// The media scanner: fills a track list from folders through the tag readers, keeps a cache file
// of the tracks in every scanned folder, refreshes changed files, removes vanished ones and merges
// lists into the library. Works on the UI thread; its progress events let the window process
// messages, which is how AbortScan reaches a running scan.
#pragma once

#include "library/records/audio_tag.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class TaudioTagList;
class TmyStringList;
class TtaggerLoader;
class TvideoProbes;
struct TtagReadResult;

struct TscanCounts {
    int FilesSeen = 0;  // plain files met in scanned folders
    int Added = 0;      // new tracks found
    int Refreshed = 0;  // known tracks read again because their file changed
    int FromCache = 0;  // tracks taken from up-to-date folder caches
    int Removed = 0;    // tracks dropped because their file is gone
};

// How folder caches are read and written: by default as track-list files. A format without
// functions keeps no caches.
struct TfolderCacheFormat {
    std::function<bool(TaudioTagList& into, const QString& fileName)> Load;
    std::function<bool(TaudioTagList& list, const QString& fileName)> Save;
};

class TmediaScanner {
public:
    using TtagPtr = std::shared_ptr<TaudioTag>;

    // Scans into `list`, reading through `loader` (the process-wide loader when null).
    explicit TmediaScanner(TaudioTagList& list, TtaggerLoader* loader = nullptr);
    ~TmediaScanner();

    // A record of the file read through its tag reader at the list's media level, with the
    // list's file-name masks applied and ModDate set; no record when no reader took the file.
    TtagPtr ReadFromFile(const QString& fileName) const;
    // ReadFromFile, then Add to the list; no record when none was read or the add was refused.
    TtagPtr AddFromFile(const QString& fileName);

    // One folder without its subfolders. With a library index, files it knows are not added
    // again: a known file whose time changed is read into its record (OnTagFound modified).
    void ScanFolder(const QString& folder, bool append, const TmyStringList* libraryIndex,
                    bool forceRead = false);
    // The folder and every folder below it; a folder reached twice through links is scanned once.
    void ScanFolderTree(const QString& folder, bool append, const TmyStringList* libraryIndex);
    // Every root in turn until AbortScan.
    void ScanFolders(const QStringList& folders, bool append, const TmyStringList* libraryIndex);

    // True when the cache file exists, the folder and none of its files are newer than it, and
    // the folder still holds the number of files the cache was written for. fileCount receives
    // the folder's current count of plain files (the cache file not counted).
    bool IsFolderCacheCurrent(const QString& cacheFile, int* fileCount = nullptr) const;

    // Drops every track whose file is gone (streams and other addresses stay), from the list and
    // from its file-name and library indexes. A file is gone when the system says it does not
    // exist and the nearest folder on its path that does exist can be listed and is not empty.
    // Anything else keeps the track: a share that is down, a folder that cannot be read, a mount
    // point with nothing mounted on it (empty, or itself gone with its disc). Tracks under the
    // folders in keepUnder (scan folders found unreachable) are not looked at. A list mirroring an
    // existing playlist file is read again from it instead.
    void RemoveMissingFiles(const QStringList& keepUnder = {});
    // Each track of other: a record the index knows takes its values (keeping its statistics),
    // any other is added as a copy; OnTagFound fires for each.
    void Merge(const TaudioTagList& other, const TmyStringList* libraryIndex);

    // With two or more cores, ScanFolders reads half of a folder's new files on a worker thread
    // through private copies of the readers; records, events and caches stay on this thread and
    // in file order. On by default. New videos that no tag reader handles are read through
    // GStreamer's discoverer on a worker thread of their own in every case.
    bool Parallel() const noexcept { return FParallel; }
    void SetParallel(bool value) noexcept { FParallel = value; }

    const TscanCounts& Counts() const noexcept { return FCounts; }
    void ResetCounts() noexcept { FCounts = {}; }

    // Whether a folder can be listed, and whether it holds anything ("." and ".." aside).
    enum TfolderState { fsUnreadable, fsEmpty, fsFilled };
    static TfolderState FolderState(const QString& folder);
    // True when the file lies in one of the folders or below it.
    static bool IsUnder(const QString& fileName, const QStringList& folders);

    static void SetCacheFormat(TfolderCacheFormat format);
    static const TfolderCacheFormat& CacheFormat();

    // A file's modification time (milliseconds since 1970, UTC) as records keep it: local time in
    // days since 30 December 1899, equal to the QDateTime conversion to the millisecond.
    static TDateTime FileTime(qint64 mtimeMs);
    // Two modification times are the same when they agree to the millisecond.
    static bool SameFileTime(TDateTime a, TDateTime b) noexcept;

private:
    struct Tlisting;
    void ScanOneFolder(const QString& folder, bool append, const TmyStringList* libraryIndex, bool forceRead,
                       QStringList* subfolders);
    void ScanTree(const QString& folder, const TmyStringList* libraryIndex, int depth);
    void ReadAhead(const QString& folder, const Tlisting& listing, const TmyStringList* libraryIndex,
                   std::vector<std::optional<TtagReadResult>>& results) const;
    bool LoadCurrentCache(const QString& folder, const Tlisting& listing,
                          std::vector<TtagPtr>& records) const;
    void WriteCache(const QString& folder, const std::vector<TtagPtr>& records, int fileCount) const;
    // Through the tag readers, else (a video no reader handles, in a list that takes videos)
    // through the discoverer, which blocks the calling thread while it runs.
    TtagPtr ReadFile(const QString& fileName, qint64 mtimeMs) const;
    bool IsProbed(const QString& fileName) const;
    // Starts reading the folder's new videos that need the discoverer; null when there are none.
    std::unique_ptr<TvideoProbes> StartVideoProbes(const QString& folder, const Tlisting& listing,
                                                   const TmyStringList* libraryIndex) const;
    TtagPtr MakeRecord(const QString& fileName, qint64 mtimeMs, const TtagReadResult& result) const;

    TaudioTagList& FList;
    TtaggerLoader* FLoader;
    std::unique_ptr<TtaggerLoader> FWorkerLoader;  // set while ScanFolders runs in parallel
    bool FParallel = true;
    TscanCounts FCounts;
    std::set<std::pair<std::uint64_t, std::uint64_t>> FVisited;  // device and inode of scanned folders
};
