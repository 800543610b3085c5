// The skinned scroll bar: two buttons, a thumb and a track cut from one skin strip by marker
// pixels. UI thread only; owned by its parent widget.
#pragma once

#include "common/event_lists.h"
#include "skin/custom_skin_control.h"
#include "skin/skin_scheduler.h"

enum TmySkinScrollBarKind { msbVertical, msbHorizontal };

class TmySkinScrollBar : public TmyCustomSkinControl {
public:
    // The parts along the bar, in skin order.
    enum Tpart { spNone = -1, spButton1 = 0, spThumb = 1, spTrack = 2, spButton2 = 3 };

    explicit TmySkinScrollBar(QWidget* parent = nullptr);
    ~TmySkinScrollBar() override;

    TskinColors& ButtonSkinColors() noexcept { return FButtonSkinColors; }
    TskinColors& OuterSkinColors() noexcept { return FOuterSkinColors; }

    TmySkinScrollBarKind Kind() const noexcept { return FKind; }
    void SetKind(TmySkinScrollBarKind kind);

    int Position() const noexcept { return FPosition; }
    // Clamps to Min..Max, stores, repaints and fires PositionChanged.
    void SetPosition(int value);
    // The same without PositionChanged.
    void SetPositionSilently(int value);
    int Min() const noexcept { return FMin; }
    void SetMin(int value);
    int Max() const noexcept { return FMax; }
    void SetMax(int value);
    int SmallStep() const noexcept { return FSmallStep; }
    void SetSmallStep(int value) { FSmallStep = value; }
    int LargeStep() const noexcept { return FLargeStep; }
    void SetLargeStep(int value) { FLargeStep = value; }

    // On a vertical bar: hides the thumb, the first button at Min and the second at Max.
    bool NoButton() const noexcept { return FNoButton; }
    void SetNoButton(bool value);
    // Whether the track is stretched between the buttons (else tiled), for a run-time skin and
    // for the default skin.
    bool StretchDraw() const noexcept { return FStretchDraw; }
    void SetStretchDraw(bool value);
    bool DefaultStretchDraw() const noexcept { return FDefaultStretchDraw; }
    void SetDefaultStretchDraw(bool value);
    bool EffectiveStretchDraw() const noexcept {
        return UsesSkinBitmap() ? FStretchDraw : FDefaultStretchDraw;
    }

    void SetScheduler(IskinScheduler* scheduler) { FRepeat.SetScheduler(scheduler); }

    // Copies the other bar's bitmaps and colours in one update.
    void AssignSkin(const TmySkinScrollBar& other);

    int FrameCount() const override { return 3; }
    int SkinWidth() const override;
    int SkinHeight() const override;

    // Geometry along the bar, in control pixels.
    bool HasSkinRegions() const noexcept { return !FProcessed.isNull(); }
    int BarLength() const noexcept;
    int ButtonLength1() const noexcept;
    int ButtonLength2() const noexcept;
    int ThumbLength() const noexcept;
    int TrackLength() const noexcept;
    bool HasThumb() const noexcept { return FMax > FMin; }
    int ThumbStart() const noexcept;
    // The part under a point along the bar.
    Tpart PartAt(int along) const noexcept;
    Tpart HeldPart() const noexcept { return FHeld; }

    TnotifyEvent PositionChanged;

    QSize sizeHint() const override;

    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) override;

protected:
    bool SkinFramesStacked() const override { return FKind == msbHorizontal; }
    void ApplySkinSettings(const TskinSectionReader& section) override;
    void SaveSkinSettings(TskinSectionWriter& section) const override;
    void ProcessSkin() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int Along(const QPointF& p) const noexcept;
    int Across(const QPointF& p) const noexcept;
    int Thickness() const noexcept;
    bool MaskAt(Tpart part, int along, int across) const;
    void StepBy(int delta);
    void RepeatTick();
    void DrawRegion(class QPainter& p, Tpart region, int frame, int at, int length) const;
    void UpdateDefaultBitmap();

    TskinColors FButtonSkinColors;
    TskinColors FOuterSkinColors;
    TmySkinScrollBarKind FKind = msbVertical;
    int FPosition = 0;
    int FMin = 0;
    int FMax = 100;
    int FSmallStep = 1;
    int FLargeStep = 10;
    bool FNoButton = false;
    bool FStretchDraw = false;
    bool FDefaultStretchDraw = true;

    // Skin regions along the strip: start and length of each part, in skin pixels.
    int FRegionStart[4] = {0, 0, 0, 0};
    int FRegionLength[4] = {0, 0, 0, 0};

    Tpart FHeld = spNone;
    int FRepeatDelta = 0;
    int FDragStartAlong = 0;
    int FDragThumbStart = 0;
    int FWheelRemainder = 0;
    TrepeatTimer FRepeat;
};
