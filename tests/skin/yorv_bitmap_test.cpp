/*
 * Checks TyorvBitmap's placement maths and its painting. AspectRect is fed picture and control
 * sizes with both alignments, and the expected rectangles are fixed by hand. Then a 40x40 view is
 * rendered offscreen in its proportional, tiled and stretched styles, and single pixels are
 * probed.
 */
#include "skin/yorv_bitmap.h"
#include "skin_template_fixtures.h"

#include <gtest/gtest.h>

TEST(TyorvBitmap, KeepsProportionAndAligns) {
    struct Case {
        QSize picture;
        QSize control;
        TyorvBitmapAlignment h, v;
        QRect want;
    };
    // Worked example for the first case: 200x100 scaled to the full width of 100 becomes 100x50,
    // leaving 50 spare rows, so centring gives y 25 and bottom alignment gives y 50.
    const Case cases[] = {
        // Wider than the control: full width, aligned vertically.
        {{200, 100}, {100, 100}, tbaCenter, tbaCenter, {0, 25, 100, 50}},
        {{200, 100}, {100, 100}, tbaCenter, tbaRightBottom, {0, 50, 100, 50}},
        {{200, 100}, {100, 100}, tbaCenter, tbaLeftTop, {0, 0, 100, 50}},
        // Taller: full height, aligned horizontally.
        {{50, 100}, {100, 100}, tbaRightBottom, tbaCenter, {50, 0, 50, 100}},
        {{50, 100}, {100, 100}, tbaLeftTop, tbaCenter, {0, 0, 50, 100}},
        {{50, 100}, {101, 100}, tbaCenter, tbaCenter, {26, 0, 50, 100}},
        // Same ratio fills the control.
        {{30, 20}, {90, 60}, tbaCenter, tbaCenter, {0, 0, 90, 60}},
    };
    // The streamed sizes name the failing case, since several cases share a picture size.
    for (const auto& c : cases)
        EXPECT_EQ(TyorvBitmap::AspectRect(c.picture, c.control, c.h, c.v), c.want)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.control.width() << "x"
            << c.control.height();
}

TEST(TyorvBitmap, PaintsPictureOnItsColour) {
    TyorvBitmap view;
    view.resize(40, 40);
    view.SetColor(QColor(0, 0, 255));
    view.SetPicture(skintest::Filled(20, 10, qRgb(255, 0, 0)));
    view.SetVertAlignment(tbaRightBottom);
    // The 20x10 picture scales to 40x20 in the 40x40 view, so bottom alignment leaves rows 0 to 19
    // in the view's colour.
    QImage shot = skintest::Render(view);
    EXPECT_EQ(shot.pixelColor(20, 5), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(20, 35), QColor(255, 0, 0)) << "against the bottom edge";

    view.SetStyle(tbsTile);
    QImage tile = skintest::Filled(2, 2, qRgb(0, 0, 0));
    tile.setPixel(0, 0, qRgb(255, 255, 255));
    view.SetPicture(tile);
    shot = skintest::Render(view);
    // The 2x2 tile repeats from the origin, so every pixel with both coordinates even is white, up
    // to the far corner at 38,38.
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(3, 2), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(38, 38), QColor(Qt::white));

    view.SetStyle(tbsStretch);
    view.SetPicture(skintest::Filled(3, 3, qRgb(0, 255, 0)));
    // A stretched 3x3 picture reaches the last column even on the top row.
    EXPECT_EQ(skintest::Render(view).pixelColor(39, 0), QColor(0, 255, 0));
}
