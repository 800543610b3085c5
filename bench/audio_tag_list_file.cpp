// Track-list file figures on a synthetic 100,000-track "jukebox.dat": load, save, and the
// memory a loaded library holds per track.
#include "library/records/audio_tag_list.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <malloc.h>

#include <random>

namespace {

constexpr int kTracks = 100000;

using benchdata::Word;

// A library in scan order: albums of ten tracks, two albums an artist; 80-character paths,
// 15-character artists, 25-character titles, 20-character albums, years, genres, tag types.
void MakeLibrary(TaudioTagList& list, int n) {
    std::mt19937 rng(42);
    QString artist, album;
    list.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        if (i % 20 == 0) artist = Word(rng, 15);
        if (i % 10 == 0) album = Word(rng, 20);
        auto tag = std::make_shared<TaudioTag>();
        tag->SetArtist(artist);
        tag->SetAlbum(album);
        tag->SetTitle(Word(rng, 12) + QLatin1Char(' ') + Word(rng, 12));
        tag->SetFilename((QStringLiteral("/srv/music/library/") + artist + QLatin1Char('/') + album +
                          QLatin1Char('/') + Word(rng, 21) + QStringLiteral(".mp3"))
                             .left(80));
        tag->SetDate(QString::number(1960 + i / 10 % 60));
        tag->SetGenreString(QStringLiteral("Genre ") + QString::number(i / 20 % 40));
        tag->SetTagType(QStringLiteral("ID3v2.3"));
        tag->SetTrackNo(static_cast<std::uint32_t>(1 + i % 10));
        tag->SetGenreID(static_cast<std::uint32_t>(i / 20 % 40));
        tag->SetDuration(120 + i % 300);
        tag->SetBitRate(320);
        tag->SetSampleRate(44100);
        tag->SetChannels(2);
        tag->SetMediaType(mtAudio);
        tag->SetModDate(45000.5 + i);
        list.Add(tag);
    }
    list.EndUpdate();
}

// The file, written once per run.
const QString& LibraryFile() {
    static QTemporaryDir dir;
    static QString file;
    if (file.isEmpty()) {
        file = dir.filePath(QStringLiteral("jukebox.dat"));
        TaudioTagList list;
        MakeLibrary(list, kTracks);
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
