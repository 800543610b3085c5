/*
 * Implements a skinned control of up to four clickable regions sharing one face. The skin has four
 * frames: normal, pressed, lit, and a mask whose pixels name a region by colour. ProcessSkin
 * recolours the strip and cuts, per region, transparent overlays from the pressed and lit frames
 * where the mask shows that region's colour. paintEvent draws the normal frame and, over it, each
 * region's pressed overlay while that region is held or its lit overlay while its bit is set in
 * FState. Presses and releases map the pointer to a region through the mask, and a click needs
 * both on the same region.
 */
#include "skin/my_skin_multi_button.h"

#include "common/update_scope.h"
#include "skin/default_skin.h"
#include "skin/skin_colors.h"
#include "skin/skin_file.h"
#include "skin/skin_recolour.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Region colours of the mask as the skin files write them (red in the low byte).
const QRgb kRegionColors[4] = {
    SkinColorFromInt(16711935).rgb(),  // magenta
    SkinColorFromInt(16711680).rgb(),  // blue
    SkinColorFromInt(65280).rgb(),     // green
    SkinColorFromInt(255).rgb(),       // red
};

// Compares ignoring alpha; returns 0 to 3 for a region colour, -1 for any other pixel.
int RegionOf(QRgb maskPixel) {
    for (int r = 0; r < 4; ++r)
        if ((maskPixel | 0xFF000000u) == kRegionColors[r]) return r;
    return -1;
}

}  // namespace

TmySkinMultiButton::TmySkinMultiButton(QWidget* parent) : TmyCustomSkinControl(parent) {
    WatchColors(FButtonSkinColors);
    WatchColors(FOuterSkinColors);
    SetWantFocus(true);
    SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::MultiButton)));
}

void TmySkinMultiButton::SetState(TmultiButtonStates state) {
    if (FState == state) return;
    FState = state;
    update();
}

void TmySkinMultiButton::LightButton(int index) {
    if (index < 0 || index > 3) return;
    // Replaces the whole state with only region index lit; an index outside 0 to 3 changes
    // nothing.
    SetState(TmultiButtonStates(TmultiButtonState(1 << index)));
}

void TmySkinMultiButton::SetWantFocus(bool value) {
    FWantFocus = value;
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TmySkinMultiButton::ProcessSkin() {
    // Overlays are cleared first so a skin that fails the width check leaves none behind.
    for (auto& img : FPressedRegions) img = QImage();
    for (auto& img : FLitRegions) img = QImage();
    const QImage& source = SourceBitmap();
    if (source.isNull() || source.width() < 4) {  // too narrow for four frames: no skin
        FProcessed = QImage();
        return;
    }
    FProcessed = source.convertToFormat(QImage::Format_RGB32);
    RecolourSkin(FProcessed, 4, FButtonSkinColors, {kSkinMaskWhite}, false, FOuterSkinColors);

    const int fw = FProcessed.width() / 4, fh = FProcessed.height();
    for (int r = 0; r < 4; ++r) {
        // Each overlay starts fully transparent and is filled only where the mask names its
        // region.
        FPressedRegions[r] = QImage(fw, fh, QImage::Format_ARGB32_Premultiplied);
        FLitRegions[r] = QImage(fw, fh, QImage::Format_ARGB32_Premultiplied);
        FPressedRegions[r].fill(Qt::transparent);
        FLitRegions[r].fill(Qt::transparent);
    }
    for (int y = 0; y < fh; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(FProcessed.constScanLine(y));
        for (int x = 0; x < fw; ++x) {
            const int r = RegionOf(line[3 * fw + x]);
            if (r < 0) continue;
            // Copies the pressed-frame and lit-frame pixel at the same position, forced opaque.
            FPressedRegions[r].setPixel(x, y, line[fw + x] | 0xFF000000u);
            FLitRegions[r].setPixel(x, y, line[2 * fw + x] | 0xFF000000u);
        }
    }
}

int TmySkinMultiButton::RegionAt(const QPoint& pos) const {
    if (FProcessed.isNull() || !rect().contains(pos)) return -1;
    const int fw = FProcessed.width() / 4, fh = FProcessed.height();
    // The frame is drawn over the whole control: scale the pointer into it.
    const int mx = int(qint64(pos.x()) * fw / qMax(1, width()));
    const int my = int(qint64(pos.y()) * fh / qMax(1, height()));
    if (mx < 0 || my < 0 || mx >= fw || my >= fh) return -1;
    return RegionOf(FProcessed.pixel(3 * fw + mx, my));
}

void TmySkinMultiButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Focus is taken on any left press, even one outside every region.
    if (FWantFocus) setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    FPressedButton = RegionAt(pos);
    update();
    // OnMouseDown fires only for a press on a region.
    if (FPressedButton >= 0 && OnMouseDown) OnMouseDown(this, event->button(), pos);
}

void TmySkinMultiButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int pressed = FPressedButton;
    FPressedButton = -1;
    update();
    // A release over another region or none clicks nothing.
    if (pressed < 0 || RegionAt(pos) != pressed) return;
    // FClickedButton is set before OnClick, so the handler can read which region was clicked.
    FClickedButton = pressed;
    if (OnClick) OnClick(this);
    if (OnMouseUp) OnMouseUp(this, event->button(), pos);
}

QSize TmySkinMultiButton::sizeHint() const {
    return SkinWidth() > 0 ? QSize(SkinWidth(), SkinHeight()) : QSize(96, 96);
}

void TmySkinMultiButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FProcessed.isNull()) {
        // No skin: a plain button face with a cross.
        QStyleOptionButton option;
        option.initFrom(this);
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
        p.setPen(QPen(palette().color(QPalette::ButtonText), 1));
        p.drawLine(rect().topLeft(), rect().bottomRight());
        p.drawLine(rect().topRight(), rect().bottomLeft());
        return;
    }
    const int fw = FProcessed.width() / 4, fh = FProcessed.height();
    if (QSize(fw, fh) != size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Only the normal frame is drawn as the base; the overlays are scaled to the same rect so they
    // line up with it.
    p.drawImage(rect(), FProcessed, QRect(0, 0, fw, fh));
    for (int r = 0; r < 4; ++r) {
        // A held region shows pressed even if it is also lit.
        if (r == FPressedButton)
            p.drawImage(rect(), FPressedRegions[r]);
        else if (FState.testFlag(TmultiButtonState(1 << r)))
            p.drawImage(rect(), FLitRegions[r]);
    }
}

void TmySkinMultiButton::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    const TupdateScope updating(*this);
    // Only the first inner colour follows the button colour; the other inner colours keep their
    // values.
    FButtonSkinColors.SetColor1(buttonColor);
    FOuterSkinColors.SetColors({panelColor, buttonColor});
}
