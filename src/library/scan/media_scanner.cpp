#include "library/scan/media_scanner.h"

#include "common/error_log.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/update_scope.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/file_name_mask.h"
#include "library/scan/media_probe.h"
#include "library/scan/tagger_loader.h"
#include "velmora/tag_reader_plugin.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

constexpr auto kCacheTitlePrefix = "files:";  // a cache's list title holds the folder's file count

qint64 MTimeMs(const struct stat& st) noexcept {
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// A file time as the records keep it: local wall-clock time in days since 30 December 1899.
// Converting through QDateTime asks the time-zone rules every time, which dominates a rescan;
// the offset from UTC is looked up once per quarter of an hour (every zone changes its offset on a
// quarter-hour boundary) and the rest is arithmetic.
}  // namespace

TDateTime TmediaScanner::FileTime(qint64 mtimeMs) {
    constexpr qint64 kQuarter = 15 * 60 * 1000;
    constexpr double kMsPerDay = 86400000.0;
    constexpr double kUnixEpochDays = 25569.0;  // 1 January 1970 in days since 30 December 1899
    thread_local std::unordered_map<qint64, qint64> offsets;
    const qint64 quarter = mtimeMs >= 0 ? mtimeMs / kQuarter : (mtimeMs - kQuarter + 1) / kQuarter;
    auto it = offsets.find(quarter);
    if (it == offsets.end()) {
        if (offsets.size() > 100000) offsets.clear();
        it = offsets
                 .emplace(quarter,
                          QDateTime::fromMSecsSinceEpoch(quarter * kQuarter).offsetFromUtc() * qint64(1000))
                 .first;
    }
    const qint64 local = mtimeMs + it->second;
    if (local < 0)
        return DateTimeUtil::FromQDateTime(
            QDateTime::fromMSecsSinceEpoch(mtimeMs));  // before 1970: the slow way
    const qint64 day = local / 86400000;
    return kUnixEpochDays + static_cast<double>(day) +
           static_cast<double>(local - day * 86400000) / kMsPerDay;
}

namespace {

TfolderCacheFormat& CacheFormatRef() {
    static TfolderCacheFormat format{
        [](TaudioTagList& into, const QString& file) {
            // A damaged cache is simply written again; no copies go into the music folder.
            into.SetKeepDamagedFiles(false);
            return into.LoadFromFile(file) && into.LoadDamage().isEmpty();
        },
        [](TaudioTagList& list, const QString& file) { return list.SaveToFile(file); },
    };
    return format;
}

std::shared_ptr<TaudioTag> Known(const TmyStringList* index, const QString& fileName) {
    if (!index) return nullptr;
    int at = -1;
    if (!index->Find(fileName, &at)) return nullptr;
    return std::dynamic_pointer_cast<TaudioTag>(index->Objects(at));
}

// The folder's file count the cache was written for; -1 when its title holds none.
int StoredFileCount(const TaudioTagList& cache) {
    const QString& title = cache.Title();
    if (!title.startsWith(QLatin1String(kCacheTitlePrefix))) return -1;
    bool ok = false;
    const int count = title.mid(static_cast<int>(std::strlen(kCacheTitlePrefix))).toInt(&ok);
    return ok ? count : -1;
}

bool MissingErrno(int error) noexcept { return error == ENOENT || error == ENOTDIR; }

// Whether a file that stat could not find is gone, going by the folders above it (see
// RemoveMissingFiles). Decisions are kept per folder: a vanished album is asked about once.
class TgoneFiles {
public:
    bool Gone(const QString& fileName) {
        const QString folder = Paths::ExtractFilePath(fileName);
        const auto known = FByFolder.find(folder);
        if (known != FByFolder.end()) return known->second;
        return FByFolder.emplace(folder, FolderAllowsGone(folder)).first->second;
    }

private:
    static bool FolderAllowsGone(QString folder) {
        for (;;) {
            struct stat st {};
            const QString path = Paths::ExcludeTrailingSlash(folder);
            if (::stat(QFile::encodeName(path.isEmpty() ? QStringLiteral("/") : path).constData(), &st) == 0)
                return TmediaScanner::FolderState(folder) == TmediaScanner::fsFilled;
            if (!MissingErrno(errno) || path.isEmpty() || path == QLatin1String("/"))
                return false;  // offline, or nothing left to ask
            folder = Paths::ExtractFilePath(path);
        }
    }

    std::unordered_map<QString, bool> FByFolder;
};

void DropFromIndex(TmyStringList* index, const TaudioTag* tag) {
    int at = -1;
    if (index && index->Find(tag->Filename(), &at) && index->Objects(at).get() == tag) index->Delete(at);
}

// Holds the list in an update and, however the operation leaves, ends the update and then
// reports the end of the operation.
class TlistOperation {
public:
    explicit TlistOperation(TaudioTagList& list) : FFinished(Finish{&list}), FUpdating(list) {}

private:
    struct Finish {
        TaudioTagList* List;
        void operator()() const { List->DoListProcessFinished(); }
    };
    TscopeExit<Finish> FFinished;  // declared first: runs after the update has ended
    TupdateScope<TaudioTagList> FUpdating;
};

}  // namespace

// Videos the discoverer reads on a worker thread, in file order, while the scan loop on the calling
// thread goes on with the other files and its progress events; the loop waits only when it
// reaches a video not read yet. Going away cancels what is left and waits for the video being read.
class TvideoProbes {
public:
    TvideoProbes(std::vector<std::size_t> indexes, std::vector<QString> paths)
        : FIndexes(std::move(indexes)), FPaths(std::move(paths)), FResults(FIndexes.size()) {
        try {
            FWorker = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            qWarning() << "Scanner: no thread for reading videos, reading them here:" << e.what();
            Run();
        }
    }
    ~TvideoProbes() {
        FCancel = true;
        if (FWorker.joinable()) FWorker.join();
    }
    TvideoProbes(const TvideoProbes&) = delete;
    TvideoProbes& operator=(const TvideoProbes&) = delete;

    bool Has(std::size_t index) const { return std::binary_search(FIndexes.begin(), FIndexes.end(), index); }
    // The video of that file index, waiting for it when the worker has not got that far.
    std::optional<TtagReadResult> Take(std::size_t index) {
        const auto at = static_cast<std::size_t>(std::lower_bound(FIndexes.begin(), FIndexes.end(), index) -
                                                 FIndexes.begin());
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [&] { return FDone > at; });
        return std::move(FResults[at]);
    }

private:
    void Run() {
        for (std::size_t k = 0; k < FPaths.size(); ++k) {
            std::optional<TtagReadResult> video;
            if (!FCancel) video = MediaProbe::ReadVideo(FPaths[k]);
            {
                const std::lock_guard lock(FLock);
                FResults[k] = std::move(video);
                FDone = k + 1;
            }
            FChanged.notify_all();
        }
    }

    const std::vector<std::size_t> FIndexes;  // ascending
    const std::vector<QString> FPaths;
    std::vector<std::optional<TtagReadResult>> FResults;  // guarded by FLock up to FDone
    std::size_t FDone = 0;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::atomic<bool> FCancel{false};
    std::thread FWorker;
};

// One folder as the scanner sees it: its plain files with their times, its subfolders.
struct TmediaScanner::Tlisting {
    struct File {
        QString Name;
        qint64 MTimeMs;
    };
    bool Ok = false;
    qint64 FolderMTimeMs = 0;
    std::vector<File> Files;
    QStringList Folders;
    bool HasCache = false;
    qint64 CacheMTimeMs = 0;

    Tlisting(const QString& folder, const QString& cacheName) {
        const QByteArray path = QFile::encodeName(folder);
        const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0) FolderMTimeMs = MTimeMs(st);
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        Ok = true;
        while (const dirent* e = ::readdir(dir)) {
            const char* name = e->d_name;
            if (name[0] == '.') continue;  // ".", ".." and hidden files
            const QString qname = QFile::decodeName(name);
            if (QFile::encodeName(qname) != QByteArray(name))
                continue;                                    // a name this system cannot spell back
            if (::fstatat(fd, name, &st, 0) != 0) continue;  // vanished or a dangling link
            if (S_ISDIR(st.st_mode)) {
                Folders.append(qname);
            } else if (S_ISREG(st.st_mode)) {
                if (qname == cacheName) {
                    HasCache = true;
                    CacheMTimeMs = MTimeMs(st);
                } else {
                    Files.push_back({qname, MTimeMs(st)});
                }
            }
        }
        ::closedir(dir);
        std::sort(Files.begin(), Files.end(), [](const File& a, const File& b) { return a.Name < b.Name; });
        Folders.sort();
    }

    bool CacheCurrent(int storedCount) const {
        if (!HasCache || FolderMTimeMs > CacheMTimeMs || storedCount != static_cast<int>(Files.size()))
            return false;
        for (const File& f : Files)
            if (f.MTimeMs > CacheMTimeMs) return false;
        return true;
    }
};

TmediaScanner::TfolderState TmediaScanner::FolderState(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder).constData());
    if (!dir) return fsUnreadable;
    TfolderState state = fsEmpty;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            state = fsFilled;
            break;
        }
    }
    if (state == fsEmpty && errno != 0) state = fsUnreadable;  // the listing broke off
    ::closedir(dir);
    return state;
}

bool TmediaScanner::IsUnder(const QString& fileName, const QStringList& folders) {
    return std::any_of(folders.begin(), folders.end(), [&](const QString& folder) {
        return fileName.startsWith(Paths::IncludeTrailingSlash(folder));
    });
}

TmediaScanner::TmediaScanner(TaudioTagList& list, TtaggerLoader* loader)
    : FList(list), FLoader(loader ? loader : &TaggerLoader::Global()) {}

TmediaScanner::~TmediaScanner() = default;

void TmediaScanner::SetCacheFormat(TfolderCacheFormat format) { CacheFormatRef() = std::move(format); }
const TfolderCacheFormat& TmediaScanner::CacheFormat() { return CacheFormatRef(); }

bool TmediaScanner::SameFileTime(TDateTime a, TDateTime b) noexcept {
    return std::llround(a * 86400000.0) == std::llround(b * 86400000.0);
}

bool TmediaScanner::IsProbed(const QString& fileName) const {
    const std::uint32_t level = FList.MediaSupportLevel();
    return (level & VJ_MEDIA_VIDEO) != 0 && MediaProbe::IsVideoFile(fileName) &&
           !FLoader->ReaderForExtension(fileName, level);
}

TmediaScanner::TtagPtr TmediaScanner::ReadFile(const QString& fileName, qint64 mtimeMs) const {
    TtagReadResult result;
    if (FLoader->ReaderForFile(fileName, FList.MediaSupportLevel(), result))
        return MakeRecord(fileName, mtimeMs, result);
    if (IsProbed(fileName))
        if (const std::optional<TtagReadResult> video = MediaProbe::ReadVideo(fileName))
            return MakeRecord(fileName, mtimeMs, *video);
    return nullptr;
}

TmediaScanner::TtagPtr TmediaScanner::MakeRecord(const QString& fileName, qint64 mtimeMs,
                                                 const TtagReadResult& result) const {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(fileName);
    result.CopyTo(*tag);
    tag->SetModDate(FileTime(mtimeMs));
    FileNameMask::ApplyListMasks(FList, *tag);
    return tag;
}

TmediaScanner::TtagPtr TmediaScanner::ReadFromFile(const QString& fileName) const {
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return ReadFile(fileName, MTimeMs(st));
}

TmediaScanner::TtagPtr TmediaScanner::AddFromFile(const QString& fileName) {
    TtagPtr tag = ReadFromFile(fileName);
    return tag && FList.Add(tag) ? tag : nullptr;
}

bool TmediaScanner::IsFolderCacheCurrent(const QString& cacheFile, int* fileCount) const {
    const QFileInfo info(cacheFile);
    const Tlisting listing(info.absolutePath(), info.fileName());
    if (fileCount) *fileCount = static_cast<int>(listing.Files.size());
    if (!listing.Ok || !listing.HasCache || !CacheFormat().Load) return false;
    TaudioTagList cache;
    try {
        if (!CacheFormat().Load(cache, cacheFile)) return false;
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Reading the folder cache %1").arg(cacheFile));
        return false;
    }
    return listing.CacheCurrent(StoredFileCount(cache));
}

bool TmediaScanner::LoadCurrentCache(const QString& folder, const Tlisting& listing,
                                     std::vector<TtagPtr>& records) const {
    if (!listing.HasCache || !CacheFormat().Load) return false;
    // The times alone decide most folders before the cache is read.
    if (!listing.CacheCurrent(static_cast<int>(listing.Files.size()))) return false;
    TaudioTagList cache;
    try {
        if (!CacheFormat().Load(cache, folder + FList.DataFileName())) return false;
    } catch (const std::exception&) {
        // A damaged cache only means the folder is read again.
        LogCaughtError(QStringLiteral("Reading the folder cache of %1").arg(folder));
        return false;
    }
    if (!listing.CacheCurrent(StoredFileCount(cache))) return false;
    std::unordered_map<QString, qint64> present;
    present.reserve(listing.Files.size());
    for (const auto& f : listing.Files) present.emplace(f.Name, f.MTimeMs);
    records.reserve(static_cast<std::size_t>(cache.Count()));
    for (const TtagPtr& tag : cache) {
        // The cache may have moved with its folder: its names are taken as names in this folder.
        const QString name = Paths::ExtractFileName(Paths::FromWindows(tag->Filename()));
        if (!present.count(name)) continue;
        tag->SetFilename(folder + name);
        records.push_back(tag);
    }
    return true;
}

void TmediaScanner::WriteCache(const QString& folder, const std::vector<TtagPtr>& records,
                               int fileCount) const {
    if (!CacheFormat().Save) return;
    const QString file = folder + FList.DataFileName();
    TaudioTagList cache;
    cache.SetTitle(QLatin1String(kCacheTitlePrefix) + QString::number(fileCount));
    // Copies: adding a record to a list renumbers it, and library records must keep their numbers.
    {
        const TupdateScope cacheUpdating(cache);
        for (const TtagPtr& tag : records) cache.Add(tag->Clone());
    }
    try {
        if (!CacheFormat().Save(cache, file)) return;
    } catch (const std::exception&) {
        // A folder we may not write to keeps no cache.
        LogCaughtError(QStringLiteral("Writing the folder cache %1").arg(file));
        return;
    }
    // Writing the cache touched the folder; the cache must not look older than that.
    struct stat folderStat {
    }, cacheStat{};
    const QByteArray cachePath = QFile::encodeName(file);
    if (::stat(QFile::encodeName(folder).constData(), &folderStat) == 0 &&
        ::stat(cachePath.constData(), &cacheStat) == 0 && MTimeMs(folderStat) > MTimeMs(cacheStat)) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, folderStat.st_mtim};
        ::utimensat(AT_FDCWD, cachePath.constData(), times, 0);
    }
}

void TmediaScanner::ReadAhead(const QString& folder, const Tlisting& listing,
                              const TmyStringList* libraryIndex,
                              std::vector<std::optional<TtagReadResult>>& results) const {
    std::vector<std::size_t> fresh;
    for (std::size_t i = 0; i < listing.Files.size(); ++i)
        if (!Known(libraryIndex, folder + listing.Files[i].Name)) fresh.push_back(i);
    if (fresh.size() < 2) return;
    results.assign(listing.Files.size(), std::nullopt);
    const std::uint32_t level = FList.MediaSupportLevel();
    const auto read = [&](TtaggerLoader* loader, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = fresh[k];
            TtagReadResult r;
            if (loader->ReaderForFile(folder + listing.Files[i].Name, level, r)) results[i] = std::move(r);
        }
    };
    const std::size_t half = fresh.size() / 2;
    std::future<void> worker;
    try {
        worker = std::async(std::launch::async, read, FWorkerLoader.get(), half, fresh.size());
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Starting a second tag reader for %1; reading on one").arg(folder));
        read(FWorkerLoader.get(), half, fresh.size());
    }
    read(FLoader, 0, half);
    if (worker.valid()) worker.get();
}

std::unique_ptr<TvideoProbes> TmediaScanner::StartVideoProbes(const QString& folder, const Tlisting& listing,
                                                              const TmyStringList* libraryIndex) const {
    std::vector<std::size_t> indexes;
    std::vector<QString> paths;
    for (std::size_t i = 0; i < listing.Files.size(); ++i) {
        QString path = folder + listing.Files[i].Name;
        if (!IsProbed(path) || Known(libraryIndex, path)) continue;
        indexes.push_back(i);
        paths.push_back(std::move(path));
    }
    if (indexes.empty()) return nullptr;
    return std::make_unique<TvideoProbes>(std::move(indexes), std::move(paths));
}

void TmediaScanner::ScanFolder(const QString& folderName, bool append, const TmyStringList* libraryIndex,
                               bool forceRead) {
    ScanOneFolder(folderName, append, libraryIndex, forceRead, nullptr);
}

void TmediaScanner::ScanOneFolder(const QString& folderName, bool append, const TmyStringList* libraryIndex,
                                  bool forceRead, QStringList* subfolders) {
    const TlistOperation operation(FList);
    FList.DoListProcessStart(QStringLiteral("Scanning Folder..."));
    if (FList.ScanAborted()) return;
    if (!append) FList.Clear();
    const QString folder = Paths::IncludeTrailingSlash(folderName);
    if (FList.OnDirProcess) FList.OnDirProcess(&FList, folder);

    const Tlisting listing(folder, FList.DataFileName());
    if (!listing.Ok) return;  // unreadable or vanished: nothing to add, nothing lost
    if (subfolders) *subfolders = listing.Folders;
    FCounts.FilesSeen += static_cast<int>(listing.Files.size());

    std::vector<TtagPtr> found;    // new to the list
    std::vector<TtagPtr> inCache;  // every track of the folder, for its cache
    bool aborted = false;

    std::vector<TtagPtr> cached;
    const bool useCache = FList.SaveDataFiles() && !forceRead && LoadCurrentCache(folder, listing, cached);
    if (useCache) {
        const int count = static_cast<int>(cached.size());
        for (int i = 0; i < count; ++i) {
            const TtagPtr& tag = cached[static_cast<std::size_t>(i)];
            ++FCounts.FromCache;
            if (TtagPtr known = Known(libraryIndex, tag->Filename())) {
                // The library already has the track: it takes the cache's values only when the
                // cache saw a different version of the file.
                if (!SameFileTime(known->ModDate(), tag->ModDate())) {
                    known->Refresh(*tag);
                    ++FCounts.Refreshed;
                    if (FList.OnTagFound) FList.OnTagFound(&FList, true, known.get());
                }
                FList.DoListProcess(i, count, known.get());
                continue;
            }
            found.push_back(tag);
            ++FCounts.Added;
            FList.DoListProcess(i, count, tag.get());
            if (FList.OnTagFound) FList.OnTagFound(&FList, false, tag.get());
        }
    } else {
        const int count = static_cast<int>(listing.Files.size());
        // New files may be read ahead, half of them on the worker; the loop below then takes the
        // results in file order.
        std::vector<std::optional<TtagReadResult>> ahead;
        if (FWorkerLoader && !FList.ScanAborted()) ReadAhead(folder, listing, libraryIndex, ahead);
        std::unique_ptr<TvideoProbes> videos = StartVideoProbes(folder, listing, libraryIndex);
        for (int i = 0; i < count; ++i) {
            if (FList.ScanAborted()) {
                aborted = true;
                break;
            }
            const auto& file = listing.Files[static_cast<std::size_t>(i)];
            const QString path = folder + file.Name;
            if (TtagPtr known = Known(libraryIndex, path)) {
                if (!SameFileTime(known->ModDate(), FileTime(file.MTimeMs))) {
                    // Read as on first read; a file that cannot be read again keeps its old record.
                    if (const TtagPtr fresh = ReadFile(path, file.MTimeMs)) {
                        known->CopyReadValues(*fresh);
                        known->SetModDate(fresh->ModDate());
                        ++FCounts.Refreshed;
                        if (FList.OnTagFound) FList.OnTagFound(&FList, true, known.get());
                    }
                }
                inCache.push_back(known);
                FList.DoListProcess(i, count, known.get());
                continue;
            }
            TtagPtr tag;
            if (videos && videos->Has(static_cast<std::size_t>(i))) {
                if (const auto video = videos->Take(static_cast<std::size_t>(i)))
                    tag = MakeRecord(path, file.MTimeMs, *video);
            } else if (ahead.empty())
                tag = ReadFile(path, file.MTimeMs);
            else if (const auto& read = ahead[static_cast<std::size_t>(i)])
                tag = MakeRecord(path, file.MTimeMs, *read);
            FList.DoListProcess(i, count, tag.get());
            if (!tag) continue;
            found.push_back(tag);
            inCache.push_back(tag);
            ++FCounts.Added;
            if (FList.OnTagFound) FList.OnTagFound(&FList, false, tag.get());
        }
        // A cache of part of a folder would later pass as the whole folder.
        if (FList.SaveDataFiles() && !aborted && !inCache.empty())
            WriteCache(folder, inCache, static_cast<int>(listing.Files.size()));
    }

    for (const TtagPtr& tag : found) FList.Add(tag);
}

void TmediaScanner::ScanTree(const QString& folderName, const TmyStringList* libraryIndex, int depth) {
    if (FList.ScanAborted()) return;
    const QString folder = Paths::ExcludeTrailingSlash(folderName);
    struct stat st {};
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder).constData(), &st) != 0)
        return;
    if (!FVisited.emplace(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino))
             .second)
        return;

    const TupdateScope updating(FList);
    QStringList subfolders;
    ScanOneFolder(folder, true, libraryIndex, false, &subfolders);
    for (const QString& sub : subfolders) {
        if (FList.ScanAborted()) break;
        ScanTree(folder + QLatin1Char('/') + sub, libraryIndex, depth + 1);
    }
}

void TmediaScanner::ScanFolderTree(const QString& folder, bool append, const TmyStringList* libraryIndex) {
    if (FList.ScanAborted()) return;
    const TupdateScope updating(FList);
    if (!append) FList.Clear();
    if (!FList.ScanRunning()) FVisited.clear();
    ScanTree(folder, libraryIndex, 0);
}

void TmediaScanner::ScanFolders(const QStringList& folders, bool append, const TmyStringList* libraryIndex) {
    FList.SetScanRunning(true);
    FList.SetScanAborted(false);
    FVisited.clear();
    const TscopeExit marks([this] {
        FList.SetScanRunning(false);
        FList.SetScanAborted(false);
    });
    if (FParallel && std::thread::hardware_concurrency() > 1) FWorkerLoader = FLoader->CloneForWorker();
    const TscopeExit worker([this] { FWorkerLoader.reset(); });
    const TupdateScope updating(FList);
    if (!append) FList.Clear();
    for (const QString& folder : folders) {
        if (FList.ScanAborted()) break;
        ScanFolderTree(folder, true, libraryIndex);
    }
}

void TmediaScanner::RemoveMissingFiles(const QStringList& keepUnder) {
    const TlistOperation operation(FList);
    FList.DoListProcessStart(QStringLiteral("Removing Missing Files..."));
    // A list that mirrors a playlist file is whatever that file holds now.
    if (!FList.Filename().isEmpty() && QFileInfo::exists(FList.Filename())) {
        const int before = FList.Count();
        if (FList.LoadFromM3U(FList.Filename(), false)) {
            FCounts.Removed += std::max(0, before - FList.Count());
            return;
        }
    }
    TgoneFiles gone;
    const int count = FList.Count();
    for (int i = count - 1; i >= 0; --i) {
        const TtagPtr tag = FList.Items(i);
        FList.DoListProcess(count - 1 - i, count, tag.get());
        const QString& name = tag->Filename();
        if (name.contains(QLatin1String("://"))) continue;  // streams are not files
        if (IsUnder(name, keepUnder)) continue;
        struct stat st {};
        if (::stat(QFile::encodeName(name).constData(), &st) == 0 || !MissingErrno(errno)) continue;
        if (!gone.Gone(name)) continue;
        // The indexes must not lead a later scan to a record that left the library.
        DropFromIndex(FList.FileNameIndex().get(), tag.get());
        DropFromIndex(FList.LibraryIndex().get(), tag.get());
        FList.Delete(i);
        ++FCounts.Removed;
    }
}

void TmediaScanner::Merge(const TaudioTagList& other, const TmyStringList* libraryIndex) {
    const TlistOperation operation(FList);
    FList.DoListProcessStart(QStringLiteral("Merging List..."));
    const int count = other.Count();
    for (int i = 0; i < count; ++i) {
        const TtagPtr track = other.Items(i);
        TtagPtr record = Known(libraryIndex, track->Filename());
        if (record) {
            record->Refresh(*track);
            FList.RecordsEdited();
        } else
            record = FList.AddCopy(*track);
        if (record && FList.OnTagFound) FList.OnTagFound(&FList, false, record.get());
        FList.DoListProcess(i, count, record ? record.get() : track.get());
    }
}
