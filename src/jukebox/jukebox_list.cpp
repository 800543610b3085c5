/*
 * Loads, groups, indexes and saves the music and video library behind the jukebox, and passes
 * queue, stacker and playlist commands on to the jukebox that the local list owns. Loading can
 * start early on worker threads (PrefetchGlobalList, PrefetchVideoList) whose futures are later
 * taken on the UI thread, and each result is checked against the file it was started for. A change
 * of the library list runs ProcessGlobalList, which either groups only the appended tracks or
 * regroups everything, writes the five grouping index files and their stamp, and then tells the
 * window. Save failures and damaged files go through ReportSave and ReportDamage, so the user sees
 * each problem once. The local list creates its jukebox in its constructor, forwards settings and
 * events to it, and flushes the queue before letting it go.
 */
#include "jukebox/jukebox_list.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/ini_file.h"
#include "common/paths.h"
#include "common/startup_clock.h"
#include "common/update_scope.h"
#include "library/files/audio_tag_list_files.h"
#include "library/scan/tagger_loader.h"
#include "platform/dialog_service.h"
#include "platform/optical_drives.h"
#include "players/custom_media_player.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace {

// The file-name index is sorted and case-sensitive, and it ignores a repeated name instead of
// adding a second entry.
std::shared_ptr<TmyStringList> MakeNameIndex() {
    auto index = std::make_shared<TmyStringList>();
    index->SetCaseSensitive(true);
    index->SetSorted(true);
    index->SetDuplicates(dupIgnore);
    return index;
}

// Fills a file-name index in one sorted batch. The records are put in order by address first:
// moving a pointer is cheaper than moving a name and its record, and the index then takes them
// in order.
void FillNameIndex(TmyStringList& index, const TaudioTagList& list) {
    // The index is rebuilt whole each time and never merged with what it held.
    index.Clear();
    std::vector<const TaudioTagPtr*> order;
    order.reserve(static_cast<std::size_t>(list.Count()));
    for (const auto& tag : list) order.push_back(&tag);
    // The sort is stable, so two records with the same file name stay in list order. The
    // comparison is case-sensitive to match the index's own setting.
    std::stable_sort(order.begin(), order.end(), [](const TaudioTagPtr* a, const TaudioTagPtr* b) {
        return QString::compare((*a)->Filename(), (*b)->Filename(), Qt::CaseSensitive) < 0;
    });
    std::vector<std::pair<QString, std::shared_ptr<TObject>>> entries;
    entries.reserve(order.size());
    // Each entry shares the record through the shared pointer and is keyed by that record's file
    // name.
    for (const TaudioTagPtr* tag : order) entries.emplace_back((*tag)->Filename(), *tag);
    index.AddObjects(std::move(entries));
}

// Plays and requests come in bursts (a guest queues an album): their statistics are written
// once the burst is over.
constexpr int kStatisticsSaveDelayMs = 2000;

// What the library file was when the indexes were written: the tracks read from it, its size
// and its time.
QString StampText(int tracks, const QFileInfo& library) {
    // The stamp is one line of "tracks size msecs", for example "1200 5242880 123456\n". A missing
    // library file gives -1 for both size and time, so its stamp differs from one made while the
    // file existed.
    return QStringLiteral("%1 %2 %3\n")
        .arg(tracks)
        .arg(library.exists() ? library.size() : -1)
        .arg(library.exists() ? library.lastModified().toMSecsSinceEpoch() : -1);
}

}  // namespace

// Both name indexes exist from construction, so FaudioFileList can be handed to the playlists
// here, and to the queue, before anything is loaded. The library owns its records at media level
// 1. The video list works at level 2 and raises no change when sorted.
TcustomJukeboxList::TcustomJukeboxList() : FaudioFileList(MakeNameIndex()), FvideoFileList(MakeNameIndex()) {
    FtitleList.SetIsAlphaList(true);
    FglobalList.SetOwnsObjects(true);
    FglobalList.SetMediaSupportLevel(1);
    // Every change of the library runs the grouping in ProcessGlobalList.
    FglobalList.OnChange = [this](TObject*) { ProcessGlobalList(); };
    FglobalList.OnListProcessStart = [this](TObject*, const QString& text) { DoListProcessStart(text); };
    FglobalList.OnListProcess = [this](TObject*, int index, int count, TaudioTag* tag) {
        DoListProcess(index, count, tag);
    };
    FglobalList.OnListProcessFinished = [this](TObject*) { DoListProcessFinished(); };
    Fplaylists.SetOwnsObjects(true);
    Fplaylists.SetActive(true);
    // Playlists are given the audio file-name index as their library index.
    Fplaylists.SetLibraryIndex(FaudioFileList);
    Fplaylists.OnChange = [this](TObject*) { PlaylistsChanged(); };
    Fplaylists.OnPlaylistChange = [this](TObject*, TaudioTagList* list) { PlaylistListChanged(list); };
    FvideoList.SetOwnsObjects(true);
    FvideoList.SetMediaSupportLevel(2);
    FvideoList.SetNoChangeOnSort(true);
    FvideoList.OnChange = [this](TObject*) { ProcessVideoList(); };
    FvideoGenreList.SetUseArtists(false);
    FvideoGenreList.SetUseAlbums(false);
    // The statistics reach popularity through this raw pointer, so they depend on FpopList living
    // as long as this list.
    FdynamicInfo.Popularity = &FpopList;
}

// Each worker still reading a file is waited for, so none runs while the list is torn down. The
// change handlers are cleared next, so tearing down the lists cannot call back into this
// half-destroyed object.
TcustomJukeboxList::~TcustomJukeboxList() {
    if (FprefetchedGlobal.valid()) FprefetchedGlobal.wait();
    if (FprefetchedStatistics.valid()) FprefetchedStatistics.wait();
    if (FprefetchedIndexes.valid()) FprefetchedIndexes.wait();
    if (FprefetchedVideo.valid()) FprefetchedVideo.wait();
    FglobalList.OnChange = nullptr;
    FvideoList.OnChange = nullptr;
    Fplaylists.OnChange = nullptr;
    Fplaylists.OnPlaylistChange = nullptr;
}

void TcustomJukeboxList::SetDataFolder(const QString& folder) {
    // An empty folder stays empty. Otherwise a trailing slash is added, so file names can be
    // appended directly, as in FdataFolder + name.
    FdataFolder = folder.isEmpty() ? QString() : Paths::IncludeTrailingSlash(folder);
}

void TcustomJukeboxList::SetFiltersFolder(const QString& folder) {
    FfiltersFolder = folder.isEmpty() ? QString() : Paths::IncludeTrailingSlash(folder);
}

// Gives the named database filter's folder when a filter is named and its folder exists, and the
// data folder otherwise. SaveGlobalList, SavePlaylists and WriteIndexes create this folder before
// they write, so changing the filter name changes which files are loaded and saved.
QString TcustomJukeboxList::FilterFolder() const {
    if (!FdbFilterName.isEmpty() && !FfiltersFolder.isEmpty()) {
        const QString folder = FfiltersFolder + FdbFilterName + QLatin1Char('/');
        if (QFileInfo(folder).isDir()) return folder;
    }
    return FdataFolder;
}

void TcustomJukeboxList::SetVideoSupport(bool on) {
    // The value 2 is the video bit and the other bits are kept. For example, level 1 with video on
    // gives 3, and level 3 with video off gives 1. The tagger loader gets the same level.
    const std::uint32_t level =
        on ? (FglobalList.MediaSupportLevel() | 2u) : (FglobalList.MediaSupportLevel() & ~2u);
    FglobalList.SetMediaSupportLevel(level);
    TaggerLoader::Global().SetMediaSupportLevel(level);
}

void TcustomJukeboxList::SetEvents(std::weak_ptr<TcustomJukeboxListEvents> events) {
    FEvents = std::move(events);
}

// --- progress ---

void TcustomJukeboxList::DoListProcessStart(const QString& text) {
    if (auto events = Events(); events && events->OnListProcessStart) events->OnListProcessStart(this, text);
}

void TcustomJukeboxList::DoListProcess(int index, int count, TaudioTag* tag) {
    auto events = Events();
    if (!events || !events->OnListProcess) return;
    // A progress handler that throws a std::exception is logged and otherwise ignored, so a
    // failing view cannot stop a load or a regroup.
    try {
        events->OnListProcess(this, index, count, tag);
    } catch (const std::exception& e) {
        qWarning("Jukebox list: a progress handler failed: %s", e.what());
    }
}

void TcustomJukeboxList::DoListProcessFinished() {
    if (auto events = Events(); events && events->OnListProcessFinished) events->OnListProcessFinished(this);
}

void TcustomJukeboxList::PumpMessages() {
    // With no pump handler set this does nothing. The loading steps call it between stages.
    if (OnPumpMessages) OnPumpMessages();
}

// --- reporting ---

void TcustomJukeboxList::ReportSave(const QString& fileName, bool ok, const QString& reason) {
    // A success removes the file from the failed set, so the next failure of that file is shown
    // again.
    if (ok) {
        FfailedSaves.remove(fileName);
        return;
    }
    qWarning("Jukebox list: %s could not be saved: %s", qPrintable(fileName), qPrintable(reason));
    // Every failure is logged, but for each file the dialog appears only for the first of a run of
    // failures.
    if (FfailedSaves.contains(fileName)) return;
    FfailedSaves.insert(fileName);
    QString text = QStringLiteral("%1 could not be saved").arg(QDir::toNativeSeparators(fileName));
    if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
    DialogService().MessageBox(text + QStringLiteral(".\n\nThe old file was kept."),
                               QStringLiteral("Save Error"), TdialogIcon::Warning, TdialogButtons::Ok);
}

void TcustomJukeboxList::ReportDamage(const QString& text) {
    qWarning("Jukebox list: %s", qPrintable(text));
    // While collecting, texts are gathered for one dialog at the end instead of one dialog each.
    // The collection flag is a count, so collections can nest.
    if (FcollectingDamage > 0) {
        Fdamage << text;
        return;
    }
    DialogService().MessageBox(text, QStringLiteral("Damaged File"), TdialogIcon::Warning,
                               TdialogButtons::Ok);
}

void TcustomJukeboxList::EndDamageCollection() {
    // Only the outermost end shows the dialog. With two nested collections, the first end lowers
    // the count to 1 and returns. The gathered texts are separated by blank lines.
    if (FcollectingDamage > 0 && --FcollectingDamage > 0) return;
    if (Fdamage.isEmpty()) return;
    const QString text = Fdamage.join(QStringLiteral("\n\n"));
    Fdamage.clear();
    DialogService().MessageBox(text, QStringLiteral("Damaged File"), TdialogIcon::Warning,
                               TdialogButtons::Ok);
}

// --- loading ---

void TcustomJukeboxList::LoadGlobalData() {
    // Statistics are loaded first, then the library, then popularity. LoadDynamicInfo takes the
    // prefetched read when its file still matches.
    LoadDynamicInfo();
    LoadGlobalList();
    LoadPopularity();
}

void TcustomJukeboxList::SaveGlobalData() {
    SaveGlobalList();
    SavePlaylists();
}

void TcustomJukeboxList::LoadGlobalList() {
    // While FloadingGlobal is set, ProcessGlobalList does not save the library back, regroups
    // everything instead of only appended tracks, and may open the database instead of rebuilding
    // it.
    FloadingGlobal = true;
    FglobalList.BeginUpdate();
    // Records go in without one index insert each; the index is filled in one batch once the
    // library is processed.
    FglobalList.SetFileNameIndex(nullptr);
    FdiscTracks.clear();
    std::unique_ptr<TaudioTagList> read;
    if (FprefetchedGlobal.valid()) {
        // Taking the result joins the worker even when the result is then dropped. A read made for
        // another file is thrown away and the file is read again below.
        read = FprefetchedGlobal.get();
        if (FprefetchedGlobalFile != GlobalListFile()) read.reset();  // the filter changed meanwhile
    }
    if (read) {
        DoListProcessStart(QStringLiteral("Loading..."));
        FglobalList.Clear();
        FglobalList.Reserve(read->Count());
        FglobalList.SetTitle(read->Title());
        FglobalList.SetLastFileSize(read->LastFileSize());
        const int count = read->Count();
        for (int i = 0; i < count; ++i) {
            const TaudioTagPtr& tag = read->ItemVector()[static_cast<std::size_t>(i)];
            // The worker's records go into the library one by one. Progress is reported on every
            // tenth record, at 0, 10, 20 and so on.
            FglobalList.Add(tag);
            if (i % 10 == 0) DoListProcess(i, count, tag.get());
        }
        DoListProcessFinished();
        FglobalLoadDamage = read->LoadDamage();
        read.reset();
    } else {
        FglobalList.LoadFromFile(GlobalListFile());
        FglobalLoadDamage = FglobalList.LoadDamage();
    }
    if (!FglobalLoadDamage.isEmpty()) ReportDamage(FglobalLoadDamage);
    // Disc tracks join the library before the indexes are checked, so a mounted disc changes the
    // track count that the stamp is compared with.
    if (LoadCDs) LoadDiscCatalogues();
    StartupMark("library records read");
    // FindexesLoaded is set only across EndUpdate. Grouping that runs while the update ends can
    // use the groupings just read from the index files, and any later regroup starts from the
    // tracks again.
    FindexesLoaded = ReadIndexes();
    StartupMark(FindexesLoaded ? "grouping indexes read" : "no grouping indexes to read");
    FglobalList.EndUpdate();
    FloadingGlobal = false;
    FindexesLoaded = false;
}

// Starts up to three workers: one for the statistics, one for the library and one for the five
// index files. A worker is replaced only when its file or folder no longer matches, and the older
// one is joined with get() and its result thrown away. The load methods later drop any result
// whose file has changed since.
void TcustomJukeboxList::PrefetchGlobalList() {
    if (!FprefetchedStatistics.valid() || FprefetchedStatisticsFile != DynamicInfoFile()) {
        if (FprefetchedStatistics.valid()) FprefetchedStatistics.get();
        FprefetchedStatisticsFile = DynamicInfoFile();
        // The worker captures only the file name and builds its own object, so it shares nothing
        // with the UI thread until get().
        FprefetchedStatistics = std::async(std::launch::async, [file = FprefetchedStatisticsFile] {
            auto statistics = std::make_unique<TdynamicTagInfoList>();
            statistics->LoadFromFile(file);
            return statistics;
        });
    }
    // One started as soon as the data folder was known goes on.
    if (FprefetchedGlobal.valid() && FprefetchedGlobalFile == GlobalListFile()) return;
    if (FprefetchedGlobal.valid()) FprefetchedGlobal.get();
    FprefetchedGlobalFile = GlobalListFile();
    // Records are made on the worker (their shared text pools are thread-safe) in a list of its
    // own that no one else sees until the future hands it over.
    FprefetchedGlobal = std::async(std::launch::async, [file = FprefetchedGlobalFile] {
        auto list = std::make_unique<TaudioTagList>();
        list->SetOwnsObjects(true);
        list->SetMediaSupportLevel(1);
        list->LoadFromFile(file);
        return list;
    });
    // The index files are read meanwhile on a worker of their own; whether they still fit the
    // library is decided once it is read.
    if (FprefetchedIndexes.valid()) FprefetchedIndexes.get();
    // The folder is recorded even when indexes are off, so ReadIndexes compares against the folder
    // seen here.
    FprefetchedIndexFolder = FilterFolder();
    if (!FenableIndexes) return;
    // If any of the five files is missing, the worker reads nothing and returns an empty set.
    // ReadIndexes checks the same files and gives up in that case.
    FprefetchedIndexes = std::async(std::launch::async, [files = IndexFiles()] {
        std::vector<GroupingIndexFile::TreadIndexPtr> read;
        for (const auto& [file, magic] : files) {
            if (!QFileInfo::exists(file)) return std::vector<GroupingIndexFile::TreadIndexPtr>();
            read.push_back(GroupingIndexFile::Read(file, magic));
        }
        return read;
    });
}

// Lists the five index files in the order that ReadIndexes uses them, at(0) to at(4). The title
// index is read and written by the artist functions, so it carries the artist magic.
std::vector<std::pair<QString, const char*>> TcustomJukeboxList::IndexFiles() const {
    return {{ArtistIndexFile(), GroupingIndexFile::kArtistMagic},
            {TitleIndexFile(), GroupingIndexFile::kArtistMagic},
            {AlbumIndexFile(), GroupingIndexFile::kAlbumMagic},
            {GenreIndexFile(), GroupingIndexFile::kGenreMagic},
            {YearIndexFile(), GroupingIndexFile::kYearMagic}};
}

// A catalogue is the track list of one disc, named by the disc's id, in the data folder; its
// title records the mount point it was made at. Its tracks move to where the disc is mounted now.
void TcustomJukeboxList::LoadDiscCatalogues() {
    // Nothing is read without a drive service.
    if (!FopticalDiscs) return;
    // held collects every file name already in the library. It is filled on the first catalogue
    // found, so a system without catalogues never builds it.
    QSet<QString> held;
    for (const TmountedDisc& disc : FopticalDiscs->MountedDiscs()) {
        const QString file = FdataFolder + disc.DiscId + QStringLiteral(".dat");
        if (!QFileInfo::exists(file)) continue;
        TaudioTagList catalogue;
        catalogue.LoadFromFile(file);
        if (!catalogue.LoadDamage().isEmpty()) ReportDamage(catalogue.LoadDamage());
        if (held.isEmpty())
            for (const auto& tag : FglobalList) held.insert(tag->Filename());
        const QString mountPoint = Paths::IncludeTrailingSlash(disc.MountPoint);
        // earlier is the mount point the catalogue was made at, taken from its title when the
        // title is an absolute path.
        const QString earlier = catalogue.Title().startsWith(QLatin1Char('/'))
                                    ? Paths::IncludeTrailingSlash(catalogue.Title())
                                    : QString();
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]?"));
        for (const auto& tag : catalogue) {
            QString name = tag->Filename();
            // A drive-letter name keeps the part after the drive, passed through
            // Paths::FromWindows, under the current mount point. A name under the earlier mount
            // point moves the same way: "/media/old/a.mp3" with earlier "/media/old/" and mount
            // point "/media/cd/" becomes "/media/cd/a.mp3". Any other name stays as it is.
            if (const auto m = drive.match(name); m.hasMatch())
                name = mountPoint + Paths::FromWindows(name.mid(m.capturedLength()));
            else if (!earlier.isEmpty() && name.startsWith(earlier))
                name = mountPoint + name.mid(earlier.size());
            // A track already in the library or in an earlier catalogue is skipped, so each file
            // appears once.
            if (held.contains(name)) continue;
            held.insert(name);
            auto track = tag->Clone();
            track->SetFilename(name);
            // Only clones that the library accepted are marked as disc tracks. SaveGlobalList
            // leaves these out of the library file.
            if (FglobalList.Add(track)) FdiscTracks.insert(track.get());
        }
    }
}

// The stamp file must equal, as text, the stamp StampText would give now for the loaded track
// count and the library file's size and time. A missing stamp means the indexes do not count.
bool TcustomJukeboxList::StampMatches() const {
    QFile stamp(IndexStampFile());
    if (!stamp.open(QIODevice::ReadOnly)) return false;
    return QString::fromUtf8(stamp.readAll()) == StampText(FglobalList.Count(), QFileInfo(GlobalListFile()));
}

bool TcustomJukeboxList::ReadIndexes() {
    // The prefetched set is taken before the enable check, so its worker is always joined.
    std::vector<GroupingIndexFile::TreadIndexPtr> read;
    if (FprefetchedIndexes.valid()) {
        read = FprefetchedIndexes.get();
        if (FprefetchedIndexFolder != FilterFolder()) read.clear();  // the filter changed meanwhile
    }
    if (!FenableIndexes) return false;
    const auto files = IndexFiles();
    // All five files must exist and the stamp must match. Otherwise the result is false and
    // GroupAll regroups from the tracks.
    for (const auto& file : files)
        if (!QFileInfo::exists(file.first)) return false;
    if (!StampMatches()) return false;
    // at reads all five files itself when the prefetched set is missing, was dropped or came back
    // empty. That happens once, on the first step that needs it.
    const auto at = [&](std::size_t i) -> const GroupingIndexFile::TreadIndex& {
        if (read.size() != files.size()) {
            read.clear();
            for (const auto& [file, magic] : files) read.push_back(GroupingIndexFile::Read(file, magic));
        }
        return *read[i];
    };
    const struct {
        const char* Text;
        std::function<bool()> Load;
    } steps[] = {
        {"Loading Artist Index",
         [&] { return GroupingIndexFile::LoadArtists(at(0), FartistList, FglobalList); }},
        {"Loading Title Index",
         [&] { return GroupingIndexFile::LoadArtists(at(1), FtitleList, FglobalList); }},
        {"Loading Album Index",
         [&] { return GroupingIndexFile::LoadAlbums(at(2), FalbumList, FglobalList); }},
        {"Loading Genre Index",
         [&] { return GroupingIndexFile::LoadCategories(at(3), FgenreList, FglobalList); }},
        {"Loading Year Index",
         [&] { return GroupingIndexFile::LoadCategories(at(4), FyearList, FglobalList); }},
    };
    // The steps run in order and stop at the first failure. A partly filled grouping is left to
    // GroupAll, which clears all five before regrouping.
    for (const auto& step : steps) {
        DoListProcessStart(QString::fromLatin1(step.Text));
        PumpMessages();
        if (!step.Load()) {
            qWarning("Jukebox list: an index file could not be read; all five are rebuilt");
            return false;
        }
    }
    return true;
}

namespace {

// Takes a snapshot of a grouping's lists and their track counts before appended tracks are
// grouped. WriteIndexes hands it to TreusableBlocks::Take together with the old file's bytes.
std::vector<GroupingIndexFile::TreusableBlocks::Tmember> MembersOf(const TaudioTagListList& grouping) {
    std::vector<GroupingIndexFile::TreusableBlocks::Tmember> members;
    members.reserve(static_cast<std::size_t>(grouping.Count()));
    for (int i = 0; i < grouping.Count(); ++i) {
        const TaudioTagList& list = grouping.ListAt(i);
        members.push_back({&list, list.Count()});
    }
    return members;
}

// Gives empty bytes for a file that cannot be opened, so a missing stamp never equals a stamp
// text.
QByteArray ReadWholeFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString TcustomJukeboxList::ReadStampFile() const {
    return QString::fromUtf8(ReadWholeFile(IndexStampFile()));
}

void TcustomJukeboxList::WriteIndexes(const TgroupingsBefore* before) {
    // Unless written now, the files on disk may not match the groupings any more.
    const QString known = std::exchange(FindexStamp, QString());
    if (ReadOnly) return;
    QDir().mkpath(FilterFolder());
    // Earlier blocks are taken only from files that match the groupings as they were.
    if (before && (known.isEmpty() || ReadStampFile() != known)) before = nullptr;
    // Removing the stamp first means that a crash halfway leaves files that StampMatches rejects
    // at the next start.
    QFile::remove(IndexStampFile());  // until all five are written, they do not count
    using Tencode = std::function<QByteArray(const GroupingIndexFile::TreusableBlocks*)>;
    const struct {
        QString File;
        const char* Magic;
        const std::vector<GroupingIndexFile::TreusableBlocks::Tmember>* Before;
        Tencode Encode;
    } files[] = {
        {ArtistIndexFile(), GroupingIndexFile::kArtistMagic, before ? &before->Artists : nullptr,
         [this](auto* reuse) { return GroupingIndexFile::EncodeArtists(FartistList, FglobalList, reuse); }},
        {TitleIndexFile(), GroupingIndexFile::kArtistMagic, before ? &before->Titles : nullptr,
         [this](auto* reuse) { return GroupingIndexFile::EncodeArtists(FtitleList, FglobalList, reuse); }},
        {AlbumIndexFile(), GroupingIndexFile::kAlbumMagic, before ? &before->Albums : nullptr,
         [this](auto* reuse) { return GroupingIndexFile::EncodeAlbums(FalbumList, FglobalList, reuse); }},
        {GenreIndexFile(), GroupingIndexFile::kGenreMagic, before ? &before->Genres : nullptr,
         [this](auto* reuse) {
             return GroupingIndexFile::EncodeCategories(FgenreList, GroupingIndexFile::kGenreMagic,
                                                        FglobalList, reuse);
         }},
        {YearIndexFile(), GroupingIndexFile::kYearMagic, before ? &before->Years : nullptr,
         [this](auto* reuse) {
             return GroupingIndexFile::EncodeCategories(FyearList, GroupingIndexFile::kYearMagic, FglobalList,
                                                        reuse);
         }},
    };
    bool ok = true;
    for (const auto& file : files) {
        // Without a snapshot a file is encoded and saved whole. With a snapshot, the old bytes are
        // offered for reuse and the file is written only when the new bytes differ, so an append
        // that leaves a grouping's encoding unchanged writes nothing for that file.
        if (!file.Before) {
            ok = GroupingIndexFile::Save(file.File, file.Encode(nullptr));
        } else {
            QByteArray old = ReadWholeFile(file.File);
            GroupingIndexFile::TreusableBlocks blocks;
            const bool reuse = blocks.Take(old, file.Magic, *file.Before);
            const QByteArray bytes = file.Encode(reuse ? &blocks : nullptr);
            if (bytes != old) ok = GroupingIndexFile::Save(file.File, bytes);
        }
        // The first failed save stops the loop. The remaining files keep their old content and the
        // stamp stays removed.
        if (!ok) break;
    }
    if (!ok) {
        // One report, under the album index file's name, covers the whole set of five.
        ReportSave(AlbumIndexFile(), false, QStringLiteral("the grouping indexes could not be written"));
        return;
    }
    const QString text = StampText(FglobalList.Count(), QFileInfo(GlobalListFile()));
    QSaveFile stamp(IndexStampFile());
    // The stamp is written through QSaveFile, so it appears whole or not at all. The write must
    // also return more than 0 bytes to count.
    const bool stamped = stamp.open(QIODevice::WriteOnly) && stamp.write(text.toUtf8()) > 0 && stamp.commit();
    ReportSave(IndexStampFile(), stamped, stamp.errorString());
    // The stamp is remembered for the next incremental write's check.
    if (stamped) FindexStamp = text;
}

// Collects everything that shapes the groupings. If any of these values differ from the last
// processing, appended tracks cannot simply be added and everything is regrouped.
TcustomJukeboxList::TprocessOptions TcustomJukeboxList::ProcessOptions() const {
    return {FilterFolder(),
            LoadArtistsAlbums,
            LoadGenres,
            LoadYears,
            FenableIndexes,
            FartistList.UseCompilations(),
            FartistList.UseNoName(),
            {FgenreList.UseArtists(), FgenreList.UseAlbums()},
            {FyearList.UseArtists(), FyearList.UseAlbums()},
            static_cast<int>(FyearList.Mode())};
}

// Appended tracks may be grouped on their own only under these conditions: the list reports
// nothing but appends, the processed count lies within the list, no load or index read is under
// way, no disc tracks are held, the audio name index is attached, and the options are unchanged.
// For example, with 1000 processed and 1005 now, tracks 1000 to 1004 are grouped.
bool TcustomJukeboxList::CanProcessAppended() const {
    // Disc tracks are left out of the library file, so records are not numbered by their places.
    return FglobalList.OnlyAppended() && FprocessedCount >= 0 && FprocessedCount <= FglobalList.Count() &&
           !FloadingGlobal && !FindexesLoaded && FdiscTracks.isEmpty() &&
           FglobalList.FileNameIndex() == FaudioFileList && FprocessedWith == ProcessOptions();
}

void TcustomJukeboxList::GroupAll() {
    {
        // The update scopes hold the five groupings and the name index until the block closes.
        TupdateScope artists(FartistList);
        TupdateScope albums(FalbumList);
        TupdateScope titles(FtitleList);
        TupdateScope genres(FgenreList);
        TupdateScope years(FyearList);
        TupdateScope names(*FaudioFileList);
        // The name index is filled in one batch below, not one insert per track; it is
        // attached again however this block is left.
        FglobalList.SetFileNameIndex(nullptr);
        TscopeExit attach([this] { FglobalList.SetFileNameIndex(FaudioFileList); });
        // When the indexes were read from file, the groupings are already filled and only the name
        // index is rebuilt.
        if (!FindexesLoaded) {
            TaudioTagListList* groupings[] = {&FartistList, &FalbumList, &FtitleList, &FgenreList,
                                              &FyearList};
            for (auto* g : groupings) g->Clear();
            const int count = FglobalList.Count();
            for (int i = 0; i < count; ++i) {
                const TaudioTagPtr& tag = FglobalList.ItemVector()[static_cast<std::size_t>(i)];
                // Progress is reported on every tenth track, against count - 1 as the last index.
                if (i % 10 == 0) DoListProcess(i, count - 1, tag.get());
                // A record's id is its place in the library, so the eleventh track gets 10.
                tag->SetRecordId(i);
                if (LoadArtistsAlbums) {
                    FalbumList.AddTrack(tag);
                    FartistList.AddTrack(tag);
                    FtitleList.AddTrack(tag);
                }
                if (LoadGenres) FgenreList.AddTrack(tag);
                if (LoadYears) FyearList.AddTrack(tag);
            }
        }
        FillNameIndex(*FaudioFileList, FglobalList);
    }
    // Artists are linked to albums and their display names are built after the scopes close.
    if (LoadArtistsAlbums) {
        FartistList.LinkAlbums(FalbumList);
        FartistList.BuildDisplayNames();
    }
    // The stamp just checked is kept. Otherwise all five files are written afresh when indexes are
    // on, or the stamp is forgotten so no later write reuses blocks.
    if (FindexesLoaded) {
        // The files were just read and checked against the library: they hold these groupings.
        FindexStamp = ReadStampFile();
    } else if (FenableIndexes) {
        WriteIndexes();
    } else {
        FindexStamp.clear();
    }
}

// from is the count processed last time. A snapshot of every grouping is taken first, and then
// only the tracks from that point on are added.
void TcustomJukeboxList::GroupAppended(int from) {
    TgroupingsBefore before{MembersOf(FartistList), MembersOf(FtitleList), MembersOf(FalbumList),
                            MembersOf(FgenreList),  MembersOf(FyearList),  {}};
    // Records each album's artist before the append, in the album grouping's order, so a move can
    // be recognised below.
    before.AlbumArtists.reserve(before.Albums.size());
    for (int i = 0; i < FalbumList.Count(); ++i)
        before.AlbumArtists.push_back(FalbumList.Albums(i)->AlbumArtist());
    {
        TupdateScope artists(FartistList);
        TupdateScope albums(FalbumList);
        TupdateScope titles(FtitleList);
        TupdateScope genres(FgenreList);
        TupdateScope years(FyearList);
        // The new tracks entered the file-name index as they were added.
        const int count = FglobalList.Count();
        for (int i = from; i < count; ++i) {
            const TaudioTagPtr& tag = FglobalList.ItemVector()[static_cast<std::size_t>(i)];
            // Progress is reported for every appended track.
            DoListProcess(i, count - 1, tag.get());
            tag->SetRecordId(i);
            if (LoadArtistsAlbums) {
                FalbumList.AddTrack(tag);
                FartistList.AddTrack(tag);
                FtitleList.AddTrack(tag);
            }
            if (LoadGenres) FgenreList.AddTrack(tag);
            if (LoadYears) FyearList.AddTrack(tag);
        }
    }
    if (LoadArtistsAlbums) {
        // A new album joins its artist; one that turned into a compilation (or changed artist
        // otherwise) moves. The artists keep their albums in the album grouping's order, which a
        // move into a list holding the same title cannot be sure to keep: such a list is linked
        // afresh.
        QHash<const TaudioTagList*, const QString*> artistBefore;
        artistBefore.reserve(static_cast<qsizetype>(before.Albums.size()));
        for (std::size_t i = 0; i < before.Albums.size(); ++i)
            artistBefore.insert(before.Albums[i].List, &before.AlbumArtists[i]);
        const TupdateScope artists(FartistList);
        QSet<TaudioTagArtist*> relink;
        std::vector<std::pair<TaudioTagArtist*, TaudioTagAlbumPtr>> joins;
        // An album already known with the same artist is left alone. One known under another
        // artist is taken off its old artist. New and moved albums join their current artist,
        // except that a moved album meeting an artist who already holds that title marks the
        // artist for a full relink.
        for (int i = 0; i < FalbumList.Count(); ++i) {
            const auto album = std::dynamic_pointer_cast<TaudioTagAlbum>(FalbumList.Lists(i));
            if (!album) continue;
            const auto was = artistBefore.constFind(album.get());
            const bool moved = was != artistBefore.cend() && **was != album->AlbumArtist();
            if (was != artistBefore.cend() && !moved) continue;
            if (moved)
                if (auto* from = dynamic_cast<TaudioTagArtist*>(FartistList.FindList(**was).get()))
                    from->Albums().RemoveList(album.get());
            auto* to = dynamic_cast<TaudioTagArtist*>(FartistList.FindList(album->AlbumArtist()).get());
            // An album whose artist is not in the artist grouping joins no artist.
            if (!to) continue;
            if (moved && to->Albums().FindList(album->Title()))
                relink.insert(to);
            else
                joins.emplace_back(to, album);
        }
        // Joins wait until all moves are known and are skipped for relinked artists, which receive
        // all their albums below.
        for (const auto& [artist, album] : joins)
            if (!relink.contains(artist)) artist->Albums().AddList(album, -1);
        // A relinked artist's albums are rebuilt in the album grouping's order, taking each album
        // whose artist resolves to this artist.
        for (TaudioTagArtist* artist : relink) {
            TaudioTagAlbumList& list = artist->Albums();
            const TupdateScope updating(list);
            list.Clear();
            for (int i = 0; i < FalbumList.Count(); ++i) {
                const auto album = std::dynamic_pointer_cast<TaudioTagAlbum>(FalbumList.Lists(i));
                if (album && FartistList.FindList(album->AlbumArtist()).get() == artist)
                    list.AddList(album, -1);
            }
        }
        FartistList.BuildDisplayNames();
    }
    // The snapshot taken before the append goes to WriteIndexes.
    if (FenableIndexes)
        WriteIndexes(&before);
    else
        FindexStamp.clear();
}

void TcustomJukeboxList::ProcessGlobalList() {
    // Decided before the save, which numbers the records by their places in the file.
    const bool appended = CanProcessAppended();
    // The library is not saved while loading, so the file just read is not written back.
    if (AutoSaveGlobal && !FloadingGlobal) SaveGlobalList();
    if (DbEnabled()) {
        try {
            const QFileInfo db(DatabaseFile());
            // While loading, a database at least as new as the library file is opened as it is. In
            // every other case it is built again from the library and the CSV file.
            if (FloadingGlobal && db.exists() &&
                QFileInfo(GlobalListFile()).lastModified() <= db.lastModified()) {
                DoListProcessStart(QStringLiteral("Opening Database"));
                PumpMessages();
                Fdb->Open(DatabaseFile());
            } else {
                DoListProcessStart(QStringLiteral("Creating Database"));
                PumpMessages();
                Fdb->Create(FglobalList, CSVFile(), DatabaseFile());
            }
        } catch (const std::exception& e) {
            qWarning("Jukebox list: the library database failed: %s", e.what());
        }
    }
    DoListProcessStart(QStringLiteral("Processing Tag Information"));
    // FprocessedCount stays -1 during grouping, so a processing started after an exception here
    // regroups everything.
    const int processed = std::exchange(FprocessedCount, -1);  // until the groupings are whole again
    try {
        if (appended)
            GroupAppended(processed);
        else
            GroupAll();
        DoListProcessFinished();
        // The statistics are attached to the name index once that index is rebuilt.
        FdynamicInfo.AttachLibrary(FaudioFileList);
        FprocessedCount = FglobalList.Count();
        FprocessedWith = ProcessOptions();
        FglobalList.MarkProcessed();
        if (auto events = Events(); events && events->OnGlobalListChange) events->OnGlobalListChange(this);
    } catch (const std::exception& e) {
        FindexStamp.clear();
        DialogService().MessageBox(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()),
                                   QStringLiteral("Application Error"), TdialogIcon::Error,
                                   TdialogButtons::Ok);
        return;
    }
    // The local list rebuilds the jukebox's random pool and up-next list here.
    GlobalListProcessed();
}

// The video list is sorted by title once, then regrouped by genre and name-indexed whole on every
// change. Artists and albums were turned off in the constructor.
void TcustomJukeboxList::ProcessVideoList() {
    // The video list is saved only with video support on and not while loading.
    if (VideoSupport() && AutoSaveVideoList && !FloadingVideo) SaveVideoList();
    DoListProcessStart(QStringLiteral("Processing Video File Information"));
    FvideoList.SortOnce(tstTitle);
    FvideoGenreList.BeginUpdate();
    FvideoGenreList.Clear();
    const int count = FvideoList.Count();
    for (int i = 0; i < count; ++i) {
        const TaudioTagPtr& tag = FvideoList.ItemVector()[static_cast<std::size_t>(i)];
        DoListProcess(i, count - 1, tag.get());
        FvideoGenreList.AddTrack(tag);
    }
    FillNameIndex(*FvideoFileList, FvideoList);
    FvideoGenreList.EndUpdate();
    DoListProcessFinished();
    if (auto events = Events(); events && events->OnVideoListChange) events->OnVideoListChange(this);
}

// The playlists are saved on any change unless they are loading, and then the window is told.
void TcustomJukeboxList::PlaylistsChanged() {
    if (AutoSavePlaylists && !FloadingPlaylists) SavePlaylists();
    if (auto events = Events(); events && events->OnPlaylistsChange) events->OnPlaylistsChange(this);
}

void TcustomJukeboxList::PlaylistListChanged(TaudioTagList* list) {
    if (AutoSavePlaylists && !FloadingPlaylists) SavePlaylists();
    if (auto events = Events(); events && events->OnPlaylistListChange)
        events->OnPlaylistListChange(this, list);
}

// This follows the library's rule: a worker for the same file goes on, and one for another file is
// joined and replaced. An unopenable file gives a null list, which leaves the video list as it was
// when LoadVideoList takes it.
void TcustomJukeboxList::PrefetchVideoList() {
    if (FprefetchedVideo.valid() && FprefetchedVideoFile == VideoListFile()) return;
    if (FprefetchedVideo.valid()) FprefetchedVideo.get();
    FprefetchedVideoFile = VideoListFile();
    FprefetchedVideo = std::async(std::launch::async, [file = FprefetchedVideoFile] {
        std::unique_ptr<TaudioTagList> list;
        if (!QFile(file).open(QIODevice::ReadOnly)) return list;
        list = std::make_unique<TaudioTagList>();
        list->SetOwnsObjects(true);
        list->SetMediaSupportLevel(2);
        list->LoadFromFile(file);
        return list;
    });
}

void TcustomJukeboxList::LoadVideoList() {
    FloadingVideo = true;
    QString damage;
    if (FprefetchedVideo.valid() && FprefetchedVideoFile == VideoListFile()) {
        // What LoadFromFile does to the list, with the records the worker decoded.
        if (const std::unique_ptr<TaudioTagList> read = FprefetchedVideo.get()) {
            FvideoList.DoListProcessStart(QStringLiteral("Loading..."));
            {
                const TupdateScope updating(FvideoList);
                FvideoList.Clear();
                FvideoList.Reserve(read->Count());
                FvideoList.SetTitle(read->Title());
                FvideoList.SetActive(read->Active());
                FvideoList.SetPlayMode(read->PlayMode());
                FvideoList.SetFilename(read->Filename());
                FvideoList.SetLastFileSize(read->LastFileSize());
                const int count = read->Count();
                for (int i = 0; i < count; ++i) {
                    const TaudioTagPtr& tag = read->ItemVector()[static_cast<std::size_t>(i)];
                    FvideoList.Add(tag);
                    if (i % 10 == 0) FvideoList.DoListProcess(i, count, tag.get());
                }
            }
            FvideoList.DoListProcessFinished();
            damage = read->LoadDamage();
        }
    } else {
        if (FprefetchedVideo.valid()) FprefetchedVideo.get();  // the filter changed meanwhile
        FvideoList.LoadFromFile(VideoListFile());
        damage = FvideoList.LoadDamage();
    }
    FloadingVideo = false;
    if (!damage.isEmpty()) ReportDamage(damage);
}

// Entries are resolved through the audio name index. FloadingPlaylists stops this load's change
// events from saving the file back and, in the local list, from setting the preloaded playlist
// again.
void TcustomJukeboxList::LoadPlaylists() {
    FloadingPlaylists = true;
    QString damage;
    Fplaylists.BeginUpdate();
    Fplaylists.Clear();
    AudioTagListFiles::LoadLists(PlaylistsFile(), Fplaylists, FaudioFileList, &damage);
    Fplaylists.EndUpdate();
    FloadingPlaylists = false;
    if (!damage.isEmpty()) ReportDamage(damage);
}

void TcustomJukeboxList::LoadPopularity() { FpopList.LoadFromFile(PopularityFile()); }

// A rules file that throws is reported as damage, and loading goes on to the database rules.
void TcustomJukeboxList::LoadRules() {
    try {
        FrulesCollection.LoadFromFile(RulesFile());
    } catch (const std::exception& e) {
        ReportDamage(
            QStringLiteral("%1 could not be read: %2").arg(RulesFile(), QString::fromUtf8(e.what())));
    }
    FdbRules.LoadFromFile(DBRulesFile());
}

void TcustomJukeboxList::LoadURLs() {
    FloadingURLs = true;  // the station list reads its own file
    FloadingURLs = false;
}

// The prefetched read is used only if it was started for the current file name. In either case the
// worker is joined.
void TcustomJukeboxList::LoadDynamicInfo() {
    if (FprefetchedStatistics.valid()) {
        const std::unique_ptr<TdynamicTagInfoList> read = FprefetchedStatistics.get();
        if (FprefetchedStatisticsFile == DynamicInfoFile()) {
            FdynamicInfo.TakeRecords(*read);
            return;
        }
    }
    FdynamicInfo.LoadFromFile(DynamicInfoFile());
}

void TcustomJukeboxList::LoadSlideShowImages() { FimageFileList.LoadFromFile(SlideShowFile()); }

// A read-only list never writes. With disc tracks present, a copy without them is saved, so
// catalogue tracks stay out of the library file.
void TcustomJukeboxList::SaveGlobalList() {
    if (ReadOnly) return;
    const QString file = GlobalListFile();
    QDir().mkpath(FilterFolder());
    if (FdiscTracks.isEmpty()) {
        ReportSave(file, FglobalList.SaveToFile(file));
        return;
    }
    TaudioTagList stored;
    stored.Reserve(FglobalList.Count());
    stored.BeginUpdate();
    for (const auto& tag : FglobalList)
        if (!FdiscTracks.contains(tag.get())) stored.Insert(tag, stored.Count());
    stored.EndUpdate();
    ReportSave(file, stored.SaveToFile(file));
}

void TcustomJukeboxList::SaveVideoList() {
    if (ReadOnly) return;
    QDir().mkpath(FdataFolder);
    ReportSave(VideoListFile(), FvideoList.SaveToFile(VideoListFile()));
}

void TcustomJukeboxList::SavePlaylists() {
    if (ReadOnly) return;
    QDir().mkpath(FilterFolder());
    ReportSave(PlaylistsFile(), AudioTagListFiles::SaveLists(PlaylistsFile(), Fplaylists));
}

// Each rules file is saved and reported on its own, so one failing does not stop the other.
void TcustomJukeboxList::SaveRules() {
    if (ReadOnly) return;
    QDir().mkpath(FdataFolder);
    try {
        FrulesCollection.SaveToFile(RulesFile());
        ReportSave(RulesFile(), true);
    } catch (const std::exception& e) {
        ReportSave(RulesFile(), false, QString::fromUtf8(e.what()));
    }
    try {
        FdbRules.SaveToFile(DBRulesFile());
        ReportSave(DBRulesFile(), true);
    } catch (const std::exception& e) {
        ReportSave(DBRulesFile(), false, QString::fromUtf8(e.what()));
    }
}

void TcustomJukeboxList::SaveDynamicInfo() {
    if (ReadOnly) return;
    QDir().mkpath(FdataFolder);
    try {
        FdynamicInfo.SaveToFile(DynamicInfoFile());
        ReportSave(DynamicInfoFile(), true);
    } catch (const std::exception& e) {
        ReportSave(DynamicInfoFile(), false, QString::fromUtf8(e.what()));
    }
}

// Marks the statistics dirty. With auto-save on and an application running, it queues one save 2
// seconds later. Further changes in that time only set the flag, so a burst of 50 requests writes
// once.
void TcustomJukeboxList::StatisticsChanged() {
    FstatisticsDirty = true;
    if (!AutoSaveDynamicInfo || FstatisticsSaveQueued || !QCoreApplication::instance()) return;
    FstatisticsSaveQueued = true;
    // The alive token is held weakly, so a timer that fires after the list is gone does nothing.
    QTimer::singleShot(kStatisticsSaveDelayMs, [alive = std::weak_ptr<bool>(FaliveToken), this] {
        if (alive.lock()) FlushStatistics();
    });
}

// The queued flag is cleared first so the next change can queue a new save. With nothing dirty,
// nothing is written.
void TcustomJukeboxList::FlushStatistics() {
    FstatisticsSaveQueued = false;
    if (!FstatisticsDirty) return;
    FstatisticsDirty = false;
    SaveDynamicInfo();
}

// The audio index is searched first, then the video index. A matching name whose object is not a
// track moves the search on to the next index. With no match the out tag is reset.
bool TcustomJukeboxList::FindTrack(const QString& fileName, TaudioTagPtr& tag) const {
    for (const auto* index : {FaudioFileList.get(), FvideoFileList.get()}) {
        int at = -1;
        if (index->Find(fileName, &at)) {
            tag = std::dynamic_pointer_cast<TaudioTag>(index->Objects(at));
            if (tag) return true;
        }
    }
    tag.reset();
    return false;
}

// Regroups only the years, for a change of year mode. It does nothing while the groupings come
// from index files.
void TcustomJukeboxList::ReprocessYears() {
    if (!LoadYears || FindexesLoaded) return;
    DoListProcessStart(QStringLiteral("Reprocessing Years"));
    FyearList.BeginUpdate();
    FyearList.Clear();
    const int count = FglobalList.Count();
    for (int i = 0; i < count; ++i) {
        const TaudioTagPtr& tag = FglobalList.ItemVector()[static_cast<std::size_t>(i)];
        if (i % 10 == 0) DoListProcess(i, count - 1, tag.get());
        FyearList.AddTrack(tag);
    }
    FyearList.EndUpdate();
    FindexStamp.clear();  // the years file is rewritten on its own, after the stamp
    if (!ReadOnly) ReportSave(YearIndexFile(), FyearList.SaveToIndexFile(YearIndexFile(), FglobalList));
    DoListProcessFinished();
}

// Runs the processing as if loading: the library is not saved, everything is regrouped, and the
// index files are written afresh when enabled, since FindexesLoaded is false outside
// LoadGlobalList.
void TcustomJukeboxList::RecreateIndexes() {
    FloadingGlobal = true;
    ProcessGlobalList();
    FloadingGlobal = false;
}

// The stamp file goes too, and the remembered stamp is cleared, so nothing treats the groupings as
// saved.
void TcustomJukeboxList::DeleteIndexes() {
    FindexStamp.clear();
    for (const QString& f : {AlbumIndexFile(), ArtistIndexFile(), TitleIndexFile(), GenreIndexFile(),
                             YearIndexFile(), IndexStampFile()})
        QFile::remove(f);
}

// --- settings ---

void TcustomJukeboxList::LoadSettings(const TiniFile& ini, const QString& section) {
    // The folder and import lists are stored as comma text.
    auto list = [&](const char* key) {
        return TfilenameList::FromCommaText(ini.ReadString(section, QString::fromLatin1(key)));
    };
    AudioFolders = list("AudioFolders");
    VideoFolders = list("VideoFolders");
    AudioImportList = list("AudioImportList");
    VideoImportList = list("VideoImportList");
    FglobalList.SetUseAudioFileMask(ini.ReadBool(section, QStringLiteral("UseAudioMask"), false));
    FglobalList.SetAudioFileMask(
        ini.ReadString(section, QStringLiteral("AudioMask"), FglobalList.AudioFileMask()));
    FglobalList.SetUseVideoFileMask(ini.ReadBool(section, QStringLiteral("UseVideoMask"), false));
    FglobalList.SetVideoFileMask(
        ini.ReadString(section, QStringLiteral("VideoMask"), FglobalList.AudioFileMask()));
    FglobalList.SetAlbumFromParentFolder(
        ini.ReadBool(section, QStringLiteral("AlbumFromParentFolder"), FglobalList.AlbumFromParentFolder()));
    FglobalList.SetArtistFromParentFolder(ini.ReadBool(section, QStringLiteral("ArtistFromParentFolder"),
                                                       FglobalList.ArtistFromParentFolder()));
    FglobalList.SetOverrideTagInfo(
        ini.ReadBool(section, QStringLiteral("AlwaysOverrideWithFileMasks"), false));
    FartistList.SetMapThe(ini.ReadBool(section, QStringLiteral("ArtistMappingsMapThe"), true));
    FartistList.SetMappingsNoDuplicates(
        ini.ReadBool(section, QStringLiteral("ArtistMappingsNoDuplicates"), false));
    // A value of 1 means decades and any other number means years. The change is detected before
    // the mode is set, so only a real change regroups.
    const auto yearMode = ini.ReadInteger(section, QStringLiteral("YearMode"), 0) == 1 ? ymDecades : ymYears;
    const bool yearModeChanged = yearMode != FyearList.Mode();
    FyearList.SetMode(yearMode);
    FenableIndexes = ini.ReadBool(section, QStringLiteral("EnableIndexes"), true);
    FdynamicInfo.ReadSettings(ini, section);
    SetDBFilterName(ini.ReadString(section, QStringLiteral("DBFilterName")));
    FcsvChar = ini.ReadRawString(section, QStringLiteral("CSVChar")).left(1);  // a tab is a separator
    if (VideoSupport()) {
        FvideoList.SetVideoFileMask(
            ini.ReadString(section, QStringLiteral("VideoListMask"), QStringLiteral("%t")));
        FvideoList.SetAlbumFromParentFolder(
            ini.ReadBool(section, QStringLiteral("VideoListFolderAsGenre"), true));
    }
    FimageFileList.ReadSettings(ini, section);
    // The library is already grouped: a new year mode regroups the years.
    if (yearModeChanged && !FglobalList.IsEmpty()) ReprocessYears();
}

// The keys mirror LoadSettings. The video mask is written only while in use, so an unused one
// stays as it is in the file.
void TcustomJukeboxList::SaveSettings(TiniFile& ini, const QString& section) {
    ini.WriteString(section, QStringLiteral("AudioFolders"), TfilenameList::CommaText(AudioFolders));
    ini.WriteString(section, QStringLiteral("VideoFolders"), TfilenameList::CommaText(VideoFolders));
    ini.WriteString(section, QStringLiteral("AudioImportList"), TfilenameList::CommaText(AudioImportList));
    ini.WriteString(section, QStringLiteral("VideoImportList"), TfilenameList::CommaText(VideoImportList));
    ini.WriteBool(section, QStringLiteral("UseAudioMask"), FglobalList.UseAudioFileMask());
    ini.WriteString(section, QStringLiteral("AudioMask"), FglobalList.AudioFileMask());
    if (FglobalList.UseVideoFileMask()) {
        ini.WriteBool(section, QStringLiteral("UseVideoMask"), true);
        ini.WriteString(section, QStringLiteral("VideoMask"), FglobalList.VideoFileMask());
    }
    ini.WriteBool(section, QStringLiteral("AlbumFromParentFolder"), FglobalList.AlbumFromParentFolder());
    ini.WriteBool(section, QStringLiteral("ArtistFromParentFolder"), FglobalList.ArtistFromParentFolder());
    ini.WriteBool(section, QStringLiteral("AlwaysOverrideWithFileMasks"), FglobalList.OverrideTagInfo());
    ini.WriteBool(section, QStringLiteral("ArtistMappingsMapThe"), FartistList.MapThe());
    ini.WriteBool(section, QStringLiteral("ArtistMappingsNoDuplicates"), FartistList.MappingsNoDuplicates());
    ini.WriteInteger(section, QStringLiteral("YearMode"), FyearList.Mode());
    ini.WriteBool(section, QStringLiteral("EnableIndexes"), FenableIndexes);
    FdynamicInfo.WriteSettings(ini, section);
    ini.WriteString(section, QStringLiteral("DBFilterName"), FdbFilterName);
    ini.WriteString(section, QStringLiteral("CSVChar"), FcsvChar);
    if (VideoSupport()) {
        ini.WriteString(section, QStringLiteral("VideoListMask"), FvideoList.VideoFileMask());
        ini.WriteBool(section, QStringLiteral("VideoListFolderAsGenre"), FvideoList.AlbumFromParentFolder());
    }
    FimageFileList.WriteSettings(ini, section);
}

// --- the local list ---

TcustomlocalJukeboxList::TcustomlocalJukeboxList() {
    // A failure to create the jukebox is shown and then rethrown, so no local list exists without
    // its jukebox.
    try {
        Fjukebox = std::make_unique<TlocalJukebox>(this);
    } catch (const std::exception& e) {
        DialogService().MessageBox(
            QStringLiteral("Error Creating Fjukebox:\n\n%1").arg(QString::fromUtf8(e.what())),
            QStringLiteral("Application Error"), TdialogIcon::Error, TdialogButtons::Ok);
        throw;
    }
    // The queue, the playlist and the random pool report their progress through this list's
    // events.
    auto route = [this](TaudioTagList& list) {
        list.OnListProcessStart = [this](TObject*, const QString& text) { DoListProcessStart(text); };
        list.OnListProcess = [this](TObject*, int index, int count, TaudioTag* tag) {
            DoListProcess(index, count, tag);
        };
        list.OnListProcessFinished = [this](TObject*) { DoListProcessFinished(); };
    };
    route(Fjukebox->Queue());
    route(Fjukebox->Playlist());
    route(Fjukebox->CustomGlobal());
    // The queue resolves tracks through the audio name index.
    Fjukebox->Queue().SetLibraryIndex(FaudioFileList);
}

TcustomlocalJukeboxList::~TcustomlocalJukeboxList() {
    // A queue change still waiting for its save is written before the jukebox goes.
    if (Fjukebox) {
        try {
            Fjukebox->FlushQueue();
        } catch (const std::exception&) {
            // A failing save that throws a std::exception is logged rather than thrown out of the
            // destructor.
            LogCaughtError(QStringLiteral("Saving the queue as the jukebox list closes"));
        }
    }
    // The flag is set before the reset, so a JukeboxDestroyed call during the reset leaves
    // Fjukebox alone.
    FDestroying = true;
    Fjukebox.reset();
}

void TcustomlocalJukeboxList::SetVideoSupport(bool on) {
    TcustomJukeboxList::SetVideoSupport(on);
    // The queue takes the library's media level, so it accepts the same kinds of media.
    Fjukebox->Queue().SetMediaSupportLevel(FglobalList.MediaSupportLevel());
}

void TcustomlocalJukeboxList::PlaylistsChanged() {
    TcustomJukeboxList::PlaylistsChanged();
    // After a change, but not during a load, the preloaded playlist is set again. One that no
    // longer belongs to the owner is deactivated by SetActivePreloadedList.
    if (Fjukebox && !FloadingPlaylists) Fjukebox->SetActivePreloadedList(Fjukebox->PreloadedList());
}

void TcustomlocalJukeboxList::SetEvents(std::weak_ptr<TcustomJukeboxListEvents> events) {
    TcustomJukeboxList::SetEvents(events);
    // An events object that is already gone leaves the jukebox's and the player's events
    // unchanged.
    if (auto e = events.lock()) {
        Fjukebox->SetPlayerEvents(e->PlayerEvents);
        Fjukebox->SetJukeboxEvents(e->JukeboxEvents);
    }
}

void TcustomlocalJukeboxList::JukeboxDestroyed(TcustomJukebox* jukebox) {
    // The pointer is given up without deleting the jukebox, so it is not deleted twice. During
    // this list's own destruction, or for another jukebox, nothing happens.
    if (!FDestroying && Fjukebox.get() == jukebox) Fjukebox.release();
}

void TcustomlocalJukeboxList::LoadSettings(const TiniFile& ini, const QString& section) {
    TcustomJukeboxList::LoadSettings(ini, section);
    Fjukebox->LoadSettings(ini, section);
}

void TcustomlocalJukeboxList::SaveSettings(TiniFile& ini, const QString& section) {
    TcustomJukeboxList::SaveSettings(ini, section);
    Fjukebox->SaveSettings(ini, section);
}

void TcustomlocalJukeboxList::GlobalListProcessed() {
    // Nothing is done once the jukebox is gone.
    if (!Fjukebox) return;
    Fjukebox->RebuildRandomList();
    Fjukebox->RefreshUpNext();
}

// --- operations ---

void TlocalJukeboxList::Requested(const TaudioTag& tag) {
    // Every queued request counts toward the statistics and the popularity and schedules the
    // delayed statistics save.
    FdynamicInfo.TrackQueued(tag);
    FpopList.TrackRequested(tag);
    StatisticsChanged();
}

// Takes the tracks stored as objects of the string list. Entries that are not tracks, or that the
// queue refuses, are skipped and not counted. With append false the queue is emptied first, and
// with copy a copy is queued instead of the record. Returns the number queued.
int TlocalJukeboxList::QueueTags(const TmyStringList& tags, bool append, bool copy) {
    TaudioTagList& queue = Fjukebox->Queue();
    int taken = 0;
    // One update covers the whole batch.
    queue.BeginUpdate();
    if (!append) queue.Clear();
    for (int i = 0; i < tags.Count(); ++i) {
        const auto tag = std::dynamic_pointer_cast<TaudioTag>(tags.Objects(i));
        if (!tag) continue;
        const bool ok = copy ? queue.AddCopy(*tag) != nullptr : queue.Add(tag);
        if (!ok) continue;
        Requested(*tag);
        ++taken;
    }
    queue.EndUpdate();
    return taken;
}

int TlocalJukeboxList::QueueTrack(const TaudioTagPtr& tag) {
    // Queues a copy. Returns 0 for a null track or one the queue refuses.
    if (!tag || !Fjukebox->Queue().AddCopy(*tag)) return 0;
    Requested(*tag);
    return 1;
}

int TlocalJukeboxList::QueueTrackNext(const TaudioTagPtr& tag) {
    if (!tag) return 0;
    // The head of the queue is the owner's and the guest's explicit choice ("Add to Top", the
    // previous track, play now): neither the duplicate rule nor a party-play limit refuses it.
    TaudioTagList& queue = Fjukebox->Queue();
    const int max = queue.Max();
    queue.SetMax(0);
    // The guard restores the limit even if the insert throws.
    TscopeExit restore([&queue, max] { queue.SetMax(max); });
    // A clone goes to the head of the queue, not the library record itself.
    if (!queue.Insert(tag->Clone(), 0)) return 0;
    Requested(*tag);
    return 1;
}

int TlocalJukeboxList::PlayTrackNow(const TaudioTagPtr& tag) {
    const int taken = QueueTrackNext(tag);
    // The player moves on only if the track went in and a player exists.
    if (taken && Fjukebox->Player()) Fjukebox->Player()->PlayNext();
    return taken;
}

int TlocalJukeboxList::QueueList(const TaudioTagList& list) {
    TaudioTagList& queue = Fjukebox->Queue();
    int taken = 0;
    queue.BeginUpdate();
    // Each track is copied. A refused track is skipped and not counted.
    for (const auto& tag : list) {
        if (!queue.AddCopy(*tag)) continue;
        Requested(*tag);
        ++taken;
    }
    queue.EndUpdate();
    return taken;
}

void TlocalJukeboxList::SetStackerActive(bool on) { Fjukebox->Stacker().SetActive(on); }

void TlocalJukeboxList::ActivatePlaylist(const QString& name) { Fjukebox->ActivatePlaylistByName(name); }

void TlocalJukeboxList::RemovePlaylist(TaudioTagList* list) { Fplaylists.RemoveList(list); }

void TlocalJukeboxList::AddToStacker(const TaudioTagList& group, int index) {
    // A stacker CD is a new list that owns copies of the group's tracks, takes the group's title,
    // is made active and is inserted at index.
    auto cd = std::make_shared<TaudioTagList>();
    cd->SetTitle(group.Title());
    cd->SetOwnsObjects(true);
    cd->BeginUpdate();
    for (const auto& tag : group) cd->AddCopy(*tag);
    cd->EndUpdate();
    cd->SetActive(true);
    Fjukebox->Stacker().AddCD(cd, index);
}

void TlocalJukeboxList::RemoveFromStacker(TaudioTagList* list) { Fjukebox->Stacker().RemoveCD(list); }

void TlocalJukeboxList::EmptyStacker() { Fjukebox->Stacker().Clear(); }

void TlocalJukeboxList::SetStackerRandom(bool on) { Fjukebox->SetStackerRandom(on); }

void TlocalJukeboxList::NextCD() { Fjukebox->Stacker().NextCD(); }

void TlocalJukeboxList::PreviousCD() { Fjukebox->Stacker().PreviousCD(); }

void TlocalJukeboxList::SelectCD(int index) { Fjukebox->Stacker().SelectCD(index); }

TstackerLoad TlocalJukeboxList::LoadCartridge(const QString& fileName, bool append, QString* damage) {
    return Fjukebox->Stacker().LoadFromFile(fileName, append, damage);
}

bool TlocalJukeboxList::SaveCartridge(const QString& fileName) {
    return Fjukebox->Stacker().SaveToFile(fileName);
}

bool TlocalJukeboxList::MoveQueueItemUp(int index) {
    TaudioTagList& queue = Fjukebox->Queue();
    // An out-of-range index returns false and changes nothing.
    if (index < 0 || index >= queue.Count()) return false;
    queue.MoveUp(index);
    return true;
}

bool TlocalJukeboxList::MoveQueueItemDown(int index) {
    TaudioTagList& queue = Fjukebox->Queue();
    if (index < 0 || index >= queue.Count()) return false;
    queue.MoveDown(index);
    return true;
}

bool TlocalJukeboxList::DeleteQueueItem(int index) {
    TaudioTagList& queue = Fjukebox->Queue();
    if (index < 0 || index >= queue.Count()) return false;
    queue.Delete(index);
    return true;
}

void TlocalJukeboxList::ClearQueue() { Fjukebox->Queue().Clear(); }

bool TlocalJukeboxList::MoveQueueItem(int from, int to) {
    TaudioTagList& queue = Fjukebox->Queue();
    // Both ends must be valid indexes: with 3 items, a move from 0 to 2 is allowed and a move to 3
    // is not.
    if (from < 0 || from >= queue.Count() || to < 0 || to >= queue.Count()) return false;
    queue.Move(from, to);
    return true;
}

void TlocalJukeboxList::ShuffleQueue() {
    // A permutation in place: nothing passes the add rule again, so no duplicate rule or limit can
    // drop a track. Each track is numbered from the add counter in its new order, as appended anew.
    TaudioTagList& queue = Fjukebox->Queue();
    TupdateScope<TaudioTagList> hold(queue);
    queue.Shuffle();
    int counter = queue.AddCounter();
    // For example, with counter 40 and four tracks, the tracks get 41 to 44 in their new order and
    // the counter becomes 44.
    for (const auto& tag : queue) tag->SetDisplayTrackNo(++counter);
    queue.SetAddCounter(counter);
}

void TlocalJukeboxList::SetQueueNoDuplicates(bool on) { Fjukebox->Queue().SetNoDuplicates(on); }

void TlocalJukeboxList::SetLoopQueue(bool on) { Fjukebox->SetLoopQueue(on); }

void TlocalJukeboxList::SetRandomPlay(bool on) { Fjukebox->SetRandomPlay(on); }

void TlocalJukeboxList::RebuildRandomList() { Fjukebox->RebuildRandomList(); }

void TlocalJukeboxList::SetRepeatPlay(bool on) { Fjukebox->SetRepeatPlay(on); }

bool TlocalJukeboxList::EditAlarms() { return AlarmSettings().Edit(); }

void TlocalJukeboxList::AddURL(const QString& name, const QString& url) { Stations().SetStation(name, url); }

void TlocalJukeboxList::DeleteURL(const QString& name) { Stations().RemoveStation(name); }
