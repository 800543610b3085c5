// Jukebox figures on a synthetic 100,000-track data folder: start-up (library, groupings from
// the index files, statistics, rules, pool, first next track) with its heap per track, the next
// track from weighted random play with rules and hold-back, the saves after a play, and
// reprocessing after a scan added one track.
#include "jukebox/jukebox_list.h"
#include "common/ini_file.h"
#include "jukebox/jukebox_loader.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kTracks = 100000;

// The data folder, made once: library, statistics with ratings, and the indexes a first
// start-up writes.
const QString& DataFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        benchdata::Library library(kTracks);
        library.List.SaveToFile(dir.filePath(QStringLiteral("jukebox.dat")));
        library.Stats.SaveToFile(dir.filePath(QStringLiteral("dyninfo.dat")));
    }
    static const QString folder = dir.path() + QLatin1Char('/');
    return folder;
}

// Random play as a venue sets it up: one genre left out, weights on, recent plays held back.
TiniFile Settings() {
    TiniFile ini;
    ini.LoadFromText(
        QStringLiteral("[Jukebox]\n"
                       "[JukeboxRules]\nUseGenres=1\nNotGenres=1\nGenres=Genre 1\n"
                       "[JukeboxDynamicRules]\nEnabled=1\n"
                       "[JukeboxRatingWeights]\nActive=1\nSelectedIndex=3\n"));
    return ini;
}

std::unique_ptr<TlocalJukeboxList> StartUp(bool readOnly) {
    auto list = std::make_unique<TlocalJukeboxList>();
    list->ReadOnly = readOnly;
    list->SetDataFolder(DataFolder());
    list->SetRatingsEnabled(true);
    list->Jukebox().SaveHistory = !readOnly;
    list->LoadSettings(Settings(), QStringLiteral("Jukebox"));
    TlocalJukeboxLoader loader;
    loader.JukeboxList = list.get();
    loader.LoadAll();
    list->Jukebox().GetNextTag();
    return list;
}

void BM_StartUp(benchmark::State& state) {
    StartUp(false);  // the first start writes the index files the others read
    double perTrack = 0;
    for (auto _ : state) {
        // Returning the previous round's memory to the system is not part of a start-up.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        const auto before = mallinfo2().uordblks;
        auto list = StartUp(true);
        const auto after = mallinfo2().uordblks;
        perTrack = static_cast<double>(after - before) / kTracks;
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_track"] = perTrack;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NextTrack(benchmark::State& state) {
    auto list = StartUp(true);
    TlocalJukebox& jukebox = list->Jukebox();
    for (auto _ : state) {
        const TaudioTagPtr tag = jukebox.GetNextTag();
        jukebox.TrackStarted(tag);
        benchmark::DoNotOptimize(tag.get());
    }
    state.counters["pool"] = jukebox.CustomGlobal().Count();
}
BENCHMARK(BM_NextTrack)->Unit(benchmark::kMicrosecond);

// What a play changes on disk: the history and the statistics (with the popularity list).
void BM_SaveAfterPlay(benchmark::State& state) {
    auto list = StartUp(false);
    TlocalJukebox& jukebox = list->Jukebox();
    for (auto _ : state) {
        state.PauseTiming();
        const TaudioTagPtr tag = jukebox.GetNextTag();
        state.ResumeTiming();
        jukebox.TrackStarted(tag);
        list->FlushStatistics();
    }
}
BENCHMARK(BM_SaveAfterPlay)->Unit(benchmark::kMillisecond)->Iterations(20);

// A scan that found one new file: the library is saved, the track grouped and the index files
// brought up to date. Argument 0: a track without genre or year (small groups of its own);
// 1: a track of a common genre and year, so the large genre and year groups it joins change.
void BM_ReprocessAfterScanAddedOne(benchmark::State& state) {
    auto list = StartUp(false);
    list->AutoSaveGlobal = true;
    const bool tagged = state.range(0) != 0;
    int n = 0;
    for (auto _ : state) {
        auto tag = std::make_shared<TaudioTag>();
        tag->SetArtist(QStringLiteral("New Artist"));
        tag->SetTitle(QStringLiteral("New Title"));
        tag->SetAlbum(QStringLiteral("New Album"));
        tag->SetFilename(QStringLiteral("/srv/music/new/%1.mp3").arg(n++));
        if (tagged) {
            tag->SetGenreString(QStringLiteral("Genre 7"));
            tag->SetDate(QStringLiteral("1987"));
        }
        list->GlobalList().Add(tag);  // the change reprocesses and saves
    }
}
BENCHMARK(BM_ReprocessAfterScanAddedOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
