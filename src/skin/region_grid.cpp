/*
 * Splits the widget into an XCount × YCount lattice of equal cells, each a TpaintRegion or
 * TimagePaintRegion owned by FRegions, and routes painting, taps, keys and the wheel through them.
 * When a region's geometry changes or it is asked to repaint, it calls OnPaint, which the grid
 * turns into an update of that cell's rectangle. paintEvent then hands each affected cell,
 * clipped, to OnPaintRegion. A paint hold counter suppresses those updates while cells are rebuilt
 * or re-placed, and the outermost EndPaintHold issues one full repaint. FFocused and FPressed are
 * raw pointers into FRegions, so every rebuild clears them.
 */
#include "skin/region_grid.h"

#include "common/error_log.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

// --- regions --------------------------------------------------------------------------------

void TpaintRegion::SetBounds(int left, int top, int width, int height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // Changed is virtual: an image region first passes the new cell size to its loader, then the
    // base class repaints unless held.
    Changed();
}

void TpaintRegion::Changed() {
    // A held region stores its new bounds without asking the grid for a repaint.
    if (!FPaintingHeld) Paint();
}

void TpaintRegion::Paint() {
    if (OnPaint) OnPaint(this);
}

TimagePaintRegion::TimagePaintRegion() : FLoader(std::make_unique<TregionImageLoader>()) {
    // The loader calls back on the UI thread once a picture arrives, and Paint then asks the grid
    // to redraw just this cell.
    FLoader->OnLoaded = [this] { Paint(); };
}

// Detaching the callback in the body, before the loader member is destroyed, keeps a late result
// from calling Paint on a region being torn down.
TimagePaintRegion::~TimagePaintRegion() { FLoader->OnLoaded = nullptr; }

void TimagePaintRegion::Changed() {
    FLoader->SetTargetSize(QSize(Width(), Height()));
    TpaintRegion::Changed();
}

// --- grid -----------------------------------------------------------------------------------

TpaintRegionContainer::TpaintRegionContainer(QWidget* parent) : QWidget(parent) {
    // StrongFocus lets the grid take keyboard focus by tab and click, which keyPressEvent needs
    // for the arrow and page keys.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetMatrix(FXCount, FYCount);
}

TpaintRegionContainer::~TpaintRegionContainer() {
    // These are cleared before the regions go, so no pointer into the vector outlives its target.
    FFocused = FPressed = nullptr;
    FRegions.clear();  // image regions cancel their loads as they go
}

TpaintRegion* TpaintRegionContainer::Regions(int i) const noexcept {
    // Out-of-range indexes give nullptr, including the -1 that IndexOf and FirstWithData use for
    // none, and MoveFocus relies on this.
    return i >= 0 && i < RegionCount() ? FRegions[static_cast<size_t>(i)].get() : nullptr;
}

int TpaintRegionContainer::IndexOf(const TpaintRegion* region) const noexcept {
    if (!region) return -1;
    for (int i = 0; i < RegionCount(); ++i)
        if (FRegions[static_cast<size_t>(i)].get() == region) return i;
    return -1;
}

TpaintRegion* TpaintRegionContainer::RegionAt(const QPoint& p) const noexcept {
    // Cells never overlap, so the first hit is the only one. Points in the leftover strip past the
    // last whole cell hit nothing.
    for (const auto& r : FRegions)
        if (r->Rect().contains(p)) return r.get();
    return nullptr;
}

void TpaintRegionContainer::Repaint() {
    if (FPaintHold == 0) update();
}

void TpaintRegionContainer::EndPaintHold() {
    // Only the outermost EndPaintHold repaints. Extra calls at zero are ignored instead of going
    // negative.
    if (FPaintHold > 0 && --FPaintHold == 0) Repaint();
}

void TpaintRegionContainer::RepaintRegion(TpaintRegion* region) {
    if (FPaintHold == 0 && region) update(region->Rect());
}

void TpaintRegionContainer::PlaceRegions() {
    // Both counts stay positive because SetMatrix accepts only positive ones. Integer division
    // means a 301-pixel width with 3 columns gives 100-pixel cells and leaves a 1-pixel strip
    // covered only by the background fill.
    const int w = width() / FXCount;
    const int h = height() / FYCount;
    for (int i = 0; i < RegionCount(); ++i)
        FRegions[static_cast<size_t>(i)]->SetBounds(w * (i % FXCount), h * (i / FXCount), w, h);
}

void TpaintRegionContainer::SetMatrix(int x, int y) {
    // The hold keeps each SetBounds below from posting its own update.
    BeginPaintHold();
    // Both pointers are dropped before FRegions may be rebuilt, even when the new counts are
    // rejected.
    FPressed = nullptr;
    FFocused = nullptr;
    if (x > 0 && y > 0) {
        FXCount = x;
        FYCount = y;
        // Every region is recreated, so data on the old regions is lost, the owner must fill the
        // new cells, and outside pointers to old regions must not be used afterwards.
        FRegions.clear();
        FRegions.reserve(static_cast<size_t>(x) * static_cast<size_t>(y));
        for (int i = 0; i < x * y; ++i) {
            std::unique_ptr<TpaintRegion> region;
            if (FUseImageRegions)
                region = std::make_unique<TimagePaintRegion>();
            else
                region = std::make_unique<TpaintRegion>();
            // Routes the region's own Paint requests to an update of just its cell.
            region->OnPaint = [this](TpaintRegion* r) { RepaintRegion(r); };
            FRegions.push_back(std::move(region));
        }
        PlaceRegions();
    }
    EndPaintHold();
}

void TpaintRegionContainer::UpdateMatrix() {
    // This is the same hold as in SetMatrix, so re-placing all cells costs one repaint, not one
    // per cell.
    BeginPaintHold();
    PlaceRegions();
    EndPaintHold();
}

void TpaintRegionContainer::ClearData() {
    for (auto& r : FRegions) {
        // Only the pointer is dropped, because regions never own their data.
        r->SetData(nullptr);
        // Image regions also drop their picture and any load in flight. Neither call here requests
        // a repaint.
        if (auto* image = dynamic_cast<TimagePaintRegion*>(r.get())) image->Loader().Clear();
    }
}

void TpaintRegionContainer::SetUseImageRegions(bool on) {
    FUseImageRegions = on;
    // Region type is fixed at creation, so switching rebuilds the whole matrix with the current
    // counts, losing all data and focus.
    SetMatrix(FXCount, FYCount);
}

void TpaintRegionContainer::SetRegionOnlyFocusOnData(bool on) {
    FRegionOnlyFocusOnData = on;
    UpdateMatrix();
}

void TpaintRegionContainer::SetTrackMouse(bool on) {
    FTrackMouse = on;
    // Without mouse tracking, Qt delivers move events only while a button is held.
    setMouseTracking(on);
}

void TpaintRegionContainer::resizeEvent(QResizeEvent* e) {
    // Image regions pass the new size to their loaders, which reload a set source.
    UpdateMatrix();
    QWidget::resizeEvent(e);
}

// --- painting -------------------------------------------------------------------------------

void TpaintRegionContainer::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(rect(), FHasFocus ? FFocusColor : FColor);
    // While painting is held, or when no owner painter is set, only the background shows.
    if (FPaintHold > 0 || !OnPaintRegion) return;
    for (const auto& r : FRegions) {
        if (!e->rect().intersects(r->Rect())) continue;
        p.save();
        // The clip keeps a handler from drawing into neighbouring cells. save/restore undoes the
        // clip and any painter state the handler changed before the next cell.
        p.setClipRect(r->Rect());
        try {
            OnPaintRegion(this, r.get(), p);
        } catch (...) {
            // A cell that fails to paint leaves the others intact.
            LogCaughtError(QStringLiteral("Painting a cell of \"%1\"").arg(objectName()));
        }
        p.restore();
    }
}

void TpaintRegionContainer::focusInEvent(QFocusEvent* e) {
    FHasFocus = true;
    // The background colour depends on focus, so the whole grid is repainted.
    Repaint();
    QWidget::focusInEvent(e);
}

void TpaintRegionContainer::focusOutEvent(QFocusEvent* e) {
    FHasFocus = false;
    Repaint();
    QWidget::focusOutEvent(e);
}

// --- taps, keys, wheel ----------------------------------------------------------------------

void TpaintRegionContainer::SetFocusedRegion(TpaintRegion* region) {
    TpaintRegion* old = FFocused;
    FFocused = region;
    // Both the old and the new cell repaint so the owner can move its focus mark. Focusing the
    // same region again repaints it once.
    if (old) old->Paint();
    if (region && region != old) region->Paint();
}

void TpaintRegionContainer::mousePressEvent(QMouseEvent* e) {
    setFocus(Qt::MouseFocusReason);
    // The pressed region is remembered so the release can tell a tap from a press dragged to
    // another cell.
    FPressed = RegionAt(e->position().toPoint());
}

void TpaintRegionContainer::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    TpaintRegion* region = RegionAt(pos);
    TpaintRegion* pressed = FPressed;
    FPressed = nullptr;
    // A tap counts only when press and release hit the same cell. Anything else just ends the
    // press.
    if (!region || region != pressed) return;
    // The click point is visible to the click handler and the repaint below, then reset to the
    // (-1, -1) that means no click.
    region->SetClickPoint(pos);
    // In only-data mode an empty cell clears the focus and fires no click event.
    if (region->Data() || !FRegionOnlyFocusOnData) {
        SetFocusedRegion(region);
        if (OnPaintRegionClick) OnPaintRegionClick(this, region);
    } else {
        SetFocusedRegion(nullptr);
    }
    // The click handler may have replaced the matrix; only a region still ours is touched.
    if (IndexOf(region) >= 0) {
        region->Paint();
        region->SetClickPoint(QPoint(-1, -1));
    }
}

void TpaintRegionContainer::mouseMoveEvent(QMouseEvent* e) {
    if (FTrackMouse && !hasFocus()) setFocus(Qt::MouseFocusReason);
    QWidget::mouseMoveEvent(e);
}

void TpaintRegionContainer::PageUp() {
    // Paging is silent unless the owner opted in, but MoveFocus still wraps the focus to the other
    // end.
    if (FWantPageEvents && OnPageUp) OnPageUp(this);
}

void TpaintRegionContainer::PageDown() {
    if (FWantPageEvents && OnPageDown) OnPageDown(this);
}

int TpaintRegionContainer::FirstWithData() const noexcept {
    for (int i = 0; i < RegionCount(); ++i)
        if (FRegions[static_cast<size_t>(i)]->Data()) return i;
    return -1;
}

int TpaintRegionContainer::LastWithData() const noexcept {
    for (int i = RegionCount() - 1; i >= 0; --i)
        if (FRegions[static_cast<size_t>(i)]->Data()) return i;
    return -1;
}

void TpaintRegionContainer::MoveFocus(int n) {
    const int current = FocusedIndex();
    const int count = RegionCount();
    // Past either end the owner is asked to page and the focus wraps. In a 3 × 3 grid, n = 9 pages
    // down and focuses cell 0, or the first cell with data in only-data mode.
    if (n >= count) {
        PageDown();
        n = FRegionOnlyFocusOnData ? FirstWithData() : 0;
    } else if (n < 0) {
        PageUp();
        n = FRegionOnlyFocusOnData ? LastWithData() : count - 1;
    } else if (FRegionOnlyFocusOnData && !FRegions[static_cast<size_t>(n)]->Data()) {
        const int start = n;
        n = -1;
        // With no focus, current is -1, so the move counts as forward.
        if (start < current) {
            for (int i = start; i >= 0 && n < 0; --i)
                if (FRegions[static_cast<size_t>(i)]->Data()) n = i;
            if (n < 0) {
                PageUp();
                // The lookup happens after PageUp, so a handler that refilled the cells is seen.
                n = LastWithData();
            }
        } else {
            for (int i = start; i < count && n < 0; ++i)
                if (FRegions[static_cast<size_t>(i)]->Data()) n = i;
            if (n < 0) {
                PageDown();
                n = FirstWithData();
            }
        }
    }
    // With no data anywhere there is nothing to focus: the focus stays where it was.
    TpaintRegion* region = Regions(n);
    // n is -1 only when no cell has data or there are no regions, and Regions then gives nullptr.
    if (!region) return;
    SetFocusedRegion(region);
    // Keyboard moves fire the same click event as a tap.
    if (OnPaintRegionClick) OnPaintRegionClick(this, region);
}

void TpaintRegionContainer::keyPressEvent(QKeyEvent* e) {
    const int focused = FocusedIndex();
    int n;
    switch (e->key()) {
        case Qt::Key_Left:
            n = focused - 1;
            break;
        case Qt::Key_Right:
            n = focused + 1;
            break;
        case Qt::Key_Up:
            // Up from the top row goes negative (with 3 columns, 1 - 3 = -2), which MoveFocus
            // treats as paging up.
            n = focused - FXCount;
            break;
        case Qt::Key_Down:
            n = focused + FXCount;
            break;
        case Qt::Key_PageUp:
            n = -1;
            break;
        case Qt::Key_PageDown:
            // One past the last index reads as paging down.
            n = RegionCount();
            break;
        default:
            // Other keys go to QWidget unaccepted, so parents can handle them.
            QWidget::keyPressEvent(e);
            return;
    }
    e->accept();
    MoveFocus(n);
}

void TpaintRegionContainer::wheelEvent(QWheelEvent* e) {
    // A page per notch; wheels and touch pads that report fractions of a notch add up to one.
    FWheelDelta += e->angleDelta().y();
    // Division truncates toward zero, with 120 per notch: 60 + 60 gives one page up, while -130
    // gives one page down and keeps -10 for the next event.
    const int notches = FWheelDelta / QWheelEvent::DefaultDeltasPerStep;
    FWheelDelta -= notches * QWheelEvent::DefaultDeltasPerStep;
    for (int i = 0; i < notches; ++i) PageUp();
    for (int i = 0; i < -notches; ++i) PageDown();
    e->accept();
}
