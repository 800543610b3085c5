/*
 * Draws a paged grid of cover tiles from the view model FView, with a strip of page buttons and a
 * page label at the bottom. Cover-art views also get a search row with an on-screen keyboard.
 * Every change of page or items goes through PageChanged, which refreshes the label, the button
 * states and the painting. Pictures come from FImages: a missing one is requested once per size
 * and file, a placeholder is drawn meanwhile, and the reply triggers a repaint. Taps, double taps,
 * swipes, the wheel and keys map to tile callbacks or to paging.
 */
#include "core/ui/cover_grid_panel.h"

#include "skin/default_skin.h"
#include "skin/keyboard.h"
#include "skin/keyboard_typing.h"
#include "skin/markup.h"
#include "skin/my_skin_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The inset of every tile on each side, also used as the strip layout's left and right margin.
constexpr int kTileMargin = 6;
// The strip is a fixed band at the bottom; the search row and the grid sit above it.
constexpr int kStripHeight = 64;
constexpr int kSearchLineHeight = 44;

// All strip buttons share the panel-button skin and a 110×52 minimum, though FitStrip later resets
// the minimum width to fit each caption.
TmySkinButton* MakePageButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new TmySkinButton(parent);
    button->setObjectName(name);
    button->SetPanelButtonSkin(true);
    button->SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::PanelButton)));
    button->SetCaption(caption);
    button->setMinimumSize(110, 52);
    return button;
}

}  // namespace

TcoverGridPanel::TcoverGridPanel(const QString& name, TviewStyle kind, QWidget* parent)
    : QWidget(parent), FView(MakeQtDebounceTimer()) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    FView.SetStoredKind(kind);
    FStrip = new QWidget(this);
    FPageUp = MakePageButton(FStrip, name + QStringLiteral("PageUp"), QStringLiteral("Previous"));
    FPageDown = MakePageButton(FStrip, name + QStringLiteral("PageDown"), QStringLiteral("Next"));
    FPageLabel = new QLabel(FStrip);
    FPageLabel->setObjectName(name + QStringLiteral("Page"));
    FPageLabel->setAlignment(Qt::AlignCenter);
    // The label takes what the buttons leave and never pushes them over each other.
    FPageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FPageLabel->setMinimumWidth(0);
    auto* strip = new QHBoxLayout(FStrip);
    strip->setContentsMargins(kTileMargin, 4, kTileMargin, 4);
    // Only cover-art views get search. For other kinds the search members are never set here, and
    // the search methods test FSearchRow or FSearchText before using them.
    if (kind == vsCoverArt) {
        FSearchButton = MakePageButton(FStrip, name + QStringLiteral("Search"), QStringLiteral("Search"));
        strip->addWidget(FSearchButton);
        FSearchButton->OnClick = [this](TObject*) { SetSearchOpen(!SearchOpen()); };
        FSearchRow = new QWidget(this);
        FSearchRow->hide();
        FSearchText = new QLabel(FSearchRow);
        FSearchText->setObjectName(name + QStringLiteral("SearchText"));
        FSearchText->setTextFormat(Qt::PlainText);  // a typed "<" is a character
        FSearchText->setFrameShape(QFrame::Box);
        FSearchText->setMargin(4);
        FSearchKeys = new TmyKeyboard(FSearchRow);
        FSearchKeys->setObjectName(name + QStringLiteral("SearchKeyboard"));
        FSearchKeys->setFocusPolicy(Qt::NoFocus);
        // Two rows of letters leave most of the height to the covers.
        FSearchKeys->SetKeyboardLayout(mkl7);
        FSearchKeys->OnKeyClick = [this](TObject*, quint16 code) { TypeSearchKey(code); };
    }
    // The strip runs Search (when present), Previous, the label that takes the stretch, then Next.
    strip->addWidget(FPageUp);
    strip->addWidget(FPageLabel, 1);
    strip->addWidget(FPageDown);
    FPageUp->OnClick = [this](TObject*) { PageUp(); };
    FPageDown->OnClick = [this](TObject*) { PageDown(); };
    FView.OnItemsChanged = [this] { ItemsChanged(); };
    // Sets the label and button states for the initial, still empty page.
    PageChanged();
}

TcoverGridPanel::~TcoverGridPanel() {
    FView.OnItemsChanged = nullptr;
    FImages.Clear();
    FAsked.clear();
}

void TcoverGridPanel::SetOptions(const TcoverGridOptions& options) {
    FOptions = options;
    // Only the stored percentages go through ImagePercentage; the raw options still give the
    // matrix sizes.
    FOptions.ImageWidthPercent = TcoverArtView::ImagePercentage(options.ImageWidthPercent);
    FOptions.ImageHeightPercent = TcoverArtView::ImagePercentage(options.ImageHeightPercent);
    FView.SetCoverMatrix(options.CoverColumns, options.CoverRows);
    FView.SetArtistsMatrix(options.ArtistColumns, options.ArtistRows);
    // A negative minimum is taken as zero.
    FView.MinTracksInAlbum = std::max(0, options.MinTracksInAlbum);
    PageChanged();
}

void TcoverGridPanel::SetLook(const QFont& captionFont, const QColor& text, const QColor& background,
                              const QColor& frame) {
    FCaptionFont = captionFont;
    FText = text;
    FBackground = background;
    FFrame = frame;
    // The label and the search text share a palette with the new text colour; the keyboard takes
    // it as ButtonText for its key captions.
    QPalette pal = FPageLabel->palette();
    pal.setColor(QPalette::WindowText, text);
    FPageLabel->setPalette(pal);
    FPageLabel->setFont(captionFont);
    FitStrip();
    if (FSearchText) {
        FSearchText->setPalette(pal);
        QFont big = captionFont;
        big.setBold(true);
        FSearchText->setFont(big);
        QPalette keys = FSearchKeys->palette();
        keys.setColor(QPalette::ButtonText, text);
        FSearchKeys->setPalette(keys);
    }
    update();
}

std::vector<TmySkinButton*> TcoverGridPanel::Buttons() const {
    std::vector<TmySkinButton*> all{FPageUp, FPageDown};
    if (FSearchButton) all.push_back(FSearchButton);
    return all;
}

// Always false for views without search.
bool TcoverGridPanel::SearchOpen() const noexcept { return FSearchRow && !FSearchRow->isHidden(); }

void TcoverGridPanel::SetSearchOpen(bool open) {
    if (!FSearchRow || open == SearchOpen()) return;
    FSearchRow->setVisible(open);
    // Closing also clears an active search, so the grid lists every item again.
    if (!open && !FView.SearchText().isEmpty()) FView.SetSearchText(QString());
    FSearchText->setText(open ? FView.SearchText() : QString());
    FSearchButton->SetCaption(open ? QStringLiteral("Close Search") : QStringLiteral("Search"));
    // FitStrip runs first because the button caption changed width; then the row is placed, and
    // GridRect shrinks by its height at the next paint.
    FitStrip();
    PlaceSearchRow();
    update();
    if (OnSearchOpenChanged) OnSearchOpenChanged(open);
}

void TcoverGridPanel::TypeSearchKey(quint16 code) {
    if (!SearchOpen()) return;
    QString text = FSearchText->text();
    // When the key changes nothing, the label and the view's search are left untouched.
    if (!TypeKeyIntoText(text, code)) return;
    FSearchText->setText(text);
    FView.SetSearchText(text);
}

int TcoverGridPanel::SearchRowHeight() const {
    if (!SearchOpen()) return 0;
    // Key size is the width per key column, clamped to 40..72 pixels. For example, 800 wide with
    // 10 columns gives 80, clamped to 72; with EffectiveRows 2 the row is 44 + 4 + 144 = 192 high.
    const int unit = std::clamp(width() / std::max(1, FSearchKeys->WidthCount()), 40, 72);
    return kSearchLineHeight + 4 + unit * FSearchKeys->EffectiveRows();
}

void TcoverGridPanel::PlaceSearchRow() {
    if (!FSearchRow) return;
    const int h = SearchRowHeight();
    // The row sits directly above the strip, and the keyboard gets whatever height is left under
    // the text line.
    FSearchRow->setGeometry(0, std::max(0, height() - kStripHeight - h), width(), h);
    FSearchText->setGeometry(kTileMargin, 0, std::max(0, width() - 2 * kTileMargin), kSearchLineHeight);
    FSearchKeys->setGeometry(0, kSearchLineHeight + 4, width(), std::max(0, h - kSearchLineHeight - 4));
    // Captions small enough for "Clear" on one key.
    QFont captions = FSearchKeys->font();
    // The font is a quarter of the key width, clamped to 10..22 pixels: 800 wide with 10 columns
    // gives 20.
    captions.setPixelSize(std::clamp(width() / std::max(1, FSearchKeys->WidthCount()) / 4, 10, 22));
    captions.setBold(true);
    FSearchKeys->setFont(captions);
}

void TcoverGridPanel::ItemsChanged() {
    // The cover-file cache is keyed by list, so new items discard it.
    FCoverFiles.clear();
    PageChanged();
}

void TcoverGridPanel::PageDown() {
    FView.PageDown();
    PageChanged();
}

void TcoverGridPanel::PageUp() {
    FView.PageUp();
    PageChanged();
}

bool TcoverGridPanel::JumpToLetter(char32_t key) {
    if (!FView.JumpToLetter(key)) return false;
    PageChanged();
    return true;
}

QString TcoverGridPanel::PageText() const {
    if (FView.Items().empty()) return QStringLiteral("No Albums");
    // The view counts pages from zero; the label counts from one.
    return QStringLiteral("Page %1 of %2").arg(FView.Page() + 1).arg(FView.PageCount());
}

void TcoverGridPanel::FitStrip() {
    for (TmySkinButton* b : Buttons())
        b->setMinimumWidth(std::max(72, QFontMetrics(b->font()).horizontalAdvance(b->Caption()) + 24));
    if (QLayout* strip = FStrip->layout()) strip->activate();
    ShowPageText();
}

void TcoverGridPanel::ShowPageText() {
    // A narrow strip shows the page as "2/40".
    QString text = PageText();
    // The short form is used only when the long text is wider than the label.
    if (!FView.Items().empty() &&
        QFontMetrics(FPageLabel->font()).horizontalAdvance(text) > FPageLabel->width())
        text = QStringLiteral("%1/%2").arg(FView.Page() + 1).arg(FView.PageCount());
    FPageLabel->setText(text);
}

void TcoverGridPanel::PageChanged() {
    ShowPageText();
    // Previous is enabled only after the first page, and Next only before the last.
    FPageUp->setEnabled(FView.Page() > 0);
    FPageDown->setEnabled(FView.Page() + 1 < FView.PageCount());
    update();
}

QRect TcoverGridPanel::GridRect() const {
    return QRect(0, 0, width(), std::max(0, height() - kStripHeight - SearchRowHeight()));
}

// Columns and rows split the grid at edges computed from the whole width, so rounding never leaves
// gaps. For example, 1000 wide in 3 columns gives edges 0, 333, 666 and 1000, and slot 4 is column
// 1, row 1; each tile is then inset by kTileMargin.
QRect TcoverGridPanel::TileRect(int slot) const {
    const QRect grid = GridRect();
    const int columns = FView.Columns(), rows = FView.Rows();
    const int column = slot % columns, row = slot / columns;
    const int x0 = grid.left() + grid.width() * column / columns;
    const int x1 = grid.left() + grid.width() * (column + 1) / columns;
    const int y0 = grid.top() + grid.height() * row / rows;
    const int y1 = grid.top() + grid.height() * (row + 1) / rows;
    return QRect(x0, y0, x1 - x0, y1 - y0).adjusted(kTileMargin, kTileMargin, -kTileMargin, -kTileMargin);
}

// Returns an index into all items, not the slot, and -1 for the margins between tiles or for
// points off the page.
int TcoverGridPanel::TileAt(const QPoint& pos) const {
    for (int slot = 0; slot < FView.CountOnPage(); ++slot)
        if (TileRect(slot).contains(pos)) return FView.FirstOnPage() + slot;
    return -1;
}

// The picture's box in a tile: the tile less its caption, scaled by the image percentages. The
// first tile stands for all (they differ by a pixel at most), so one decoded size serves the page.
QSize TcoverGridPanel::ImageSize() const {
    const QRect tile = TileRect(0);
    // Two caption lines plus 4 pixels are held back, and only when captions are shown.
    const int caption = FOptions.ShowCaptions ? QFontMetrics(FCaptionFont).height() * 2 + 4 : 0;
    const int w = tile.width() * FOptions.ImageWidthPercent / 100;
    // For example, a tile 200 high with 16-pixel lines loses 36 for captions, and 80 percent then
    // gives (200 - 36) * 80 / 100 = 131.
    const int h = std::max(0, tile.height() - caption) * FOptions.ImageHeightPercent / 100;
    // At least 1×1, so a tiny tile still asks for a valid size.
    return QSize(std::max(1, w), std::max(1, h));
}

QString TcoverGridPanel::CoverFileOf(int index) {
    const TcoverTile& tile = FView.Items()[static_cast<size_t>(index)];
    auto it = FCoverFiles.find(tile.List);
    // Looked up once per list and cached; the value is empty when no CoverFile callback is set,
    // and an empty file means no cover.
    if (it == FCoverFiles.end()) it = FCoverFiles.insert(tile.List, CoverFile ? CoverFile(tile) : QString());
    return *it;
}

bool TcoverGridPanel::Picture(const QString& file, const QSize& box, QImage& picture) {
    if (FImages.Find(file, box, picture)) return true;
    // The key joins the size and the file, so the same file at another size is requested
    // separately. FAsked stops repaints from asking again while a request is out.
    const QString key = QStringLiteral("%1x%2|").arg(box.width()).arg(box.height()) + file;
    if (!FAsked.contains(key)) {
        FAsked.insert(key);
        // The reply image is not used here: removing the key and repainting make the next paint
        // ask FImages again.
        FImages.Request(file, box, [this, key](const QImage&) {
            FAsked.remove(key);
            update();
        });
    }
    return false;
}

// Reports a tile's state without painting it: tsLoading while its picture is requested, and
// tsNoCover when out of range, when it has no file, or when the picture is null.
TcoverGridPanel::TtileState TcoverGridPanel::TileState(int index) {
    if (index < 0 || index >= static_cast<int>(FView.Items().size())) return tsNoCover;
    const QString file = CoverFileOf(index);
    if (file.isEmpty()) return tsNoCover;
    QImage picture;
    if (!Picture(file, ImageSize(), picture)) return tsLoading;
    return picture.isNull() ? tsNoCover : tsCover;
}

void TcoverGridPanel::PaintTile(QPainter& p, int index, const QRect& cell) {
    const TcoverTile& tile = FView.Items()[static_cast<size_t>(index)];
    const QSize box = ImageSize();
    // The image box is centred horizontally at the top of the cell, and the caption goes below it.
    const QRect imageBox(cell.left() + (cell.width() - box.width()) / 2, cell.top(), box.width(),
                         box.height());
    QImage picture;
    bool loading = false;
    const QString file = CoverFileOf(index);
    if (!file.isEmpty()) loading = !Picture(file, box, picture);
    if (!picture.isNull()) {
        // The picture is scaled to fit the box with its aspect kept, then centred. For example,
        // 500×250 in a 200×150 box is drawn at 200×100, 25 pixels down.
        const QSize drawn = picture.size().scaled(box, Qt::KeepAspectRatio);
        const QRect target(imageBox.left() + (box.width() - drawn.width()) / 2,
                           imageBox.top() + (box.height() - drawn.height()) / 2, drawn.width(),
                           drawn.height());
        p.drawImage(target, picture);
    } else {
        // The placeholder: a framed square, "No Cover" once it is known there is none.
        const int side = std::min(box.width(), box.height());
        const QRect square(imageBox.left() + (box.width() - side) / 2,
                           imageBox.top() + (box.height() - side) / 2, side, side);
        QColor fill = FFrame;
        fill.setAlpha(60);
        p.fillRect(square, fill);
        p.setPen(QPen(FFrame, 2));
        p.drawRect(square.adjusted(1, 1, -1, -1));
        // While the picture is loading, only the empty frame shows.
        if (!loading) {
            // Small tiles take it on two lines, in a smaller font when a word is still too wide.
            const QString text = QStringLiteral("No Cover");
            const QRect room = square.adjusted(4, 4, -4, -4);
            QFont font = FCaptionFont;
            const QFontMetrics metrics(font);
            const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("No")),
                                        metrics.horizontalAdvance(QStringLiteral("Cover")));
            // The font is scaled by the room over the widest word. For example, a 20-pixel font, a
            // 40-pixel room and a 50-pixel word give 16 pixels, but never below 6 pixels or 5
            // points.
            if (widest > room.width() && room.width() > 0) {
                if (font.pixelSize() > 0)
                    font.setPixelSize(std::max(6, font.pixelSize() * room.width() / widest));
                else
                    font.setPointSizeF(std::max(5.0, font.pointSizeF() * room.width() / widest));
            }
            p.setPen(FText);
            p.setFont(font);
            p.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, text);
        }
    }
    if (!FOptions.ShowCaptions) return;
    const QString format = CaptionFormat ? CaptionFormat() : QStringLiteral("%1%c%2");
    // After the tags are stripped, the caption is split at CR LF into lines.
    const QStringList lines = StripTags(FView.TileCaption(tile, format)).split(QStringLiteral("\r\n"));
    const QFontMetrics metrics(FCaptionFont);
    p.setFont(FCaptionFont);
    p.setPen(FText);
    int y = imageBox.bottom() + 4;
    for (const QString& line : lines) {
        // Drawing stops at the first line that would cross the cell's bottom, and each drawn line
        // is elided to the cell width.
        if (y + metrics.height() > cell.bottom() + 1) break;
        p.drawText(QRect(cell.left(), y, cell.width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                   metrics.elidedText(line, Qt::ElideRight, cell.width()));
        y += metrics.height();
    }
}

void TcoverGridPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FBackground);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const int first = FView.FirstOnPage();
    for (int slot = 0; slot < FView.CountOnPage(); ++slot) PaintTile(p, first + slot, TileRect(slot));
}

void TcoverGridPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The strip is placed by hand at the bottom, then FitStrip and PlaceSearchRow follow the new
    // width.
    FStrip->setGeometry(0, std::max(0, height() - kStripHeight), width(), kStripHeight);
    FitStrip();
    PlaceSearchRow();
}

void TcoverGridPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    FPressed = true;
    FPressPos = event->position().toPoint();
}

void TcoverGridPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double tap; its release runs the double tap.
    mousePressEvent(event);
    // mousePressEvent sets FPressed only for a left button, so only such a second press marks a
    // double tap.
    FDoubleTap = FPressed;
}

void TcoverGridPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !std::exchange(FPressed, false)) return;
    const bool doubleTap = std::exchange(FDoubleTap, false);
    const QPoint moved = event->position().toPoint() - FPressPos;
    // Movement of kSwipeDistance or more on either axis is a swipe, not a tap, and the larger axis
    // decides the direction. For example, (-80, 20) runs along x and is negative, so it turns to
    // the next page.
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) >= kSwipeDistance) {
        // A swipe towards the start of the page turns forward, as a finger pushes paper.
        const int along = std::abs(moved.x()) >= std::abs(moved.y()) ? moved.x() : moved.y();
        if (along < 0)
            PageDown();
        else
            PageUp();
        return;
    }
    // The tile is found at the press point, not at the release point.
    const int index = TileAt(FPressPos);
    if (index < 0) return;
    // A copy rather than a reference into Items, so it stays valid even if a callback changes the
    // items.
    const TcoverTile tile = FView.Items()[static_cast<size_t>(index)];
    if (doubleTap) {
        if (OnTileDoubleTapped) OnTileDoubleTapped(tile);
    } else if (OnTileTapped) {
        OnTileTapped(tile);
    }
}

void TcoverGridPanel::wheelEvent(QWheelEvent* event) {
    // Deltas accumulate, so small smooth-scroll steps add up. Each full 120 turns one page,
    // negative turning forward, and the remainder is kept.
    FWheel += event->angleDelta().y();
    while (FWheel <= -120) {
        FWheel += 120;
        PageDown();
    }
    while (FWheel >= 120) {
        FWheel -= 120;
        PageUp();
    }
    event->accept();
}

void TcoverGridPanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            PageDown();
            return;
        case Qt::Key_PageUp:
            PageUp();
            return;
        default:
            break;
    }
    const QString text = event->text();
    // Shift and keypad are ignored, so capitals and keypad digits still count as plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (SearchOpen()) {
        // With the search box open a plugged-in keyboard types into it.
        if (event->key() == Qt::Key_Backspace) {
            // Backspace goes in as character code 8, on the same path as the on-screen keys.
            TypeSearchKey(8);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            SetSearchOpen(false);
            return;
        }
        if (mods == Qt::NoModifier && !text.isEmpty() && text.front().isPrint()) {
            // Each character of the text is typed, for keys that produce more than one.
            for (const QChar c : text) TypeSearchKey(c.unicode());
            return;
        }
    }
    // Outside search, the first letter or digit goes to the view's JumpToLetter, and the page is
    // refreshed only when that succeeds.
    if (mods == Qt::NoModifier && !text.isEmpty() && text.front().isLetterOrNumber()) {
        JumpToLetter(text.front().unicode());
        return;
    }
    // Other keys go to QWidget, which passes them on to the parent.
    QWidget::keyPressEvent(event);
}
