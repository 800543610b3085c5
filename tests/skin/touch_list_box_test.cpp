/*
 * Tests of TyorvListBox, a list that knows only its row count and hands each visible row to
 * OnPaintItem to draw. The fixture gives the list a clock that returns Now, so press lengths and
 * swipe speeds are set by the test rather than by real time, and events go straight to the widget
 * through the touch_input helpers. Rows are 16 pixels high throughout, so a 160-pixel list shows
 * ten. The tests cover scroll limits, painting with row states, mouse and touch selection, keys,
 * the wheel, held notifications and touch swipes with momentum.
 */
#include "skin/touch_list_box.h"

#include "skin/touch_input.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <vector>

using namespace vjtest;

namespace {

// 100 rows of 16 pixels in a 160-pixel list unless a test says otherwise.
struct ListFixture {
    TyorvListBox List;
    // The test clock read by the list; the tests treat it as milliseconds.
    qint64 Now = 0;
    explicit ListFixture(int count = 100, int height = 160) {
        List.resize(200, height);
        List.SetClock([this] { return Now; });
        List.SetCount(count);
    }
    // Centre of a row counted from the top of the view, not from row 0: visible row 3 is at y 3 *
    // 16 + 8 = 56.
    QPoint Row(int visibleRow) const { return QPoint(20, visibleRow * 16 + 8); }
    // Asks Selected for every index and collects the selected ones in ascending order.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (int i = 0; i < List.Count(); ++i)
            if (List.Selected(i)) rows.push_back(i);
        return rows;
    }
    struct Painted {
        int Index;
        QRect Rect;
        TyorvListItemState State;
    };
    // OnPaintItem is hooked only for this render and unhooked afterwards, since later renders
    // would otherwise write into a vector that no longer exists.
    std::vector<Painted> Paint() {
        std::vector<Painted> painted;
        List.OnPaintItem = [&](TObject*, int i, const QRect& r, QPainter&, TyorvListItemState s) {
            painted.push_back({i, r, s});
        };
        // Rendering into an image runs the paint code without showing the widget.
        QImage image(List.size(), QImage::Format_ARGB32);
        List.render(&image);
        List.OnPaintItem = nullptr;
        return painted;
    }
};

}  // namespace

TEST(TyorvListBox, EmptyListHasNoCurrentRowPaintsNothingAndIgnoresKeysAndTaps) {
    ListFixture f(0);
    f.List.SetMultiSelect(true);
    f.List.SetSingleClickMultiSelect(true);
    // With no rows a current row of 3 is refused and stays -1.
    f.List.SetItemIndex(3);
    EXPECT_EQ(f.List.ItemIndex(), -1);
    for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home}) Key(f.List, key);
    Tap(f.List, f.Row(2));
    // Jumping the clock makes the next press a long one, which in single-click multi-select would
    // toggle a row if there were one.
    f.Now = 2000;  // a long press on nothing
    Press(f.List, f.Row(0));
    f.Now = 4000;
    Release(f.List, f.Row(0));
    EXPECT_EQ(f.List.ItemIndex(), -1);
    EXPECT_EQ(f.List.SelCount(), 0);
    EXPECT_FALSE(f.List.Selected(0));
    EXPECT_TRUE(f.Paint().empty());
    EXPECT_EQ(f.List.RowAtPoint(10), -1);
}

TEST(TyorvListBox, TopIndexAndCurrentRowKeepTheCurrentRowInView) {
    ListFixture f;
    EXPECT_EQ(f.List.VisibleRows(), 10);
    // The top row is held between 0 and Count minus VisibleRows: 100 - 10 = 90.
    f.List.SetTopIndex(95);
    EXPECT_EQ(f.List.TopIndex(), 90);
    f.List.SetTopIndex(-4);
    EXPECT_EQ(f.List.TopIndex(), 0);

    // A row below the view is brought to the bottom: top = 50 - 10 + 1 = 41.
    f.List.SetItemIndex(50);  // below the view: it becomes the last visible row
    EXPECT_EQ(f.List.TopIndex(), 41);
    EXPECT_EQ(f.List.LastVisible(), 50);
    f.List.SetItemIndex(20);  // above the view: it becomes the top row
    EXPECT_EQ(f.List.TopIndex(), 20);
    // An index past the end becomes the last row, 99, and the view scrolls to its last page.
    f.List.SetItemIndex(1000);
    EXPECT_EQ(f.List.ItemIndex(), 99);
    EXPECT_EQ(f.List.TopIndex(), 90);
    // A point far below the last row still maps to the last row, unlike the empty list, where it
    // gives -1.
    EXPECT_EQ(f.List.RowAtPoint(5000), 99);
    // Setting the current row adds to the selection; only -1 clears it.
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{20, 50, 99}));
    // -1 also scrolls back to the top.
    f.List.SetItemIndex(-1);
    EXPECT_EQ(f.List.SelCount(), 0);
    EXPECT_EQ(f.List.TopIndex(), 0);
}

TEST(TyorvListBox, AListNoTallerThanARowShowsOneRow) {
    ListFixture f(100, 16);
    // A list exactly one row high shows one row, so every current row becomes the top row.
    EXPECT_EQ(f.List.VisibleRows(), 1);
    EXPECT_EQ(f.List.LastVisible(), f.List.TopIndex());
    f.List.SetItemIndex(7);
    EXPECT_EQ(f.List.TopIndex(), 7);
    f.List.SetItemHeight(0);  // becomes 1
    EXPECT_EQ(f.List.ItemHeight(), 1);
}

TEST(TyorvListBox, PaintsVisibleRowsWithTheirStateAndStopsAtTheLastRow) {
    ListFixture f(3);
    // The border insets rows sideways only: 200 - 2 * 2 leaves 196 pixels, and row 1 still starts
    // at y 16.
    f.List.SetBorderShown(true);
    f.List.SetBorderWidth(2);
    f.List.SetItemIndex(1);
    // y 40 / 16 = 2, so row 2 is the drop target.
    f.List.SetDropPoint(QPoint(5, 40));  // row 2
    const auto painted = f.Paint();
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_EQ(painted[0].State, TyorvListItemState());
    EXPECT_EQ(painted[1].State, TyorvListItemState(lisSelected | lisFocused));
    EXPECT_EQ(painted[2].State, TyorvListItemState(lisDropTarget));
    EXPECT_EQ(painted[1].Rect, QRect(2, 16, 196, 16));

    ListFixture g;
    // From top row 90 exactly ten rows are painted, none past row 99.
    g.List.SetTopIndex(90);
    const auto rows = g.Paint();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().Index, 90);
    EXPECT_EQ(rows.back().Index, 99);
}

TEST(TyorvListBox, ARowThatFailsToPaintLeavesTheOthers) {
    ListFixture f(3);
    int painted = 0;
    // A row painter that throws costs only that row; the render goes on and the error does not
    // leave render.
    f.List.OnPaintItem = [&](TObject*, int i, const QRect&, QPainter&, TyorvListItemState) {
        if (i == 1) throw std::runtime_error("broken row");
        ++painted;
    };
    QImage image(f.List.size(), QImage::Format_ARGB32);
    f.List.render(&image);
    EXPECT_EQ(painted, 2);
}

TEST(TyorvListBox, TapSelectsOneRowAndATapBelowTheLastRowSelectsTheLastRow) {
    ListFixture f(5);
    // A plain tap replaces an earlier selection rather than adding to it.
    f.List.SetSelected(0, true);
    Tap(f.List, f.Row(3));
    EXPECT_EQ(f.List.ItemIndex(), 3);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{3}));
    // Row 8 is below the five rows, so the tap picks the last row, 4.
    Tap(f.List, f.Row(8));
    EXPECT_EQ(f.List.ItemIndex(), 4);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{4}));
}

TEST(TyorvListBox, ShiftAddsARangeAndCtrlTakesASelectedRowOut) {
    ListFixture f;
    f.List.SetMultiSelect(true);
    Tap(f.List, f.Row(2));
    // Shift selects from the tapped row 2 through row 5, both ends included.
    Tap(f.List, f.Row(5), Qt::ShiftModifier);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 3, 4, 5}));
    // Ctrl takes a selected row out, and puts an unselected one in.
    Tap(f.List, f.Row(3), Qt::ControlModifier);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 4, 5}));
    Tap(f.List, f.Row(8), Qt::ControlModifier);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 4, 5, 8}));
    Tap(f.List, f.Row(1));  // a plain tap starts again
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{1}));
}

TEST(TyorvListBox, TouchSelectionShortTapSelectsOneLongPressToggles) {
    ListFixture f;
    f.List.SetMultiSelect(true);
    f.List.SetSingleClickMultiSelect(true);
    // A press held for 600 or more toggles its row; 599 or less counts as a short tap that selects
    // only that row.
    f.List.SetSingleClickMultiSelectDelay(600);
    auto hold = [&](int row, qint64 ms) {
        Press(f.List, f.Row(row));
        f.Now += ms;
        Release(f.List, f.Row(row));
    };
    hold(1, 50);
    hold(4, 600);  // long: added
    hold(6, 700);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{1, 4, 6}));
    hold(4, 650);  // long on a selected row: removed
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{1, 6}));
    hold(6, 599);  // short: only this row
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{6}));
    // With Ctrl held a short tap toggles too.
    Press(f.List, f.Row(2), Qt::ControlModifier);
    Release(f.List, f.Row(2), Qt::ControlModifier);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 6}));
}

TEST(TyorvListBox, KeysMoveTheCurrentRow) {
    struct Case {
        int start;
        int key;
        Qt::KeyboardModifiers mods;
        int want;
    };
    // PageDown and PageUp move by VisibleRows minus 1, 9 rows: 5 becomes 14 and 50 becomes 41, and
    // moves past either end stop at it.
    const Case cases[] = {
        {-1, Qt::Key_Down, {}, 0},     {0, Qt::Key_Up, {}, 0},     {5, Qt::Key_Down, {}, 6},
        {5, Qt::Key_PageDown, {}, 14}, {5, Qt::Key_PageUp, {}, 0}, {50, Qt::Key_PageUp, {}, 41},
        {5, Qt::Key_End, {}, 99},      {50, Qt::Key_Home, {}, 0},  {99, Qt::Key_Down, {}, 99},
    };
    for (const auto& c : cases) {
        ListFixture f;
        f.List.SetItemIndex(c.start);
        Key(f.List, c.key, c.mods);
        EXPECT_EQ(f.List.ItemIndex(), c.want) << c.start << " key " << c.key;
        // Each key also leaves the new current row as the only selected row.
        EXPECT_EQ(f.SelectedRows(), std::vector<int>{c.want}) << c.start << " key " << c.key;
    }
}

TEST(TyorvListBox, ShiftKeysExtendAMultiSelectionAndCtrlASelectsAll) {
    ListFixture f(20);
    f.List.SetMultiSelect(true);
    f.List.SetItemIndex(3);
    // From row 3 Shift+PageDown goes to 12 and selects every row between.
    Key(f.List, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    Key(f.List, Qt::Key_Down);  // without Shift the selection starts again
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{13}));
    Key(f.List, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f.List.SelCount(), 20);

    // Without multi-select Ctrl+A selects nothing.
    ListFixture single(20);
    Key(single.List, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(single.List.SelCount(), 0);
}

TEST(TyorvListBox, WheelScrollsOneRow) {
    ListFixture f;
    // A negative notch scrolls the view down one row; the wheel never changes the current row.
    Wheel(f.List, -1);
    Wheel(f.List, -1);
    EXPECT_EQ(f.List.TopIndex(), 2);
    Wheel(f.List, 1);
    EXPECT_EQ(f.List.TopIndex(), 1);
    EXPECT_EQ(f.List.ItemIndex(), -1);
}

TEST(TyorvListBox, HoldsFireTheirNotificationOnceAtTheOutermostEnd) {
    ListFixture f;
    int itemChanges = 0, scrolls = 0;
    f.List.OnItemIndexChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &f.List);
        ++itemChanges;
    };
    f.List.OnScroll = [&](TObject*) { ++scrolls; };
    // Holds nest: notifications wait until the last End call and then fire once, however many
    // changes came in between.
    f.List.BeginItemIndexHold();
    f.List.BeginItemIndexHold();
    f.List.BeginScrollHold();
    f.List.SetItemIndex(50);
    f.List.SetItemIndex(10);
    f.List.SetTopIndex(30);
    f.List.EndItemIndexHold();
    EXPECT_EQ(itemChanges, 0);
    f.List.EndItemIndexHold();
    f.List.EndScrollHold();
    EXPECT_EQ(itemChanges, 1);
    EXPECT_EQ(scrolls, 1);
    // Without a hold a change notifies at once, and moving from row 10 to 70 scrolls the view as
    // well.
    f.List.SetItemIndex(70);
    EXPECT_EQ(itemChanges, 2);
    EXPECT_GE(scrolls, 2);
}

TEST(TyorvListBox, TouchSwipeScrollsWithMomentumAndNeverSelects) {
    ListFixture f(1000);
    f.List.SetTouchMode(true);
    int downs = 0, moves = 0;
    // In touch mode a swipe is not passed on as mouse events, so these handlers must never run.
    f.List.OnMouseDown = [&](TObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
    f.List.OnMouseMove = [&](TObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++moves; };
    Press(f.List, QPoint(20, 150));
    for (int y = 140; y >= 30; y -= 10) {
        f.Now += 5;
        Move(f.List, QPoint(20, y));
    }
    f.Now += 5;
    Release(f.List, QPoint(20, 20));  // 130 pixels in 60 ms
    EXPECT_EQ(f.List.TopIndex(), 8);  // 130 / 16, rounded
    EXPECT_EQ(f.List.ItemIndex(), -1);
    EXPECT_EQ(f.List.SelCount(), 0);
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(moves, 0);
    ASSERT_TRUE(f.List.MomentumActive());

    int last = f.List.TopIndex();
    // The test drives the glide tick by tick; the 500-tick bound makes a glide that never stops
    // fail instead of hang.
    for (int tick = 0; tick < 500 && f.List.MomentumActive(); ++tick) {
        f.Now += 16;
        f.List.MomentumTick();
        EXPECT_GE(f.List.TopIndex(), last);
        last = f.List.TopIndex();
    }
    EXPECT_FALSE(f.List.MomentumActive());
    EXPECT_GT(last, 8 + 10);  // glided on by more than a page after the finger left
    EXPECT_EQ(f.List.SelCount(), 0);
}

TEST(TyorvListBox, TouchMomentumStopsAtTheEndAndATouchCatchesItWithoutSelecting) {
    ListFixture f(40);
    f.List.SetTouchMode(true);
    Press(f.List, QPoint(20, 150));
    f.Now += 10;
    Move(f.List, QPoint(20, 100));
    f.Now += 10;
    Release(f.List, QPoint(20, 10));  // fast
    ASSERT_TRUE(f.List.MomentumActive());
    for (int tick = 0; tick < 100 && f.List.MomentumActive(); ++tick) {
        f.Now += 16;
        f.List.MomentumTick();
    }
    // 40 rows less a page of 10 leaves 30 as the furthest top row, where the glide stops.
    EXPECT_EQ(f.List.TopIndex(), 30);  // the last page, never past it
    EXPECT_FALSE(f.List.MomentumActive());

    // Swipe back up, then touch the gliding list: it stops and nothing is selected.
    Press(f.List, QPoint(20, 10));
    f.Now += 10;
    Move(f.List, QPoint(20, 60));
    f.Now += 10;
    Release(f.List, QPoint(20, 110));
    ASSERT_TRUE(f.List.MomentumActive());
    f.Now += 16;
    f.List.MomentumTick();
    // A tap on a gliding list only stops it; it selects nothing.
    Tap(f.List, f.Row(3));
    EXPECT_FALSE(f.List.MomentumActive());
    EXPECT_EQ(f.List.SelCount(), 0);
}

TEST(TyorvListBox, TouchModeKeepsTapsAndLongPresses) {
    ListFixture f;
    f.List.SetTouchMode(true);
    f.List.SetMultiSelect(true);
    f.List.SetSingleClickMultiSelect(true);
    f.List.SetSingleClickMultiSelectDelay(500);
    Press(f.List, f.Row(2));
    // A small wobble stays under the swipe threshold, so the press still counts as a tap.
    Move(f.List, f.Row(2) + QPoint(3, 4));  // a finger wobbles a little: still a tap
    Release(f.List, f.Row(2));
    Press(f.List, f.Row(5));
    // 800 ms reaches the 500 ms delay, so the press adds row 5 to the selection and makes it the
    // current row.
    f.Now += 800;
    Release(f.List, f.Row(5));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{2, 5}));
    EXPECT_EQ(f.List.ItemIndex(), 5);
    EXPECT_FALSE(f.List.MomentumActive());
}
