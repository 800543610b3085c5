// Applying a random-play rule set with all four filters to a 100,000-track library.
#include "library/stats/tag_list_rules.h"

#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kTracks = 100000;

void BM_ApplyAllFourFilters(benchmark::State& state) {
    // Static, so the 100,000-track library is built once per process and not again each time the
    // benchmark function is run.
    static benchdata::Library lib(kTracks);
    TtagListRules rules;
    rules.UseGenres = true;
    for (int g = 0; g < 30; g += 3)
        rules.Genres().Add(QStringLiteral("genre %1").arg(g));  // letter case differs
    rules.UseYear = true;
    rules.FromYear = 1970;
    rules.ToYear = 2009;
    rules.UseArtists = true;
    rules.NotArtist = true;
    // Two hundred excluded artists from tracks 0, 37, …, 7363, all within kTracks.
    for (int i = 0; i < 200; ++i) rules.Artists().Add(lib.List.Items(i * 37)->Artist());
    rules.UsePaths = true;
    // Twenty folders, each number padded to two digits, e.g. f = 4 gives "/srv/music/Folder04/".
    for (int f = 0; f < 40; f += 2)
        rules.Paths().Add(QStringLiteral("/srv/music/Folder%1/").arg(f, 2, 10, QLatin1Char('0')));
    int events = 0;
    rules.OnProgress = [&events](TtagListRules*, int, TaudioTag*, int) { ++events; };
    int kept = 0;
    for (auto _ : state) {
        TaudioTagList pool;
        rules.Apply(lib.List, pool, false);
        kept = pool.Count();
        // Emptying the pool is kept out of the measured time.
        state.PauseTiming();
        pool.Clear();
        state.ResumeTiming();
    }
    state.counters["kept"] = kept;
    // The count grows over every iteration, so it is divided by the iteration count to give events
    // per run.
    state.counters["progress_events"] = static_cast<double>(events) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_ApplyAllFourFilters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
