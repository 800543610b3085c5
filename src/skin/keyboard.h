// The on-screen keyboard: keys laid out in rows, drawn from the skin's key bitmap, reporting each
// typed key to its owner as a character or key code. Modifier keys switch the keys to symbols and
// may be sticky; keys made from actions run them (the action keypad). UI thread only; owned by its
// parent widget, owns its keys.
#pragma once

#include "common/tobject.h"
#include "skin/keyboard_key.h"
#include "skin/keyboard_layout.h"
#include "skin/skin_slicing.h"
#include "skin/skinned_control.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class TmyKeyboard : public QWidget, public TObject, public IskinnedControl {
    Q_OBJECT
public:
    using TkeyClickEvent = std::function<void(TObject* Sender, quint16 Code)>;

    explicit TmyKeyboard(QWidget* parent = nullptr);
    ~TmyKeyboard() override;

    TmyKeyboardLayout KeyboardLayout() const noexcept { return FLayout; }
    void SetKeyboardLayout(TmyKeyboardLayout layout);
    int Rows() const noexcept { return FRows; }
    void SetRows(int rows);
    int WidthCount() const noexcept { return FWidthCount; }
    void SetWidthCount(int count);
    bool AutoRows() const noexcept { return FAutoRows; }
    void SetAutoRows(bool on);
    int EffectiveRows() const noexcept;  // the rows the layout uses, at least 1

    TmyKeyboardKeyStateSet KeyboardState() const noexcept { return FState; }
    void SetKeyboardState(TmyKeyboardKeyStateSet state);
    TmyKeyboardKeyStateOptions KeyboardStateOptions() const noexcept { return FOptions; }
    void SetKeyboardStateOptions(TmyKeyboardKeyStateOptions options) noexcept { FOptions = options; }

    const QImage& KeyImageDefault() const noexcept { return FKeyImageDefault; }
    void SetKeyImageDefault(const QImage& image);
    const QImage& KeyImage() const noexcept { return FKeyImage; }
    void SetKeyImage(const QImage& image);  // the skin's "KeyImage"
    int KeySize() const noexcept { return FKeySize; }
    void SetKeySize(int size);  // not below 4
    QColor Color() const { return FColor; }
    void SetColor(const QColor& c);
    QColor PanelColor() const { return FPanelColor; }
    void SetPanelColor(const QColor& c);
    const std::vector<QPixmap>& Images() const noexcept { return FImages; }
    void SetImages(std::vector<QPixmap> images);

    // Keys.
    int KeyCount() const noexcept { return static_cast<int>(FKeys.size()); }
    const TmyKeyboardKey& Keys(int i) const { return FKeys.at(static_cast<size_t>(i)); }
    TmyKeyboardKey& AddKey(const TmyKeyboardKey& key);
    TmyKeyboardKey& AddActionKey(QAction* action, double width = 1.0);
    void ClearKeys();
    const TmyKeyboardKey* KeyAt(const QPoint& p) const noexcept;
    const TmyKeyboardKey* FindKey(quint16 code) const noexcept;
    const TmyKeyboardKey* HeldKey() const noexcept;
    bool KeyIsDown(const TmyKeyboardKey& key) const noexcept;

    // Holds the key-bitmap rebuild; the last EndUpdate rebuilds.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();

    TkeyClickEvent OnKeyClick;

    // A keyboard takes the skin's shared key picture; it writes nothing of its own.
    void ApplySkinSection(TskinSectionReader& section) override;
    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) override;
    void SaveSkinSection(TskinSectionWriter&) const override {}

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void RebuildKeyBitmaps();
    void LayoutKeys();
    void PaintKey(QPainter& p, const TmyKeyboardKey& key);
    const QPixmap& KeyPicture(const QSize& size, bool down);
    void TypeKey(int index);
    int IndexAt(const QPoint& p) const noexcept;
    void RepaintKey(int index);

    TmyKeyboardLayout FLayout = mklStandard;
    std::vector<TmyKeyboardKey> FKeys;
    int FRows = 1;
    int FWidthCount = 1;
    bool FAutoRows = false;
    TmyKeyboardKeyStateSet FState;
    TmyKeyboardKeyStateOptions FOptions;
    QImage FKeyImageDefault;
    QImage FKeyImage;
    int FKeySize = 20;
    QColor FColor = QColor(128, 128, 128);
    QColor FPanelColor = QColor(64, 64, 64);
    std::vector<QPixmap> FImages;
    int FUpdateCount = 0;
    int FHeld = -1;

    // The processed key bitmap: frame 0 is the up picture, frame 1 the down picture.
    QImage FProcessed;
    TskinParts FUpParts;
    TskinParts FDownParts;
    QHash<quint64, QPixmap> FPictureCache;  // key pictures by size and state
};
