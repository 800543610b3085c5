// Cover lookup figures: 10,000 albums, each in its own folder with its cover named
// "Artist - Album.jpg" among ten track files; the folder listings are cached after the first
// pass, so the timed passes measure the warm lookup.
#include "library/scan/cover_art.h"
#include "library/records/audio_tag_list.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int kAlbums = 10000;

struct Tlibrary {
    QTemporaryDir Dir;
    std::vector<std::shared_ptr<TaudioTagList>> Albums;
};

// Builds the folders and records once, on the first call; later calls return early because Albums
// is then non-empty. Artists repeat every 3000 albums, so album 3005 lies under "Artist 5/Album
// 3005/", beside albums 5, 1005 and 2005.
const Tlibrary& Library() {
    static Tlibrary library;
    if (!library.Albums.empty()) return library;
    for (int a = 0; a < kAlbums; ++a) {
        const QString artist = QStringLiteral("Artist %1").arg(a % 3000);
        const QString title = QStringLiteral("Album %1").arg(a);
        const QString folder = library.Dir.filePath(QStringLiteral("%1/%2/").arg(artist, title));
        QDir().mkpath(folder);
        // Opening write-only creates the empty cover file; the temporary QFile closes it at the
        // end of the statement.
        QFile(folder + artist + QStringLiteral(" - ") + title + QStringLiteral(".jpg"))
            .open(QIODevice::WriteOnly);
        auto album = std::make_shared<TaudioTagList>();
        for (int t = 0; t < 10; ++t) {
            const QString file = folder + QStringLiteral("%1.mp3").arg(t);
            // Each of the ten track files is created empty, like the cover, so the record's
            // filename points into an existing folder.
            QFile(file).open(QIODevice::WriteOnly);
            auto tag = std::make_shared<TaudioTag>();
            tag->SetArtist(artist);
            tag->SetAlbum(title);
            tag->SetTitle(QStringLiteral("Track %1").arg(t));
            tag->SetFilename(file);
            album->Add(tag);
        }
        library.Albums.push_back(album);
    }
    return library;
}

// withMasks chooses between handing the lookup an empty default mask list and handing it nullptr.
void Lookup(benchmark::State& state, bool withMasks) {
    const Tlibrary& library = Library();
    TcoverArtMaskList masks;
    TcoverArtLookup lookup;
    lookup.SetMasks(withMasks ? &masks : nullptr);
    int found = 0;
    // The first pass also checks that all 10,000 covers are found, since a miss would make the
    // timed figure meaningless.
    for (const auto& album : library.Albums)
        found += !lookup.AlbumCoverFile(*album).isEmpty();  // warms the cache
    if (found != kAlbums) state.SkipWithError("covers missing");
    for (auto _ : state) {
        found = 0;
        for (const auto& album : library.Albums) found += !lookup.AlbumCoverFile(*album).isEmpty();
        benchmark::DoNotOptimize(found);
    }
    // Items are albums looked up: iterations times 10,000.
    state.SetItemsProcessed(state.iterations() * kAlbums);
}

void BM_CoverLookupWithMasks(benchmark::State& state) { Lookup(state, true); }
void BM_CoverLookupWithoutMasks(benchmark::State& state) { Lookup(state, false); }
BENCHMARK(BM_CoverLookupWithMasks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoverLookupWithoutMasks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
