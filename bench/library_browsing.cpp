// Browsing a library of 100,000 tracks in 10,000 albums by 3,000 artists: building the jukebox
// tree (display modes 3327) into the touch tree view and painting its rows; choosing a genre of
// 5,000 tracks (captions, sort, the track list's rows and its first page painted in mark-up);
// one keystroke in the cover-art search (the filtered albums and the first page of tile
// captions); one keystroke in the song search by title, alone and on the search frame with its
// results drawn; and one frame of scrolling by a page, in the list of all 3,000 artists and in
// the cover grid of all albums.
#include "core/cover_art_view.h"
#include "core/format_strings.h"
#include "core/jukebox_browsing.h"
#include "core/ui/cover_grid_panel.h"
#include "core/ui/frame_search.h"
#include "core/ui/touch_layout.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_list_viewer.h"
#include "jukebox/song_search.h"
#include "jukebox/ui/tree_sinks.h"
#include "library/scan/cover_art.h"
#include "skin/touch_tree_view.h"
#include "synthetic_tracks.h"
#include "widget_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

namespace {

constexpr int kTracks = 100000, kAlbums = 10000, kArtists = 3000;

// Made once: albums of ten tracks, album k by artist k % 3000, genres of 5,000 tracks.
TcustomJukeboxList& Library() {
    static TcustomJukeboxList* list = [] {
        auto* l = new TcustomJukeboxList;
        l->ReadOnly = true;
        std::mt19937 rng(7);
        std::vector<QString> artists, albums;
        for (int a = 0; a < kArtists; ++a) artists.push_back(benchdata::Word(rng, 15));
        for (int b = 0; b < kAlbums; ++b) albums.push_back(benchdata::Word(rng, 20));
        l->GlobalList().BeginUpdate();
        for (int i = 0; i < kTracks; ++i) {
            const int album = i / (kTracks / kAlbums);
            auto t =
                benchdata::TypicalTrack(rng, i, artists[size_t(album % kArtists)], albums[size_t(album)]);
            t->SetGenreString(QStringLiteral("Genre %1").arg(i % (kTracks / 5000)));
            l->GlobalList().Add(t);
        }
        l->GlobalList().EndUpdate();
        return l;
    }();
    return *list;
}

constexpr std::uint32_t kJukeboxListModes = 3327;

void BM_BuildTree(benchmark::State& state) {
    TcustomJukeboxList& library = Library();
    TyorvTreeView tree;
    benchdata::TrepaintTarget screen(tree, QSize(600, 800));
    tree.SetItemHeight(32);
    TyorvTreeSink sink(tree);
    TcustomJukeboxListViewer2 viewer(sink);
    viewer.SetJukeboxList(&library);
    viewer.DisplayMode = TtreeViewDisplayMode(kJukeboxListModes);
    // As the main window builds it: a genre's artists and albums are made when it is opened.
    viewer.DeferCategoryChildren = true;
    for (auto _ : state) {
        viewer.Build();
        screen.Repaint();
    }
    state.counters["rows"] = tree.Count();
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_SelectGenreOf5000(benchmark::State& state) {
    TcustomJukeboxList& library = Library();
    TyorvTreeView tree;
    TyorvTreeSink sink(tree);
    TcustomJukeboxListViewer2 viewer(sink);
    viewer.SetJukeboxList(&library);
    viewer.DisplayMode = TtreeViewDisplayMode(kJukeboxListModes);
    viewer.Build();
    TtreeSinkNode* genre = sink.Child(viewer.SpecialNode(jtsGenres), 0);
    TformatStringContainer formats;
    TnodeTrackListOptions options;
    options.Formats = &formats;
    const TfontTagLookup fonts = [](const QString& mask) {
        return QStringLiteral("<font name=\"Liberation Sans\" color=#FFFFFF size=12>") + mask;
    };
    // The track list as the main window fills it: a row per track, each row's mark-up made as it
    // is first painted.
    TyorvTreeView tracks;
    benchdata::TrepaintTarget screen(tracks, QSize(900, 800));
    tracks.SetItemHeight(32);
    TnodeTrackList shown;
    tracks.OnMakeCaption = [&](TmyNode* row, int i) { row->SetCaption(shown.RowMarkup(i, fonts)); };
    for (auto _ : state) {
        shown = BuildNodeTrackList(viewer, genre, options);
        TmyNodeList& rows = tracks.Items();
        rows.BeginUpdate();
        rows.Clear();
        for (const auto& tag : shown.Tracks) rows.AddData(tag.get(), false)->SetCaptionPending();
        rows.EndUpdate();
        screen.Repaint();
    }
    tracks.OnMakeCaption = nullptr;
    state.counters["tracks"] = shown.Count();
}
BENCHMARK(BM_SelectGenreOf5000)->Unit(benchmark::kMillisecond);

void BM_CoverSearchKeystroke(benchmark::State& state) {
    TcustomJukeboxList& library = Library();
    TcoverArtView view(nullptr);  // no timer: each change applies at once
    view.SetStoredKind(vsCoverArt);
    view.SetCoverMatrix(4, 3);
    view.SetSearchSource(&library);
    TformatStringContainer formats;
    bool flip = false;
    size_t shown = 0;
    for (auto _ : state) {
        flip = !flip;
        view.SetSearchText(flip ? QStringLiteral("B") : QStringLiteral("Bc"));
        QString captions;
        for (int i = view.FirstOnPage(); i < view.FirstOnPage() + view.CountOnPage(); ++i)
            captions += view.TileCaption(view.Items()[size_t(i)], formats.Format(fsCoverArt));
        benchmark::DoNotOptimize(captions);
        shown = view.Items().size();
    }
    state.counters["albums"] = double(shown);
}
BENCHMARK(BM_CoverSearchKeystroke)->Unit(benchmark::kMillisecond);

// Folding the titles of the whole library: done once per library change, on a worker thread.
void BM_SongSearchIndex(benchmark::State& state) {
    const TsongSearchSource source = SongSearchSource(Library());
    for (auto _ : state) {
        auto index = TsongSearchIndex::Make(TsongSearchIndex::Take(source));
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_SongSearchIndex)->Unit(benchmark::kMillisecond);

// The search alone: "B" (about one title in thirteen) and "BC" in turn.
void BM_SongSearchTitleKeystroke(benchmark::State& state) {
    TsongSearch search;
    search.SetSource(SongSearchSource(Library()));
    search.Search(QStringLiteral("B"));  // the index is made before the typing starts
    bool flip = false;
    std::size_t found = 0;
    for (auto _ : state) {
        flip = !flip;
        search.Search(flip ? QStringLiteral("BC") : QStringLiteral("B"));
        found = std::max(found, search.Results().size());
    }
    state.counters["results"] = double(found);
}
BENCHMARK(BM_SongSearchTitleKeystroke)->Unit(benchmark::kMillisecond);

// A key tapped on the search frame's keyboard ("C" after "B", then Back), the results list and
// the keyboard drawn, the frame at its size in a 1920 x 1080 window.
void BM_SearchFrameKeystroke(benchmark::State& state) {
    TtouchLayout layout;
    benchdata::TrepaintTarget window(layout, QSize(1920, 1000));
    auto* frame = new TframeSearch(layout);  // the layout's child
    frame->Attach(&Library());
    frame->Open();
    QCoreApplication::processEvents();
    frame->TypeKey('B');
    QImage picture(frame->size(), QImage::Format_RGB32);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        frame->TypeKey(flip ? 'C' : 8);
        frame->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["frame_w"] = frame->width();
    state.counters["frame_h"] = frame->height();
}
BENCHMARK(BM_SearchFrameKeystroke)->Unit(benchmark::kMillisecond);

// The artist list: every artist under one opened node ("[Tracks/Artists]", no letters), captioned
// as the window captions an opened node; each frame moves the list down by a page and paints it.
void BM_ScrollArtistListByPage(benchmark::State& state) {
    TcustomJukeboxList& library = Library();
    TyorvTreeView tree;
    benchdata::TrepaintTarget screen(tree, QSize(600, 800));
    tree.SetTouchMode(true);
    tree.SetItemHeight(44);
    TyorvTreeSink sink(tree);
    TcustomJukeboxListViewer2 viewer(sink);
    viewer.SetJukeboxList(&library);
    viewer.DisplayMode = TtreeViewDisplayMode((1u << dmArtists) | (1u << dmNoLetters));
    viewer.Build();
    TmyNode* all = tree.Items().Items(0);
    tree.SelectNode(all, true);
    TnodeCaptionFonts fonts;
    fonts.Artist = QStringLiteral("<font name=\"Liberation Sans\" color=#000000 size=13><b>");
    fonts.Details = QStringLiteral("<font name=\"Liberation Sans\" color=#606060 size=10>");
    for (int i = 0; i < all->Children().Count(); ++i) {
        TmyNode* artist = all->Children().Items(i);
        artist->SetCaption(JukeboxNodeCaption(viewer, TyorvTreeSink::HandleOf(artist), fonts, QString()));
    }
    const int page = 800 / 44;
    for (auto _ : state) {
        const int next = tree.TopIndex() + page;
        tree.SetTopIndex(next + page < tree.Count() ? next : 0);
        screen.Repaint();
    }
    state.counters["rows"] = tree.Count();
}
BENCHMARK(BM_ScrollArtistListByPage)->Unit(benchmark::kMillisecond);

// The cover grid of all 10,000 albums, 4 x 3 tiles with captions; each frame turns a page and
// paints it: the covers are looked up in the albums' folders on the UI thread and their decoding
// is queued (placeholders until they arrive; these folders hold none).
void BM_ScrollCoverGridByPage(benchmark::State& state) {
    TcustomJukeboxList& library = Library();
    TcoverGridPanel grid(QStringLiteral("CoverGrid"), vsCoverArt);
    benchdata::TrepaintTarget screen(grid, QSize(1100, 800));
    TcoverGridOptions options;
    options.CoverColumns = 4;
    grid.SetOptions(options);
    TcoverArtLookup lookup;
    grid.CoverFile = [&lookup](const TcoverTile& tile) { return lookup.AlbumCoverFile(*tile.List); };
    grid.SetLook(QFont(QStringLiteral("Liberation Sans"), 13), Qt::black, Qt::white, Qt::gray);
    grid.View().BuildCoverArtItems(library);
    grid.ItemsChanged();
    for (auto _ : state) {
        if (grid.View().Page() + 1 >= grid.View().PageCount())
            grid.View().SetPage(0);
        else
            grid.PageDown();
        screen.Repaint();
    }
    state.counters["albums"] = double(grid.View().Items().size());
}
BENCHMARK(BM_ScrollCoverGridByPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QApplication>(argc, argv); }
