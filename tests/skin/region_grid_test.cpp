/*
 * Exercises TpaintRegionContainer, which cuts its widget into an XCount by YCount grid of regions.
 * The tests cover how taps, keys and the wheel move the focus and raise click and page events, how
 * regions are painted, and how image regions load pictures sized to their cells. GridFixture shows
 * a grid off screen, counts the events, and records the last clicked region with the click point
 * it reported during the handler. DeliverLoads lets background loads finish and reach their
 * regions before the test checks them. Press, Release, Tap, Key, Wheel and WheelBy come from the
 * vjtest namespace.
 */
#include "skin/region_grid.h"

#include "skin/touch_input.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

using namespace vjtest;

namespace {

struct GridFixture {
    TpaintRegionContainer Grid;
    TObject Item;  // any data object
    int Clicks = 0, PageUps = 0, PageDowns = 0;
    TpaintRegion* LastClicked = nullptr;
    QPoint LastClickPoint;

    explicit GridFixture(QSize size = QSize(300, 300)) {
        Grid.setAttribute(Qt::WA_DontShowOnScreen);  // shown, so that resizes reach the grid
        Grid.show();
        Grid.resize(size);
        Grid.OnPaintRegionClick = [this](TObject*, TpaintRegion* r) {
            ++Clicks;
            LastClicked = r;
            // The click point is read inside the handler, since the test expects the region to
            // report (-1, -1) once the handler has returned.
            LastClickPoint = r->ClickPoint();
        };
        Grid.OnPageUp = [this](TObject*) { ++PageUps; };
        Grid.OnPageDown = [this](TObject*) { ++PageDowns; };
    }
    void Fill(int n) {
        // The first n regions get a data object; with focus on data only, the cells after them
        // count as empty.
        for (int i = 0; i < n; ++i) Grid.Regions(i)->SetData(&Item);
    }
    QPoint Centre(int i) const { return Grid.Regions(i)->Rect().center(); }
};

// Waits for loader tasks on the global pool, then delivers the events they posted to this thread.
void DeliverLoads() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

}  // namespace

TEST(TpaintRegionContainer, CellsSplitTheGridAndRemaindersBelongToNoCell) {
    struct Case {
        QSize size;
        int x, y;
        QRect region4;
        QRect last;
        QPoint outside;
    };
    // 3 by 3 at 301 by 302 still gives 100-pixel cells, so column 300 and rows 300 to 301 belong
    // to no cell. 4 by 2 gives cells 301 / 4 = 75 wide and 302 / 2 = 151 high, so region 4 starts
    // the second row at y 151.
    const Case cases[] = {
        {{300, 300}, 3, 3, {100, 100, 100, 100}, {200, 200, 100, 100}, {-1, -1}},
        {{301, 302}, 3, 3, {100, 100, 100, 100}, {200, 200, 100, 100}, {300, 301}},
        {{301, 302}, 4, 2, {0, 151, 75, 151}, {225, 151, 75, 151}, {300, 10}},
    };
    for (const auto& c : cases) {
        GridFixture f(c.size);
        f.Grid.SetMatrix(c.x, c.y);
        ASSERT_EQ(f.Grid.RegionCount(), c.x * c.y);
        EXPECT_EQ(f.Grid.Regions(4)->Rect(), c.region4) << c.x << "x" << c.y;
        EXPECT_EQ(f.Grid.Regions(f.Grid.RegionCount() - 1)->Rect(), c.last);
        // An x of -1 means the case has no point outside the cells to check.
        if (c.outside.x() >= 0) {
            EXPECT_EQ(f.Grid.RegionAt(c.outside), nullptr);
        }
    }
}

TEST(TpaintRegionContainer, ACountOfZeroIsIgnoredAndAResizeKeepsTheRegions) {
    GridFixture f;
    f.Grid.SetMatrix(4, 2);
    TpaintRegion* first = f.Grid.Regions(0);
    // A zero or negative count is ignored, and the existing regions are kept.
    f.Grid.SetXCount(0);
    f.Grid.SetYCount(-1);
    EXPECT_EQ(f.Grid.XCount(), 4);
    EXPECT_EQ(f.Grid.RegionCount(), 8);
    // The same region objects get new cells: 400 / 4 = 100 by 100 / 2 = 50, so region 5 (row 1,
    // column 1) sits at (100, 50).
    f.Grid.resize(400, 100);
    EXPECT_EQ(f.Grid.Regions(0), first);
    EXPECT_EQ(f.Grid.Regions(5)->Rect(), QRect(100, 50, 100, 50));
}

TEST(TpaintRegionContainer, ATapCountsOnlyWhenPressAndReleaseAreInTheSameRegion) {
    GridFixture f;
    // Press and release land in different regions, so there is no click and no focus.
    Press(f.Grid, f.Centre(0));
    Release(f.Grid, f.Centre(1));
    EXPECT_EQ(f.Clicks, 0);
    EXPECT_EQ(f.Grid.FocusedRegion(), nullptr);

    // (110, 20) lies in region 1 of the 3 by 3 grid of 100-pixel cells.
    Tap(f.Grid, QPoint(110, 20));  // region 1, empty, but empty cells count here
    EXPECT_EQ(f.Clicks, 1);
    EXPECT_EQ(f.LastClicked, f.Grid.Regions(1));
    EXPECT_EQ(f.LastClickPoint, QPoint(110, 20));
    EXPECT_EQ(f.Grid.Regions(1)->ClickPoint(), QPoint(-1, -1));
    EXPECT_EQ(f.Grid.FocusedIndex(), 1);
    // The release clears the pressed region.
    EXPECT_EQ(f.Grid.PressedRegion(), nullptr);
}

TEST(TpaintRegionContainer, WithFocusOnDataOnlyATapOnAnEmptyCellClearsTheFocus) {
    GridFixture f;
    f.Grid.SetRegionOnlyFocusOnData(true);
    f.Fill(4);
    Tap(f.Grid, f.Centre(2));
    EXPECT_EQ(f.Grid.FocusedIndex(), 2);
    // Cell 7 is empty, so the tap clears the focus and adds no click.
    Tap(f.Grid, f.Centre(7));
    EXPECT_EQ(f.Clicks, 1);
    EXPECT_EQ(f.Grid.FocusedRegion(), nullptr);
}

TEST(TpaintRegionContainer, KeysMoveTheFocusAndPageAtTheEdges) {
    struct Case {
        const char* name;
        int filled;
        int focus;
        int key;
        int wantFocus;
        int wantUps;
        int wantDowns;
    };
    // A 3 × 3 grid with focus on data only; the first `filled` cells hold data.
    const Case cases[] = {
        {"right within data", 4, 1, Qt::Key_Right, 2, 0, 0},
        {"right past the data", 4, 3, Qt::Key_Right, 0, 0, 1},
        {"down past the data", 4, 2, Qt::Key_Down, 0, 0, 1},
        {"left from the first", 4, 0, Qt::Key_Left, 3, 1, 0},
        {"page down", 4, 1, Qt::Key_PageDown, 0, 0, 1},
        {"page up", 4, 1, Qt::Key_PageUp, 3, 1, 0},
        {"down on a full page", 9, 7, Qt::Key_Down, 0, 0, 1},
        {"up on a full page", 9, 4, Qt::Key_Up, 1, 0, 0},
        {"page down on the last page again", 9, 0, Qt::Key_PageDown, 0, 0, 1},
    };
    for (const auto& c : cases) {
        GridFixture f;
        f.Grid.SetRegionOnlyFocusOnData(true);
        f.Grid.SetWantPageEvents(true);
        f.Fill(c.filled);
        f.Grid.MoveFocus(c.focus);
        // MoveFocus may itself raise a click, so the count is reset to measure only the key's own
        // click.
        f.Clicks = 0;
        Key(f.Grid, c.key);
        EXPECT_EQ(f.Grid.FocusedIndex(), c.wantFocus) << c.name;
        EXPECT_EQ(f.PageUps, c.wantUps) << c.name;
        EXPECT_EQ(f.PageDowns, c.wantDowns) << c.name;
        EXPECT_EQ(f.Clicks, 1) << c.name;
        EXPECT_EQ(f.LastClicked, f.Grid.FocusedRegion()) << c.name;
    }
}

TEST(TpaintRegionContainer, MoveFocusWithNoDataAnywhereStaysPut) {
    GridFixture f;
    f.Grid.SetWantPageEvents(true);
    // The focus is put on cell 4 before focus on data only is turned on, so it rests on an empty
    // cell.
    f.Grid.MoveFocus(4);
    f.Grid.SetRegionOnlyFocusOnData(true);
    f.Clicks = 0;
    // In the expected counts, Right and PageDown each raise a page down, Left and PageUp each
    // raise a page up, and none of the four moves the focus.
    for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_PageUp}) Key(f.Grid, key);
    EXPECT_EQ(f.Grid.FocusedIndex(), 4);
    EXPECT_EQ(f.Clicks, 0);
    EXPECT_EQ(f.PageDowns, 2);  // the user still asked for other pages
    EXPECT_EQ(f.PageUps, 2);
}

TEST(TpaintRegionContainer, PageEventsOnlyWhenWantedAndTheWheelPages) {
    GridFixture f;
    Key(f.Grid, Qt::Key_PageDown);
    Wheel(f.Grid, 1);
    EXPECT_EQ(f.PageDowns + f.PageUps, 0);
    EXPECT_EQ(f.Grid.FocusedIndex(), 0);  // focus still wraps to the first cell
    f.Grid.SetWantPageEvents(true);
    // A wheel value of +1 pages up and -1 pages down.
    Wheel(f.Grid, 1);
    Wheel(f.Grid, -1);
    Wheel(f.Grid, -1);
    EXPECT_EQ(f.PageUps, 1);
    EXPECT_EQ(f.PageDowns, 2);
    // Seven deltas of -15 make -105, short of a full notch of 120; the eighth reaches -120 and
    // pages down once.
    for (int i = 0; i < 7; ++i) WheelBy(f.Grid, -15);  // a touch pad: eighths of a notch
    EXPECT_EQ(f.PageDowns, 2);
    WheelBy(f.Grid, -15);
    EXPECT_EQ(f.PageDowns, 3);
}

TEST(TpaintRegionContainer, PaintsEveryRegionInItsCell) {
    GridFixture f(QSize(200, 100));
    f.Grid.SetMatrix(2, 1);
    std::vector<QRect> painted;
    // Each cell is painted with its own rectangle, left cell first.
    f.Grid.OnPaintRegion = [&](TObject*, TpaintRegion* r, QPainter&) { painted.push_back(r->Rect()); };
    QImage image(f.Grid.size(), QImage::Format_ARGB32);
    f.Grid.render(&image);
    EXPECT_EQ(painted, (std::vector<QRect>{QRect(0, 0, 100, 100), QRect(100, 0, 100, 100)}));
}

TEST(TpaintRegionContainer, ImageRegionsLoadPicturesSizedToTheirCell) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cover.png"));
    QImage cover(400, 200, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(cover.save(file));

    GridFixture f(QSize(300, 300));
    f.Grid.SetUseImageRegions(true);
    // Once image regions are turned on, the grid's regions are TimagePaintRegion objects.
    auto* region = dynamic_cast<TimagePaintRegion*>(f.Grid.Regions(0));
    ASSERT_NE(region, nullptr);
    // The loader's target size is the 100 by 100 cell.
    EXPECT_EQ(region->Loader().TargetSize(), QSize(100, 100));
    region->Loader().LoadFile(file);
    DeliverLoads();
    // 400 by 200 scaled to fit a 100 by 100 cell while keeping its aspect becomes 100 by 50.
    EXPECT_EQ(region->Picture().size(), QSize(100, 50));

    // Cells of 200 by 200 make the picture 200 by 100.
    f.Grid.resize(600, 600);  // a new cell size reloads at that size
    DeliverLoads();
    EXPECT_EQ(region->Picture().size(), QSize(200, 100));
    // ClearData also drops the loaded picture.
    f.Grid.ClearData();
    EXPECT_TRUE(region->Picture().isNull());
}

TEST(TpaintRegionContainer, ReplacedOrDestroyedRegionsDropTheirLoads) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cover.png"));
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    ASSERT_TRUE(cover.save(file));

    // Loads in flight while the regions are replaced, then while the grid goes away: nothing may
    // reach the old regions (the sanitizer build catches any late delivery).
    auto grid = std::make_unique<TpaintRegionContainer>();
    grid->resize(300, 300);
    grid->SetUseImageRegions(true);
    for (int i = 0; i < grid->RegionCount(); ++i)
        static_cast<TimagePaintRegion*>(grid->Regions(i))->Loader().LoadFile(file);
    // SetMatrix replaces the regions while their loads are still running; the new regions start
    // with nothing loading.
    grid->SetMatrix(2, 2);
    for (int i = 0; i < grid->RegionCount(); ++i)
        EXPECT_FALSE(static_cast<TimagePaintRegion*>(grid->Regions(i))->Loader().Loading());
    auto* kept = static_cast<TimagePaintRegion*>(grid->Regions(0));
    kept->Loader().LoadFile(file);
    // The second request supersedes the first, so once both are done the picture stays null and
    // nothing is loading.
    kept->Loader().LoadFile(QStringLiteral("/nonexistent.png"));  // the later load wins
    DeliverLoads();
    EXPECT_TRUE(kept->Picture().isNull());
    EXPECT_FALSE(kept->Loader().Loading());

    for (int i = 0; i < grid->RegionCount(); ++i)
        static_cast<TimagePaintRegion*>(grid->Regions(i))->Loader().LoadFile(file);
    grid.reset();
    DeliverLoads();
}
