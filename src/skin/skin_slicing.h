// Nine-part slicing of skin bitmaps by their white marker pixels, and drawing a sliced bitmap at
// any size. Used by panels, splitters, panel-style buttons, keyboard keys and the skin editor.
#pragma once

#include "skin/skin_colors.h"

#include <QImage>
#include <QRect>

class QPainter;

// The nine parts of the first frame. An empty part is drawn nowhere.
struct TskinParts {
    QRect TopLeft, Top, TopRight;
    QRect Left, Middle, Right;
    QRect BottomLeft, Bottom, BottomRight;

    // The same parts moved to another frame of the bitmap.
    TskinParts Translated(int dx, int dy) const;
    bool operator==(const TskinParts&) const = default;
};

// The part spanning columns left..right-1 and rows top..bottom-1; empty when either span is not
// positive, never of negative size.
QRect SkinPart(int left, int top, int right, int bottom) noexcept;

// Copies source into processed (32-bit RGB), finds the markers in the first row and column of the
// first frame, cuts the nine parts and recolours processed with frameCount frames, white being the
// key colour of the mask. Without any marker the whole first frame is the middle part and the
// other parts are empty. An empty source gives an empty bitmap and empty parts.
void SliceSkin(const QImage& source, QImage& processed, TskinParts& parts, const TskinColors& outerColors,
               int frameCount, const TskinColors& innerColors);

// Draws the parts of source into the rectangle (left, top, width, height) of target: the middle
// fills the inner area, the edges run along the sides (stretched, or tiled at natural size), the
// corners sit at their natural size.
void DrawSliced(int width, int height, int left, int top, bool stretch, const TskinParts& parts,
                QPainter& target, const QImage& source);

// Fills target with copies of the source rectangle at natural size, the first one at origin;
// drawing is clipped to target.
void TileImage(QPainter& painter, const QRect& target, const QImage& source, const QRect& sourceRect,
               const QPoint& origin);
