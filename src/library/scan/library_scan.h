// A scan run over the library: the search the media-search window starts. Scans the chosen
// folders into a search list, appends what is new to the library, refreshes what changed, can
// first drop tracks whose files are gone, and merges the importers' list. The records are
// numbered when the library is saved (TaudioTagList::SaveToFile), not here: a sorted library
// puts them in order only when the run's update ends. UI thread; Stop may be called from the
// progress handlers.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TaudioTagList;
class TmyStringList;
class TtaggerLoader;

struct TscanRunOptions {
    QStringList Folders;
    bool RemoveMissingFiles = false;  // "Remove Missing Files"
    // "Full Rescan": the library is read again from the folders; the old one stays until the
    // scan has completed (a stopped run changes nothing).
    bool FullRescan = false;
    // Lists of other sources (importers) merged into the library after an unstopped scan.
    std::function<void(TaudioTagList& into)> Importers;
};

struct TscanRunResult {
    int FilesSeen = 0;
    int Added = 0;
    int Refreshed = 0;
    int Removed = 0;
    int FromCache = 0;
    bool Stopped = false;
    // Scan folders that could not be read (missing, not mounted, offline): their tracks were kept.
    QStringList Unreachable;
};

class TlibraryScan {
public:
    // libraryIndex: the library's file-name index (may be null: a fresh one is made for the run).
    TlibraryScan(TaudioTagList& library, std::shared_ptr<TmyStringList> libraryIndex,
                 TtaggerLoader* loader = nullptr);

    TscanRunResult Run(const TscanRunOptions& options);
    void Stop();

    // "Action : " and the operation's status line.
    std::function<void(const QString& status)> OnStatus;
    // "%d/%d" of the folder being scanned, and the folder.
    std::function<void(const QString& progress)> OnProgress;
    std::function<void(const QString& folder)> OnFolder;

    // A sorted, letter-case-sensitive file-name index of a list.
    static std::shared_ptr<TmyStringList> MakeIndex(const TaudioTagList& list);

private:
    // A scan folder the run can rely on: it can be listed, and it is not an empty folder where the
    // library holds tracks (a mount point with nothing mounted on it).
    bool Reachable(const QString& folder) const;

    TaudioTagList& FLibrary;
    std::shared_ptr<TmyStringList> FIndex;
    TtaggerLoader* FLoader;
    TaudioTagList* FSearch = nullptr;
    bool FStopRequested = false;
};
