/*
 * Draws shapes, given as signed distance functions, onto a grid of pixels that each hold a kind
 * and an intensity, then turns that grid into an RGB32 image. The distance helpers return negative
 * values inside a rounded rectangle, circle or convex polygon. Fill samples a distance at each
 * pixel centre inside the clip rectangle, turns it into coverage, and Blend mixes only with pixels
 * of the same kind. Stroke reshapes a distance into a ring, while FillMask and SetExact write
 * exact colours that a later shape replaces only where it covers at least half the pixel.
 */
#include "skin_canvas.h"

#include <algorithm>
#include <cmath>

// Shrinks the half-extents by the radius, folds the point into one quadrant, then measures to that
// inner box and subtracts the radius. For 0..10 square, radius 2, at (5,5): qx=qy=-3, so the
// result is -3-2 = -5.
double RoundRectDistance(double x, double y, double left, double top, double right, double bottom,
                         double radius) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
    // Nonzero only beyond the inner box, where a rounded corner or a flat side is closest.
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    // Negative inside the inner box, giving the distance to the nearer side.
    const double inside = std::min(std::max(qx, qy), 0.0);
    return outside + inside - radius;
}

double CircleDistance(double x, double y, double cx, double cy, double radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

double PolygonDistance(double x, double y, const std::vector<std::pair<double, double>>& points) {
    // Largest signed distance to the edges' lines: exact inside, close enough at the rim.
    double worst = -1e9;
    const size_t n = points.size();
    // Shoelace sum; its sign tells whether the points wind one way or the other.
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        area += a.first * b.second - b.first * a.second;
    }
    const double orientation = area >= 0 ? 1 : -1;
    for (size_t i = 0; i < n; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % n];
        const double ex = b.first - a.first, ey = b.second - a.second;
        const double len = std::hypot(ex, ey);
        // Repeated consecutive points give a zero-length edge with no normal, so they are skipped.
        if (len == 0) continue;
        // Outward normal for a polygon of either orientation.
        const double nx = ey / len * orientation, ny = -ex / len * orientation;
        worst = std::max(worst, (x - a.first) * nx + (y - a.second) * ny);
    }
    return worst;
}

// The clip starts as the whole canvas, since left and top default to 0.
TskinCanvas::TskinCanvas(int width, int height, Tkind kind, double intensity)
    : FWidth(width),
      FHeight(height),
      FClipRight(width),
      FClipBottom(height),
      FPixels(size_t(width) * size_t(height), Tpixel{kind, intensity}) {}

// Clamps to the canvas. SetClip(-5, 0, 20, 10) on a 10-wide canvas gives columns 0..9; a
// non-positive width leaves the loops empty.
void TskinCanvas::SetClip(int left, int top, int width, int height) {
    FClipLeft = std::max(0, left);
    FClipTop = std::max(0, top);
    FClipRight = std::min(FWidth, left + width);
    FClipBottom = std::min(FHeight, top + height);
}

void TskinCanvas::ResetClip() { SetClip(0, 0, FWidth, FHeight); }

void TskinCanvas::Blend(int x, int y, Tkind kind, double value, double alpha) {
    Tpixel& p = At(x, y);
    if (alpha <= 0) return;
    // Exact pixels are treated like another kind, so a mask is replaced, never tinted.
    if (p.Exact || p.Kind != kind) {
        // Different kinds never mix: the shape takes the pixel when it covers most of it.
        if (alpha >= 0.5) p = Tpixel{kind, value};
        return;
    }
    // Alpha 0.25 of value 200 over 100 gives 125.
    p.Value = p.Value * (1 - alpha) + value * alpha;
}

void TskinCanvas::Fill(const TdistanceFn& shape, Tkind kind, const TshadeFn& shade) {
    for (int y = FClipTop; y < FClipBottom; ++y)
        for (int x = FClipLeft; x < FClipRight; ++x) {
            const double d = shape(x + 0.5, y + 0.5);
            // A centre on the edge (d=0) gets half coverage; d <= -0.5 is full and d >= 0.5 is
            // none.
            const double alpha = std::clamp(0.5 - d, 0.0, 1.0);
            if (alpha > 0) Blend(x, y, kind, shade(x + 0.5, y + 0.5), alpha);
        }
}

void TskinCanvas::Fill(const TdistanceFn& shape, Tkind kind, double intensity) {
    Fill(shape, kind, [intensity](double, double) { return intensity; });
}

void TskinCanvas::Stroke(const TdistanceFn& shape, double width, Tkind kind, double intensity) {
    Fill(
        [&](double x, double y) {
            const double d = shape(x, y);
            // Negative only while -width < d < 0. With width 2, d=-1 gives -1 (inside the ring),
            // while d=-3 gives 1 (outside it).
            return std::max(d, -d - width);
        },
        kind, intensity);
}

void TskinCanvas::FillMask(const TdistanceFn& shape, QRgb color) {
    for (int y = FClipTop; y < FClipBottom; ++y)
        for (int x = FClipLeft; x < FClipRight; ++x)
            if (shape(x + 0.5, y + 0.5) <= 0) SetExact(x, y, color);
}

void TskinCanvas::SetPixel(int x, int y, Tkind kind, double intensity) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    At(x, y) = Tpixel{kind, intensity};
}

void TskinCanvas::SetExact(int x, int y, QRgb color) {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
    At(x, y) = Tpixel{Tkind::Gray, 0, true, color};
}

QImage TskinCanvas::ToImage() const {
    QImage image(FWidth, FHeight, QImage::Format_RGB32);
    for (int y = 0; y < FHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < FWidth; ++x) {
            const Tpixel& p = At(x, y);
            if (p.Exact) {
                // Forces full alpha whatever the stored colour carries.
                line[x] = p.Color | 0xFF000000u;
                continue;
            }
            const int v = int(std::lround(p.Value));
            switch (p.Kind) {
                case Tkind::Gray: {
                    // Capped at 254, so pure white comes only from exact pixels.
                    const int g = std::clamp(v, 0, 254);
                    line[x] = qRgb(g, g, g);
                    break;
                }
                case Tkind::Blue:
                    // Channels start at 1, so a coloured pixel never reads as black.
                    line[x] = qRgb(0, 0, std::clamp(v, 1, 255));
                    break;
                case Tkind::Green:
                    line[x] = qRgb(0, std::clamp(v, 1, 255), 0);
                    break;
                case Tkind::Red:
                    line[x] = qRgb(std::clamp(v, 1, 255), 0, 0);
                    break;
            }
        }
    }
    return image;
}

// Copies the frame pixel by pixel with its top-left corner at (x, y) in the target.
void PlaceFrame(QImage& target, const QImage& frame, int x, int y) {
    for (int fy = 0; fy < frame.height(); ++fy)
        for (int fx = 0; fx < frame.width(); ++fx) target.setPixel(x + fx, y + fy, frame.pixel(fx, fy));
}
