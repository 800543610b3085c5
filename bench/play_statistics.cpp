// Play statistics figures over a 100,000-track library: loading and saving "dyninfo.dat", and
// the weighted random order of the whole library.
#include "library/stats/dynamic_tag_info_list.h"

#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kTracks = 100000;

benchdata::Library& SharedLibrary() {
    static benchdata::Library library(kTracks);
    return library;
}

// The statistics file of the library, written once.
const QString& StatisticsFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString name = dir.filePath(QStringLiteral("dyninfo.dat"));
        SharedLibrary().Stats.SaveToFile(name);
        return name;
    }();
    return file;
}

void BM_LoadStatistics(benchmark::State& state) {
    const QString& file = StatisticsFile();
    for (auto _ : state) {
        TdynamicTagInfoList stats;
        stats.LoadFromFile(file);
        state.PauseTiming();  // freeing the records is not part of loading
        state.counters["records"] = stats.Count();
        stats.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_LoadStatistics)->Unit(benchmark::kMillisecond);

// Loading into a list attached to the library: every record is linked to its track.
void BM_LoadStatisticsLinked(benchmark::State& state) {
    const QString& file = StatisticsFile();
    for (auto _ : state) {
        TdynamicTagInfoList stats;
        stats.AttachLibrary(SharedLibrary().Index);
        stats.LoadFromFile(file);
        benchmark::DoNotOptimize(stats.Count());
        state.PauseTiming();
        stats.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_LoadStatisticsLinked)->Unit(benchmark::kMillisecond);

// Saving writes a temporary file, flushes it to the disk and renames it over the old one, so the
// wall-clock figure includes the disk; the CPU figure is the program's own work.
void BM_SaveStatistics(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dyninfo.dat"));
    auto& stats = SharedLibrary().Stats;
    for (auto _ : state) stats.SaveToFile(file);
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_SaveStatistics)->Unit(benchmark::kMillisecond);

void BM_WeightedOrderOfLibrary(benchmark::State& state) {
    auto& lib = SharedLibrary();
    std::uint64_t seed = 1;
    int pooled = 0;
    for (auto _ : state) {
        TaudioTagList pool;
        lib.Stats.WeightedOrder(pool, lib.Stats.DefaultWeights, lib.List, seed++);
        pooled = pool.Count();
        state.PauseTiming();
        pool.Clear();
        state.ResumeTiming();
    }
    state.counters["pooled"] = pooled;
}
BENCHMARK(BM_WeightedOrderOfLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
