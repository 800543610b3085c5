/*
 * Exercises TmySkinScrollBar with a strip skin of three frames (normal, pressed, mask) that white
 * markers cut into first button, thumb, track and second button. BarWindow shows the bar in a
 * window with a manual scheduler, so that repeat timing moves only when the test advances the
 * clock, and it counts PositionChanged notices. The tests cover how the thumb is placed from the
 * position, which frame each part is painted from, keyboard and wheel steps, auto-repeat while a
 * part is held, and dragging the thumb. Each part keeps its own gray so that a rendered pixel
 * names the part and the frame it came from.
 */
#include "skin/my_skin_scroll_bar.h"
#include "skin_template_fixtures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

namespace {

// A vertical strip 10 wide: first button 5, thumb 10, track 2, second button 5, markers between;
// grays 40 / 80 / 120 / 160 per part in the normal frame, 10 more in the pressed frame, and a
// mask that is white everywhere except the right half of the first button.
QImage VerticalStrip(bool withMarkers = true) {
    // 10 pixels across the bar and 25 along it.
    const int w = 10, len = 25;
    // The marker rows 5, 16 and 19 sit in the gaps: first button on rows 0 to 4, thumb on 6 to 15,
    // track on 17 to 18, second button on 20 to 24.
    const int starts[4] = {0, 6, 17, 20}, lengths[4] = {5, 10, 2, 5};
    // The three frames sit side by side: normal at x 0 to 9, pressed at x 10 to 19, mask at x 20
    // to 29.
    QImage img(w * 3, len, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    for (int f = 0; f < 2; ++f)
        for (int part = 0; part < 4; ++part)
            for (int y = starts[part]; y < starts[part] + lengths[part]; ++y)
                for (int x = 0; x < w; ++x) {
                    // Gray is 40 for part 0 up to 160 for part 3, plus 10 in the pressed frame;
                    // the pressed thumb is 40 * 2 + 10 = 90.
                    const int g = 40 * (part + 1) + 10 * f;
                    img.setPixel(f * w + x, y, qRgb(g, g, g));
                }
    for (int y = 0; y < len; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(2 * w + x, y, (y < 5 && x >= 5) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    if (withMarkers)
        for (int m : {5, 16, 19}) img.setPixel(0, m, qRgb(255, 255, 255));
    return img;
}

// The same strip turned for a horizontal bar: frames stacked top to bottom.
QImage HorizontalStrip() {
    const QImage v = VerticalStrip();
    // The transposed frames are 25 wide and 10 high each, stacked three high.
    QImage h(25, 30, QImage::Format_RGB32);
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 10; ++x) h.setPixel(y, f * 10 + x, v.pixel(f * 10 + x, y));
    return h;
}

struct BarWindow {
    QWidget window;
    // Owned by the window, which deletes it.
    TmySkinScrollBar* bar = new TmySkinScrollBar(&window);
    // Driven only through Advance, so repeat delays are tested without waiting in real time.
    TmanualSkinScheduler clock;
    int changes = 0;

    explicit BarWindow(TmySkinScrollBarKind kind = msbVertical) {
        window.resize(200, 200);
        bar->SetKind(kind);
        bar->SetSkinBitmap(kind == msbVertical ? VerticalStrip() : HorizontalStrip());
        // 100 pixels long on the bar's axis and 10 across it.
        bar->setGeometry(0, 0, kind == msbVertical ? 10 : 100, kind == msbVertical ? 100 : 10);
        bar->SetScheduler(&clock);
        bar->PositionChanged = [this](TObject*) { ++changes; };
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // A point at `along` on the bar's axis, in the middle of its left or top half.
    QPoint At(int along) const { return bar->Kind() == msbVertical ? QPoint(2, along) : QPoint(along, 2); }
};

}  // namespace

TEST(TmySkinScrollBar, PlacesTheThumbAlongTheTrack) {
    BarWindow w;
    ASSERT_TRUE(w.bar->HasSkinRegions());
    EXPECT_EQ(w.bar->ButtonLength1(), 5);
    EXPECT_EQ(w.bar->ThumbLength(), 10);
    // The track length is what the two buttons and the thumb leave over: 100 - 5 - 5 - 10 = 80.
    EXPECT_EQ(w.bar->TrackLength(), 80);
    struct Case {
        int position;
        int thumbStart;
    };
    // The thumb starts at the button length plus position * 80 / 100, truncated, e.g. 5 + 33 * 0.8
    // = 31.4, giving 31.
    for (const Case c : {Case{0, 5}, Case{50, 45}, Case{100, 85}, Case{33, 31}}) {
        w.bar->SetPosition(c.position);
        EXPECT_EQ(w.bar->ThumbStart(), c.thumbStart) << c.position;
    }

    // Positions outside 0 to 100 are clamped to the nearer end.
    w.bar->SetPosition(150);
    EXPECT_EQ(w.bar->Position(), 100);
    w.bar->SetPosition(-3);
    EXPECT_EQ(w.bar->Position(), 0);
    const int fired = w.changes;
    // The position moves, but PositionChanged is not fired.
    w.bar->SetPositionSilently(40);
    EXPECT_EQ(w.changes, fired);

    // With Max at 0 there is no thumb, the span between the buttons is all track, and any position
    // is clamped to 0.
    w.bar->SetMax(0);
    EXPECT_FALSE(w.bar->HasThumb());
    EXPECT_EQ(w.bar->PartAt(50), TmySkinScrollBar::spTrack);
    w.bar->SetPosition(10);
    EXPECT_EQ(w.bar->Position(), 0);

    // A strip without markers has no parts: the bar is drawn plain.
    w.bar->SetSkinBitmap(VerticalStrip(false));
    EXPECT_FALSE(w.bar->HasSkinRegions());
}

TEST(TmySkinScrollBar, PaintsEachPartFromItsFrame) {
    BarWindow w;
    w.bar->SetPosition(50);
    QImage shot = skintest::Render(*w.bar);
    // At position 50 the thumb covers rows 45 to 54 and the second button covers rows 95 to 99.
    EXPECT_EQ(skintest::Gray(shot, 5, 2), 40);    // first button
    EXPECT_EQ(skintest::Gray(shot, 5, 50), 80);   // thumb at 45..54
    EXPECT_EQ(skintest::Gray(shot, 5, 20), 120);  // track
    EXPECT_EQ(skintest::Gray(shot, 5, 97), 160);  // second button

    // Held, the thumb comes from the pressed frame.
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(2, 50));
    shot = skintest::Render(*w.bar);
    EXPECT_EQ(skintest::Gray(shot, 5, 50), 90);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(2, 50));

    // NoButton on a vertical bar at Min: no first button and no thumb.
    w.bar->SetNoButton(true);
    w.bar->SetPosition(0);
    shot = skintest::Render(*w.bar);
    EXPECT_EQ(skintest::Gray(shot, 5, 2), 120);
    EXPECT_EQ(skintest::Gray(shot, 5, 8), 120);
    EXPECT_EQ(skintest::Gray(shot, 5, 97), 160);
}

TEST(TmySkinScrollBar, KeysStepAndHorizontalBarsReverseAllButLeftAndRight) {
    struct Case {
        Qt::Key key;
        int vertical;
        int horizontal;
    };
    // Left and Right step by one in both orientations; on a horizontal bar the remaining keys act
    // in reverse, and a page step is 10.
    const Case cases[] = {
        {Qt::Key_Left, 49, 49},   {Qt::Key_Right, 51, 51},    {Qt::Key_Up, 49, 51},   {Qt::Key_Down, 51, 49},
        {Qt::Key_PageUp, 40, 60}, {Qt::Key_PageDown, 60, 40}, {Qt::Key_Home, 0, 100}, {Qt::Key_End, 100, 0},
    };
    for (const auto kind : {msbVertical, msbHorizontal}) {
        BarWindow w(kind);
        for (const auto& c : cases) {
            w.bar->SetPosition(50);
            QTest::keyClick(w.bar, c.key);
            EXPECT_EQ(w.bar->Position(), kind == msbVertical ? c.vertical : c.horizontal)
                << (kind == msbVertical ? "vertical " : "horizontal ") << c.key;
        }
    }
}

TEST(TmySkinScrollBar, WheelNotchUpMovesBackOne) {
    BarWindow w;
    w.bar->SetPosition(50);
    // An angle delta of +120 is one notch up, which steps the position back by one.
    QWheelEvent up(QPointF(5, 50), QPointF(5, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.bar, &up);
    EXPECT_EQ(w.bar->Position(), 49);
    // From 49, -240 is two notches down and moves two steps, to 51.
    QWheelEvent down(QPointF(5, 50), QPointF(5, 50), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.bar, &down);
    EXPECT_EQ(w.bar->Position(), 51);
}

TEST(TmySkinScrollBar, ButtonsAndTrackRepeatWhileHeld) {
    BarWindow w;
    w.bar->SetPosition(50);
    // y = 97 is on the second button; the press steps the position once straight away.
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(2, 97));  // second button
    EXPECT_EQ(w.bar->Position(), 51) << "one step at once";
    // The first repeat comes 300 ms after the press; after that, steps come every 20 ms, so 100
    // more ms take 52 to 57.
    w.clock.Advance(299);
    EXPECT_EQ(w.bar->Position(), 51);
    w.clock.Advance(1);
    EXPECT_EQ(w.bar->Position(), 52);
    w.clock.Advance(100);
    EXPECT_EQ(w.bar->Position(), 57);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(2, 97));
    // Once the button is released the clock drives no further steps.
    w.clock.Advance(500);
    EXPECT_EQ(w.bar->Position(), 57);

    // The track before the thumb pages back.
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(2, 10));
    EXPECT_EQ(w.bar->Position(), 47);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(2, 10));

    // The first button's mask is black in its right half: a press there does nothing.
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(8, 2));
    EXPECT_EQ(w.bar->Position(), 47);
    EXPECT_EQ(w.bar->HeldPart(), TmySkinScrollBar::spNone);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(8, 2));
}

TEST(TmySkinScrollBar, DraggingTheThumbFollowsThePointer) {
    for (const auto kind : {msbVertical, msbHorizontal}) {
        BarWindow w(kind);
        w.bar->SetPosition(50);
        // At position 50 the thumb covers 45 to 54 on either axis, so a press at 50 grabs it.
        QTest::mousePress(w.bar, Qt::LeftButton, {}, w.At(50));
        ASSERT_EQ(w.bar->HeldPart(), TmySkinScrollBar::spThumb);
        QTest::mouseMove(w.bar, w.At(58));
        EXPECT_EQ(w.bar->Position(), 60);  // 0 + (45 + 8 - 5) / 80 * 100
        QTest::mouseMove(w.bar, w.At(99));
        // Pointer 99 would put the thumb start past 85, its furthest point, so the position is
        // clamped to 100.
        EXPECT_EQ(w.bar->Position(), 100);
        QTest::mouseMove(w.bar, w.At(0));
        EXPECT_EQ(w.bar->Position(), 0);
        QTest::mouseRelease(w.bar, Qt::LeftButton, {}, w.At(0));
    }
}

TEST(TmySkinScrollBar, DraggingWithoutTrackLengthLeavesThePosition) {
    BarWindow w;
    // 5 + 5 + 10 = 20 pixels leave a track length of 0.
    w.bar->resize(10, 20);  // buttons and thumb fill the bar: no track
    ASSERT_EQ(w.bar->TrackLength(), 0);
    w.bar->SetPosition(30);
    // y = 7 lies inside the thumb, which covers rows 5 to 14 here.
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(2, 7));
    ASSERT_EQ(w.bar->HeldPart(), TmySkinScrollBar::spThumb);
    QTest::mouseMove(w.bar, QPoint(2, 12));
    EXPECT_EQ(w.bar->Position(), 30);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(2, 12));

    // 12 pixels leave a track of 12 - 20 = -8; dragging here also leaves the position at 30.
    w.bar->resize(10, 12);  // shorter still: a negative track
    QTest::mousePress(w.bar, Qt::LeftButton, {}, QPoint(2, 6));
    QTest::mouseMove(w.bar, QPoint(2, 9));
    EXPECT_EQ(w.bar->Position(), 30);
    QTest::mouseRelease(w.bar, Qt::LeftButton, {}, QPoint(2, 9));
}
