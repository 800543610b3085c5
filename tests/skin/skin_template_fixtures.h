// Small skin templates for the control tests, painted pixel by pixel so every test knows exactly
// which pixel carries which colour.
#pragma once

#include <QImage>
#include <QWidget>

namespace skintest {

inline QImage Filled(int w, int h, QRgb color) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

// Frames of the given grays side by side, then a mask frame that is white only inside maskRect.
inline QImage ButtonTemplate(int frameW, int frameH, const QList<int>& grays, const QRect& maskRect) {
    QImage img(frameW * (int(grays.size()) + 1), frameH, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    for (int f = 0; f < grays.size(); ++f)
        for (int y = 0; y < frameH; ++y)
            for (int x = 0; x < frameW; ++x)
                img.setPixel(f * frameW + x, y, qRgb(grays[f], grays[f], grays[f]));
    const int mx = frameW * int(grays.size());
    for (int y = maskRect.top(); y <= maskRect.bottom(); ++y)
        for (int x = maskRect.left(); x <= maskRect.right(); ++x)
            img.setPixel(mx + x, y, qRgb(255, 255, 255));
    return img;
}

// Renders a widget as it would appear on screen.
inline QImage Render(QWidget& w) {
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

inline int Gray(const QImage& img, int x, int y) { return qRed(img.pixel(x, y)); }

}  // namespace skintest
