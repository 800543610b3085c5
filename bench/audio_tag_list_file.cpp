// Track-list file figures on a synthetic 100,000-track "jukebox.dat" (the shared library in scan
// order): load, save, and the memory a loaded library holds per track.
#include "library/records/audio_tag_list.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

namespace {

constexpr int kTracks = 100000;

// The file, written once per run.
const QString& LibraryFile() {
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("jukebox.dat"));
        TaudioTagList list;
        list.BeginUpdate();
        const auto tags = benchdata::ScanOrderTracks(kTracks);
        for (int i = 0; i < kTracks; ++i) {
            // As a tagged library: a year per album, a genre per artist, tag types and numbers.
            TaudioTag& tag = *tags[static_cast<std::size_t>(i)];
            tag.SetDate(QString::number(1960 + i / 10 % 60));
            tag.SetGenreString(QStringLiteral("Genre ") + QString::number(i / 20 % 40));
            tag.SetGenreID(static_cast<std::uint32_t>(i / 20 % 40));
            tag.SetTagType(QStringLiteral("ID3v2.3"));
            tag.SetTrackNo(static_cast<std::uint32_t>(1 + i % 10));
            tag.SetBitRate(320);
            list.Add(tags[static_cast<std::size_t>(i)]);
        }
        list.EndUpdate();
        list.SaveToFile(file);
    }
    return file;
}

void BM_LoadLibrary(benchmark::State& state) {
    const QString& file = LibraryFile();
    for (auto _ : state) {
        TaudioTagList list;
        list.LoadFromFile(file);
        benchmark::DoNotOptimize(list.Count());
        state.PauseTiming();  // freeing the list is not loading
        list.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / (1 << 20);
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

void BM_SaveLibrary(benchmark::State& state) {
    TaudioTagList list;
    list.LoadFromFile(LibraryFile());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.dat"));
    for (auto _ : state) benchmark::DoNotOptimize(list.SaveToFile(file));
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SaveLibrary)->Unit(benchmark::kMillisecond);

// Heap bytes a loaded library holds per track (allocator chunks included).
void BM_MemoryAfterLoad(benchmark::State& state) {
    const QString& file = LibraryFile();
    double perTrack = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const auto before = mallinfo2().uordblks;
        auto list = std::make_unique<TaudioTagList>();
        list->LoadFromFile(file);
        const auto after = mallinfo2().uordblks;
        perTrack = static_cast<double>(after - before) / kTracks;
    }
    state.counters["bytes_per_track"] = perTrack;
}
BENCHMARK(BM_MemoryAfterLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
