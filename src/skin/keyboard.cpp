/*
 * Lays out an on-screen keyboard of keys with fractional widths into rows, paints each key from a
 * sliced skin bitmap or a plain rounded face, and turns clicks into key codes. Property setters
 * lead to RebuildKeyBitmaps. It slices the key image into up and down parts, clears the picture
 * cache and lays the keys out again, but does nothing while FUpdateCount is above zero. Key
 * pictures are cached by size and state. Shift, Ctrl, Alt and Caps only toggle FState; other keys
 * are reported through OnKeyClick.
 */
#include "skin/keyboard.h"

#include "common/error_log.h"
#include "common/markup_escape.h"
#include "common/update_scope.h"
#include "skin/default_skin.h"
#include "skin/skin_colors.h"
#include "skin/skin_file.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TmyKeyboard::TmyKeyboard(QWidget* parent) : QWidget(parent) {
    // The paint event fills the whole widget with the panel colour first, so Qt need not clear the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FKeyImageDefault = DefaultSkinImage(QString::fromLatin1(default_skin::KeyboardKey));
    SetKeyboardLayout(mklStandard);
}

TmyKeyboard::~TmyKeyboard() = default;

// --- properties -----------------------------------------------------------------------------

void TmyKeyboard::SetKeyboardLayout(TmyKeyboardLayout layout) {
    const TupdateScope updating(*this);
    FLayout = layout;
    // FHeld indexes FKeys, which is replaced below, so it is dropped.
    FHeld = -1;
    TmyKeyboardLayoutTable table = KeyboardLayoutTable(layout);
    FKeys = std::move(table.Keys);
    FWidthCount = table.WidthCount;
    FRows = table.Rows;
    // Layouts that ask for sticky Alt and Ctrl replace the options; other layouts leave the
    // options as they were.
    if (table.StickyAltCtrl) FOptions = mkkoAlt | mkkoCtrl;
}

void TmyKeyboard::SetRows(int rows) {
    FRows = rows;
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetWidthCount(int count) {
    FWidthCount = count;
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetAutoRows(bool on) {
    FAutoRows = on;
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetKeyImageDefault(const QImage& image) {
    FKeyImageDefault = image;
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetKeyImage(const QImage& image) {
    FKeyImage = image;
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetKeySize(int size) {
    FKeySize = std::max(4, size);
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetColor(const QColor& c) {
    FColor = c;
    RebuildKeyBitmaps();
}
void TmyKeyboard::SetPanelColor(const QColor& c) {
    FPanelColor = c;
    RebuildKeyBitmaps();
}
void TmyKeyboard::ApplySkinSection(TskinSectionReader& section) {
    // Takes only the skin's key image from the section; an empty one makes the keys fall back to
    // the default template.
    SetKeyImage(section.Skin().KeyImage.Image);
}
void TmyKeyboard::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    SetColor(buttonColor);
    SetPanelColor(panelColor);
}
void TmyKeyboard::SetImages(std::vector<QPixmap> images) {
    FImages = std::move(images);
    RebuildKeyBitmaps();
}

void TmyKeyboard::SetKeyboardState(TmyKeyboardKeyStateSet state) {
    FState = state;
    update();
}

int TmyKeyboard::EffectiveRows() const noexcept {
    int rows = FRows;
    if (FAutoRows && FWidthCount > 0) {
        // A keyboard narrower than one pixel per key unit has no square key to measure by; it
        // keeps its row count.
        const int unit = width() / FWidthCount;
        // Auto rows fit square keys: a 400 by 120 keyboard with 20 units gives 20-pixel units and
        // 6 rows.
        if (unit > 0) rows = height() / unit;
    }
    // There is always at least one row, even at zero height, so LayoutKeys never divides by zero.
    return std::max(1, rows);
}

void TmyKeyboard::EndUpdate() {
    // An EndUpdate without a matching begin is ignored; only the step from 1 to 0 rebuilds.
    if (FUpdateCount > 0 && --FUpdateCount == 0) RebuildKeyBitmaps();
}

// --- keys -----------------------------------------------------------------------------------

TmyKeyboardKey& TmyKeyboard::AddKey(const TmyKeyboardKey& key) {
    // Adding may move FKeys, so the held index is dropped. The returned reference lasts only until
    // the keys change again.
    FHeld = -1;
    FKeys.push_back(key);
    LayoutKeys();
    return FKeys.back();
}

TmyKeyboardKey& TmyKeyboard::AddActionKey(QAction* action, double width) {
    TmyKeyboardKey key;
    // Keys show the action's caption as it reads, without its access-key mark.
    key.Caption = action ? StripMnemonic(action->text()) : QString();
    key.Width = width;
    key.Action = action;
    return AddKey(key);
}

void TmyKeyboard::ClearKeys() {
    FHeld = -1;
    FKeys.clear();
    update();
}

int TmyKeyboard::IndexAt(const QPoint& p) const noexcept {
    for (size_t i = 0; i < FKeys.size(); ++i)
        if (!FKeys[i].Rect.isEmpty() && FKeys[i].Rect.contains(p)) return static_cast<int>(i);
    return -1;
}

const TmyKeyboardKey* TmyKeyboard::KeyAt(const QPoint& p) const noexcept {
    const int i = IndexAt(p);
    return i < 0 ? nullptr : &FKeys[static_cast<size_t>(i)];
}

const TmyKeyboardKey* TmyKeyboard::FindKey(quint16 code) const noexcept {
    for (const auto& key : FKeys)
        if (key.KeyCode == code) return &key;
    return nullptr;
}

const TmyKeyboardKey* TmyKeyboard::HeldKey() const noexcept {
    return FHeld < 0 ? nullptr : &FKeys[static_cast<size_t>(FHeld)];
}

bool TmyKeyboard::KeyIsDown(const TmyKeyboardKey& key) const noexcept {
    // The key under the mouse shows down. Caps and the modifier keys also show down while their
    // state flag is set.
    if (&key == HeldKey()) return true;
    switch (key.KeyCode) {
        case mkc::Caps:
            return FState.testFlag(mkksCaps);
        case mkc::Shift:
            return FState.testFlag(mkksShift);
        case mkc::Alt:
            return FState.testFlag(mkksAlt);
        case mkc::Ctrl:
            return FState.testFlag(mkksCtrl);
        default:
            return false;
    }
}

// --- key bitmaps and layout -----------------------------------------------------------------

void TmyKeyboard::RebuildKeyBitmaps() {
    if (FUpdateCount > 0) return;
    const QImage& source = FKeyImage.isNull() ? FKeyImageDefault : FKeyImage;
    TskinColors inner, outer;
    inner.SetColor1(FColor);
    outer.SetColor1(FPanelColor);
    TskinParts parts;
    SliceSkin(source, FProcessed, parts, outer, 3, inner);
    FUpParts = parts;
    // The up frame's slices serve the down frame, shifted right by one third of the processed
    // bitmap's width.
    FDownParts = parts.Translated(FProcessed.isNull() ? 0 : FProcessed.width() / 3, 0);
    FPictureCache.clear();
    LayoutKeys();
}

void TmyKeyboard::LayoutKeys() {
    const int rows = EffectiveRows();
    // Row height uses integer division, so up to rows minus one pixels at the bottom stay panel
    // colour: 100 pixels in 3 rows gives rows of 33 and one spare pixel.
    const int rowHeight = height() / rows;
    size_t index = 0;
    for (int r = 0; r < rows; ++r) {
        int x = 0;
        double accumulated = 0;
        // Keys fill a row until their widths reach FWidthCount, compared in tenths. With 15 units,
        // 14.5 already placed still admits a key, but 15.0 does not.
        while (index < FKeys.size() && std::lround(accumulated * 10) < static_cast<long>(FWidthCount) * 10) {
            TmyKeyboardKey& key = FKeys[index++];
            // Widths like 10/9 do not add up exactly in floating point; measured in tenths of a
            // unit, as the row's end is, the last key of a row always takes what is left.
            const bool last =
                static_cast<long>(FWidthCount) * 10 <= std::lround((accumulated + key.Width) * 10);
            // Other keys take their rounded share, so rounding collects in a row's last key:
            // widths 1, 1 and 1 in 3 units over 100 pixels give 33, 33 and 34.
            const int pixels =
                last ? width() - x : static_cast<int>(std::lround(key.Width / FWidthCount * width()));
            key.Rect = QRect(QPoint(x, r * rowHeight), QPoint(x + pixels - 1, (r + 1) * rowHeight - 1));
            x += pixels;
            accumulated += key.Width;
        }
    }
    for (; index < FKeys.size(); ++index) FKeys[index].Rect = QRect();  // no place left
    update();
}

void TmyKeyboard::resizeEvent(QResizeEvent* e) {
    FPictureCache.clear();
    LayoutKeys();
    QWidget::resizeEvent(e);
}

// --- painting -------------------------------------------------------------------------------

const QPixmap& TmyKeyboard::KeyPicture(const QSize& size, bool down) {
    // Puts the width in bits 33 and up, the height in the bits from 1 and the state in bit 0, so
    // each size and state gets its own key.
    const quint64 id = (static_cast<quint64>(size.width()) << 33) |
                       (static_cast<quint64>(size.height()) << 1) | (down ? 1u : 0u);
    auto it = FPictureCache.find(id);
    if (it != FPictureCache.end()) return *it;
    QPixmap picture(size);
    picture.fill(FPanelColor);
    QPainter p(&picture);
    if (!FProcessed.isNull()) {
        DrawSliced(size.width(), size.height(), 0, 0, true, down ? FDownParts : FUpParts, p, FProcessed);
    } else {
        // No key bitmap at all: a plain key face in the key colour.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(FPanelColor.darker(150));
        p.setBrush(down ? FColor.darker(140) : FColor);
        p.drawRoundedRect(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), 4, 4);
    }
    p.end();
    return *FPictureCache.insert(id, picture);
}

void TmyKeyboard::PaintKey(QPainter& p, const TmyKeyboardKey& key) {
    const bool down = KeyIsDown(key);
    p.drawPixmap(key.Rect.topLeft(), KeyPicture(key.Rect.size(), down));
    int image = -1;
    if (!FImages.empty()) {
        // A down key shows its DownImage when it has one. Without one, it shows its UpImage only
        // if the state leaves its code unchanged, and otherwise its caption. An index past the
        // image list also falls back to the caption.
        image = key.UpImage;
        if (down)
            image = key.DownImage >= 0                       ? key.DownImage
                    : KeyCodeFor(key, FState) == key.KeyCode ? key.UpImage
                                                             : -1;
        if (image >= static_cast<int>(FImages.size())) image = -1;
    }
    if (image >= 0) {
        const QPixmap& pm = FImages[static_cast<size_t>(image)];
        p.drawPixmap(key.Rect.center().x() - pm.width() / 2 + 1, key.Rect.center().y() - pm.height() / 2 + 1,
                     pm);
        return;
    }
    p.drawText(key.Rect.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, KeyCaption(key, FState));
}

void TmyKeyboard::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), FPanelColor);
    p.setFont(font());
    p.setPen(palette().color(QPalette::ButtonText));
    for (const auto& key : FKeys) {
        if (key.Rect.isEmpty() || !e->rect().intersects(key.Rect)) continue;
        try {
            PaintKey(p, key);
        } catch (...) {
            // A key that fails to paint is left out; the others still show.
            LogCaughtError(QStringLiteral("Painting a key of the keyboard \"%1\"").arg(objectName()));
        }
    }
}

// --- typing ---------------------------------------------------------------------------------

void TmyKeyboard::RepaintKey(int index) {
    if (index >= 0 && index < KeyCount()) update(FKeys[static_cast<size_t>(index)].Rect);
}

void TmyKeyboard::mousePressEvent(QMouseEvent* e) {
    const int old = FHeld;
    // A press outside every key leaves nothing held, but the previously held key is still
    // repainted.
    FHeld = IndexAt(e->position().toPoint());
    RepaintKey(old);
    RepaintKey(FHeld);
}

void TmyKeyboard::mouseReleaseEvent(QMouseEvent* e) {
    const int held = FHeld;
    FHeld = -1;
    RepaintKey(held);
    if (held < 0) return;
    // An enabled action runs on release wherever the mouse is; the key is also typed only if the
    // mouse is released over the same key.
    if (QAction* action = FKeys[static_cast<size_t>(held)].Action; action && action->isEnabled()) {
        action->trigger();
        // The action may have refilled the keys.
        if (held >= KeyCount()) return;
    }
    if (IndexAt(e->position().toPoint()) == held) TypeKey(held);
}

void TmyKeyboard::TypeKey(int index) {
    const TmyKeyboardKey key = FKeys[static_cast<size_t>(index)];
    TmyKeyboardKeyStateSet state = FState;
    switch (key.KeyCode) {
        case mkc::Caps:
            state ^= mkksCaps;
            break;
        case mkc::Shift:
            state ^= mkksShift;
            break;
        case mkc::Ctrl:
            state ^= mkksCtrl;
            break;
        case mkc::Alt:
            state ^= mkksAlt;
            break;
        default:
            break;
    }
    // The code is looked up with the toggled state. With Shift set, a letter key is therefore
    // looked up under Shift before Shift is released below.
    const quint16 code = KeyCodeFor(key, state);
    // Modifiers last for one key unless their option keeps them: after a typed letter, Shift, Alt
    // and Ctrl clear. Pressing one modifier always clears the other two.
    if (!FOptions.testFlag(mkkoShift) && key.KeyCode != mkc::Shift)
        state &= ~TmyKeyboardKeyStateSet(mkksShift);
    if (!FOptions.testFlag(mkkoAlt) && key.KeyCode != mkc::Alt) state &= ~TmyKeyboardKeyStateSet(mkksAlt);
    if (!FOptions.testFlag(mkkoCtrl) && key.KeyCode != mkc::Ctrl) state &= ~TmyKeyboardKeyStateSet(mkksCtrl);
    if (key.KeyCode == mkc::Shift) state &= ~TmyKeyboardKeyStateSet(mkksAlt | mkksCtrl);
    if (key.KeyCode == mkc::Ctrl) state &= ~TmyKeyboardKeyStateSet(mkksShift | mkksAlt);
    if (key.KeyCode == mkc::Alt) state &= ~TmyKeyboardKeyStateSet(mkksShift | mkksCtrl);
    SetKeyboardState(state);
    // Modifier and Caps codes only change the state; OnKeyClick gets every other code.
    if (code == mkc::Shift || code == mkc::Ctrl || code == mkc::Alt || code == mkc::Caps) return;
    if (OnKeyClick) OnKeyClick(this, code);
}
