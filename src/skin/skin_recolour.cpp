/*
 * Recolours grey and pure-channel template bitmaps with the colours of a TskinColors: a grey pixel
 * takes colour kind 0, pure blue kind 1, pure green kind 2 and pure red kind 3, shaded by the
 * pixel's level; any other pixel is left as it is but made opaque. RecolourSkin builds lookup
 * tables for whole bitmaps, while RecolourPixel computes a single pixel directly. In a multi-frame
 * strip the last frame is a mask whose key colours pick inner or outer colours for every other
 * frame.
 */
#include "skin/skin_recolour.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The shade of channel value c at intensity v.
int Shade(int c, int v) noexcept {
    // Level 128 keeps the colour; above it moves towards white, below towards black. Example with
    // c = 100: v = 255 gives 255, v = 0 gives 0, and v = 192 gives 155 * 64 / 127 + 100 = 178.11,
    // rounded to 178.
    if (v == 128) return c;
    if (v > 128) return int(std::lround(double(255 - c) * (v - 128) / 127.0 + c));
    return int(std::lround(c - double(c) * (128 - v) / 128.0));
}

// Precomputed shades of one colour set: [colour kind][intensity] -> RGB.
class TshadeTable {
public:
    explicit TshadeTable(const TskinColors& colors) {
        for (int kind = 0; kind < 4; ++kind) {
            const QRgb c = colors.Color(kind).rgb();
            for (int v = 0; v < 256; ++v)
                FTable[kind][v] = qRgb(Shade(qRed(c), v), Shade(qGreen(c), v), Shade(qBlue(c), v));
        }
    }

    QRgb Map(QRgb p) const noexcept {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        // Grey is tested first, so black and white are shaded as greys rather than as pure
        // channels.
        if (r == g && g == b) return FTable[0][r];
        if (r == 0 && g == 0) return FTable[1][b];
        if (r == 0 && b == 0) return FTable[2][g];
        if (g == 0 && b == 0) return FTable[3][r];
        return p | 0xFF000000u;
    }

private:
    std::array<std::array<QRgb, 256>, 4> FTable{};
};

}  // namespace

QRgb RecolourPixel(QRgb pixel, const TskinColors& colors) noexcept {
    // A one-off pixel: compute directly instead of building the tables.
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    int kind = -1, v = 0;
    if (r == g && g == b)
        kind = 0, v = r;
    else if (r == 0 && g == 0)
        kind = 1, v = b;
    else if (r == 0 && b == 0)
        kind = 2, v = g;
    else if (g == 0 && b == 0)
        kind = 3, v = r;
    if (kind < 0) return pixel | 0xFF000000u;
    const QRgb c = colors.Color(kind).rgb();
    return qRgb(Shade(qRed(c), v), Shade(qGreen(c), v), Shade(qBlue(c), v));
}

void RecolourSkin(QImage& bitmap, int frameCount, const TskinColors& innerColors,
                  const QList<QRgb>& keyColors, bool vertical, const TskinColors& outerColors) {
    if (bitmap.isNull()) return;
    // RGB32 guarantees four bytes per pixel, so scan lines can be treated as QRgb arrays.
    if (bitmap.format() != QImage::Format_RGB32) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    const TshadeTable inner(innerColors);
    const int w = bitmap.width(), h = bitmap.height();

    if (frameCount <= 1) {
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
            for (int x = 0; x < w; ++x) line[x] = inner.Map(line[x]);
        }
        return;
    }

    const TshadeTable outer(outerColors);
    QList<QRgb> keys;
    for (QRgb k : keyColors) keys.append(k | 0xFF000000u);
    // Integer division leaves remainder pixels untouched. Example: width 100 and 3 horizontal
    // frames give frameW 33, frames at x 0 and 33, the mask at x 66; column 99 and the mask frame
    // itself are never recoloured.
    const int frameW = vertical ? w : w / frameCount;
    const int frameH = vertical ? h / frameCount : h;
    if (frameW <= 0 || frameH <= 0) return;
    const int maskX = vertical ? 0 : (frameCount - 1) * frameW;
    const int maskY = vertical ? (frameCount - 1) * frameH : 0;

    // The mask is read before any frame is written: it is never one of the processed frames.
    for (int f = 0; f < frameCount - 1; ++f) {
        const int ox = vertical ? 0 : f * frameW;
        const int oy = vertical ? f * frameH : 0;
        for (int y = 0; y < frameH; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(oy + y)) + ox;
            const auto* mask = reinterpret_cast<const QRgb*>(bitmap.constScanLine(maskY + y)) + maskX;
            for (int x = 0; x < frameW; ++x) {
                // Key colours and mask pixels are both forced to full alpha, so only their RGB is
                // compared.
                const bool isInner = keys.contains(mask[x] | 0xFF000000u);
                line[x] = isInner ? inner.Map(line[x]) : outer.Map(line[x]);
            }
        }
    }
}
