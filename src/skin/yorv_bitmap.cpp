/*
 * Paints a picture over a fill of FColor in one of three styles: fitted in proportion and placed
 * by the two alignments, stretched over the whole widget, or tiled. Each setter stores its value
 * and schedules a repaint; SetPicture also drops the cached tile pixmap so that the next tiled
 * paint rebuilds it from the new picture. AspectRect is static and depends only on its arguments,
 * so placement can be computed without a widget.
 */
#include "skin/yorv_bitmap.h"

#include <QPainter>

#include <cmath>

// paintEvent fills the whole rect with FColor before drawing, so Qt need not clear the background
// first; that fill must stay if painting changes.
TyorvBitmap::TyorvBitmap(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TyorvBitmap::SetPicture(const QImage& picture) {
    FPicture = picture;
    FTile = QPixmap();
    update();
}

void TyorvBitmap::SetStyle(TyorvBitmapStyle style) {
    FStyle = style;
    update();
}

void TyorvBitmap::SetAlignment(TyorvBitmapAlignment alignment) {
    FAlignment = alignment;
    update();
}

void TyorvBitmap::SetVertAlignment(TyorvBitmapAlignment alignment) {
    FVertAlignment = alignment;
    update();
}

void TyorvBitmap::SetColor(const QColor& color) {
    FColor = color;
    update();
}

QRect TyorvBitmap::AspectRect(const QSize& pictureSize, const QSize& controlSize,
                              TyorvBitmapAlignment alignment, TyorvBitmapAlignment vertAlignment) {
    // An empty picture or a control of zero height gives an empty rect, which also keeps
    // controlRatio clear of a division by zero.
    if (pictureSize.width() <= 0 || pictureSize.height() <= 0 || controlSize.height() <= 0) return QRect();
    const double ratio = double(pictureSize.width()) / pictureSize.height();
    const double controlRatio = double(controlSize.width()) / controlSize.height();
    int w, h;
    // The fitted size is bound by the tighter side. A 400×200 picture (ratio 2) in a 300×300
    // control (ratio 1) becomes 300×150; a 100×200 picture becomes 150×300.
    if (ratio >= controlRatio) {
        w = controlSize.width();
        h = int(std::lround(w / ratio));
    } else {
        h = controlSize.height();
        w = int(std::lround(ratio * h));
    }
    auto place = [](TyorvBitmapAlignment a, int outer, int inner) {
        switch (a) {
            case tbaLeftTop:
                return 0;
            case tbaRightBottom:
                return outer - inner;
            case tbaCenter:
                break;
        }
        // tbaCenter leaves the switch and splits the free space evenly. For example, outer 300 and
        // inner 150 place the picture at 75.
        return int(std::lround(outer / 2.0 - inner / 2.0));
    };
    return QRect(place(alignment, controlSize.width(), w), place(vertAlignment, controlSize.height(), h), w,
                 h);
}

void TyorvBitmap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FColor);
    // Without a usable picture only the background fill shows.
    if (FPicture.isNull() || FPicture.width() <= 0 || FPicture.height() <= 0) return;
    switch (FStyle) {
        case tbsMaintainAspect:
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(AspectRect(FPicture.size(), size(), FAlignment, FVertAlignment), FPicture);
            break;
        case tbsStretch:
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(rect(), FPicture);
            break;
        case tbsTile:
            // The pixmap is made on the first tiled paint and reused until SetPicture clears it.
            if (FTile.isNull()) FTile = QPixmap::fromImage(FPicture);
            p.drawTiledPixmap(rect(), FTile);
            break;
    }
}
