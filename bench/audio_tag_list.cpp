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

// Text as a file loader leaves it: allocated to its exact length.
QString Exact(QString s) {
    s.squeeze();
    return s;
}

using benchdata::Word;

// One typical record: 80-character path, 15-character artist, 25-character title, 20-character
// album, a year and a genre. Path, artist, title and album are new text for every record (the
// worst case); years and genres repeat as they do in a library.
std::shared_ptr<TaudioTag> TypicalTag(std::mt19937& rng, int i, const QString& artist, const QString& album) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetArtist(artist);
    tag->SetTitle(Exact(Word(rng, 12) + QLatin1Char(' ') + Word(rng, 12)));
    tag->SetAlbum(album);
    tag->SetFilename(Exact((QStringLiteral("/srv/music/library/") + artist + QLatin1Char('/') + album +
                            QLatin1Char('/') + Word(rng, 21) + QStringLiteral(".mp3"))
                               .left(80)));
    tag->SetDate(QString::number(1960 + i % 60));
    tag->SetGenreString(QStringLiteral("Genre ") + QString::number(i % 40));
    tag->SetTrackNo(static_cast<std::uint32_t>(1 + i % 14));
    tag->SetDuration(120 + i % 300);
    tag->SetBitRate(128 + i % 5 * 32);
    tag->SetSampleRate(44100);
    tag->SetChannels(2);
    tag->SetMediaType(mtAudio);
    tag->SetModDate(45000.5 + i);
    return tag;
}

// A library of n tracks, made once per size, in the order a folder scan delivers them: albums
// of ten tracks, an artist's albums one after another, about n/20 artists.
const std::vector<std::shared_ptr<TaudioTag>>& Library(int n) {
    static std::vector<std::shared_ptr<TaudioTag>> tags;
    if (static_cast<int>(tags.size()) != n) {
        std::mt19937 rng(42);
        tags.clear();
        QString artist, album;
        for (int i = 0; i < n; ++i) {
            if (i % 20 == 0) artist = Word(rng, 15);
            if (i % 10 == 0) album = Word(rng, 20);
            tags.push_back(TypicalTag(rng, i, artist, album));
        }
    }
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
            tags.push_back(TypicalTag(rng, i, Exact(artists[rng() % artists.size()] + QString()),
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
        for (int i = 0; i < n; ++i) tags.push_back(TypicalTag(rng, i, Word(rng, 15), Word(rng, 20)));
        const auto after = mallinfo2().uordblks;
        perRecord = static_cast<double>(after - before) / n;
    }
    state.counters["bytes_per_record"] = perRecord;
}
BENCHMARK(BM_MemoryPerRecord)->Arg(kTracks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
