// The base of every skinned control: the run-time and default skin bitmaps, the processed bitmap
// and the update counting that decides when it is rebuilt. UI thread only; the control owns its
// bitmaps and colour sets.
#pragma once

#include "common/tobject.h"
#include "skin/skin_colors.h"
#include "skin/skinned_control.h"

#include <QImage>
#include <QWidget>

class TmyCustomSkinControl : public QWidget, public TObject, public IskinnedControl {
public:
    explicit TmyCustomSkinControl(QWidget* parent = nullptr);

    // The skin loader's bitmap; an empty one falls back to DefaultSkinBitmap.
    const QImage& SkinBitmap() const noexcept { return FSkinBitmap; }
    void SetSkinBitmap(const QImage& bitmap);
    const QImage& DefaultSkinBitmap() const noexcept { return FDefaultSkinBitmap; }
    void SetDefaultSkinBitmap(const QImage& bitmap);
    // The bitmap the control is drawn from.
    const QImage& SourceBitmap() const noexcept {
        return FSkinBitmap.isNull() ? FDefaultSkinBitmap : FSkinBitmap;
    }
    bool UsesSkinBitmap() const noexcept { return !FSkinBitmap.isNull(); }

    // The source recoloured (and for some controls sliced or resized); empty when there is no
    // usable source, and the control then paints plain.
    const QImage& ProcessedBitmap() const noexcept { return FProcessed; }

    // Size of one frame of the source; 0 for an empty source.
    virtual int SkinWidth() const;
    virtual int SkinHeight() const;
    virtual int FrameCount() const = 0;

    // Changes between BeginUpdate and the outermost EndUpdate rebuild the processed bitmap once.
    void BeginUpdate() noexcept { ++FUpdateCount; }
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }

    // How often the processed bitmap was rebuilt; lets callers check that a batch of changes
    // cost one rebuild.
    int ProcessCount() const noexcept { return FProcessCount; }

    // In one update: the bitmap the section names under "Image" (by default the file
    // "<name>_image.bmp") becomes the skin bitmap, then the control takes its size and settings
    // (ApplySkinSettings). A bitmap that cannot be cut into the frames is reported and left out,
    // and the control falls back to its default bitmap.
    void ApplySkinSection(TskinSectionReader& section) override;
    // Writes a skin bitmap as "<name>_Image.bmp" with its settings; nothing when the control has
    // none.
    void SaveSkinSection(TskinSectionWriter& section) const override;

protected:
    // Whether the frames of a skin bitmap lie one below the other instead of side by side.
    virtual bool SkinFramesStacked() const { return false; }
    // Whether a bitmap from a skin is no use at all, as if the skin had named none.
    virtual bool SkinBitmapCountsAsMissing(const QImage&) const { return false; }
    // After a skin's bitmap was set, inside the same update: the size and settings it gives.
    virtual void ApplySkinSettings(const TskinSectionReader& section) = 0;
    // The settings that go with a saved skin bitmap.
    virtual void SaveSkinSettings(TskinSectionWriter&) const {}
    // Takes the size of one frame of the source, when there is one.
    void TakeFrameSize();

    // Rebuilds FProcessed from SourceBitmap(); called only outside updates.
    virtual void ProcessSkin() = 0;
    // Call after any change of source, colours or style.
    void SkinChanged();
    // Rebuilds at once, for a change noticed while painting.
    void RebuildNow();
    // Wires a colour set's change callback to SkinChanged.
    void WatchColors(TskinColors& colors);
    // Paints the client area white: what a control without a usable skin shows.
    void PaintPlain(class QPainter& painter) const;

    QImage FProcessed;

private:
    QImage FSkinBitmap;
    QImage FDefaultSkinBitmap;
    int FUpdateCount = 0;
    bool FPending = false;
    int FProcessCount = 0;
};
