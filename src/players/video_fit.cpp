/*
 * Computes the largest centred rectangle of the video's aspect that fits in the panel; any zero or
 * negative size gives an empty rectangle.
 */
#include "players/video_fit.h"

#include <cmath>

QRect VideoFitRect(QSize native, QSize panel) noexcept {
    if (native.width() < 1 || native.height() < 1 || panel.width() < 1 || panel.height() < 1) return {};
    const double aspect = double(native.width()) / native.height();
    int w = panel.width();
    int h = panel.height();
    // Native 1920x1080 in an 800x800 panel: 1.0 is not above 1.78, so h = 450 and the result is
    // (0, 175, 800, 450).
    if (double(panel.width()) / panel.height() > aspect)
        w = static_cast<int>(std::nearbyint(panel.height() * aspect));
    else
        h = static_cast<int>(std::nearbyint(panel.width() / aspect));
    return QRect((panel.width() - w) / 2, (panel.height() - h) / 2, w, h);
}
