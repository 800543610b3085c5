/*
 * Draws a sliced skin bar in the same way as the skinned panel, and resizes a linked control while
 * the bar is left-dragged. A press records the pointer's global coordinate and the control's
 * current size. Each move turns the pointer's travel into a new fixed width or height, no smaller
 * than MinSize, and reports it through OnMoved. Because the control is held by a QPointer, a
 * deleted control reads as null and drags stop.
 */
#include "skin/my_skin_splitter.h"

#include "common/update_scope.h"
#include "skin/default_skin.h"
#include "skin/skin_file.h"

#include <QMouseEvent>
#include <QPainter>

TmySkinSplitter::TmySkinSplitter(QWidget* parent) : TmyCustomSkinControl(parent) {
    WatchColors(FSkinColors);
    setCursor(Qt::SplitHCursor);
    SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::Splitter)));
}

void TmySkinSplitter::SetStretchDraw(bool value) {
    FStretchDraw = value;
    update();
}

void TmySkinSplitter::SetDefaultStretchDraw(bool value) {
    FDefaultStretchDraw = value;
    update();
}

void TmySkinSplitter::SetControl(QWidget* control, TsplitterSide side) {
    FControl = control;
    FSide = side;
    // A control above or below gets the vertical-resize cursor; one at the left or right gets the
    // horizontal one.
    setCursor(Horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
}

void TmySkinSplitter::ProcessSkin() {
    SliceSkin(SourceBitmap(), FProcessed, FParts, FSkinColors, 1, FSkinColors);
}

void TmySkinSplitter::AssignSkin(const TmySkinSplitter& other) {
    const TupdateScope updating(*this);
    SetDefaultSkinBitmap(other.DefaultSkinBitmap());
    SetSkinBitmap(other.SkinBitmap());
    FSkinColors.Assign(other.FSkinColors);
}

void TmySkinSplitter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (FProcessed.isNull()) {
        PaintPlain(p);
        return;
    }
    DrawSliced(width(), height(), 0, 0, EffectiveStretchDraw(), FParts, p, FProcessed);
}

void TmySkinSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !FControl) return;
    FDragging = true;
    // Global coordinates keep the measured travel stable if the splitter itself moves while the
    // control resizes.
    FDragStart = Horizontal() ? int(event->globalPosition().y()) : int(event->globalPosition().x());
    FStartSize = Horizontal() ? FControl->height() : FControl->width();
}

void TmySkinSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging || !FControl) return;
    const int now = Horizontal() ? int(event->globalPosition().y()) : int(event->globalPosition().x());
    // Dragging toward the control makes it smaller.
    const int delta = (FSide == ssLeft || FSide == ssTop) ? now - FDragStart : FDragStart - now;
    // For example, a 200-pixel control on the left, dragged 250 pixels toward it, gives -50, which
    // is raised to MinSize, 30 by default.
    const int size = qMax(FMinSize, FStartSize + delta);
    if (Horizontal()) {
        // An unchanged size returns early, so OnMoved fires only on a real change.
        if (FControl->height() == size) return;
        FControl->setFixedHeight(size);
    } else {
        if (FControl->width() == size) return;
        FControl->setFixedWidth(size);
    }
    if (OnMoved) OnMoved(this, size);
}

// Any button release ends the drag, not only the left one.
void TmySkinSplitter::mouseReleaseEvent(QMouseEvent*) { FDragging = false; }

void TmySkinSplitter::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    const TupdateScope updating(*this);
    FSkinColors.SetColors({panelColor, buttonColor});
}

void TmySkinSplitter::ApplySkinSettings(const TskinSectionReader& section) {
    TakeFrameSize();
    SetStretchDraw(section.ReadBool("StretchDraw", FDefaultStretchDraw));
}

void TmySkinSplitter::SaveSkinSettings(TskinSectionWriter& section) const {
    section.WriteBool("StretchDraw", FStretchDraw);
}
