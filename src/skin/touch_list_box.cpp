/*
 * Implements an owner-drawn list that holds only a row count, a current row, one selection flag
 * per row and the first visible row; the OnPaintItem callback draws each row. Mouse input either
 * selects rows at once or, in touch mode, waits to see whether a press becomes a tap, a sideways
 * drag or a vertical swipe, and a swipe can end in a glide driven by a timer. Keys, the wheel and
 * drag-and-drop work on the same index and top row. Repaints and the index and scroll callbacks
 * pass through hold counters, so a batch of changes can end in a single call.
 */
#include "skin/touch_list_box.h"

#include "common/error_log.h"
#include "skin/skin_file.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Momentum: the velocity decays exponentially with this time constant (milliseconds); a swipe
// slower than the start speed at release just stops, momentum below the stop speed ends.
constexpr double MomentumTau = 325.0;
constexpr double MomentumStartSpeed = 0.1;  // pixels per millisecond
constexpr double MomentumStopSpeed = 0.02;
constexpr qint64 VelocityWindow = 100;  // only the last 100 ms of a swipe set its speed
// Timer period of the glide in milliseconds, about 60 ticks a second; MomentumTick uses the real
// time between ticks rather than this value.
constexpr int MomentumInterval = 16;
}  // namespace

TcustomYorvListBox::TcustomYorvListBox(QWidget* parent) : QWidget(parent) {
    // StrongFocus lets both clicks and Tab give the list keyboard focus.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole widget before drawing, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FElapsed.start();
    // Time source for swipe samples and glide steps; SetClock can replace it.
    FClock = [this] { return FElapsed.elapsed(); };
    FMomentumTimer.setInterval(MomentumInterval);
    connect(&FMomentumTimer, &QTimer::timeout, this, [this] { MomentumTick(); });
}

TcustomYorvListBox::~TcustomYorvListBox() = default;

void TcustomYorvListBox::SetClock(TtouchClock clock) {
    // An empty clock falls back to the widget's own elapsed timer, so FClock is never left empty.
    FClock = clock ? std::move(clock) : TtouchClock([this] { return FElapsed.elapsed(); });
}

// --- rows -----------------------------------------------------------------------------------

void TcustomYorvListBox::SetCount(int n) {
    // A glide in progress is stopped before the rows change under it.
    StopMomentum();
    // A negative count becomes zero. Every row starts unselected, and the current row becomes
    // none, which also scrolls back to the top.
    FCount = std::max(0, n);
    FSelection.assign(static_cast<size_t>(FCount), false);
    FSelCount = 0;
    SetItemIndex(-1);
    Repaint();
}

void TcustomYorvListBox::SetItemIndex(int i) {
    if (FCount > 0 && i >= 0) {
        // An index past the end lands on the last row: with 10 rows, 15 becomes 9. The row is then
        // scrolled into view and added to the selection, and other selected rows stay selected.
        FItemIndex = std::min(i, FCount - 1);
        if (FItemIndex < FTopIndex)
            SetTopIndex(FItemIndex);
        else if (FItemIndex > LastVisible())
            ScrollToBottom(FItemIndex);
        SetRowSelected(FItemIndex, true);
    } else {
        // A negative index, or any index on an empty list, means there is no current row.
        FItemIndex = -1;
        SetTopIndex(0);
        ClearSelection();
    }
    // The callback fires even when the index did not change.
    NotifyItemIndex();
    Repaint();
}

void TcustomYorvListBox::SetTopIndex(int i) {
    // The top row is kept between 0 and the last row that still fills the view: with 20 rows and 5
    // visible rows it stays within 0 to 15. OnScroll fires on every call, even when the value is
    // unchanged.
    const int top = std::clamp(i, 0, std::max(0, FCount - VisibleRows()));
    FTopIndex = top;
    Repaint();
    NotifyScroll();
}

void TcustomYorvListBox::SetItemHeight(int h) {
    // A height of zero or less becomes 1, because the row arithmetic divides by the height.
    FItemHeight = h <= 0 ? 1 : h;
    SetTopIndex(FTopIndex);
}

int TcustomYorvListBox::VisibleRows() const noexcept {
    // Counts whole rows only, and at least 1: a 300-pixel list with 56-pixel rows shows 5.
    return FItemHeight < height() ? height() / FItemHeight : 1;
}

int TcustomYorvListBox::LastVisible() const noexcept {
    // Uses the same count as VisibleRows, starting from the top row: top row 3 with 5 visible rows
    // gives 7.
    return FItemHeight < height() ? FTopIndex + height() / FItemHeight - 1 : FTopIndex;
}

int TcustomYorvListBox::RowAtPoint(int y) const noexcept {
    if (FTopIndex < 0) return -1;
    // Any point below the last row maps to the last row; on an empty list the result is -1.
    return std::min(FTopIndex + y / FItemHeight, FCount - 1);
}

void TcustomYorvListBox::ScrollToBottom(int i) {
    const int row = std::min(i, FCount - 1);
    // Places the row as the last visible one: row 9 with 5 visible rows sets the top to 5, which
    // SetTopIndex then clamps.
    SetTopIndex(FItemHeight < height() ? row - (VisibleRows() - 1) : row);
}

// --- selection ------------------------------------------------------------------------------

void TcustomYorvListBox::SetRowSelected(int i, bool on) noexcept {
    if (i < 0 || i >= FCount) return;
    // FSelCount changes only when a flag really flips, which keeps it equal to the number of set
    // flags.
    auto ref = FSelection[static_cast<size_t>(i)];
    if (ref == on) return;
    ref = on;
    FSelCount += on ? 1 : -1;
}

void TcustomYorvListBox::SelectRange(int from, int to) noexcept {
    // The ends may come in either order and are cut down to the existing rows; rows already
    // selected stay selected.
    if (from > to) std::swap(from, to);
    for (int i = std::max(0, from); i <= to && i < FCount; ++i) SetRowSelected(i, true);
}

void TcustomYorvListBox::SelectIndex(int i) {
    // The selection array always has one entry per row (SetCount sizes it), so nothing to match.
    SetItemIndex(i);
    Repaint();
}

void TcustomYorvListBox::SetSelected(int i, bool on) {
    if (i < 0 || i >= FCount) return;
    SetRowSelected(i, on);
    Repaint();
}

bool TcustomYorvListBox::Selected(int i) const noexcept {
    return i >= 0 && i < FCount && FSelection[static_cast<size_t>(i)];
}

void TcustomYorvListBox::ClearSelection() {
    // Skips the fill and the repaint when nothing is selected.
    if (FSelCount == 0) return;
    std::fill(FSelection.begin(), FSelection.end(), false);
    FSelCount = 0;
    Repaint();
}

void TcustomYorvListBox::SelectAll() {
    std::fill(FSelection.begin(), FSelection.end(), true);
    FSelCount = FCount;
    Repaint();
}

// --- looks ----------------------------------------------------------------------------------

void TcustomYorvListBox::SetColor(const QColor& c) {
    FColor = c;
    Repaint();
}
void TcustomYorvListBox::SetFocusColor(const QColor& c) {
    FFocusColor = c;
    Repaint();
}
void TcustomYorvListBox::SetChangeColorOnFocus(bool on) {
    FChangeColorOnFocus = on;
    Repaint();
}
void TcustomYorvListBox::SetBackgroundImage(const QPixmap& p) {
    FBackgroundImage = p;
    Repaint();
}
void TcustomYorvListBox::ApplySkinSection(TskinSectionReader& section) {
    const TskinPicture back = section.ReadPicture("BackImage");
    // A missing picture clears the background to the plain colour. The picture's own data and
    // format are kept alongside it for SaveSkinSection.
    SetBackgroundImage(back.IsNull() ? QPixmap() : QPixmap::fromImage(back.Image));
    FBackImageData = back.Data;
    FBackImageFormat = back.Format;
}
void TcustomYorvListBox::SaveSkinSection(TskinSectionWriter& section) const {
    // Writes nothing when there is no background image.
    if (FBackgroundImage.isNull()) return;
    const TskinPicture back{FBackgroundImage.toImage(), FBackImageData, FBackImageFormat};
    // The picture goes to a file named after the section, for example lstItems_BackImage. followed
    // by the picture's extension.
    section.WritePicture("BackImage", section.Name() + "_BackImage." + back.SaveExtension(), back);
}
void TcustomYorvListBox::SetImageHorzAlign(TimageHorzAlign a) {
    FImageHorzAlign = a;
    Repaint();
}
void TcustomYorvListBox::SetImageVertAlign(TimageVertAlign a) {
    FImageVertAlign = a;
    Repaint();
}
void TcustomYorvListBox::SetBorderShown(bool on) {
    FBorderShown = on;
    Repaint();
}
void TcustomYorvListBox::SetBorderColor(const QColor& c) {
    FBorderColor = c;
    Repaint();
}

void TcustomYorvListBox::SetBorderWidth(int w) {
    // A width of zero or less is ignored, and the old width stays.
    if (w <= 0) return;
    FBorderWidth = w;
    Repaint();
}

void TcustomYorvListBox::SetTrackMouse(bool on) {
    FTrackMouse = on;
    setMouseTracking(on);
}

void TcustomYorvListBox::SetTouchMode(bool on) {
    FTouchMode = on;
    // Leaving touch mode ends any glide.
    if (!on) StopMomentum();
}

void TcustomYorvListBox::SetDropPoint(const QPoint& p) {
    FDropPoint = p;
    Repaint();
}

int TcustomYorvListBox::DropRow() const noexcept {
    // Returns -1 when there is no drop point, the point is above the list, the list is empty, or
    // the point falls below the last row.
    if (FDropPoint == NoDropPoint || FDropPoint.y() < 0 || FCount == 0) return -1;
    const int row = FTopIndex + FDropPoint.y() / FItemHeight;
    return row < FCount ? row : -1;
}

// --- holds ----------------------------------------------------------------------------------

void TcustomYorvListBox::Repaint() {
    // While a paint hold is open, repaints are skipped; EndPaintHold makes up for them once the
    // last hold ends.
    if (FPaintHold == 0) update();
}

void TcustomYorvListBox::NotifyItemIndex() {
    if (FItemIndexHold == 0 && OnItemIndexChange) OnItemIndexChange(this);
}

void TcustomYorvListBox::NotifyScroll() {
    if (FScrollHold == 0 && OnScroll) OnScroll(this);
}

void TcustomYorvListBox::EndPaintHold() {
    // Counts down one hold. An end with no hold open does nothing, and reaching zero makes the one
    // repaint that was skipped.
    if (FPaintHold > 0 && --FPaintHold == 0) Repaint();
}

void TcustomYorvListBox::EndItemIndexHold() {
    // Uses the same counting for the index callback: it fires once when the last hold ends,
    // whether or not the index changed in the meantime.
    if (FItemIndexHold > 0 && --FItemIndexHold == 0) NotifyItemIndex();
}

void TcustomYorvListBox::EndScrollHold() {
    if (FScrollHold > 0 && --FScrollHold == 0) NotifyScroll();
}

// --- pointer --------------------------------------------------------------------------------

void TcustomYorvListBox::DoPointerDown(const QPoint& pos, Qt::KeyboardModifiers mods) {
    setFocus(Qt::MouseFocusReason);
    const int old = FItemIndex;
    // This is the row under the pointer before any clamping; SetItemIndex moves a press below the
    // last row onto the last row.
    const int row = pos.y() / FItemHeight + FTopIndex;
    // The row's state before this press; the Ctrl case here and DoPointerUp use it to toggle the
    // row.
    FWasSelected = Selected(row);
    if (row != old) SetItemIndex(row);
    if (FMultiSelect && (mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // Shift selects every row from the previous current row to the new one; SetItemIndex has
        // already added the new row.
        if ((mods & Qt::ShiftModifier) && old >= 0 && FItemIndex >= 0) SelectRange(old, FItemIndex);
        // Ctrl on a row that was already selected takes it out of the selection again.
        if ((mods & Qt::ControlModifier) && FWasSelected && FItemIndex == row)
            SetRowSelected(FItemIndex, false);
    } else if (!(FMultiSelect && FSingleClickMultiSelect)) {
        ClearSelection();
        SetRowSelected(FItemIndex, true);
    }
    Repaint();
}

void TcustomYorvListBox::DoPointerUp(Qt::KeyboardModifiers mods, qint64 pressLength) {
    // Only single-click multi-select decides anything at the release.
    if (!(FMultiSelect && FSingleClickMultiSelect)) return;
    if (FItemIndex < 0) return;  // nothing was touched (an empty list)
    // A long press or a held modifier toggles the row against its state at the press, while a
    // short press selects only this row. With a delay of 500, a 700 ms press toggles and a 200 ms
    // press selects just the row.
    if (pressLength >= static_cast<qint64>(FSingleClickMultiSelectDelay) ||
        (mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
        SetRowSelected(FItemIndex, !FWasSelected);
    } else {
        ClearSelection();
        SetRowSelected(FItemIndex, true);
    }
    Repaint();
}

void TcustomYorvListBox::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    FCaught = FMomentumActive;  // a touch on a gliding list stops it and selects nothing
    StopMomentum();
    FPressed = true;
    FPressTime = FClock();
    FPressPos = pos;
    FPressMods = e->modifiers();
    FPressButton = e->button();
    FSwiping = false;
    FSamples.clear();
    // The press position is the first speed sample of a possible swipe.
    FSamples.push_back({FPressTime, pos.y()});
    FPressApplied = false;
    if (FTouchMode) {
        setFocus(Qt::MouseFocusReason);
        return;  // decided at the first real move or at the release
    }
    DoPointerDown(pos, FPressMods);
    FPressApplied = true;
    if (OnMouseDown) OnMouseDown(this, e->button(), e->modifiers(), pos.x(), pos.y());
}

void TcustomYorvListBox::TrackSwipe(int y) {
    const qint64 now = FClock();
    FSamples.push_back({now, y});
    // Samples older than VelocityWindow are dropped, so the release speed reflects only the end of
    // the swipe.
    std::erase_if(FSamples, [now](const Sample& s) { return now - s.T > VelocityWindow; });
    if (FSamples.empty()) FSamples.push_back({now, y});
    // Moving the finger up raises the offset and scrolls toward later rows. With the swipe
    // starting at top row 3 and 56-pixel rows, the origin is 168; 100 pixels of upward travel give
    // 268, and 268 / 56 = 4.79 rounds to top row 5.
    const double offset = FSwipeOrigin + (FPressPos.y() - y);
    const int maxTop = std::max(0, FCount - VisibleRows());
    // The pixel offset is kept within the scrollable range, so a glide can start from it.
    FOffset = std::clamp(offset, 0.0, static_cast<double>(maxTop) * FItemHeight);
    const int top = static_cast<int>(std::lround(FOffset / FItemHeight));
    if (top != FTopIndex) SetTopIndex(top);
}

void TcustomYorvListBox::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // With mouse tracking on, hovering over the list takes the focus.
    if (FTrackMouse && !hasFocus()) setFocus(Qt::MouseFocusReason);
    if (FPressed && FTouchMode && !FPressApplied) {
        if (FSwiping) {
            TrackSwipe(pos.y());
            return;
        }
        const QPoint d = pos - FPressPos;
        // A vertical move past TouchSlop that is at least as large as the sideways move turns the
        // press into a swipe; the offset starts from the top edge of the current top row.
        if (std::abs(d.y()) > TouchSlop && std::abs(d.y()) >= std::abs(d.x())) {
            FSwiping = true;
            FSwipeOrigin = static_cast<double>(FTopIndex) * FItemHeight;
            TrackSwipe(pos.y());
            return;
        }
        // A press that stopped a glide never turns into a drag, and small sideways moves keep
        // waiting.
        if (FCaught || std::abs(d.x()) <= TouchSlop) return;
        // A sideways move starts a drag: from here on the press counts as an ordinary press.
        DoPointerDown(FPressPos, FPressMods);
        FPressApplied = true;
        if (OnMouseDown) OnMouseDown(this, FPressButton, FPressMods, FPressPos.x(), FPressPos.y());
    }
    // This is reached only after any touch-mode press has been decided, so moves that are still
    // waiting for a decision report nothing.
    if (OnMouseMove) OnMouseMove(this, e->button(), e->modifiers(), pos.x(), pos.y());
}

void TcustomYorvListBox::mouseReleaseEvent(QMouseEvent* e) {
    if (!FPressed) return;
    FPressed = false;
    const QPoint pos = e->position().toPoint();
    const qint64 length = FClock() - FPressTime;
    if (FSwiping) {
        TrackSwipe(pos.y());
        FSwiping = false;
        // The speed is the distance between the oldest and newest samples divided by their time
        // gap, positive when the finger moved up: going from y 400 at 0 ms to y 320 at 80 ms gives
        // 1 pixel per millisecond, enough to start a glide.
        const Sample& first = FSamples.front();
        const Sample& last = FSamples.back();
        const qint64 dt = last.T - first.T;
        const double v = dt > 0 ? static_cast<double>(first.Y - last.Y) / static_cast<double>(dt) : 0.0;
        if (std::abs(v) >= MomentumStartSpeed) {
            FVelocity = v;
            FLastTick = FClock();
            FMomentumActive = true;
            FMomentumTimer.start();
        }
        // A swipe never selects a row and never calls OnMouseDown or OnMouseUp.
        return;
    }
    // A touch-mode tap is applied at the release, as a press at its start point, unless it caught
    // a glide; a tap that caught a glide ends without selecting anything or calling OnMouseUp.
    if (!FPressApplied) {
        if (FCaught) return;
        DoPointerDown(FPressPos, FPressMods);
        FPressApplied = true;
        if (OnMouseDown) OnMouseDown(this, FPressButton, FPressMods, FPressPos.x(), FPressPos.y());
    }
    DoPointerUp(e->modifiers(), length);
    if (OnMouseUp) OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
}

void TcustomYorvListBox::StopMomentum() {
    FMomentumActive = false;
    FVelocity = 0;
    FMomentumTimer.stop();
}

void TcustomYorvListBox::MomentumTick() {
    if (!FMomentumActive) return;
    const qint64 now = FClock();
    const qint64 dt = now - FLastTick;
    // A tick with no elapsed time changes nothing and waits for the next tick.
    if (dt <= 0) return;
    FLastTick = now;
    // Exact integral of an exponentially decaying speed over dt, so the glide does not depend
    // on how often the timer manages to tick.
    const double decay = std::exp(-static_cast<double>(dt) / MomentumTau);
    const double maxOffset = static_cast<double>(std::max(0, FCount - VisibleRows())) * FItemHeight;
    // At 1 pixel per millisecond, a 16 ms tick has a decay of exp(-16/325) ≈ 0.952. It moves about
    // 325 × 0.048 ≈ 15.6 pixels and leaves a speed of 0.952 pixels per millisecond. The whole
    // glide would cover about 325 pixels.
    const double wanted = FOffset + FVelocity * MomentumTau * (1.0 - decay);
    FOffset = std::clamp(wanted, 0.0, maxOffset);
    FVelocity *= decay;
    const int top = static_cast<int>(std::lround(FOffset / FItemHeight));
    if (top != FTopIndex) SetTopIndex(top);
    // The glide ends when it hits either end of the list or its speed falls below
    // MomentumStopSpeed; from 1 pixel per millisecond that takes about 325 × ln 50 ≈ 1270 ms.
    if (wanted != FOffset || std::abs(FVelocity) < MomentumStopSpeed) StopMomentum();
}

void TcustomYorvListBox::wheelEvent(QWheelEvent* e) {
    StopMomentum();
    // One row per notch; wheels and touch pads that report fractions of a notch add up to one.
    FWheelDelta += e->angleDelta().y();
    // A notch is 120 units, so three events of 40 move one row on the third. The division
    // truncates toward zero, so leftovers in either direction are kept for later events.
    const int notches = FWheelDelta / QWheelEvent::DefaultDeltasPerStep;
    FWheelDelta -= notches * QWheelEvent::DefaultDeltasPerStep;
    // A positive delta, a wheel turned away from the user, scrolls toward the top.
    for (int i = 0; i < notches; ++i) SetTopIndex(FTopIndex - 1);
    for (int i = 0; i < -notches; ++i) SetTopIndex(FTopIndex + 1);
    e->accept();
}

// --- keys -----------------------------------------------------------------------------------

bool TcustomYorvListBox::DoKey(int key, Qt::KeyboardModifiers mods) {
    const bool shift = mods & Qt::ShiftModifier;
    if ((mods & Qt::ControlModifier) && key == Qt::Key_A) {
        if (FMultiSelect) SelectAll();
        // Ctrl+A is consumed even when it selects nothing.
        return true;
    }
    // A page keeps one row of overlap: 5 visible rows give a step of 4.
    const int page = VisibleRows() > 1 ? VisibleRows() - 1 : 1;
    int target;
    bool range = false;
    switch (key) {
        case Qt::Key_Up:
            // With no current row (-1), both Up and Down go to row 0; SetItemIndex clamps any
            // target past the end.
            target = std::max(FItemIndex - 1, 0);
            break;
        case Qt::Key_Down:
            target = FItemIndex + 1;
            break;
        case Qt::Key_PageUp:
            target = std::max(FItemIndex - page, 0);
            range = true;
            break;
        case Qt::Key_PageDown:
            target = FItemIndex + page;
            range = true;
            break;
        case Qt::Key_Home:
            target = 0;
            range = true;
            break;
        case Qt::Key_End:
            target = FCount - 1;
            range = true;
            break;
        default:
            return false;
    }
    // An empty list still consumes these keys, so they do not reach the parent.
    if (FCount == 0) return true;
    StopMomentum();
    const bool extend = FMultiSelect && shift;
    // Without Shift in multi-select, the keys move a single selection. With Shift, the arrows add
    // each row they pass, and the range keys also fill in every row between the old and the new
    // row.
    if (!extend) ClearSelection();
    const int old = FItemIndex;
    SetItemIndex(target);
    if (extend && range && old >= 0 && FItemIndex >= 0) SelectRange(old, FItemIndex);
    Repaint();
    return true;
}

void TcustomYorvListBox::keyPressEvent(QKeyEvent* e) {
    if (DoKey(e->key(), e->modifiers()))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

// --- focus, drag and drop -------------------------------------------------------------------

void TcustomYorvListBox::focusInEvent(QFocusEvent* e) {
    FFocused = true;
    Repaint();
    QWidget::focusInEvent(e);
}

void TcustomYorvListBox::focusOutEvent(QFocusEvent* e) {
    FFocused = false;
    Repaint();
    QWidget::focusOutEvent(e);
}

// Entering is handled as a move, so the first position already decides whether the drag is
// accepted.
void TcustomYorvListBox::dragEnterEvent(QDragEnterEvent* e) { dragMoveEvent(e); }

void TcustomYorvListBox::dragMoveEvent(QDragMoveEvent* e) {
    SetDropPoint(e->position().toPoint());
    bool accept = false;
    // The drag is refused unless OnDragOver sets accept.
    if (OnDragOver) OnDragOver(this, e, accept);
    if (accept)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TcustomYorvListBox::dragLeaveEvent(QDragLeaveEvent*) { SetDropPoint(NoDropPoint); }

void TcustomYorvListBox::dropEvent(QDropEvent* e) {
    if (OnDragDrop) OnDragDrop(this, e);
    SetDropPoint(NoDropPoint);
}

// --- painting -------------------------------------------------------------------------------

void TcustomYorvListBox::PaintRow(QPainter& p, int index, const QRect& rect, TyorvListItemState state) {
    if (OnPaintItem) OnPaintItem(this, index, rect, p, state);
}

void TcustomYorvListBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The focus colour is used only while the list has focus and SetChangeColorOnFocus has turned
    // it on.
    p.fillRect(rect(), FChangeColorOnFocus && FFocused ? FFocusColor : FColor);
    if (!FBackgroundImage.isNull()) {
        // The image sits top-left by default; the right, centre, middle and bottom positions go
        // negative when the image is larger than the list.
        int x = 0, y = 0;
        if (FImageHorzAlign == ihaRight)
            x = width() - FBackgroundImage.width();
        else if (FImageHorzAlign == ihaCenter)
            x = (width() - FBackgroundImage.width()) / 2;
        if (FImageVertAlign == vaMiddle)
            y = (height() - FBackgroundImage.height()) / 2;
        else if (FImageVertAlign == vaBottom)
            y = height() - FBackgroundImage.height();
        p.drawPixmap(x, y, FBackgroundImage);
    }
    const int b = FBorderShown ? FBorderWidth : 0;
    const int dropRow = DropRow();
    // Only rows from the top row that start inside the widget are painted, and each row is inset
    // by the border width on both sides.
    for (int i = FTopIndex, y = 0; i < FCount && y < height(); ++i, y += FItemHeight) {
        TyorvListItemState state;
        if (FSelection[static_cast<size_t>(i)]) state |= lisSelected;
        if (i == FItemIndex) state |= lisFocused;
        if (i == dropRow) state |= lisDropTarget;
        // Saving and restoring the painter keeps one row's pen, font or clipping from reaching the
        // next row.
        p.save();
        try {
            PaintRow(p, i, QRect(b, y, width() - 2 * b, FItemHeight), state);
        } catch (...) {
            // A row that fails to paint leaves the rest of the list intact.
            LogCaughtError(QStringLiteral("Painting row %1 of \"%2\"").arg(i).arg(objectName()));
        }
        p.restore();
    }
    if (FBorderShown) {
        p.setPen(QPen(FBorderColor, b));
        p.setBrush(Qt::NoBrush);
        // A pen of width b is centred on the rectangle's edge, so the half-width offset keeps the
        // whole border inside the widget: b = 4 draws from (2, 2) with a size of width-4 by
        // height-4.
        p.drawRect(QRectF(b / 2, b / 2, width() - b, height() - b));
    }
}
