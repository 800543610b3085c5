// One skinned control with up to four touch regions, marked by colour in its mask frame (a
// direction pad, a transport strip). UI thread only; owned by its parent widget.
#pragma once

#include "common/event_lists.h"
#include "skin/custom_skin_control.h"

#include <QFlags>

#include <array>
#include <functional>

enum TmultiButtonState { mbButton1 = 0x1, mbButton2 = 0x2, mbButton3 = 0x4, mbButton4 = 0x8 };
Q_DECLARE_FLAGS(TmultiButtonStates, TmultiButtonState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TmultiButtonStates)

class TmySkinMultiButton : public TmyCustomSkinControl {
public:
    explicit TmySkinMultiButton(QWidget* parent = nullptr);

    TskinColors& ButtonSkinColors() noexcept { return FButtonSkinColors; }
    TskinColors& OuterSkinColors() noexcept { return FOuterSkinColors; }

    // The lit regions.
    TmultiButtonStates State() const noexcept { return FState; }
    void SetState(TmultiButtonStates state);
    // Lights exactly one region, 0..3.
    void LightButton(int index);

    bool WantFocus() const noexcept { return FWantFocus; }
    void SetWantFocus(bool value);

    int FrameCount() const override { return 4; }
    // The region under a point in control coordinates, -1 for none.
    int RegionAt(const QPoint& pos) const;
    // The region last clicked, for OnClick handlers; -1 before the first click.
    int ClickedButton() const noexcept { return FClickedButton; }
    int PressedButton() const noexcept { return FPressedButton; }

    TnotifyEvent OnClick;
    std::function<void(TObject* Sender, Qt::MouseButton button, const QPoint& pos)> OnMouseDown;
    std::function<void(TObject* Sender, Qt::MouseButton button, const QPoint& pos)> OnMouseUp;

    QSize sizeHint() const override;

    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) override;

protected:
    // A skin too narrow for four frames counts as missing.
    bool SkinBitmapCountsAsMissing(const QImage& image) const override { return image.width() < 4; }
    void ApplySkinSettings(const TskinSectionReader&) override { TakeFrameSize(); }
    void ProcessSkin() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TskinColors FButtonSkinColors;
    TskinColors FOuterSkinColors;
    TmultiButtonStates FState;
    bool FWantFocus = true;
    int FPressedButton = -1;
    int FClickedButton = -1;
    // Per region, the pressed and the lit frame cut out by the region's mask (transparent
    // elsewhere), made when the skin is processed so painting only copies.
    std::array<QImage, 4> FPressedRegions;
    std::array<QImage, 4> FLitRegions;
};
