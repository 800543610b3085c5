// The skinned splitter: a sliced bar between two areas that resizes the control beside it when
// dragged. UI thread only; owned by its parent widget, never owns the control it resizes.
#pragma once

#include "skin/custom_skin_control.h"
#include "skin/skin_slicing.h"

#include <QPointer>

#include <functional>

// Where the resized control lies, seen from the splitter.
enum TsplitterSide { ssLeft, ssTop, ssRight, ssBottom };

class TmySkinSplitter : public TmyCustomSkinControl {
public:
    explicit TmySkinSplitter(QWidget* parent = nullptr);

    TskinColors& SkinColors() noexcept { return FSkinColors; }
    bool StretchDraw() const noexcept { return FStretchDraw; }
    void SetStretchDraw(bool value);
    bool DefaultStretchDraw() const noexcept { return FDefaultStretchDraw; }
    void SetDefaultStretchDraw(bool value);
    bool EffectiveStretchDraw() const noexcept {
        return UsesSkinBitmap() ? FStretchDraw : FDefaultStretchDraw;
    }

    int FrameCount() const override { return 1; }
    const TskinParts& Parts() const noexcept { return FParts; }

    // The control a drag resizes and where it lies; it keeps at least MinSize pixels.
    void SetControl(QWidget* control, TsplitterSide side);
    QWidget* Control() const { return FControl; }
    int MinSize() const noexcept { return FMinSize; }
    void SetMinSize(int value) { FMinSize = value; }

    // Fired after a drag changed the control's size: the new width or height.
    std::function<void(TObject* Sender, int size)> OnMoved;

    void AssignSkin(const TmySkinSplitter& other);

    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) override;

protected:
    void ApplySkinSettings(const TskinSectionReader& section) override;
    void SaveSkinSettings(TskinSectionWriter& section) const override;
    void ProcessSkin() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Horizontal() const noexcept { return FSide == ssTop || FSide == ssBottom; }

    TskinColors FSkinColors;
    TskinParts FParts;
    bool FStretchDraw = false;
    bool FDefaultStretchDraw = true;
    QPointer<QWidget> FControl;
    TsplitterSide FSide = ssLeft;
    int FMinSize = 30;
    bool FDragging = false;
    int FDragStart = 0;
    int FStartSize = 0;
};
