// The cover-art view styles of the main window: which albums and playlists the cover grid shows,
// its pages, the letter jump, the tile captions and the delayed cover-art search. A model without
// widgets; the window paints the tiles. Owned by the main window; UI thread only.
#pragma once

#include "common/tobject.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TcustomJukeboxList;
class TaudioTagList;
class TaudioTagAlbum;
class TcustomJukeboxListViewer;
struct TtreeSinkNode;

// View/Kind.
enum TviewStyle : int {
    vsJukeboxList,
    vsCoverArt,
    vsArtistsAndCoverArt,
    vsDatabaseTree,
    vsDatabaseCovers,
};

// A one-shot timer that can be restarted; the window passes a QTimer-backed one, tests a fake.
class IdebounceTimer {
public:
    virtual ~IdebounceTimer() = default;
    // (Re)starts: only the last action given runs, ms after the last start.
    virtual void Start(int ms, std::function<void()> action) = 0;
    virtual void Stop() = 0;
};

// The timer of the running program, on the UI thread's event loop.
std::unique_ptr<IdebounceTimer> MakeQtDebounceTimer();

struct TcoverTile {
    TaudioTagList* List = nullptr;  // the album or playlist (not owned)
    QString Artist;                 // the album's artist, "[Playlist]" for a playlist
    QString Title;
    bool Playlist = false;
    bool Compilation = false;
};

class TcoverArtView : public TObject {
public:
    explicit TcoverArtView(std::unique_ptr<IdebounceTimer> timer);
    ~TcoverArtView() override;

    // The stored View/Kind: garbage reads as 0; the database styles (3, 4) stay stored but show
    // the jukebox list until the database views exist.
    void SetStoredKind(int kind);
    int StoredKind() const noexcept { return FStoredKind; }
    TviewStyle Kind() const noexcept { return FKind; }
    bool ShowsGrid() const noexcept { return FKind == vsCoverArt || FKind == vsArtistsAndCoverArt; }
    // The style shown for a stored View/Kind (garbage and the database styles: the tree).
    static TviewStyle ShownKind(int stored) noexcept {
        return stored >= vsJukeboxList && stored <= vsArtistsAndCoverArt ? static_cast<TviewStyle>(stored)
                                                                         : vsJukeboxList;
    }
    // The styles a chooser offers now: 0, 1 and 2.
    static std::vector<TviewStyle> AvailableStyles() {
        return {vsJukeboxList, vsCoverArt, vsArtistsAndCoverArt};
    }

    // Grid sizes (View/CoverArtMatrix*, View/ArtistsCoversMatrix*), each held to 1..kMaxMatrix.
    static constexpr int kMaxMatrix = 16;
    void SetCoverMatrix(int horizontal, int vertical);
    void SetArtistsMatrix(int horizontal, int vertical);
    int Columns() const noexcept;
    int Rows() const noexcept;
    int PageSize() const noexcept { return Columns() * Rows(); }
    // View/CoverArtImage*Percentage held to 1..100.
    static int ImagePercentage(int stored) noexcept;

    int MinTracksInAlbum = 0;  // style 1 shows albums with more tracks than this

    // Style 1: every album of every artist group (or of the groups whose name starts with the
    // search text), by artist then album title, "[Compilations]" last; then, without search
    // text, one tile per playlist.
    void BuildCoverArtItems(TcustomJukeboxList& list);
    // Style 2: the albums of the artist or "[Compilations]" node selected, or the selected album.
    void BuildArtistItems(const TcustomJukeboxListViewer& viewer, const TtreeSinkNode* selected);

    const std::vector<TcoverTile>& Items() const noexcept { return FItems; }
    // No items (the library they point into goes away).
    void Clear() noexcept {
        FItems.clear();
        FPage = 0;
    }
    int Page() const noexcept { return FPage; }
    int PageCount() const noexcept;
    void SetPage(int page);
    void PageDown() { SetPage(FPage + 1); }
    void PageUp() { SetPage(FPage - 1); }
    // Items [first, first + count) of the current page.
    int FirstOnPage() const noexcept { return FPage * PageSize(); }
    int CountOnPage() const noexcept;
    // Jumps to the page of the first item whose text (artist, or title in style 2) starts with the
    // key's letter, case ignored; false when none does.
    bool JumpToLetter(char32_t key);

    // A tile's caption: the album title in style 2, else the cover-art format with %1 the artist
    // (or "[Playlist]"), %2 and %3 the title and %c a line break (case ignored); values escaped.
    QString TileCaption(const TcoverTile& tile, const QString& coverArtFormat) const;

    // The search box: takes effect 250 ms after the last change, then OnItemsChanged.
    void SetSearchText(const QString& text);
    const QString& SearchText() const noexcept { return FSearchText; }
    void SetSearchSource(TcustomJukeboxList* list) noexcept { FSearchSource = list; }
    std::function<void()> OnItemsChanged;

private:
    std::unique_ptr<IdebounceTimer> FTimer;
    std::vector<TcoverTile> FItems;
    TcustomJukeboxList* FSearchSource = nullptr;
    QString FSearchText, FPendingSearch;
    TviewStyle FKind = vsJukeboxList;
    int FStoredKind = 0;
    int FCoverColumns = 3, FCoverRows = 3, FArtistColumns = 3, FArtistRows = 1;
    int FPage = 0;
};
