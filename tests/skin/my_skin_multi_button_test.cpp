/*
 * Exercises TmySkinMultiButton with a synthetic skin of four side-by-side frames: normal, pressed,
 * lit and a colour mask that splits the control into regions. Each test sizes the control at ten
 * pixels per skin column and probes the centres of the scaled columns. Drawing is checked by
 * rendering the control and reading back gray levels, which show the frame each pixel came from.
 */
#include "skin/my_skin_multi_button.h"
#include "skin_template_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace {

// Four 8 x 2 frames (normal 20, pressed 60, lit 100, mask); the mask's columns 0-1, 2-3, 4-5 and
// 6 are regions 0 to 3 by their colours, column 7 belongs to none.
QImage PadSkin() {
    // 32 wide holds four frames of 8 columns each, in the order normal, pressed, lit, mask.
    QImage img(32, 2, QImage::Format_RGB32);
    // Frames 0 to 2 are each one flat gray, so a rendered gray of 20, 60 or 100 names the frame it
    // came from.
    const int grays[3] = {20, 60, 100};
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) img.setPixel(f * 8 + x, y, qRgb(grays[f], grays[f], grays[f]));
    // The mask frame starts at x = 24; the test expects these colours, left to right, to give
    // regions 0 to 3, and expects white to give none.
    const QRgb regions[8] = {qRgb(255, 0, 255), qRgb(255, 0, 255), qRgb(0, 0, 255), qRgb(0, 0, 255),
                             qRgb(0, 255, 0),   qRgb(0, 255, 0),   qRgb(255, 0, 0), qRgb(255, 255, 255)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) img.setPixel(24 + x, y, regions[x]);
    return img;
}

}  // namespace

TEST(TmySkinMultiButton, RegionsComeFromTheMaskColours) {
    TmySkinMultiButton pad;
    pad.resize(80, 20);  // 10 control pixels per skin column
    pad.SetSkinBitmap(PadSkin());
    // The expected region for each skin column, with -1 meaning no region.
    const int want[8] = {0, 0, 1, 1, 2, 2, 3, -1};
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(pad.RegionAt(QPoint(column * 10 + 5, 10)), want[column]) << column;
    // x = 85 lies past the 80-pixel width and still reports no region.
    EXPECT_EQ(pad.RegionAt(QPoint(85, 10)), -1);

    // Replacing the skin with this bitmap also drops the previously processed one.
    pad.SetSkinBitmap(skintest::Filled(3, 2, qRgb(0, 0, 0)));
    EXPECT_TRUE(pad.ProcessedBitmap().isNull()) << "narrower than four frames counts as no skin";
}

TEST(TmySkinMultiButton, ClicksOnlyWhenReleasedOverTheSameRegion) {
    QWidget window;
    // Parented to a shown window so that it receives the simulated mouse input; the window owns
    // and deletes it.
    TmySkinMultiButton* pad = new TmySkinMultiButton(&window);
    pad->setGeometry(0, 0, 80, 20);
    pad->SetSkinBitmap(PadSkin());
    int clicks = 0, downs = 0;
    pad->OnClick = [&](TObject*) { ++clicks; };
    pad->OnMouseDown = [&](TObject*, Qt::MouseButton, const QPoint&) { ++downs; };
    window.show();
    QApplication::setActiveWindow(&window);

    // x = 25 falls in skin column 2, so the press lands in region 1.
    QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(25, 10));  // region 1
    EXPECT_EQ(pad->PressedButton(), 1);
    EXPECT_EQ(skintest::Gray(skintest::Render(*pad), 25, 10), 60) << "pressed region from the pressed frame";
    // x = 5 is region 0, which is not held and keeps the normal frame's gray of 20.
    EXPECT_EQ(skintest::Gray(skintest::Render(*pad), 5, 10), 20);
    // x = 35 is skin column 3, which is still region 1, so this release counts as a click.
    QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(35, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(pad->ClickedButton(), 1);

    QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(25, 10));
    // x = 45 is column 4, region 2; a release outside the pressed region gives no click.
    QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(45, 10));  // slid to region 2
    EXPECT_EQ(clicks, 1);

    // x = 75 is column 7, outside every region; the final count of two downs shows this press
    // raises no OnMouseDown.
    QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(75, 10));  // no region
    QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(75, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 2);
}

TEST(TmySkinMultiButton, LitRegionsShowTheLitFrame) {
    TmySkinMultiButton pad;
    pad.resize(80, 20);
    pad.SetSkinBitmap(PadSkin());
    // Index 2 is the third region, which the state reports as the mbButton3 flag.
    pad.LightButton(2);
    EXPECT_EQ(pad.State(), TmultiButtonStates(mbButton3));
    const QImage shot = skintest::Render(pad);
    // x = 45 lies in region 2 and shows the lit frame's gray of 100, while region 1 at x = 25
    // keeps the normal gray.
    EXPECT_EQ(skintest::Gray(shot, 45, 10), 100);
    EXPECT_EQ(skintest::Gray(shot, 25, 10), 20);
    EXPECT_EQ(skintest::Gray(shot, 75, 10), 20) << "outside every region stays normal";
}
