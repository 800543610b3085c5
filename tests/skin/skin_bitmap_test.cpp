#include "skin/skin_colors.h"
#include "skin/skin_recolour.h"
#include "skin/skin_slicing.h"
#include "skin_template_fixtures.h"

#include <gtest/gtest.h>

#include <QPainter>

using skintest::Filled;

TEST(SkinColorInt, RedSitsInTheLowByte) {
    EXPECT_EQ(SkinColorFromInt(16711680), QColor(0, 0, 255));
    EXPECT_EQ(SkinColorFromInt(255), QColor(255, 0, 0));
    EXPECT_EQ(SkinColorFromInt(65280), QColor(0, 255, 0));
    EXPECT_EQ(SkinColorFromInt(8421504), QColor(128, 128, 128));
    EXPECT_EQ(SkinColorToInt(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(SkinColorFromInt(SkinColorToInt(QColor(1, 2, 3))), QColor(1, 2, 3));
}

TEST(TskinColors, StartGrayAndNotifyOncePerBatch) {
    TskinColors colors;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colors.Color(i), QColor(128, 128, 128));
    int changes = 0;
    colors.OnChange = [&] { ++changes; };
    colors.SetColor1(Qt::red);
    EXPECT_EQ(changes, 1);
    colors.SetColor1(Qt::red);  // no change, no notice
    EXPECT_EQ(changes, 1);

    TskinColors other(Qt::green, Qt::blue, Qt::yellow, Qt::cyan);
    colors.Assign(other);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(colors == other);

    colors.BeginUpdate();
    colors.SetColor2(Qt::black);
    colors.SetColor3(Qt::white);
    EXPECT_EQ(changes, 2);
    colors.EndUpdate();
    EXPECT_EQ(changes, 3);
}

TEST(RecolourPixel, ShadesEachKindWithItsColour) {
    const TskinColors colors(QColor(10, 20, 30), QColor(200, 100, 0), QColor(0, 60, 90), QColor(255, 0, 128));
    struct Case {
        QRgb in;
        QRgb want;
        const char* what;
    };
    const Case cases[] = {
        {qRgb(128, 128, 128), qRgb(10, 20, 30), "mid-gray takes Color1 exactly"},
        {qRgb(255, 255, 255), qRgb(255, 255, 255), "white stays white"},
        {qRgb(0, 0, 0), qRgb(0, 0, 0), "black stays black"},
        {qRgb(0, 0, 64), qRgb(100, 50, 0), "blue 64 halves Color2"},
        {qRgb(0, 0, 128), qRgb(200, 100, 0), "blue 128 is Color2"},
        {qRgb(0, 128, 0), qRgb(0, 60, 90), "pure green takes Color3"},
        {qRgb(128, 0, 0), qRgb(255, 0, 128), "pure red takes Color4"},
        // Above 128 blends toward white: round((255 - c) * (v - 128) / 127 + c).
        {qRgb(0, 0, 191), qRgb(227, 177, 126), "blue 191 lightens"},
        {qRgb(12, 200, 7), qRgb(12, 200, 7), "a mixed pixel stays"},
    };
    for (const auto& c : cases) EXPECT_EQ(RecolourPixel(c.in, colors) | 0xFF000000u, c.want) << c.what;
}

TEST(RecolourSkin, MaskChoosesInnerOrOuterColoursPerPixel) {
    // Two 4 x 2 frames of mid-gray and a mask whose left half is white.
    QImage img = Filled(12, 2, qRgb(128, 128, 128));
    for (int y = 0; y < 2; ++y)
        for (int x = 8; x < 12; ++x) img.setPixel(x, y, x < 10 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const TskinColors inner(Qt::red, Qt::red, Qt::red, Qt::red);
    const TskinColors outer(Qt::blue, Qt::blue, Qt::blue, Qt::blue);
    RecolourSkin(img, 3, inner, {kSkinMaskWhite}, false, outer);
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(img.pixelColor(f * 4 + 1, 1), QColor(Qt::red)) << "frame " << f;
        EXPECT_EQ(img.pixelColor(f * 4 + 3, 0), QColor(Qt::blue)) << "frame " << f;
    }
    EXPECT_EQ(img.pixelColor(8, 0), QColor(Qt::white)) << "the mask frame itself is left alone";
    EXPECT_EQ(img.pixelColor(11, 0), QColor(Qt::black));

    // Stacked frames: the mask is the bottom one.
    QImage stacked = Filled(2, 3, qRgb(128, 128, 128));
    stacked.setPixel(0, 2, qRgb(255, 255, 255));
    stacked.setPixel(1, 2, qRgb(0, 0, 0));
    RecolourSkin(stacked, 3, inner, {kSkinMaskWhite}, true, outer);
    EXPECT_EQ(stacked.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(stacked.pixelColor(1, 1), QColor(Qt::blue));

    // One frame: everything is inner.
    QImage single = Filled(3, 3, qRgb(128, 128, 128));
    RecolourSkin(single, 1, inner, {kSkinMaskWhite}, false, outer);
    EXPECT_EQ(single.pixelColor(2, 2), QColor(Qt::red));
}

namespace {

// A 9 x 9 one-frame template: gray with white markers at the given columns and rows.
QImage Marked(const QList<int>& columns, const QList<int>& rows) {
    QImage img = Filled(9, 9, qRgb(100, 100, 100));
    for (int x : columns) img.setPixel(x, 0, qRgb(255, 255, 255));
    for (int y : rows) img.setPixel(0, y, qRgb(255, 255, 255));
    return img;
}

bool NoNegative(const TskinParts& p) {
    for (const QRect& r :
         {p.TopLeft, p.Top, p.TopRight, p.Left, p.Middle, p.Right, p.BottomLeft, p.Bottom, p.BottomRight})
        if (r.width() < 0 || r.height() < 0) return false;
    return true;
}

}  // namespace

TEST(SliceSkin, CutsNinePartsBetweenMarkers) {
    const TskinColors colors;
    QImage processed;
    TskinParts parts;

    SliceSkin(Marked({3, 5}, {2, 6}), processed, parts, colors, 1, colors);
    EXPECT_EQ(parts.TopLeft, QRect(0, 0, 3, 2));
    EXPECT_EQ(parts.Top, QRect(4, 0, 1, 2));
    EXPECT_EQ(parts.TopRight, QRect(6, 0, 3, 2));
    EXPECT_EQ(parts.Left, QRect(0, 3, 3, 3));
    EXPECT_EQ(parts.Middle, QRect(4, 3, 1, 3));
    EXPECT_EQ(parts.Right, QRect(6, 3, 3, 3));
    EXPECT_EQ(parts.BottomLeft, QRect(0, 7, 3, 2));
    EXPECT_EQ(parts.Bottom, QRect(4, 7, 1, 2));
    EXPECT_EQ(parts.BottomRight, QRect(6, 7, 3, 2));
    EXPECT_EQ(processed.size(), QSize(9, 9));

    // No marker at all: the whole frame is the middle and nothing else is drawn.
    SliceSkin(Marked({}, {}), processed, parts, colors, 1, colors);
    EXPECT_EQ(parts.Middle, QRect(0, 0, 9, 9));
    EXPECT_TRUE(parts.TopLeft.isEmpty() && parts.Top.isEmpty() && parts.BottomRight.isEmpty());

    // One marker each way: the parts past the missing second marker are empty, never negative.
    SliceSkin(Marked({4}, {4}), processed, parts, colors, 1, colors);
    EXPECT_TRUE(NoNegative(parts));
    EXPECT_EQ(parts.TopLeft, QRect(0, 0, 4, 4));
    EXPECT_EQ(parts.Middle, QRect(5, 5, 4, 4));
    EXPECT_TRUE(parts.TopRight.isEmpty());
    EXPECT_TRUE(parts.BottomRight.isEmpty());

    // An all-white first row carries no markers: its columns default to the frame width (the
    // white corner pixel still counts as the first row marker of the column).
    QImage whiteRow = Marked({}, {3});
    for (int x = 0; x < 9; ++x) whiteRow.setPixel(x, 0, qRgb(255, 255, 255));
    SliceSkin(whiteRow, processed, parts, colors, 1, colors);
    EXPECT_EQ(parts.Left, QRect(0, 1, 9, 2));
    EXPECT_TRUE(parts.Top.isEmpty());
    EXPECT_TRUE(parts.Middle.isEmpty());

    SliceSkin(QImage(), processed, parts, colors, 1, colors);
    EXPECT_TRUE(processed.isNull());
    EXPECT_TRUE(parts.Middle.isEmpty());
}

TEST(DrawSliced, StretchesOrTilesTheMiddle) {
    // Corners of 1 pixel, a middle of two columns: dark then light.
    QImage src = Filled(6, 5, qRgb(50, 50, 50));
    src.setPixel(1, 0, qRgb(255, 255, 255));
    src.setPixel(4, 0, qRgb(255, 255, 255));
    src.setPixel(0, 1, qRgb(255, 255, 255));
    src.setPixel(0, 3, qRgb(255, 255, 255));
    src.setPixel(2, 2, qRgb(20, 20, 20));
    src.setPixel(3, 2, qRgb(220, 220, 220));
    QImage processed;
    TskinParts parts;
    const TskinColors colors;
    SliceSkin(src, processed, parts, colors, 1, colors);
    ASSERT_EQ(parts.Middle, QRect(2, 2, 2, 1));

    auto draw = [&](bool stretch) {
        QImage target = Filled(10, 6, qRgb(0, 0, 0));
        QPainter p(&target);
        DrawSliced(10, 6, 0, 0, stretch, parts, p, processed);
        return target;
    };
    const QImage stretched = draw(true);
    // Inner area x 1..8: left half dark, right half light.
    EXPECT_EQ(skintest::Gray(stretched, 2, 3), 20);
    EXPECT_EQ(skintest::Gray(stretched, 7, 3), 220);

    const QImage tiled = draw(false);
    // Tiles start one pixel left of the inner corner: x = 0 dark, 1 light, 2 dark, ...
    EXPECT_EQ(skintest::Gray(tiled, 1, 3), 220);
    EXPECT_EQ(skintest::Gray(tiled, 2, 3), 20);
    EXPECT_EQ(skintest::Gray(tiled, 3, 3), 220);
    // Corners at natural size in every case.
    EXPECT_EQ(skintest::Gray(tiled, 0, 0), 50);
    EXPECT_EQ(skintest::Gray(tiled, 9, 5), 50);
}
