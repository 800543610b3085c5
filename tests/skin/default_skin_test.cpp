/*
 * Checks the built-in skin templates and the widgets that use them. Every named template must
 * load, split evenly into its frames and hold only pixels that recolouring can take over, with
 * MixedPixels walking each frame and testing every pixel with Recolourable. The sliced templates
 * must yield all nine non-empty parts with equal corners. The scroll bars and the four-way pad
 * must find their regions at sizes a finger can use.
 */
#include "skin/default_skin.h"
#include "skin/my_skin_multi_button.h"
#include "skin/my_skin_scroll_bar.h"
#include "skin/skin_slicing.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A pixel passes when it is grey (all channels equal) or lies in a single channel (the other two
// are zero). For example (40,40,40) and (0,0,200) pass, but (10,0,200) fails.
bool Recolourable(QRgb p) {
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return (r == g && g == b) || (r == 0 && g == 0) || (r == 0 && b == 0) || (g == 0 && b == 0);
}

// Counts pixels that recolouring would leave as painted, in every frame but the mask (a
// one-frame template has no mask).
int MixedPixels(const QImage& img, int frames, bool stacked = false) {
    // Frames lie side by side unless stacked, in which case they run top to bottom. For example, a
    // 90-wide strip of three frames gives fw = 30.
    const int fw = stacked ? img.width() : img.width() / frames;
    const int fh = stacked ? img.height() / frames : img.height();
    int mixed = 0;
    // With five frames, f runs from 0 to 3, so the last frame is never scanned.
    for (int f = 0; f < (frames == 1 ? 1 : frames - 1); ++f)
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < fw; ++x)
                if (!Recolourable(img.pixel(stacked ? x : f * fw + x, stacked ? f * fh + y : y))) ++mixed;
    return mixed;
}

}  // namespace

TEST(DefaultSkin, EveryTemplateIsThereAndTakesTheSkinColoursEverywhere) {
    struct Case {
        const char* name;
        int frames;
        bool stacked;
    };
    const Case cases[] = {
        {default_skin::Button, 3, false},
        {default_skin::CheckButton, 5, false},
        {default_skin::PanelButton, 3, false},
        {default_skin::KeyboardKey, 3, false},
        {default_skin::Panel, 1, false},
        {default_skin::Splitter, 1, false},
        {default_skin::ScrollBarVertical, 3, false},
        {default_skin::ScrollBarHorizontal, 3, true},
        {default_skin::MultiButton, 4, false},
    };
    // The table must list every default template, so adding a template without adding a case fails
    // here.
    EXPECT_EQ(DefaultSkinNames().size(), qsizetype(std::size(cases)));
    for (const auto& c : cases) {
        const QImage img = DefaultSkinImage(QString::fromLatin1(c.name));
        ASSERT_FALSE(img.isNull()) << c.name;
        // The frame count must divide the strip's length exactly. Otherwise the truncated frame
        // size would drift off the real frame borders.
        EXPECT_EQ((c.stacked ? img.height() : img.width()) % c.frames, 0) << c.name;
        EXPECT_EQ(MixedPixels(img, c.frames, c.stacked), 0) << c.name;
    }
    // An unknown name yields a null image, not some other template.
    EXPECT_TRUE(DefaultSkinImage(QStringLiteral("no such template")).isNull());
}

TEST(DefaultSkin, SlicedTemplatesHaveAllNineParts) {
    for (const char* name : {default_skin::Panel, default_skin::PanelButton, default_skin::KeyboardKey,
                             default_skin::Splitter}) {
        const QImage img = DefaultSkinImage(QString::fromLatin1(name));
        // Names containing "button" or "key" are sliced as three frames, and every other name as
        // one.
        const int frames = QString::fromLatin1(name).contains(QLatin1String("button")) ||
                                   QString::fromLatin1(name).contains(QLatin1String("key"))
                               ? 3
                               : 1;
        QImage processed;
        TskinParts parts;
        const TskinColors colors;
        SliceSkin(img, processed, parts, colors, frames, colors);
        for (const QRect& r : {parts.TopLeft, parts.Top, parts.TopRight, parts.Left, parts.Middle,
                               parts.Right, parts.BottomLeft, parts.Bottom, parts.BottomRight})
            EXPECT_FALSE(r.isEmpty()) << name;
        // Equal top-left and bottom-right corners show the slicing found matching borders on both
        // sides.
        EXPECT_EQ(parts.TopLeft.size(), parts.BottomRight.size()) << name << " is symmetric";
    }
}

TEST(DefaultSkin, ScrollBarsAndPadFindTheirParts) {
    for (const auto kind : {msbVertical, msbHorizontal}) {
        TmySkinScrollBar bar;
        bar.SetKind(kind);
        // The bar is 44 pixels across and 300 along, in either orientation.
        bar.resize(kind == msbVertical ? QSize(44, 300) : QSize(300, 44));
        EXPECT_TRUE(bar.HasSkinRegions());
        EXPECT_GE(bar.ButtonLength1(), 40) << "buttons a finger can hit";
        EXPECT_GE(bar.ThumbLength(), 40);
        EXPECT_GT(bar.TrackLength(), 0);
    }

    TmySkinMultiButton pad;
    pad.resize(pad.sizeHint());
    std::set<int> regions;
    // The pad is sampled every second pixel in both directions. The set must be exactly -1 plus
    // the four regions 0 to 3, so some points fall outside every region.
    for (int y = 0; y < pad.height(); y += 2)
        for (int x = 0; x < pad.width(); x += 2) regions.insert(pad.RegionAt(QPoint(x, y)));
    EXPECT_EQ(regions, (std::set<int>{-1, 0, 1, 2, 3}));
    // Up, right, down, left.
    EXPECT_EQ(pad.RegionAt(QPoint(pad.width() / 2, pad.height() / 8)), 0);
    EXPECT_EQ(pad.RegionAt(QPoint(pad.width() * 7 / 8, pad.height() / 2)), 1);
    EXPECT_EQ(pad.RegionAt(QPoint(pad.width() / 2, pad.height() * 7 / 8)), 2);
    EXPECT_EQ(pad.RegionAt(QPoint(pad.width() / 8, pad.height() / 2)), 3);
}
