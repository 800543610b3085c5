/*
 * Paints a container's background from a skin sliced into corners, edges and middle, so it fits
 * any panel size. ProcessSkin slices the source bitmap into FProcessed and FParts using
 * FSkinColors. paintEvent draws those slices, or paints plainly when slicing produced no image.
 * The corner sizes in FParts also set the inner area that GetMiddleRect reports and that FitInside
 * gives a child.
 */
#include "skin/my_skin_panel.h"

#include "common/update_scope.h"
#include "skin/default_skin.h"
#include "skin/skin_file.h"

#include <QPainter>

TmySkinPanel::TmySkinPanel(QWidget* parent) : TmyCustomSkinControl(parent) {
    WatchColors(FSkinColors);
    SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::Panel)));
}

void TmySkinPanel::SetStretchDraw(bool value) {
    FStretchDraw = value;
    update();
}

void TmySkinPanel::SetDefaultStretchDraw(bool value) {
    FDefaultStretchDraw = value;
    update();
}

void TmySkinPanel::ProcessSkin() {
    SliceSkin(SourceBitmap(), FProcessed, FParts, FSkinColors, 1, FSkinColors);
}

// The two-point QRect constructor treats its bottom-right corner as inclusive, hence the -1. For
// example, a width of 200 with an 8-pixel right corner gives a last column of 191.
QRect TmySkinPanel::GetMiddleRect() const {
    return QRect(QPoint(FParts.TopLeft.width(), FParts.TopLeft.height()),
                 QPoint(width() - FParts.TopRight.width() - 1, height() - FParts.BottomLeft.height() - 1));
}

// Right and bottom are exclusive edges here, so the child's size is a plain difference. qMax gives
// a zero size rather than a negative one when the panel is smaller than its borders.
void TmySkinPanel::FitInside(QWidget* control) const {
    if (!control) return;
    const int left = FParts.TopLeft.width(), top = FParts.TopLeft.height();
    const int right = width() - FParts.TopRight.width();
    const int bottom = height() - FParts.BottomRight.height();
    control->setGeometry(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

void TmySkinPanel::AssignSkin(const TmySkinPanel& other) {
    // The scope covers every step, so the bitmaps, colours and stretch flags are applied together.
    const TupdateScope updating(*this);
    SetDefaultSkinBitmap(other.DefaultSkinBitmap());
    SetSkinBitmap(other.SkinBitmap());
    FSkinColors.Assign(other.FSkinColors);
    FStretchDraw = other.FStretchDraw;
    FDefaultStretchDraw = other.FDefaultStretchDraw;
}

void TmySkinPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An empty processed image means no usable skin, so the plain look is drawn instead.
    if (FProcessed.isNull()) {
        PaintPlain(p);
        return;
    }
    DrawSliced(width(), height(), 0, 0, EffectiveStretchDraw(), FParts, p, FProcessed);
}

void TmySkinPanel::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    const TupdateScope updating(*this);
    FSkinColors.SetColors({panelColor, buttonColor});
}

void TmySkinPanel::ApplySkinSettings(const TskinSectionReader& section) {
    TakeFrameSize();
    // A section without the key falls back to the default-skin stretch setting.
    SetStretchDraw(section.ReadBool("StretchDraw", FDefaultStretchDraw));
}

void TmySkinPanel::SaveSkinSettings(TskinSectionWriter& section) const {
    section.WriteBool("StretchDraw", FStretchDraw);
}
