// The skinned panel: a container whose background is a sliced skin drawn at any size. UI thread
// only; owned by its parent widget, owns its children as any widget does.
#pragma once

#include "skin/custom_skin_control.h"
#include "skin/skin_slicing.h"

class TmySkinPanel : public TmyCustomSkinControl {
public:
    explicit TmySkinPanel(QWidget* parent = nullptr);

    TskinColors& SkinColors() noexcept { return FSkinColors; }

    // Edges stretched along the sides (else tiled), for a run-time skin and for the default one.
    bool StretchDraw() const noexcept { return FStretchDraw; }
    void SetStretchDraw(bool value);
    bool DefaultStretchDraw() const noexcept { return FDefaultStretchDraw; }
    void SetDefaultStretchDraw(bool value);
    bool EffectiveStretchDraw() const noexcept {
        return UsesSkinBitmap() ? FStretchDraw : FDefaultStretchDraw;
    }

    int FrameCount() const override { return 1; }
    const TskinParts& Parts() const noexcept { return FParts; }

    // The area inside the skin's border, where children belong.
    QRect GetMiddleRect() const;
    // Places a child exactly inside that area.
    void FitInside(QWidget* control) const;

    void AssignSkin(const TmySkinPanel& other);

    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) override;

protected:
    void ApplySkinSettings(const TskinSectionReader& section) override;
    void SaveSkinSettings(TskinSectionWriter& section) const override;
    void ProcessSkin() override;
    void paintEvent(QPaintEvent* event) override;

private:
    TskinColors FSkinColors;
    TskinParts FParts;
    bool FStretchDraw = false;
    bool FDefaultStretchDraw = true;
};
