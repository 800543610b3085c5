#include "skin/custom_skin_control.h"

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
    return src.isNull() || frames < 1 ? 0 : src.width() / frames;
}

int TmyCustomSkinControl::SkinHeight() const {
    const QImage& src = SourceBitmap();
    return src.isNull() ? 0 : src.height();
}

void TmyCustomSkinControl::EndUpdate() {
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
    colors.OnChange = [this] { SkinChanged(); };
}

void TmyCustomSkinControl::PaintPlain(QPainter& painter) const { painter.fillRect(rect(), Qt::white); }
