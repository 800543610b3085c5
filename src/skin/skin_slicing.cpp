/*
 * Cuts a skin bitmap into nine rectangles, using white marker pixels in the top row and left
 * column of its first frame, recolours it, and paints those rectangles into a rectangle of any
 * size. SliceSkin finds the markers, builds each part with SkinPart, then recolours. DrawSliced
 * takes the resulting parts and processed bitmap and fills the middle and edges through DrawPart
 * and TileImage before placing the corners. Parts always describe the first frame; Translated
 * shifts them onto another frame.
 */
#include "skin/skin_slicing.h"

#include "skin/skin_recolour.h"

#include <QPainter>

#include <algorithm>
#include <functional>

TskinParts TskinParts::Translated(int dx, int dy) const {
    // Empty parts stay unmoved, so a default QRect() remains equal to the one in TskinParts{}
    // under operator==.
    auto move = [dx, dy](const QRect& r) { return r.isEmpty() ? r : r.translated(dx, dy); };
    return {move(TopLeft), move(Top),        move(TopRight), move(Left),       move(Middle),
            move(Right),   move(BottomLeft), move(Bottom),   move(BottomRight)};
}

QRect SkinPart(int left, int top, int right, int bottom) noexcept {
    // SkinPart(3, 0, 3, 5) has zero columns and is empty; SkinPart(0, 0, 4, 2) is 4 by 2 at the
    // origin.
    if (right <= left || bottom <= top) return QRect();
    return QRect(left, top, right - left, bottom - top);
}

namespace {

// Alpha is forced to opaque before comparing, so only the RGB value decides whether a pixel is a
// marker.
bool IsMarker(const QImage& img, int x, int y) { return (img.pixel(x, y) | 0xFF000000u) == kSkinMaskWhite; }

// Positions of the first two markers among count pixels; missing ones default to count, and a
// line that is all white counts as having none.
std::pair<int, int> FindMarkers(int count, const std::function<bool(int)>& isMarker, bool& found) {
    int first = -1, second = -1, whites = 0;
    for (int i = 0; i < count; ++i) {
        if (!isMarker(i)) continue;
        ++whites;
        if (first < 0)
            first = i;
        else if (second < 0)
            second = i;
    }
    // With count 5: markers at 1 and 3 give (1, 3); one marker at 2 gives (2, 5); an all-white
    // line gives (5, 5) with found false.
    if (whites == count) first = second = -1;  // a white line carries no markers
    found = first >= 0;
    return {first < 0 ? count : first, second < 0 ? count : second};
}

}  // namespace

void SliceSkin(const QImage& source, QImage& processed, TskinParts& parts, const TskinColors& outerColors,
               int frameCount, const TskinColors& innerColors) {
    parts = TskinParts{};
    // A width below frameCount would make the frame width zero.
    if (source.isNull() || frameCount < 1 || source.width() < frameCount) {
        processed = QImage();
        return;
    }
    processed = source.convertToFormat(QImage::Format_RGB32);
    // Integer division: with width 10 and frameCount 3, fw is 3 and the last column lies in no
    // frame's parts.
    const int fw = processed.width() / frameCount;
    const int h = processed.height();

    bool rowFound = false, colFound = false;
    const auto [x1, x2] = FindMarkers(
        fw, [&](int x) { return IsMarker(processed, x, 0); }, rowFound);
    const auto [y1, y2] = FindMarkers(
        h, [&](int y) { return IsMarker(processed, 0, y); }, colFound);

    // Markers in only one direction still take the sliced path. Row markers alone give y1 = y2 =
    // h, so the top three parts span the full height and the middle, left, right and bottom parts
    // are empty.
    if (!rowFound && !colFound) {
        parts.Middle = QRect(0, 0, fw, h);
    } else {
        // The marker columns and rows belong to no part. With fw 10 and markers at 3 and 6, the
        // left parts take columns 0 to 2, the top and middle take 4 to 5, and the right take 7 to
        // 9.
        parts.TopLeft = SkinPart(0, 0, x1, y1);
        parts.Top = SkinPart(x1 + 1, 0, x2, y1);
        parts.TopRight = SkinPart(x2 + 1, 0, fw, y1);
        parts.Left = SkinPart(0, y1 + 1, x1, y2);
        parts.Middle = SkinPart(x1 + 1, y1 + 1, x2, y2);
        parts.Right = SkinPart(x2 + 1, y1 + 1, fw, y2);
        parts.BottomLeft = SkinPart(0, y2 + 1, x1, h);
        parts.Bottom = SkinPart(x1 + 1, y2 + 1, x2, h);
        parts.BottomRight = SkinPart(x2 + 1, y2 + 1, fw, h);
    }
    // The markers were read from processed before this call, so the parts follow the source's own
    // white pixels.
    RecolourSkin(processed, frameCount, innerColors, {kSkinMaskWhite}, false, outerColors);
}

void TileImage(QPainter& painter, const QRect& target, const QImage& source, const QRect& sourceRect,
               const QPoint& origin) {
    if (target.isEmpty() || sourceRect.isEmpty()) return;
    const int sw = sourceRect.width(), sh = sourceRect.height();
    // Start at the first tile that reaches into target.
    int startX = origin.x(), startY = origin.y();
    if (startX > target.left()) startX -= ((startX - target.left() + sw - 1) / sw) * sw;
    if (startY > target.top()) startY -= ((startY - target.top() + sh - 1) / sh) * sh;
    startX += ((target.left() - startX) / sw) * sw;
    startY += ((target.top() - startY) / sh) * sh;
    for (int y = startY; y <= target.bottom(); y += sh) {
        for (int x = startX; x <= target.right(); x += sw) {
            const QRect tile = QRect(x, y, sw, sh).intersected(target);
            if (tile.isEmpty()) continue;
            // The source rectangle is offset by the amount the tile was clipped: a tile at x 9
            // clipped to 10 reads from one pixel into the part.
            const QRect src(sourceRect.left() + (tile.left() - x), sourceRect.top() + (tile.top() - y),
                            tile.width(), tile.height());
            painter.drawImage(tile, source, src);
        }
    }
}

namespace {

void DrawPart(QPainter& p, bool stretch, const QRect& target, const QImage& source, const QRect& part) {
    if (part.isEmpty() || target.isEmpty()) return;
    // Stretching scales the whole part into target. Tiling starts at target's corner, so each
    // edge's pattern lines up with its corner.
    if (stretch)
        p.drawImage(target, source, part);
    else
        TileImage(p, target, source, part, target.topLeft());
}

}  // namespace

void DrawSliced(int width, int height, int left, int top, bool stretch, const TskinParts& parts,
                QPainter& target, const QImage& source) {
    if (source.isNull() || width <= 0 || height <= 0) return;
    const int right = left + width, bottom = top + height;

    // The inner area lies between the corners.
    const QRect inner(QPoint(left + parts.TopLeft.width(), top + parts.TopLeft.height()),
                      QPoint(right - parts.BottomRight.width() - 1, bottom - parts.BottomRight.height() - 1));
    if (!parts.Middle.isEmpty() && !inner.isEmpty()) {
        if (stretch) {
            target.drawImage(inner, source, parts.Middle);
        } else {
            // Tiles start one pixel up and left of the inner corner; the corners cover the overlap.
            // A middle that is the whole frame has no corners and starts at the corner itself.
            const QPoint shift = parts.TopLeft.isEmpty() ? QPoint(0, 0) : QPoint(1, 1);
            TileImage(target, inner, source, parts.Middle, inner.topLeft() - shift);
        }
    }

    const auto& p = parts;
    // Edges are drawn after the middle and corners last, so where areas overlap the later one lies
    // on top. Each edge's length runs between its two adjacent corners.
    DrawPart(target, stretch,
             QRect(QPoint(left + p.BottomLeft.width(), bottom - p.Bottom.height()),
                   QPoint(right - p.BottomRight.width() - 1, bottom - 1)),
             source, p.Bottom);
    DrawPart(target, stretch,
             QRect(QPoint(right - p.Right.width(), top + p.TopRight.height()),
                   QPoint(right - 1, bottom - p.BottomRight.height() - 1)),
             source, p.Right);
    DrawPart(target, stretch,
             QRect(QPoint(left, top + p.TopLeft.height()),
                   QPoint(left + p.Left.width() - 1, bottom - p.BottomLeft.height() - 1)),
             source, p.Left);
    DrawPart(target, stretch,
             QRect(QPoint(left + p.TopLeft.width(), top),
                   QPoint(right - p.TopRight.width() - 1, top + p.Top.height() - 1)),
             source, p.Top);

    // Corners are never scaled and sit flush with the target rectangle's corners; an empty corner
    // leaves whatever the edges drew there.
    auto corner = [&](const QRect& part, int x, int y) {
        if (!part.isEmpty()) target.drawImage(QPoint(x, y), source, part);
    };
    corner(p.BottomRight, right - p.BottomRight.width(), bottom - p.BottomRight.height());
    corner(p.BottomLeft, left, bottom - p.BottomLeft.height());
    corner(p.TopLeft, left, top);
    corner(p.TopRight, right - p.TopRight.width(), top);
}
