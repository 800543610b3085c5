#include "library/scan/library_scan.h"

#include "common/my_string_list.h"
#include "common/update_scope.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/media_scanner.h"

TlibraryScan::TlibraryScan(TaudioTagList& library, std::shared_ptr<TmyStringList> libraryIndex,
                           TtaggerLoader* loader)
    : FLibrary(library), FIndex(std::move(libraryIndex)), FLoader(loader) {}

std::shared_ptr<TmyStringList> TlibraryScan::MakeIndex(const TaudioTagList& list) {
    auto index = std::make_shared<TmyStringList>();
    index->SetCaseSensitive(true);
    index->SetSorted(true);
    index->SetDuplicates(dupIgnore);
    std::vector<std::pair<QString, std::shared_ptr<TObject>>> entries;
    entries.reserve(list.Count());
    for (const auto& tag : list) entries.emplace_back(tag->Filename(), tag);
    index->AddObjects(std::move(entries));
    return index;
}

void TlibraryScan::Stop() {
    FStopRequested = true;
    if (FSearch) FSearch->AbortScan();
}

TscanRunResult TlibraryScan::Run(const TscanRunOptions& options) {
    TscanRunResult result;
    FStopRequested = false;
    const TupdateScope updating(FLibrary);

    TaudioTagList search;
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
        ++(modified ? result.Refreshed : result.Added);
    };
    FSearch = &search;
    const TscopeExit forget([this] { FSearch = nullptr; });

    if (!FIndex) FIndex = MakeIndex(FLibrary);
    if (options.FullRescan) {
        FLibrary.Clear();
        FIndex->Clear();
    } else if (options.RemoveMissingFiles) {
        const auto onStart = FLibrary.OnListProcessStart;
        FLibrary.OnListProcessStart = search.OnListProcessStart;
        TmediaScanner library(FLibrary, FLoader);
        const auto keepIndex = FLibrary.LibraryIndex();
        FLibrary.SetLibraryIndex(FIndex);
        const TscopeExit restore([&] {
            FLibrary.SetLibraryIndex(keepIndex);
            FLibrary.OnListProcessStart = onStart;
        });
        library.RemoveMissingFiles();
        result.Removed = library.Counts().Removed;
    }

    TmediaScanner scanner(search, FLoader);
    scanner.ScanFolders(options.Folders, false, options.FullRescan ? nullptr : FIndex.get());
    result.FilesSeen = scanner.Counts().FilesSeen;
    result.FromCache = scanner.Counts().FromCache;
    result.Stopped = FStopRequested;

    for (const auto& tag : search) {
        if (const auto copy = FLibrary.AddCopy(*tag)) FIndex->AddObject(copy->Filename(), copy);
    }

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
