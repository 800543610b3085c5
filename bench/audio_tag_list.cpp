// Track list figures on a synthetic library: sorting, adding, dealing the random order,
// searching titles, and the memory one typical record takes with its strings.
#include "library/records/audio_tag_list.h"
#include "common/my_string_list.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int kTracks = 100000;

using benchdata::Exact;
using benchdata::TypicalTrack;
using benchdata::Word;

// A library of n tracks in scan order, made once per size.
const std::vector<std::shared_ptr<TaudioTag>>& Library(int n) {
    static std::vector<std::shared_ptr<TaudioTag>> tags;
    if (static_cast<int>(tags.size()) != n) tags = benchdata::ScanOrderTracks(n);
    return tags;
}

// A library read in title order: artists come in no runs, so records share their artist text
// only as far as the recent-values cache remembers it.
const std::vector<std::shared_ptr<TaudioTag>>& TitleOrderLibrary(int n) {
    static std::vector<std::shared_ptr<TaudioTag>> tags;
    if (static_cast<int>(tags.size()) != n) {
        std::mt19937 rng(43);
        std::vector<QString> artists, albums;
        for (int i = 0; i < n / 20 + 1; ++i) artists.push_back(Word(rng, 15));
        for (int i = 0; i < n / 10 + 1; ++i) albums.push_back(Word(rng, 20));
        tags.clear();
        for (int i = 0; i < n; ++i)
            tags.push_back(TypicalTrack(rng, i, Exact(artists[rng() % artists.size()] + QString()),
                                        albums[rng() % albums.size()]));
    }
    return tags;
}

void SortByArtist(benchmark::State& state, const std::vector<std::shared_ptr<TaudioTag>>& tags) {
    TaudioTagList list;
    list.BeginUpdate();
    for (const auto& t : tags) list.Add(t);
    std::mt19937 rng(7);
    for (auto _ : state) {
        state.PauseTiming();
        list.Shuffle(rng());  // inside the update: only reorders
        state.ResumeTiming();
        list.SortOnce(tstArtist);
    }
    list.EndUpdate();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortByArtist(benchmark::State& state) {
    SortByArtist(state, Library(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SortByArtist)->Arg(kTracks)->Unit(benchmark::kMillisecond);

void BM_SortByArtistFromTitleOrder(benchmark::State& state) {
    SortByArtist(state, TitleOrderLibrary(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SortByArtistFromTitleOrder)->Arg(kTracks)->Unit(benchmark::kMillisecond);

void BM_AddAllInOneUpdate(benchmark::State& state) {
    const auto& tags = Library(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TaudioTagList list;
        list.BeginUpdate();
        for (const auto& t : tags) list.Add(t);
        list.EndUpdate();
        benchmark::DoNotOptimize(list.Count());
        state.PauseTiming();  // the list's destruction is not part of adding
        list.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddAllInOneUpdate)->Arg(kTracks)->Unit(benchmark::kMillisecond);

void BM_RebuildRandomOrder(benchmark::State& state) {
    const auto& tags = Library(static_cast<int>(state.range(0)));
    TrandomPointerList order;
    for (auto _ : state) {
        order.Rebuild(tags);
        benchmark::DoNotOptimize(order.Items(0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildRandomOrder)->Arg(kTracks)->Unit(benchmark::kMillisecond);

void BM_SearchTitlesTwoLetters(benchmark::State& state) {
    const auto& tags = Library(static_cast<int>(state.range(0)));
    TaudioTagList list;
    list.BeginUpdate();
    for (const auto& t : tags) list.Add(t);
    list.EndUpdate();
    std::int64_t hits = 0;
    for (auto _ : state) {
        TmyStringList lines;
        TmyStringList exclude;
        exclude.SetSorted(true);
        list.SearchTitles(QStringLiteral("ka"), lines, &exclude, false, mtAudio, true);
        hits = lines.Count();
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_SearchTitlesTwoLetters)->Arg(kTracks)->Unit(benchmark::kMillisecond);

// Heap bytes held per record, from the allocator's own count (chunk overhead included).
void BM_MemoryPerRecord(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double perRecord = 0;
    for (auto _ : state) {
        std::mt19937 rng(1);
        std::vector<std::shared_ptr<TaudioTag>> tags;
        tags.reserve(static_cast<std::size_t>(n));
        const auto before = mallinfo2().uordblks;
        for (int i = 0; i < n; ++i) tags.push_back(TypicalTrack(rng, i, Word(rng, 15), Word(rng, 20)));
        const auto after = mallinfo2().uordblks;
        perRecord = static_cast<double>(after - before) / n;
    }
    state.counters["bytes_per_record"] = perRecord;
}
BENCHMARK(BM_MemoryPerRecord)->Arg(kTracks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
