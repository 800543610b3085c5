// Scanning a library of 20,000 small tagged files (MP3, Ogg Vorbis and FLAC in turn) on a warm
// cache: the first scan, a rescan with nothing changed, a rescan after 100 files were touched, and
// the heap a scanned track keeps. The files are made once by velmora-tool make-demo and kept in
// the build folder.
#include "bench_main.h"
#include "common/my_string_list.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/library_scan.h"
#include "library/scan/media_scanner.h"
#include "library/scan/tagger_loader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

// kTracks sets how many files are generated, names the corpus folder, and is the count every
// benchmark checks against. With 20000 the folder is "scan-corpus-20000", so a different count
// makes a new corpus rather than reusing this one.
constexpr int kTracks = 20000;

// The lambda runs on the first call only, and the folder is kept in a function-local static. Every
// benchmark after the first reuses the same corpus, and at most one generation runs per process.
QString Corpus() {
    static const QString dir = [] {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QString path = exeDir + QStringLiteral("/scan-corpus-%1").arg(kTracks);
        // The marker is written only after the generator exits with 0. A folder without it is
        // treated as left over from an interrupted run.
        if (QFile::exists(path + QStringLiteral("/.complete"))) return path;
        // Deleting the partial folder first means the generator starts from nothing, so leftover
        // files cannot change the file counts checked later.
        QDir(path).removeRecursively();
        const QString tool = exeDir + QStringLiteral("/../src/app/velmora-tool");
        std::fprintf(stderr, "making %d tagged files in %s ...\n", kTracks, qPrintable(path));
        // QProcess::execute blocks until the tool exits and returns its exit code. A tool that
        // cannot start or that crashes also gives a nonzero code.
        const int rc = QProcess::execute(tool, {QStringLiteral("make-demo"), QStringLiteral("--seconds"),
                                                QStringLiteral("0.2"), path, QString::number(kTracks)});
        // Every benchmark needs the full corpus, so the whole process stops instead of
        // benchmarking a partial one.
        if (rc != 0) {
            std::fprintf(stderr, "velmora-tool make-demo failed (%d)\n", rc);
            std::exit(1);
        }
        // Opening for writing creates the empty marker file, and the file closes when the QFile is
        // destroyed.
        QFile marker(path + QStringLiteral("/.complete"));
        marker.open(QIODevice::WriteOnly);
        return path;
    }();
    return dir;
}

TtaggerLoader& Loader() {
    // The settings are applied once, inside the static initializer, so they are in place before
    // the first scan. Later calls return the same global loader untouched.
    static TtaggerLoader& loader = []() -> TtaggerLoader& {
        TtaggerLoader& l = TaggerLoader::Global();
        l.SetSupportLevel(0xFFFFFFFFu);
        l.SetMediaSupportLevel(3);
        l.SetPluginFolder(TtaggerLoader::DefaultPluginFolder());
        return l;
    }();
    return loader;
}

// The corpus scanned into a library (writing folder caches when asked) and the library's
// file-name index, as a rescan finds them.
struct TscannedLibrary {
    // The list owns its tracks, so they are freed together with the library.
    TaudioTagList List;
    // The index is built from the scanned list. Rescans get its raw pointer, so it must outlive
    // them, which it does because the library lives until the benchmark function returns.
    std::shared_ptr<TmyStringList> Index;

    // Runs the full first scan during setup, before the timed loop. With folderCaches true the
    // list also saves data files while scanning.
    explicit TscannedLibrary(bool folderCaches) {
        List.SetOwnsObjects(true);
        List.SetSaveDataFiles(folderCaches);
        // No index is passed here, as in the first scan, so every file is read.
        TmediaScanner(List, &Loader()).ScanFolders({Corpus()}, false, nullptr);
        Index = TlibraryScan::MakeIndex(List);
    }
};

// mallinfo2().uordblks is the number of heap bytes in allocated chunks. The growth across one
// scan, divided by the tracks found, gives the counter. For example, 40,000,000 bytes over 20,000
// tracks gives 2,000. The list is still alive at the second reading, so its tracks are counted.
void BM_ScanMemoryPerTrack(benchmark::State& state) {
    const QString root = Corpus();
    TtaggerLoader& loader = Loader();
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto list = std::make_unique<TaudioTagList>();
        list->SetOwnsObjects(true);
        TmediaScanner(*list, &loader).ScanFolders({root}, false, nullptr);
        const std::size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_track"] = static_cast<double>(after - before) / list->Count();
    }
}
BENCHMARK(BM_ScanMemoryPerTrack)->Unit(benchmark::kMillisecond)->Iterations(1);

// Each iteration uses a fresh list with no index, so all 20,000 files are read again.
void BM_FirstScan(benchmark::State& state) {
    const QString root = Corpus();
    TtaggerLoader& loader = Loader();
    for (auto _ : state) {
        TaudioTagList list;
        list.SetOwnsObjects(true);
        TmediaScanner scanner(list, &loader);
        scanner.ScanFolders({root}, false, nullptr);
        if (list.Count() != kTracks) state.SkipWithError("not every file was found");
    }
    // Items are counted as files, so the reported rate is files per second. Three iterations give
    // 60,000 items.
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_FirstScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RescanUnchanged(benchmark::State& state) {
    const QString root = Corpus();
    TtaggerLoader& loader = Loader();
    // Without folder caches, every file has to be compared against the index by the scanner
    // itself.
    const TscannedLibrary library(false);
    for (auto _ : state) {
        TaudioTagList found;
        TmediaScanner scanner(found, &loader);
        scanner.ScanFolders({root}, false, library.Index.get());
        // An unchanged file that is found in the index is neither added to the found list nor
        // refreshed.
        if (found.Count() != 0 || scanner.Counts().Refreshed != 0)
            state.SkipWithError("an unchanged file was read again");
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_RescanUnchanged)->Unit(benchmark::kMillisecond);

// The same with folder caches ("velmora.ubf" in every folder): unchanged folders are answered by
// their cache, whose records then go through the library index.
void BM_RescanUnchangedWithCaches(benchmark::State& state) {
    const QString root = Corpus();
    TtaggerLoader& loader = Loader();
    // The setup scan writes a cache into each folder, and these caches are what the rescan reads.
    const TscannedLibrary library(true);
    for (auto _ : state) {
        TaudioTagList found;
        found.SetSaveDataFiles(true);
        TmediaScanner scanner(found, &loader);
        scanner.ScanFolders({root}, false, library.Index.get());
        // FromCache must equal kTracks, so that every track was answered by its folder's cache.
        if (found.Count() != 0 || scanner.Counts().FromCache != kTracks)
            state.SkipWithError("a folder cache was not used");
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_RescanUnchangedWithCaches)->Unit(benchmark::kMillisecond);

void BM_RescanTouched100(benchmark::State& state) {
    const QString root = Corpus();
    TtaggerLoader& loader = Loader();
    const TscannedLibrary library(false);
    static qint64 stamp = QDateTime::currentSecsSinceEpoch();  // always a new time, across repetitions too
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a time one second later than the previous iteration's, so the
        // touched files look changed again.
        ++stamp;
        // i * (kTracks / 100) steps by 200, which picks items 0, 200, …, 19800: 100 distinct
        // tracks spread over the whole list.
        for (int i = 0; i < 100; ++i) {
            QFile f(library.List.Items(i * (kTracks / 100))->Filename());
            // setFileTime works only on an open file. A file that fails to open stays untouched,
            // and the Refreshed check below then fails.
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::fromSecsSinceEpoch(stamp), QFileDevice::FileModificationTime);
        }
        state.ResumeTiming();
        TaudioTagList found;
        TmediaScanner scanner(found, &loader);
        scanner.ScanFolders({root}, false, library.Index.get());
        if (scanner.Counts().Refreshed != 100) state.SkipWithError("not every touched file was read again");
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_RescanTouched100)->Unit(benchmark::kMillisecond);

}  // namespace

// Corpus() takes its folder from applicationDirPath, which needs an application object.
// QCoreApplication is the type passed to the runner.
int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv); }
