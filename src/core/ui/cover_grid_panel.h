// A grid of cover tiles on screen: one page of a TcoverArtView's items, each tile the album's or
// playlist's cover (decoded on the thread pool, a placeholder until it arrives or when there is
// none) over its caption. Pages turn by a swipe, the wheel, the page buttons or the page keys; a
// letter key jumps to its page. A tap and a double tap on a tile are handed to the owner. Owned
// by the touch layout; UI thread only.
#pragma once

#include "core/cover_art_view.h"
#include "core/cover_image_cache.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPoint>
#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class TmyKeyboard;
class TmySkinButton;

struct TcoverGridOptions {
    int CoverColumns = 3, CoverRows = 3;    // View/CoverArtMatrix*
    int ArtistColumns = 3, ArtistRows = 1;  // View/ArtistsCoversMatrix*
    int ImageWidthPercent = 100, ImageHeightPercent = 100;
    bool ShowCaptions = true;  // View/CoverArtShowAlbumInfoText
    int MinTracksInAlbum = 0;
};

class TcoverGridPanel : public QWidget {
    Q_OBJECT
public:
    // name is the object name (its skin section); the page buttons are name + "PageUp" and
    // name + "PageDown". kind is the style whose matrix the grid uses (1 or 2).
    TcoverGridPanel(const QString& name, TviewStyle kind, QWidget* parent = nullptr);
    ~TcoverGridPanel() override;

    TcoverArtView& View() noexcept { return FView; }
    const TcoverArtView& View() const noexcept { return FView; }
    TcoverImageCache& Images() noexcept { return FImages; }
    void SetOptions(const TcoverGridOptions& options);

    // The cover file of a tile (empty: none); asked once per tile until the items change.
    std::function<QString(const TcoverTile&)> CoverFile;
    // Format string 13, the caption of the tiles outside style 2.
    std::function<QString()> CaptionFormat;
    std::function<void(const TcoverTile&)> OnTileTapped;
    std::function<void(const TcoverTile&)> OnTileDoubleTapped;

    void SetLook(const QFont& captionFont, const QColor& text, const QColor& background, const QColor& frame);
    // The items changed (a rebuild, a search): the page, its labels and its pictures follow.
    void ItemsChanged();
    void PageDown();
    void PageUp();
    bool JumpToLetter(char32_t key);

    // Index into View().Items() of the tile under pos (widget coordinates), -1 for none.
    int TileAt(const QPoint& pos) const;
    // The rectangle of the slot-th tile of the page.
    QRect TileRect(int slot) const;
    enum TtileState { tsLoading, tsNoCover, tsCover };
    // What the tile of item index shows now (asks for its picture when it has not yet).
    TtileState TileState(int index);
    // The page buttons and the search button (their fonts follow the window's buttons).
    std::vector<TmySkinButton*> Buttons() const;

    // The cover-art search box of the grid of all albums (style 1): a button in the page strip
    // opens a text line and a keyboard under the tiles; typed text keeps the albums of artists
    // whose name starts with it (the view applies it after a typing pause). Closing empties it.
    bool HasSearch() const noexcept { return FSearchButton != nullptr; }
    bool SearchOpen() const noexcept;
    void SetSearchOpen(bool open);
    // What a key of the search keyboard types: a character, 8 (Back), 12 (Clear).
    void TypeSearchKey(quint16 code);
    TmySkinButton* SearchButton() const noexcept { return FSearchButton; }
    TmyKeyboard* SearchKeyboard() const noexcept { return FSearchKeys; }
    // The search box opened or closed: the owner gives the grid more width while it is open.
    std::function<void(bool open)> OnSearchOpenChanged;
    // The page label's text ("Page 2 of 40").
    QString PageText() const;
    // Swipes shorter than this (pixels) are taps.
    static constexpr int kSwipeDistance = 40;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect GridRect() const;
    QSize ImageSize() const;
    QString CoverFileOf(int index);
    // The decoded picture of file at box when it is ready (null: none); otherwise asks for it
    // once and repaints when it arrives.
    bool Picture(const QString& file, const QSize& box, QImage& picture);
    void PageChanged();
    // Buttons as wide as their captions, the page label in what is left.
    void FitStrip();
    void ShowPageText();
    void PaintTile(QPainter& p, int index, const QRect& cell);
    void PlaceSearchRow();
    int SearchRowHeight() const;

    TcoverArtView FView;
    TcoverImageCache FImages;
    TcoverGridOptions FOptions;
    QHash<const void*, QString> FCoverFiles;  // list -> its cover file, for the current items
    QSet<QString> FAsked;                     // decodes asked for and not yet delivered
    TmySkinButton* FPageUp;
    TmySkinButton* FPageDown;
    QLabel* FPageLabel;
    QWidget* FStrip;
    TmySkinButton* FSearchButton = nullptr;  // these four only in style 1
    QWidget* FSearchRow = nullptr;
    QLabel* FSearchText = nullptr;
    TmyKeyboard* FSearchKeys = nullptr;
    QFont FCaptionFont;
    QColor FText = Qt::black, FBackground = Qt::white, FFrame = QColor(160, 160, 160);
    QPoint FPressPos;
    bool FPressed = false;
    bool FDoubleTap = false;
    int FWheel = 0;
};
