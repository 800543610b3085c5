// CD stacker figures: 500 CDs of 12 tracks taken from a 100,000-track synthetic library. Loading
// and saving "stacker.dat", adding the 500 albums in one update, the next track as the jukebox
// draws it (peek, then the started track taken, crossings included) and one crossing alone.
#include "jukebox/audio_tag_stacker.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kLibrary = 100000;
constexpr int kCDs = 500;
constexpr int kTracksPerCD = 12;

const benchdata::Library& TheLibrary() {
    static const benchdata::Library library(kLibrary);
    return library;
}

// The albums the owner put in: every 200th run of 12 library tracks, as their own list.
const std::vector<TaudioTagListPtr>& Albums() {
    static const std::vector<TaudioTagListPtr> albums = [] {
        std::vector<TaudioTagListPtr> out;
        const TaudioTagList& library = TheLibrary().List;
        for (int cd = 0; cd < kCDs; ++cd) {
            auto album = std::make_shared<TaudioTagList>();
            const int first = cd * (kLibrary / kCDs);
            album->SetTitle(library.Items(first)->Album());
            for (int i = 0; i < kTracksPerCD; ++i) album->Add(library.Items(first + i));
            out.push_back(album);
        }
        return out;
    }();
    return albums;
}

// As the jukebox list's AddToStacker makes a CD: copies of the album's tracks, active, titled.
TaudioTagListPtr CDOf(const TaudioTagList& album) {
    auto cd = std::make_shared<TaudioTagList>();
    cd->AddList(album, true, false);
    cd->SetTitle(album.Title());
    cd->SetActive(true);
    return cd;
}

void FillStacker(TaudioTagStacker& stacker) {
    stacker.BeginUpdate();
    for (const auto& album : Albums()) stacker.AddCD(CDOf(*album));
    stacker.EndUpdate();
}

const QString& StackerFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString name = dir.filePath(QStringLiteral("stacker.dat"));
        TaudioTagStacker stacker;
        FillStacker(stacker);
        stacker.SaveToFile(name);
        return name;
    }();
    return file;
}

// The jukebox's play list: not owning, in order, looping, active.
void SetUpPlayList(TaudioTagList& list) {
    list.SetNoRandomOrder(true);
    list.SetPlayMode({lmLoop});
    list.SetActive(true);
}

void BM_StackerLoad(benchmark::State& state) {
    const QString& file = StackerFile();
    for (auto _ : state) {
        TaudioTagStacker stacker;
        stacker.SetLibraryIndex(TheLibrary().Index);
        stacker.SetRandom(false);
        stacker.LoadFromFile(file, false);
        TaudioTagList list;
        SetUpPlayList(list);
        stacker.FillPlayOrder(list, false);
        benchmark::DoNotOptimize(list.Count());
        benchmark::DoNotOptimize(stacker.FileNameIndex()->Count());
    }
    state.SetItemsProcessed(state.iterations() * kCDs);
}
BENCHMARK(BM_StackerLoad)->Unit(benchmark::kMillisecond);

void BM_StackerAddAlbums(benchmark::State& state) {
    Albums();
    for (auto _ : state) {
        TaudioTagStacker stacker;
        FillStacker(stacker);
        benchmark::DoNotOptimize(stacker.TrackCount());
    }
    state.SetItemsProcessed(state.iterations() * kCDs);
}
BENCHMARK(BM_StackerAddAlbums)->Unit(benchmark::kMillisecond);

void BM_StackerSave(benchmark::State& state) {
    TaudioTagStacker stacker;
    FillStacker(stacker);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stacker.dat"));
    for (auto _ : state) benchmark::DoNotOptimize(stacker.SaveToFile(file));
    state.SetItemsProcessed(state.iterations() * kCDs);
}
BENCHMARK(BM_StackerSave)->Unit(benchmark::kMillisecond);

// One next track: the play list's next entry is peeked and, once started, taken; every 12th is a
// crossing into the next CD. Reports the time per track.
void BM_StackerNextTrack(benchmark::State& state) {
    TaudioTagStacker stacker;
    FillStacker(stacker);
    stacker.SetRandom(state.range(0) != 0);
    TaudioTagList list;
    SetUpPlayList(list);
    stacker.FillPlayOrder(list, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.PeekNext());
        stacker.TrackStarted(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StackerNextTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One crossing alone: the last track of the current CD has played and the next CD's first starts.
void BM_StackerCrossing(benchmark::State& state) {
    TaudioTagStacker stacker;
    FillStacker(stacker);
    stacker.SetRandom(false);
    TaudioTagList list;
    SetUpPlayList(list);
    for (auto _ : state) {
        state.PauseTiming();
        stacker.SelectCD(0);
        stacker.FillPlayOrder(list, false);
        for (int i = 0; i < kTracksPerCD; ++i) stacker.TrackStarted(list);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stacker.TrackStarted(list));
    }
}
BENCHMARK(BM_StackerCrossing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
