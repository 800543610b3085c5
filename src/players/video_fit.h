// Where a video picture goes inside its panel: the largest rectangle of the picture's aspect
// that fits, centred, spare space split with the odd pixel on the right and bottom.
#pragma once

#include <QRect>
#include <QSize>

// An empty rectangle when either size has a side below 1 (nothing to place).
QRect VideoFitRect(QSize native, QSize panel) noexcept;
