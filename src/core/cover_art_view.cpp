/*
 * Builds and pages the tile list of the cover grid, and turns tiles into captions.
 * BuildCoverArtItems and BuildArtistItems fill FItems. Cover-art builds, matrix changes and page
 * moves go through SetPage, which holds FPage within 0..PageCount()-1 for the grid of the shown
 * kind. JumpToLetter and TileCaption read FItems and FKind. SetSearchText keeps the text in
 * FPendingSearch and applies it through the debounce timer, rebuilding from FSearchSource only in
 * cover-art style and then calling OnItemsChanged.
 */
#include "core/cover_art_view.h"

#include "common/markup_escape.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_list_viewer.h"
#include "library/groupings/group_names.h"

#include <QTimer>

#include <algorithm>

namespace {

// Wraps a single-shot QTimer. Start replaces the stored action and restarts the count, so only the
// action given last runs, once.
class TqtDebounceTimer : public IdebounceTimer {
public:
    TqtDebounceTimer() {
        FTimer.setSingleShot(true);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // The action is copied before it is called, so an action that calls Start again,
            // replacing FAction, goes on running from its own copy.
            auto action = FAction;
            if (action) action();
        });
    }
    void Start(int ms, std::function<void()> action) override {
        FAction = std::move(action);
        FTimer.start(ms);
    }
    void Stop() override { FTimer.stop(); }

private:
    QTimer FTimer;
    std::function<void()> FAction;
};

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The first code point of a text, upper-cased on its own (0 for an empty text).
char32_t FirstLetter(const QString& text) {
    if (text.isEmpty()) return 0;
    char32_t c = text.front().unicode();
    // A surrogate pair is joined into one code point so that letters outside the Basic
    // Multilingual Plane compare whole; a lone high surrogate is upper-cased as it stands.
    if (text.front().isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        c = QChar::surrogateToUcs4(text.front(), text.at(1));
    return QChar::toUpper(c);
}

}  // namespace

std::unique_ptr<IdebounceTimer> MakeQtDebounceTimer() { return std::make_unique<TqtDebounceTimer>(); }

// The timer may be null; SetSearchText then applies the text at once.
TcoverArtView::TcoverArtView(std::unique_ptr<IdebounceTimer> timer) : FTimer(std::move(timer)) {}

TcoverArtView::~TcoverArtView() {
    // Stops a pending search, whose action holds this view.
    if (FTimer) FTimer->Stop();
}

void TcoverArtView::SetStoredKind(int kind) {
    // Values outside 0..4 store 0. SetStoredKind(4) keeps 4 in FStoredKind while FKind becomes the
    // list via ShownKind; SetStoredKind(9) sets both to 0.
    FStoredKind = kind >= vsJukeboxList && kind <= vsDatabaseCovers ? kind : vsJukeboxList;
    FKind = ShownKind(FStoredKind);
}

void TcoverArtView::SetCoverMatrix(int horizontal, int vertical) {
    FCoverColumns = Clamp(horizontal, 1, kMaxMatrix);
    FCoverRows = Clamp(vertical, 1, kMaxMatrix);
    // Re-clamps the page because a bigger grid has fewer pages. For example, 20 items on page 6 of
    // a 1x1 grid land on page 2 of a 3x3 grid, whose pages are 0..2.
    SetPage(FPage);
}

void TcoverArtView::SetArtistsMatrix(int horizontal, int vertical) {
    FArtistColumns = Clamp(horizontal, 1, kMaxMatrix);
    FArtistRows = Clamp(vertical, 1, kMaxMatrix);
    SetPage(FPage);
}

// Every style other than cover art, the jukebox list included, uses the artists matrix.
int TcoverArtView::Columns() const noexcept { return FKind == vsCoverArt ? FCoverColumns : FArtistColumns; }
int TcoverArtView::Rows() const noexcept { return FKind == vsCoverArt ? FCoverRows : FArtistRows; }
int TcoverArtView::ImagePercentage(int stored) noexcept { return std::clamp(stored, 1, 100); }

int TcoverArtView::PageCount() const noexcept {
    const int n = static_cast<int>(FItems.size());
    // This is a ceiling division with at least one page. For example, 10 items at 3x3 give
    // (10+8)/9 = 2 pages, and 0 items still give 1.
    return std::max(1, (n + PageSize() - 1) / PageSize());
}

// PageCount is at least 1, so the upper bound is never below 0.
void TcoverArtView::SetPage(int page) { FPage = Clamp(page, 0, PageCount() - 1); }

int TcoverArtView::CountOnPage() const noexcept {
    // The last page may be partial. For example, 10 items at 3x3 leave 1 on page 1.
    return std::clamp(static_cast<int>(FItems.size()) - FirstOnPage(), 0, PageSize());
}

void TcoverArtView::BuildCoverArtItems(TcustomJukeboxList& list) {
    FItems.clear();
    const QString search = FSearchText;
    std::vector<TcoverTile> compilations;
    const TaudioTagArtistList& artists = list.ArtistList();
    for (int i = 0; i < artists.Count(); ++i) {
        TaudioTagArtist* artist = artists.Artists(i);
        if (!artist) continue;
        // Albums of the compilations group are gathered apart and appended after all the other
        // sorted albums.
        const bool isCompilations = artist->Title() == GroupNames::Compilations();
        // The search text must match the start of the artist group's title, case ignored; a
        // matching group keeps all its albums.
        if (!search.isEmpty() && !artist->Title().startsWith(search, Qt::CaseInsensitive)) continue;
        const TaudioTagAlbumList& albums = artist->Albums();
        for (int a = 0; a < albums.Count(); ++a) {
            TaudioTagAlbum* album = albums.Albums(a);
            // Albums with MinTracksInAlbum tracks or fewer are dropped; with the default 0, only
            // empty albums go.
            if (!album || album->Count() <= MinTracksInAlbum) continue;
            TcoverTile tile{album, artist->Title(), album->Title(), false,
                            album->Compilation() || isCompilations};
            (isCompilations ? compilations : FItems).push_back(tile);
        }
    }
    auto byArtistThenTitle = [](const TcoverTile& a, const TcoverTile& b) {
        const int c = a.Artist.compare(b.Artist, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Title.compare(b.Title, Qt::CaseInsensitive) < 0;
    };
    // stable_sort keeps the list order of albums whose artist and title compare equal, case
    // ignored.
    std::stable_sort(FItems.begin(), FItems.end(), byArtistThenTitle);
    std::stable_sort(compilations.begin(), compilations.end(), byArtistThenTitle);
    FItems.insert(FItems.end(), compilations.begin(), compilations.end());
    // Playlists come only without search text. They follow every album, unsorted, in the list's
    // order.
    if (search.isEmpty()) {
        const TaudioTagPlaylistList& playlists = list.Playlists();
        for (int i = 0; i < playlists.Count(); ++i) {
            TaudioTagList& p = playlists.ListAt(i);
            FItems.push_back(TcoverTile{&p, QStringLiteral("[Playlist]"), p.Title(), true, false});
        }
    }
    // Keeps the old page where the new list still reaches it.
    SetPage(FPage);
}

void TcoverArtView::BuildArtistItems(const TcustomJukeboxListViewer& viewer, const TtreeSinkNode* selected) {
    FItems.clear();
    // An artist build always starts on page 0 and uses neither the search text nor
    // MinTracksInAlbum.
    FPage = 0;
    if (!selected) return;
    TObject* data = viewer.Sink().NodeData(selected);
    // A selected album gives a single tile, captioned with its album artist.
    if (auto* album = dynamic_cast<TaudioTagAlbum*>(data)) {
        FItems.push_back(
            TcoverTile{album, album->AlbumArtist(), album->Title(), false, album->Compilation()});
        return;
    }
    // An artist gives every non-null album in the group's order, unsorted.
    if (auto* artist = dynamic_cast<TaudioTagArtist*>(data)) {
        const TaudioTagAlbumList& albums = artist->Albums();
        for (int a = 0; a < albums.Count(); ++a)
            if (TaudioTagAlbum* album = albums.Albums(a))
                FItems.push_back(
                    TcoverTile{album, artist->Title(), album->Title(), false, album->Compilation()});
        return;
    }
    // Any other node gives no tiles unless it is the compilations slot; children that are not
    // albums are skipped.
    if (viewer.SlotOf(selected) == jtsCompilations) {
        // The compilations node holds the albums as its children.
        const IjukeboxTreeSink& sink = viewer.Sink();
        for (int i = 0; i < sink.ChildCount(selected); ++i)
            if (auto* album = dynamic_cast<TaudioTagAlbum*>(sink.NodeData(sink.Child(selected, i))))
                FItems.push_back(TcoverTile{album, GroupNames::Compilations(), album->Title(), false, true});
    }
}

bool TcoverArtView::JumpToLetter(char32_t key) {
    // Upper-casing the key matches FirstLetter, so 'b' and 'B' both find an item starting with
    // "Bach".
    const char32_t want = QChar::toUpper(key);
    for (size_t i = 0; i < FItems.size(); ++i) {
        const QString& text = FKind == vsArtistsAndCoverArt ? FItems[i].Title : FItems[i].Artist;
        if (FirstLetter(text) == want) {
            // The first match in item order decides. With 9 per page, item 20 opens page 2.
            SetPage(static_cast<int>(i) / PageSize());
            return true;
        }
    }
    return false;
}

QString TcoverArtView::TileCaption(const TcoverTile& tile, const QString& coverArtFormat) const {
    // Style 2 ignores the format and shows only the escaped title.
    if (FKind == vsArtistsAndCoverArt) return EscapeMarkup(tile.Title);
    QString s = coverArtFormat;
    // Only the format is rewritten here, and both "%c" and "%C" become CR LF.
    s.replace(QStringLiteral("%c"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    // The values go in last, so a "%2" inside an artist's name stays as it is.
    const QString artist = EscapeMarkup(tile.Playlist ? QStringLiteral("[Playlist]") : tile.Artist);
    const QString title = EscapeMarkup(tile.Title);
    QString out;
    out.reserve(s.size() + artist.size() + title.size());
    // A single left-to-right pass. %1 gives the artist and %2 or %3 the title; any other %
    // sequence and a trailing % are copied as they are. For example, "%1%c%2" with artist A and
    // title B gives "A\r\nB".
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'%' && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == u'1') {
                out += artist;
                ++i;
                continue;
            }
            if (n == u'2' || n == u'3') {
                out += title;
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

void TcoverArtView::SetSearchText(const QString& text) {
    // Each call overwrites FPendingSearch, and the restart drops the earlier action, so several
    // keys typed within 250 ms apply only the last text.
    FPendingSearch = text;
    auto apply = [this] {
        // Nothing is rebuilt or fired when the text ends where it began, for example a letter
        // typed and deleted within the delay.
        if (FPendingSearch == FSearchText) return;
        FSearchText = FPendingSearch;
        FPage = 0;
        // Outside cover-art style, or with no source, only the text and page change;
        // OnItemsChanged still fires.
        if (FSearchSource && FKind == vsCoverArt) BuildCoverArtItems(*FSearchSource);
        if (OnItemsChanged) OnItemsChanged();
    };
    if (FTimer)
        FTimer->Start(250, apply);
    else
        apply();
}
