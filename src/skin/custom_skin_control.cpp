/*
 * Keeps a skin bitmap and a default one, and reprocesses them whenever either one or a set of
 * watched colors changes. While an update count is held, changes are only marked as pending and
 * are processed once when the count returns to zero. A skin section's image is dropped when it
 * counts as missing or cannot be split evenly into frames.
 */
#include "skin/custom_skin_control.h"

#include "common/update_scope.h"
#include "skin/skin_file.h"

#include <QPainter>

TmyCustomSkinControl::TmyCustomSkinControl(QWidget* parent) : QWidget(parent) {
    // Painting always covers the whole client area from the processed bitmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TmyCustomSkinControl::SetSkinBitmap(const QImage& bitmap) {
    FSkinBitmap = bitmap;
    SkinChanged();
}

void TmyCustomSkinControl::SetDefaultSkinBitmap(const QImage& bitmap) {
    FDefaultSkinBitmap = bitmap;
    SkinChanged();
}

int TmyCustomSkinControl::SkinWidth() const {
    const QImage& src = SourceBitmap();
    const int frames = FrameCount();
    // For example, a 300-pixel-wide source with 3 frames gives 100; no bitmap or fewer than 1
    // frame gives 0.
    return src.isNull() || frames < 1 ? 0 : src.width() / frames;
}

int TmyCustomSkinControl::SkinHeight() const {
    const QImage& src = SourceBitmap();
    return src.isNull() ? 0 : src.height();
}

void TmyCustomSkinControl::EndUpdate() {
    // An unmatched call cannot push the count below zero.
    if (FUpdateCount > 0) --FUpdateCount;
    if (FUpdateCount == 0 && FPending) {
        FPending = false;
        SkinChanged();
    }
}

void TmyCustomSkinControl::SkinChanged() {
    if (FUpdateCount > 0) {
        FPending = true;
        return;
    }
    RebuildNow();
    update();
}

void TmyCustomSkinControl::RebuildNow() {
    ProcessSkin();
    ++FProcessCount;
}

void TmyCustomSkinControl::WatchColors(TskinColors& colors) {
    // This replaces any handler already on colors, and the lambda keeps this, so colors must not
    // fire after the control is gone.
    colors.OnChange = [this] { SkinChanged(); };
}

void TmyCustomSkinControl::PaintPlain(QPainter& painter) const { painter.fillRect(rect(), Qt::white); }

void TmyCustomSkinControl::ApplySkinSection(TskinSectionReader& section) {
    QString file;
    QImage image = section.ReadPicture("Image", section.Name() + "_image.bmp", &file).Image;
    if (!image.isNull() && SkinBitmapCountsAsMissing(image)) image = {};
    const int frames = FrameCount();
    const int along = SkinFramesStacked() ? image.height() : image.width();
    // With 4 frames across 300 pixels the image is kept (300 % 4 = 0); with 3 frames across 200
    // pixels it is rejected.
    if (!image.isNull() && frames > 1 && (along < frames || along % frames != 0)) {
        section.AddProblem(QStringLiteral("\"%1\" cannot be cut into %2 frames").arg(file).arg(frames));
        image = {};
    }
    const TupdateScope updating(*this);
    SetSkinBitmap(image);
    ApplySkinSettings(section);
}

void TmyCustomSkinControl::SaveSkinSection(TskinSectionWriter& section) const {
    if (!UsesSkinBitmap()) return;
    section.WriteBitmap("Image", section.Name() + "_Image.bmp", FSkinBitmap);
    SaveSkinSettings(section);
}

void TmyCustomSkinControl::TakeFrameSize() {
    // When either size is 0, for example with no bitmap, the control keeps its current size.
    if (SkinWidth() > 0 && SkinHeight() > 0) resize(SkinWidth(), SkinHeight());
}
