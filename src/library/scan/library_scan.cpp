/*
 * Rescans library folders into a separate list and folds the result into the library, keeping a
 * sorted file-name index of the library in step. Run copies the library's mask and data-file
 * settings to that list, forwards its progress to OnStatus, OnProgress and OnFolder, and counts
 * added and refreshed tracks. Folders that cannot be read are set aside, and their tracks are
 * neither removed nor replaced. Stop reaches the running scan through FSearch, which points at
 * Run's local list only while Run is running.
 */
#include "library/scan/library_scan.h"

#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/update_scope.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/media_scanner.h"

#include <algorithm>
#include <vector>

TlibraryScan::TlibraryScan(TaudioTagList& library, std::shared_ptr<TmyStringList> libraryIndex,
                           TtaggerLoader* loader)
    : FLibrary(library), FIndex(std::move(libraryIndex)), FLoader(loader) {}

namespace {

void FillIndex(TmyStringList& index, const TaudioTagList& list) {
    std::vector<std::pair<QString, std::shared_ptr<TObject>>> entries;
    entries.reserve(list.Count());
    for (const auto& tag : list) entries.emplace_back(tag->Filename(), tag);
    index.AddObjects(std::move(entries));
}

bool HoldsTracksUnder(const TaudioTagList& list, const QString& folder) {
    const QString prefix = Paths::IncludeTrailingSlash(folder);
    // The trailing slash keeps "/music" from matching tracks under "/music2".
    return std::any_of(list.begin(), list.end(),
                       [&](const TaudioTagPtr& tag) { return tag->Filename().startsWith(prefix); });
}

}  // namespace

std::shared_ptr<TmyStringList> TlibraryScan::MakeIndex(const TaudioTagList& list) {
    auto index = std::make_shared<TmyStringList>();
    // File names are compared exactly and kept sorted, and a second entry for the same name is
    // ignored.
    index->SetCaseSensitive(true);
    index->SetSorted(true);
    index->SetDuplicates(dupIgnore);
    FillIndex(*index, list);
    return index;
}

bool TlibraryScan::Reachable(const QString& folder) const {
    switch (TmediaScanner::FolderState(folder)) {
        case TmediaScanner::fsFilled:
            return true;
        case TmediaScanner::fsEmpty:
            // An empty folder where the library has tracks: a mount point with nothing on it.
            return !HoldsTracksUnder(FLibrary, folder);
        case TmediaScanner::fsUnreadable:
            break;
    }
    return false;
}

void TlibraryScan::Stop() {
    // The flag outlasts the abort, so Run reports Stopped and, on a full rescan, leaves the
    // library as it was.
    FStopRequested = true;
    if (FSearch) FSearch->AbortScan();
}

TscanRunResult TlibraryScan::Run(const TscanRunOptions& options) {
    TscanRunResult result;
    // Reset at each run, so a stop from an earlier run does not carry over.
    FStopRequested = false;
    const TupdateScope updating(FLibrary);

    TaudioTagList search;
    // The search list takes the library's settings, so masks and data files treat new tracks as
    // the library would.
    search.SetAudioFileMask(FLibrary.AudioFileMask());
    search.SetVideoFileMask(FLibrary.VideoFileMask());
    search.SetUseAudioFileMask(FLibrary.UseAudioFileMask());
    search.SetUseVideoFileMask(FLibrary.UseVideoFileMask());
    search.SetAlbumFromParentFolder(FLibrary.AlbumFromParentFolder());
    search.SetArtistFromParentFolder(FLibrary.ArtistFromParentFolder());
    search.SetMediaSupportLevel(FLibrary.MediaSupportLevel());
    search.SetOverrideTagInfo(FLibrary.OverrideTagInfo());
    search.SetSaveDataFiles(FLibrary.SaveDataFiles());
    search.SetDataFileName(FLibrary.DataFileName());
    search.OnListProcessStart = [this](TObject*, const QString& text) {
        if (OnStatus) OnStatus(QStringLiteral("Action : ") + text);
    };
    search.OnListProcess = [this](TObject*, int index, int count, TaudioTag*) {
        if (OnProgress) OnProgress(QStringLiteral("%1/%2").arg(index + 1).arg(count));
    };
    search.OnDirProcess = [this](TObject*, const QString& folder) {
        if (OnFolder) OnFolder(folder);
    };
    search.OnTagFound = [&result](TObject*, bool modified, TaudioTag*) {
        // A found tag with modified set counts as refreshed; any other counts as added.
        ++(modified ? result.Refreshed : result.Added);
    };
    FSearch = &search;
    // search is local to Run, so FSearch is cleared on every exit from Run, including an
    // exception, and a later Stop never reaches it.
    const TscopeExit forget([this] { FSearch = nullptr; });

    // Built once from the library on first use, then kept up to date below.
    if (!FIndex) FIndex = MakeIndex(FLibrary);
    // A folder that cannot be read is not scanned, and its tracks are left as they are.
    QStringList folders;
    for (const QString& folder : options.Folders)
        (Reachable(folder) ? folders : result.Unreachable) << folder;
    // Only an incremental run removes missing files here; a full rescan rebuilds the library
    // instead. result.Unreachable is handed to the removal pass.
    if (!options.FullRescan && options.RemoveMissingFiles) {
        const auto onStart = FLibrary.OnListProcessStart;
        FLibrary.OnListProcessStart = search.OnListProcessStart;
        // The removal pass runs on the library itself, with FIndex installed as its index and the
        // scan's status handler as its own. The guard puts both back when the block ends.
        TmediaScanner library(FLibrary, FLoader);
        const auto keepIndex = FLibrary.LibraryIndex();
        FLibrary.SetLibraryIndex(FIndex);
        const TscopeExit restore([&] {
            FLibrary.SetLibraryIndex(keepIndex);
            FLibrary.OnListProcessStart = onStart;
        });
        library.RemoveMissingFiles(result.Unreachable);
        result.Removed = library.Counts().Removed;
    }

    TmediaScanner scanner(search, FLoader);
    // A full rescan passes no index, so every file is read afresh instead of being matched against
    // known records.
    scanner.ScanFolders(folders, false, options.FullRescan ? nullptr : FIndex.get());
    // Refreshed records are the library's own, changed in place.
    if (scanner.Counts().Refreshed > 0) FLibrary.RecordsEdited();
    result.FilesSeen = scanner.Counts().FilesSeen;
    result.FromCache = scanner.Counts().FromCache;
    result.Stopped = FStopRequested;

    if (options.FullRescan) {
        // The new library was built beside the old one, which stays as it was unless the scan
        // completed; even then the tracks of folders that could not be read stay.
        if (result.Stopped) return result;
        // Tracks under unreachable folders are kept as the same shared records. Everything else is
        // replaced by copies of what the scan found, and the index is rebuilt from scratch.
        std::vector<TaudioTagPtr> kept;
        for (const auto& tag : FLibrary)
            if (TmediaScanner::IsUnder(tag->Filename(), result.Unreachable)) kept.push_back(tag);
        FLibrary.Clear();
        for (const auto& tag : kept) FLibrary.Add(tag);
        for (const auto& tag : search) FLibrary.AddCopy(*tag);
        FIndex->Clear();
        FillIndex(*FIndex, FLibrary);
    } else {
        for (const auto& tag : search) {
            // Only a record that AddCopy hands back is indexed, under its file name.
            if (const auto copy = FLibrary.AddCopy(*tag)) FIndex->AddObject(copy->Filename(), copy);
        }
    }

    // The importers fill a list of their own, which is merged through the index; a stopped run
    // skips them.
    if (!result.Stopped && options.Importers) {
        TaudioTagList imported;
        options.Importers(imported);
        if (imported.Count() > 0) {
            TmediaScanner merger(FLibrary, FLoader);
            merger.Merge(imported, FIndex.get());
        }
    }
    return result;
}
