/*
 * Tests how TmySkinPanel lays out a nine-part skin from white marker pixels on the first row and
 * first column, and how it recolours that skin. It also tests TmySkinSplitter resizing the control
 * beside it while it is dragged. The panel's middle rectangle and FitInside both follow from the
 * corner sizes that the markers set, and the painted colours follow from the panel's skin colours.
 */
#include "skin/my_skin_panel.h"
#include "skin/my_skin_splitter.h"
#include "skin_template_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// A 12 x 10 panel skin: corners of 3 (left) / 4 (right) columns and 2 (top) / 3 (bottom) rows.
QImage PanelSkin() {
    // Gray 60 is below mid-gray, so it is shaded as a fraction of Color1: 200 * 60 / 128 = 93.75,
    // which rounds to the 94 expected below.
    QImage img = skintest::Filled(12, 10, qRgb(60, 60, 60));
    // The centre block is mid-gray 128, which takes Color1 exactly when recoloured.
    for (int y = 3; y < 6; ++y)
        for (int x = 4; x < 7; ++x) img.setPixel(x, y, qRgb(128, 128, 128));
    // Column markers at x = 3 and x = 7 give a left corner of columns 0 to 2 (3 wide) and a right
    // corner of columns 8 to 11 (4 wide).
    img.setPixel(3, 0, qRgb(255, 255, 255));
    img.setPixel(7, 0, qRgb(255, 255, 255));
    // Row markers at y = 2 and y = 6 give a top corner of rows 0 to 1 (2 high) and a bottom corner
    // of rows 7 to 9 (3 high).
    img.setPixel(0, 2, qRgb(255, 255, 255));
    img.setPixel(0, 6, qRgb(255, 255, 255));
    return img;
}

}  // namespace

TEST(TmySkinPanel, MiddleRectAndFitInsideFollowTheCorners) {
    TmySkinPanel panel;
    panel.resize(100, 50);
    panel.SetSkinBitmap(PanelSkin());
    // QRect built from two points is inclusive, so the right edge is 100 - 4 - 1 = 95 and the
    // bottom edge is 50 - 3 - 1 = 46.
    EXPECT_EQ(panel.GetMiddleRect(), QRect(QPoint(3, 2), QPoint(100 - 4 - 1, 50 - 3 - 1)));
    QWidget child(&panel);
    panel.FitInside(&child);
    // The child gets the same area as a size: 100 - 3 - 4 = 93 wide and 50 - 2 - 3 = 45 high.
    EXPECT_EQ(child.geometry(), QRect(3, 2, 93, 45));

    // The middle takes the skin colour; the border keeps its shade of it.
    panel.SkinColors().SetColor1(QColor(200, 0, 0));
    const QImage shot = skintest::Render(panel);
    // (50, 25) lies in the middle part, whose mid-gray becomes Color1 unchanged.
    EXPECT_EQ(shot.pixelColor(50, 25), QColor(200, 0, 0));
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(94, 0, 0));  // gray 60 of red 200
}

TEST(TmySkinPanel, SkinWithoutMarkersIsDrawnWholeAsTheMiddle) {
    // Left half dark, right half light, no marker: stretched over the whole panel.
    QImage skin = skintest::Filled(4, 4, qRgb(20, 20, 20));
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) skin.setPixel(x, y, qRgb(220, 220, 220));
    TmySkinPanel panel;
    panel.resize(40, 20);
    panel.SetSkinBitmap(skin);
    panel.SetStretchDraw(true);
    // With no markers the middle rectangle covers the whole panel.
    EXPECT_EQ(panel.GetMiddleRect(), QRect(0, 0, 40, 20));
    const QImage shot = skintest::Render(panel);
    // Stretched over 40 pixels, skin columns 0 to 1 fill x 0 to 19 and columns 2 to 3 fill x 20 to
    // 39; both ends of each half are probed.
    EXPECT_EQ(skintest::Gray(shot, 1, 1), 20);
    EXPECT_EQ(skintest::Gray(shot, 15, 18), 20);
    EXPECT_EQ(skintest::Gray(shot, 25, 1), 220);
    EXPECT_EQ(skintest::Gray(shot, 39, 19), 220);
}

TEST(TmySkinPanel, EmptySkinPaintsWhite) {
    TmySkinPanel panel;
    panel.resize(10, 10);
    // An empty default skin leaves the panel with a skin width of 0 and a white fill.
    panel.SetDefaultSkinBitmap(QImage());
    EXPECT_EQ(panel.SkinWidth(), 0);
    EXPECT_EQ(skintest::Render(panel).pixelColor(5, 5), QColor(Qt::white));
}

TEST(TmySkinSplitter, DragResizesTheControlBesideIt) {
    QWidget window;
    window.resize(300, 100);
    QWidget left(&window);
    left.setGeometry(0, 0, 100, 100);
    TmySkinSplitter splitter(&window);
    // The splitter sits just to the right of the left control, at x = 100, and is 8 pixels wide.
    splitter.setGeometry(100, 0, 8, 100);
    // ssLeft makes the splitter resize the control on its left.
    splitter.SetControl(&left, ssLeft);
    splitter.SetMinSize(40);
    int moved = 0;
    splitter.OnMoved = [&](TObject*, int size) { moved = size; };
    window.show();

    QTest::mousePress(&splitter, Qt::LeftButton, {}, QPoint(4, 50));
    // A move of 20 pixels from the press point widens the control from 100 to 120, and OnMoved
    // receives the new width.
    QTest::mouseMove(&splitter, QPoint(24, 50));
    EXPECT_EQ(left.width(), 120);
    EXPECT_EQ(moved, 120);
    // This move would shrink the control to 100 - 204 = -104 wide, but MinSize holds it at 40.
    QTest::mouseMove(&splitter, QPoint(-200, 50));
    EXPECT_EQ(left.width(), 40) << "never below MinSize";
    QTest::mouseRelease(&splitter, Qt::LeftButton, {}, QPoint(-200, 50));
}
