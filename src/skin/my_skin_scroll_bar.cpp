/*
 * Turns one skin strip into a scroll bar. White marker pixels split the strip into button 1,
 * thumb, track and button 2. The bar is drawn from three frames: frame 0 is the normal look and
 * frame 1 is the look of the held part. MaskAt reads the third frame as a hit mask. A press picks
 * the part under the pointer; the buttons and the track step once and then auto-repeat through
 * FRepeat, while the thumb is dragged by mapping pointer movement back onto Min..Max. Every
 * position change passes through SetPositionSilently's clamp, and SetPosition adds the
 * PositionChanged notification.
 */
#include "skin/my_skin_scroll_bar.h"

#include "common/update_scope.h"
#include "skin/default_skin.h"
#include "skin/skin_file.h"
#include "skin/skin_recolour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// Passed to FRepeat.Start: the first repeat waits the start delay, then each later step waits the
// interval.
constexpr int kRepeatStartDelay = 300;
constexpr int kRepeatInterval = 20;

// Forcing the alpha byte on before comparing means a pixel's transparency does not affect whether
// it counts as white.
bool IsWhite(QRgb p) { return (p | 0xFF000000u) == kSkinMaskWhite; }

}  // namespace

TmySkinScrollBar::TmySkinScrollBar(QWidget* parent)
    : TmyCustomSkinControl(parent), FRepeat([this] { RepeatTick(); }) {
    WatchColors(FButtonSkinColors);
    WatchColors(FOuterSkinColors);
    setFocusPolicy(Qt::StrongFocus);  // a press takes the focus first
    // Picks the default bitmap that matches the current kind, vertical at construction.
    UpdateDefaultBitmap();
}

TmySkinScrollBar::~TmySkinScrollBar() = default;

void TmySkinScrollBar::UpdateDefaultBitmap() {
    SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(
        FKind == msbVertical ? default_skin::ScrollBarVertical : default_skin::ScrollBarHorizontal)));
}

// A real kind change swaps the default bitmap and reprocesses it within one update scope, because
// frame layout and marker direction both depend on the kind.
void TmySkinScrollBar::SetKind(TmySkinScrollBarKind kind) {
    if (FKind == kind) return;
    FKind = kind;
    const TupdateScope updating(*this);
    UpdateDefaultBitmap();
    SkinChanged();
}

// A vertical skin lays its three frames side by side, so the width is a third of the source; a
// horizontal one stacks them, as in SkinHeight. For example, a 48x200 vertical strip gives a skin
// width of 16.
int TmySkinScrollBar::SkinWidth() const {
    const QImage& src = SourceBitmap();
    if (src.isNull()) return 0;
    return FKind == msbVertical ? src.width() / 3 : src.width();
}

int TmySkinScrollBar::SkinHeight() const {
    const QImage& src = SourceBitmap();
    if (src.isNull()) return 0;
    return FKind == msbVertical ? src.height() : src.height() / 3;
}

void TmySkinScrollBar::ProcessSkin() {
    // The regions are cleared first, so any early return leaves every length zero and
    // HasSkinRegions false.
    for (int i = 0; i < 4; ++i) FRegionStart[i] = FRegionLength[i] = 0;
    const QImage& source = SourceBitmap();
    const bool vertical = FKind == msbVertical;
    const int stripLength = vertical ? source.height() : source.width();
    if (source.isNull() || SkinWidth() <= 0 || SkinHeight() <= 0) {
        FProcessed = QImage();
        return;
    }
    // Converting to RGB32 makes pixel() return comparable values whatever the source format.
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    // Up to three markers along the first column (vertical) or row (horizontal) of frame 0.
    int markers[3] = {-1, -1, -1};
    int found = 0;
    for (int i = 0; i < stripLength && found < 3; ++i)
        if (IsWhite(vertical ? rgb.pixel(0, i) : rgb.pixel(i, 0))) markers[found++] = i;
    if (found == 3) {
        // Each marker pixel belongs to no region. For example, a 100-pixel strip with markers at
        // 15, 40 and 60 gives button 1 as 0..14 (15 pixels), the thumb as 16..39 (24), the track
        // as 41..59 (19) and button 2 as 61..99 (39).
        const int bounds[5] = {-1, markers[0], markers[1], markers[2], stripLength};
        for (int r = 0; r < 4; ++r) {
            FRegionStart[r] = bounds[r] + 1;
            FRegionLength[r] = qMax(0, bounds[r + 1] - bounds[r] - 1);
        }
    }
    // Fewer than three markers leaves all lengths zero, and adjacent markers leave one region
    // empty; either case ends here. This also guarantees the track has a positive length for the
    // tiling loop in paintEvent.
    for (int r = 0; r < 4; ++r) {
        if (FRegionLength[r] <= 0) {  // a part without pixels: the bar is painted plain
            for (int i = 0; i < 4; ++i) FRegionStart[i] = FRegionLength[i] = 0;
            FProcessed = QImage();
            return;
        }
    }
    FProcessed = rgb;
    // Frames lie side by side on a vertical bar and are stacked on a horizontal one.
    RecolourSkin(FProcessed, 3, FButtonSkinColors, {kSkinMaskWhite}, !vertical, FOuterSkinColors);
}

void TmySkinScrollBar::AssignSkin(const TmySkinScrollBar& other) {
    const TupdateScope updating(*this);
    SetDefaultSkinBitmap(other.DefaultSkinBitmap());
    SetSkinBitmap(other.SkinBitmap());
    FButtonSkinColors.Assign(other.FButtonSkinColors);
    FOuterSkinColors.Assign(other.FOuterSkinColors);
}

// qMax keeps the upper bound at or above the lower one, as qBound requires. The clamp stays
// silent: PositionChanged is not fired.
void TmySkinScrollBar::SetMin(int value) {
    FMin = value;
    FPosition = qBound(FMin, FPosition, qMax(FMin, FMax));
    update();
}

void TmySkinScrollBar::SetMax(int value) {
    FMax = value;
    FPosition = qBound(FMin, FPosition, qMax(FMin, FMax));
    update();
}

void TmySkinScrollBar::SetNoButton(bool value) {
    FNoButton = value;
    update();
}

void TmySkinScrollBar::SetStretchDraw(bool value) {
    FStretchDraw = value;
    update();
}

void TmySkinScrollBar::SetDefaultStretchDraw(bool value) {
    FDefaultStretchDraw = value;
    update();
}

void TmySkinScrollBar::SetPositionSilently(int value) {
    // With Max below Min the bar has no range: Min wins.
    FPosition = value > FMax ? FMax : value;
    if (FPosition < FMin) FPosition = FMin;
    update();
}

void TmySkinScrollBar::SetPosition(int value) {
    SetPositionSilently(value);
    if (PositionChanged) PositionChanged(this);
}

int TmySkinScrollBar::BarLength() const noexcept { return FKind == msbVertical ? height() : width(); }

int TmySkinScrollBar::Thickness() const noexcept { return FKind == msbVertical ? width() : height(); }

// Without skin regions the buttons take no space, so the thumb and track use the whole bar.
int TmySkinScrollBar::ButtonLength1() const noexcept {
    return HasSkinRegions() ? FRegionLength[spButton1] : 0;
}
int TmySkinScrollBar::ButtonLength2() const noexcept {
    return HasSkinRegions() ? FRegionLength[spButton2] : 0;
}

int TmySkinScrollBar::ThumbLength() const noexcept {
    // A plain bar gets a square thumb.
    return HasSkinRegions() ? FRegionLength[spThumb] : Thickness();
}

// This is the distance the thumb's start can travel. For example, a 200-pixel bar with buttons of
// 15 and 39 and a 24-pixel thumb leaves 122. It goes negative when the bar is shorter than its
// parts.
int TmySkinScrollBar::TrackLength() const noexcept {
    return BarLength() - ButtonLength1() - ButtonLength2() - ThumbLength();
}

// HasThumb guarantees Max > Min, so the division is safe. For example, Min 0, Max 100, position
// 50, a track of 122 and button 1 of 15 give 15 + 61 = 76.
int TmySkinScrollBar::ThumbStart() const noexcept {
    if (!HasThumb()) return ButtonLength1();
    const double fraction = double(FPosition - FMin) / double(FMax - FMin);
    return ButtonLength1() + int(std::lround(fraction * TrackLength()));
}

// The buttons are tested before the thumb, so on a bar too short for all its parts, a button wins
// where they overlap.
TmySkinScrollBar::Tpart TmySkinScrollBar::PartAt(int along) const noexcept {
    if (along < 0 || along >= BarLength()) return spNone;
    if (along < ButtonLength1()) return spButton1;
    if (along >= BarLength() - ButtonLength2()) return spButton2;
    if (HasThumb()) {
        const int start = ThumbStart();
        if (along >= start && along < start + ThumbLength()) return spThumb;
    }
    return spTrack;
}

// floor maps a coordinate such as -0.5 to -1, which PartAt rejects; a plain int cast would give 0,
// a point on button 1.
int TmySkinScrollBar::Along(const QPointF& p) const noexcept {
    return int(std::floor(FKind == msbVertical ? p.y() : p.x()));
}

int TmySkinScrollBar::Across(const QPointF& p) const noexcept {
    return int(std::floor(FKind == msbVertical ? p.x() : p.y()));
}

// The third frame is the hit mask: only white pixels accept a press. The across coordinate is
// scaled into skin pixels; for example, across 20 on a 32-pixel bar with 16-pixel frames reads
// column 10. Without skin regions every point hits. Button 1 starts at 0, so its partStart stays
// 0.
bool TmySkinScrollBar::MaskAt(Tpart part, int along, int across) const {
    if (!HasSkinRegions()) return true;
    const bool vertical = FKind == msbVertical;
    const int frameThickness = vertical ? FProcessed.width() / 3 : FProcessed.height() / 3;
    int partStart = 0;
    if (part == spButton2)
        partStart = BarLength() - ButtonLength2();
    else if (part == spThumb)
        partStart = ThumbStart();
    const int offset = along - partStart;
    // Parts are drawn at their natural length and stretched across the bar's thickness.
    const int skinAlong = FRegionStart[part] + offset;
    // The product is computed in 64 bits, so large coordinates cannot overflow int.
    const int skinAcross = int(qint64(across) * frameThickness / qMax(1, Thickness()));
    if (offset < 0 || offset >= FRegionLength[part] || skinAcross < 0 || skinAcross >= frameThickness)
        return false;
    const QRgb p = vertical ? FProcessed.pixel(2 * frameThickness + skinAcross, skinAlong)
                            : FProcessed.pixel(skinAlong, 2 * frameThickness + skinAcross);
    return IsWhite(p);
}

void TmySkinScrollBar::StepBy(int delta) { SetPosition(FPosition + delta); }

void TmySkinScrollBar::RepeatTick() {
    // Only the buttons and the track repeat; a thumb drag goes through mouseMoveEvent instead.
    if (FHeld == spNone || FHeld == spThumb) {
        FRepeat.Stop();
        return;
    }
    // Stepping stops once the position has reached the end it moves toward.
    if ((FRepeatDelta < 0 && FPosition <= FMin) || (FRepeatDelta > 0 && FPosition >= FMax)) {
        FRepeat.Stop();
        return;
    }
    StepBy(FRepeatDelta);
}

void TmySkinScrollBar::mousePressEvent(QMouseEvent* event) {
    // Other buttons are ignored so they pass on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int along = Along(event->position());
    const int across = Across(event->position());
    const Tpart part = PartAt(along);
    // Each press starts from a clean state. A button or thumb press outside its mask, or a press
    // off the bar, leaves nothing held and takes no step.
    FHeld = spNone;
    FRepeatDelta = 0;
    switch (part) {
        case spButton1:
        case spButton2:
            if (!MaskAt(part, along, across)) break;
            FHeld = part;
            FRepeatDelta = part == spButton1 ? -FSmallStep : FSmallStep;
            break;
        case spThumb:
            if (!MaskAt(part, along, across)) break;
            FHeld = spThumb;
            FDragStartAlong = along;
            FDragThumbStart = ThumbStart();
            break;
        case spTrack:
            FHeld = spTrack;
            // A track press pages toward the pointer: before the thumb it moves toward Min,
            // otherwise toward Max.
            FRepeatDelta = along < ThumbStart() ? -FLargeStep : FLargeStep;
            break;
        case spNone:
            break;
    }
    update();
    // The first step is taken at once; the timer then repeats it until release or until RepeatTick
    // reaches the end.
    if (FRepeatDelta != 0) {
        StepBy(FRepeatDelta);
        FRepeat.Start(kRepeatStartDelay, kRepeatInterval);
    }
}

void TmySkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
    if (FHeld != spThumb) return;
    const int track = TrackLength();
    if (track <= 0 || !HasThumb()) return;  // nothing to drag along
    // The thumb follows the pointer; past either end it rests at Min or Max.
    const int movement = Along(event->position()) - FDragStartAlong;
    // The thumb's start at the press, plus the pointer's movement, is mapped back onto the range.
    // For example, a thumb start of 76 moved by 30, with button 1 of 15, a track of 122 and a
    // range of 0..100, gives 74.6, rounded to 75.
    double value = FMin + double(FDragThumbStart + movement - ButtonLength1()) / track * (FMax - FMin);
    value = qBound(double(FMin), value, double(FMax));
    SetPosition(int(std::lround(value)));
}

void TmySkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a hold, matching mousePressEvent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FHeld = spNone;
    FRepeat.Stop();
    update();
}

void TmySkinScrollBar::wheelEvent(QWheelEvent* event) {
    // Deltas accumulate at 120 per notch, and the remainder is kept, so three events of 40 add up
    // to one notch. Integer division truncates toward zero, so negative remainders carry over the
    // same way. Each notch moves the position by 1, not by SmallStep.
    FWheelRemainder += event->angleDelta().y();
    const int notches = FWheelRemainder / 120;
    FWheelRemainder -= notches * 120;
    if (notches != 0) StepBy(-notches);  // a notch up moves toward Min
    event->accept();
}

void TmySkinScrollBar::keyPressEvent(QKeyEvent* event) {
    // On a horizontal bar every key but Left and Right works the other way round.
    const int flip = FKind == msbHorizontal ? -1 : 1;
    switch (event->key()) {
        case Qt::Key_Left:
            StepBy(-FSmallStep);
            break;
        case Qt::Key_Right:
            StepBy(FSmallStep);
            break;
        case Qt::Key_Up:
            StepBy(-FSmallStep * flip);
            break;
        case Qt::Key_Down:
            StepBy(FSmallStep * flip);
            break;
        case Qt::Key_PageUp:
            StepBy(-FLargeStep * flip);
            break;
        case Qt::Key_PageDown:
            StepBy(FLargeStep * flip);
            break;
        // On a horizontal bar, End and Home are reversed, like the other flipped keys.
        case Qt::Key_End:
            SetPosition(flip > 0 ? FMax : FMin);
            break;
        case Qt::Key_Home:
            SetPosition(flip > 0 ? FMin : FMax);
            break;
        default:
            // Unhandled keys go to the base class, which decides whether they are accepted.
            TmyCustomSkinControl::keyPressEvent(event);
            return;
    }
    event->accept();
}

QSize TmySkinScrollBar::sizeHint() const {
    // Without a skin the thickness falls back to 24, and the length is never hinted below 100.
    const int w = SkinWidth() > 0 ? SkinWidth() : 24;
    const int h = SkinHeight() > 0 ? SkinHeight() : 24;
    return FKind == msbVertical ? QSize(w, qMax(h, 100)) : QSize(qMax(w, 100), h);
}

// Frame 0 is the normal look and frame 1 the held look. The region's skin pixels are scaled into a
// target that spans the full thickness, at the given length.
void TmySkinScrollBar::DrawRegion(QPainter& p, Tpart region, int frame, int at, int length) const {
    if (length <= 0) return;
    const int r = region;
    if (FKind == msbVertical) {
        const int fw = FProcessed.width() / 3;
        p.drawImage(QRect(0, at, width(), length), FProcessed,
                    QRect(frame * fw, FRegionStart[r], fw, FRegionLength[r]));
    } else {
        const int fh = FProcessed.height() / 3;
        p.drawImage(QRect(at, 0, length, height()), FProcessed,
                    QRect(FRegionStart[r], frame * fh, FRegionLength[r], fh));
    }
}

void TmySkinScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The plain look draws a grey thumb inset by 2 pixels on each side, at the square size that
    // ThumbLength gives without skin regions.
    if (!HasSkinRegions()) {
        PaintPlain(p);
        if (HasThumb()) {
            const int start = ThumbStart();
            const QRect thumb = FKind == msbVertical ? QRect(0, start, width(), ThumbLength())
                                                     : QRect(start, 0, ThumbLength(), height());
            p.fillRect(thumb.adjusted(2, 2, -2, -2), QColor(160, 160, 160));
        }
        return;
    }
    const int across = Thickness();
    const int frameThickness = FKind == msbVertical ? FProcessed.width() / 3 : FProcessed.height() / 3;
    // Scaling is needed only when the bar's thickness differs from the skin's, and smoothing is
    // turned on just for that case.
    if (across != frameThickness) p.setRenderHint(QPainter::SmoothPixmapTransform);

    const int length = BarLength();
    const int b1 = ButtonLength1(), b2 = ButtonLength2();
    const bool vertical = FKind == msbVertical;
    // NoButton takes effect only on a vertical bar. There it hides the thumb, button 1 at Min and
    // button 2 at Max.
    const bool hideButtons = vertical && FNoButton;
    const bool drawButton1 = !(hideButtons && FPosition <= FMin);
    const bool drawButton2 = !(hideButtons && FPosition >= FMax);
    const bool drawThumb = HasThumb() && !hideButtons;
    auto frameOf = [this](Tpart part) { return FHeld == part ? 1 : 0; };

    // When stretched, the track spans between the drawn buttons and takes over a hidden button's
    // space. When tiled, it repeats at its natural length over the whole bar, the last tile is cut
    // off at the widget edge, and the buttons are drawn over it.
    if (EffectiveStretchDraw()) {
        const int start = drawButton1 ? b1 : 0;
        const int end = drawButton2 ? length - b2 : length;
        DrawRegion(p, spTrack, frameOf(spTrack), start, end - start);
    } else {
        const int tile = FRegionLength[spTrack];
        for (int at = 0; at < length; at += tile) DrawRegion(p, spTrack, frameOf(spTrack), at, tile);
    }
    // The buttons and thumb are drawn after the track, so they sit on top of it.
    if (drawButton1) DrawRegion(p, spButton1, frameOf(spButton1), 0, b1);
    if (drawButton2) DrawRegion(p, spButton2, frameOf(spButton2), length - b2, b2);
    if (drawThumb) DrawRegion(p, spThumb, frameOf(spThumb), ThumbStart(), ThumbLength());
}

void TmySkinScrollBar::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    const TupdateScope updating(*this);
    // The button colours take only the button colour, while the outer colours take both, panel
    // first.
    FButtonSkinColors.SetColor1(buttonColor);
    FOuterSkinColors.SetColors({panelColor, buttonColor});
}

void TmySkinScrollBar::ApplySkinSettings(const TskinSectionReader& section) {
    // Only the thickness follows the skin; the length stays the window's.
    if (FKind == msbVertical && SkinWidth() > 0) resize(SkinWidth(), height());
    if (FKind == msbHorizontal && SkinHeight() > 0) {
        // A horizontal bar's frames are stacked: one frame is a third of the height.
        resize(width(), SourceBitmap().height() / 3);
    }
    // The stretch setting is read after resizing, and a missing key falls back to the default-skin
    // setting.
    SetStretchDraw(section.ReadBool("StretchDraw", FDefaultStretchDraw));
}

void TmySkinScrollBar::SaveSkinSettings(TskinSectionWriter& section) const {
    section.WriteBool("StretchDraw", FStretchDraw);
}
