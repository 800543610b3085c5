// Recolouring of skin templates: gray and pure-colour pixels take the skin's colours. Shared by
// every skinned control and the skin editor.
#pragma once

#include "skin/skin_colors.h"

#include <QImage>
#include <QList>

// The key colour of every control's mask frame: mask pixels of this colour mark the inner area.
constexpr QRgb kSkinMaskWhite = 0xFFFFFFFFu;

// Recolours bitmap in place (it becomes 32-bit RGB, alpha ignored). With frameCount 1 every pixel
// takes the inner colours. Otherwise the last frame is the mask and stays as it is; a pixel of
// another frame takes the inner colours when the mask pixel at the same place is one of keyColors,
// else the outer colours. Frames lie side by side, or stacked top to bottom with vertical.
void RecolourSkin(QImage& bitmap, int frameCount, const TskinColors& innerColors,
                  const QList<QRgb>& keyColors, bool vertical, const TskinColors& outerColors);

// One pixel through one colour set: gray takes Color1, pure blue Color2, pure green Color3, pure
// red Color4, with the pixel's intensity shading the colour (128 gives it exactly, above blends
// toward white, below toward black). Any other pixel is returned unchanged.
QRgb RecolourPixel(QRgb pixel, const TskinColors& colors) noexcept;
