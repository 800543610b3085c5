// Grouping figures on a synthetic library of 100,000 tracks, 10,000 albums and 3,000 artists:
// building every grouping, writing the five index files and reading them back.
#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "library/groupings/genre_grouping.h"
#include "library/groupings/year_grouping.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <random>

namespace {

// 100,000 / 10,000 gives ten tracks per album.
constexpr int kTracks = 100000;
constexpr int kAlbums = 10000;
constexpr int kArtists = 3000;

using benchdata::Word;

// Ten tracks per album, each album in its own folder under its artist; one album in twenty is
// a compilation of several artists. Record ids are positions, as in the master file.
const TaudioTagList& Library() {
    // The first call finds the list empty and fills it; later calls return it unchanged.
    static TaudioTagList library;
    if (library.Count() == kTracks) return library;
    // A fixed seed makes every run build the same library.
    std::mt19937 rng(7);
    std::vector<QString> artists, albums;
    for (int i = 0; i < kArtists; ++i) artists.push_back(Word(rng, 12));
    for (int i = 0; i < kAlbums; ++i) albums.push_back(Word(rng, 16));
    library.BeginUpdate();
    for (int i = 0; i < kTracks; ++i) {
        // For example, tracks 0–9 form album 0 and tracks 10–19 form album 1.
        const int album = i / (kTracks / kAlbums);
        // Albums 0, 20, 40 and so on: 500 of the 10,000 are compilations.
        const bool compilation = album % 20 == 0;
        const QString& artist =
            artists[static_cast<std::size_t>(compilation ? rng() % kArtists : album % kArtists)];
        auto tag = std::make_shared<TaudioTag>();
        tag->SetArtist(artist);
        tag->SetTitle(Word(rng, 10) + QLatin1Char(' ') + Word(rng, 8));
        tag->SetAlbum(albums[static_cast<std::size_t>(album)]);
        // The folder uses the album's regular artist even for compilation tracks, so all ten
        // tracks of an album share one folder, named 0.mp3 to 9.mp3.
        tag->SetFilename(QStringLiteral("/srv/music/%1/%2/%3.mp3")
                             .arg(artists[static_cast<std::size_t>(album % kArtists)],
                                  albums[static_cast<std::size_t>(album)])
                             .arg(i % 10));
        // Track numbers run opposite to the file numbers: file 0 is track 10 and file 9 is track
        // 1.
        tag->SetTrackNo(static_cast<std::uint32_t>(10 - i % 10));
        // Gives 40 genres of 250 albums, or 2,500 tracks each. The years run from 1960 to 2019.
        tag->SetGenreString(QStringLiteral("Genre %1").arg(album % 40));
        tag->SetDate(QString::number(1960 + album % 60));
        // Record id equals the track's position in the list.
        tag->SetRecordId(i);
        library.Add(tag);
    }
    library.EndUpdate();
    return library;
}

struct Tgroupings {
    TaudioTagAlbumList Albums;
    TaudioTagArtistList Artists;
    TaudioTagArtistList Titles;
    TaudioTagGenreList Genres;
    TaudioTagYearList Years;

    // Titles differs from Artists only by this flag.
    Tgroupings() { Titles.SetIsAlphaList(true); }

    void Build(const TaudioTagList& library) {
        Albums.BeginUpdate();
        Artists.BeginUpdate();
        Titles.BeginUpdate();
        Genres.BeginUpdate();
        Years.BeginUpdate();
        // Clearing first lets the benchmark call Build repeatedly on the same object without
        // adding the tracks again.
        Albums.Clear();
        Artists.Clear();
        Titles.Clear();
        Genres.Clear();
        Years.Clear();
        // A single pass over the library feeds all five groupings.
        for (const auto& tag : library) {
            Albums.AddTrack(tag);
            Artists.AddTrack(tag);
            Titles.AddTrack(tag);
            Genres.AddTrack(tag);
            Years.AddTrack(tag);
        }
        Albums.EndUpdate();
        Artists.EndUpdate();
        Titles.EndUpdate();
        Genres.EndUpdate();
        Years.EndUpdate();
        // Runs only after both the album and artist lists have been closed by EndUpdate.
        Artists.LinkAlbums(Albums);
        Artists.BuildDisplayNames();
    }

    bool Save(const QTemporaryDir& dir, const TaudioTagList& library) const {
        // The && stops at the first failure, so the remaining files are not written. Load below
        // stops the same way.
        return Albums.SaveToIndexFile(dir.filePath(QStringLiteral("albums.idx")), library) &&
               Artists.SaveToIndexFile(dir.filePath(QStringLiteral("artists.idx")), library) &&
               Titles.SaveToIndexFile(dir.filePath(QStringLiteral("titles.idx")), library) &&
               Genres.SaveToIndexFile(dir.filePath(QStringLiteral("genres.idx")), library) &&
               Years.SaveToIndexFile(dir.filePath(QStringLiteral("years.idx")), library);
    }

    bool Load(const QTemporaryDir& dir, const TaudioTagList& library) {
        return Albums.LoadFromIndexFile(dir.filePath(QStringLiteral("albums.idx")), library) &&
               Artists.LoadFromIndexFile(dir.filePath(QStringLiteral("artists.idx")), library) &&
               Titles.LoadFromIndexFile(dir.filePath(QStringLiteral("titles.idx")), library) &&
               Genres.LoadFromIndexFile(dir.filePath(QStringLiteral("genres.idx")), library) &&
               Years.LoadFromIndexFile(dir.filePath(QStringLiteral("years.idx")), library);
    }
};

void BM_BuildAllGroupings(benchmark::State& state) {
    const TaudioTagList& library = Library();
    Tgroupings groupings;
    for (auto _ : state) {
        groupings.Build(library);
        benchmark::DoNotOptimize(groupings.Albums.Count());
    }
    // Read from the last build, after the loop.
    state.counters["albums"] = groupings.Albums.Count();
    state.counters["artists"] = groupings.Artists.Count();
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_BuildAllGroupings)->Unit(benchmark::kMillisecond);

// One grouping at a time, to see where the time of the whole goes: 0 albums, 1 artists,
// 2 titles, 3 genres with their artists and albums, 4 years likewise.
void BM_BuildOneGrouping(benchmark::State& state) {
    const TaudioTagList& library = Library();
    Tgroupings g;
    // The order must match the switch cases, 0 to 4. The shared base type is used for
    // Begin/Clear/End, while AddTrack is called on the concrete member.
    TaudioTagListList* lists[] = {&g.Albums, &g.Artists, &g.Titles, &g.Genres, &g.Years};
    TaudioTagListList& one = *lists[state.range(0)];
    for (auto _ : state) {
        one.BeginUpdate();
        one.Clear();
        for (const auto& tag : library) {
            switch (state.range(0)) {
                case 0:
                    g.Albums.AddTrack(tag);
                    break;
                case 1:
                    g.Artists.AddTrack(tag);
                    break;
                case 2:
                    g.Titles.AddTrack(tag);
                    break;
                case 3:
                    g.Genres.AddTrack(tag);
                    break;
                default:
                    g.Years.AddTrack(tag);
                    break;
            }
        }
        one.EndUpdate();
        benchmark::DoNotOptimize(one.Count());
    }
}
// Runs the benchmark five times, with arguments 0 to 4.
BENCHMARK(BM_BuildOneGrouping)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_WriteAllIndexFiles(benchmark::State& state) {
    Tgroupings groupings;
    // Built once, outside the timing; each iteration rewrites the same five files.
    groupings.Build(Library());
    // The directory and its files are removed when it goes out of scope.
    QTemporaryDir dir;
    for (auto _ : state)
        if (!groupings.Save(dir, Library())) state.SkipWithError("write failed");
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_WriteAllIndexFiles)->Unit(benchmark::kMillisecond);

// Builds the groupings of the library and writes their index files into dir.
void WriteIndexFiles(benchmark::State& state, const QTemporaryDir& dir, const TaudioTagList& library) {
    Tgroupings built;
    built.Build(library);
    // Marks the calling benchmark as skipped if any of the five files fails to write.
    if (!built.Save(dir, library)) state.SkipWithError("write failed");
}

void BM_ReadAllIndexFiles(benchmark::State& state) {
    const TaudioTagList& library = Library();
    QTemporaryDir dir;
    WriteIndexFiles(state, dir, library);
    // The same object is loaded again on every iteration, so each read after the first replaces
    // groupings already in memory.
    Tgroupings groupings;
    for (auto _ : state)
        if (!groupings.Load(dir, library)) state.SkipWithError("read failed");
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_ReadAllIndexFiles)->Unit(benchmark::kMillisecond);

// As at start-up: the groupings are empty before the files are read; dropping them afterwards
// is not timed.
void BM_ReadAllIndexFilesAtStart(benchmark::State& state) {
    const TaudioTagList& library = Library();
    QTemporaryDir dir;
    WriteIndexFiles(state, dir, library);
    for (auto _ : state) {
        // A new, empty object each iteration, unlike BM_ReadAllIndexFiles.
        auto groupings = std::make_unique<Tgroupings>();
        if (!groupings->Load(dir, library)) state.SkipWithError("read failed");
        // Timing is paused so that freeing the loaded groupings is left out of the figure.
        state.PauseTiming();
        groupings.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTracks);
}
BENCHMARK(BM_ReadAllIndexFilesAtStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
