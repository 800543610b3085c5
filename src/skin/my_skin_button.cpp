/*
 * Implements the skinned button: a skin bitmap cut into state frames plus a final mask frame,
 * recoloured by two colour sets. ProcessSkin builds FProcessed whenever the skin changes,
 * stretching frames to the control's size or slicing a panel-style skin. paintEvent picks the
 * frame from CurrentFrame and draws caption and glyph over it. Mouse presses count only where
 * HitTest finds the mask white. Clicks come from a mouse release, a repeat tick of a trigger
 * button, or the release of the same Return, Enter or Space key that pressed it.
 */
#include "skin/my_skin_button.h"

#include "common/update_scope.h"
#include "skin/default_skin.h"
#include "skin/skin_file.h"
#include "skin/skin_recolour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kTriggerStartDelay = 500;

}  // namespace

TmySkinButton::TmySkinButton(QWidget* parent)
    : TmyCustomSkinControl(parent), FRepeat([this] { RepeatTick(); }) {
    WatchColors(FButtonSkinColors);
    WatchColors(FOuterSkinColors);
    UpdateFocusPolicy();
    const TupdateScope updating(*this);
    SetDefaultSkinBitmap(DefaultSkinImage(QString::fromLatin1(default_skin::Button)));
}

TmySkinButton::~TmySkinButton() = default;

void TmySkinButton::SetIsCheckButton(bool value) {
    if (FIsCheckButton == value) return;
    FIsCheckButton = value;
    // Turning the check behaviour off also clears Checked. SkinChanged is needed because
    // FrameCount moves between 5 and 3.
    if (!value) FChecked = false;
    SkinChanged();
}

void TmySkinButton::SetChecked(bool value) {
    if (FChecked == value) return;
    // Only repaints; OnClick is not fired.
    FChecked = value;
    update();
}

void TmySkinButton::SetIsStretchButton(bool value) {
    if (FIsStretchButton == value) return;
    FIsStretchButton = value;
    SkinChanged();
}

void TmySkinButton::SetPanelButtonSkin(bool value) {
    if (FPanelButtonSkin == value) return;
    FPanelButtonSkin = value;
    SkinChanged();
}

void TmySkinButton::SetDown(bool value) {
    if (FDown == value) return;
    FDown = value;
    update();
}

void TmySkinButton::SetCaption(const QString& caption) {
    if (FCaption == caption) return;
    FCaption = caption;
    update();
}

void TmySkinButton::SetShowCaption(bool value) {
    FShowCaption = value;
    update();
}

void TmySkinButton::SetFontColor(const QColor& color) {
    FFontColor = color;
    update();
}

void TmySkinButton::SetCheckedFontColor(const QColor& color) {
    FCheckedFontColor = color;
    update();
}

void TmySkinButton::SetHighlightFontColor(const QColor& color) {
    FHighlightFontColor = color;
    update();
}

void TmySkinButton::SetCaptionClickOffset(int value) {
    FCaptionClickOffset = value;
    update();
}

void TmySkinButton::SetGlyph(const QImage& glyph) {
    FGlyph = glyph;
    // Rebuilds FGlyphMasked with the current transparent colour.
    SetGlyphTransparentColor(FGlyphTransparentColor);
}

void TmySkinButton::SetGlyphTransparentColor(const QColor& color) {
    FGlyphTransparentColor = color;
    FGlyphMasked = QImage();
    if (!FGlyph.isNull()) {
        FGlyphMasked = FGlyph.convertToFormat(QImage::Format_ARGB32);
        // Compares the low 24 bits only, so alpha is ignored; for the default magenta, every pure
        // magenta pixel becomes fully transparent.
        const QRgb key = color.rgb() & 0x00FFFFFFu;
        for (int y = 0; y < FGlyphMasked.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(FGlyphMasked.scanLine(y));
            for (int x = 0; x < FGlyphMasked.width(); ++x)
                if ((line[x] & 0x00FFFFFFu) == key) line[x] = 0;
        }
    }
    update();
}

void TmySkinButton::SetWantFocus(bool value) {
    FWantFocus = value;
    UpdateFocusPolicy();
}

void TmySkinButton::UpdateFocusPolicy() {
    // Focus is taken by hand on a press that hits the mask, never by Qt on any click.
    setFocusPolicy(FWantFocus ? Qt::TabFocus : Qt::NoFocus);
}

int TmySkinButton::CurrentFrame() const noexcept {
    const bool pressed = FPressed || FDown;
    // A panel-style skin has only normal and pressed frames, so Checked does not change the frame.
    if (FPanelButtonSkin) return pressed ? 1 : 0;
    const bool checked = FIsCheckButton && FChecked;
    // Frames 0 to 3 are normal, pressed, checked, checked and pressed; the mask frame is always
    // the last and never painted.
    if (checked && pressed) return 3;
    if (checked) return 2;
    return pressed ? 1 : 0;
}

QImage TmySkinButton::StretchFrames(const QImage& source) const {
    // Example: a frame 30 wide gives corner thirds tw = 10 and a middle 10 wide; in a control 100
    // wide the middle strip 80 wide is tiled from that 10-pixel source, and the corners are copied
    // unscaled.
    const int frames = FrameCount();
    const int fw = source.width() / frames, fh = source.height();
    const int w = width(), h = height();
    // Returns a null image, not a partial one, when the source frame or the control has no area.
    if (fw <= 0 || fh <= 0 || w <= 0 || h <= 0) return QImage();
    QImage out(w * frames, h, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    const int tw = fw / 3, th = fh / 3;
    const int midW = fw - 2 * tw, midH = fh - 2 * th;
    for (int f = 0; f < frames; ++f) {
        const int sx = f * fw, dx = f * w;
        const QRect target(dx, 0, w, h);
        p.save();
        // Clipping keeps tiles inside frame f's slot of the output strip, so they cannot spill
        // into the next frame.
        p.setClipRect(target);
        // Middle and edges tiled first; the corners keep their exact pixels on top.
        TileImage(p, QRect(dx + tw, th, w - 2 * tw, h - 2 * th), source, QRect(sx + tw, th, midW, midH),
                  QPoint(dx + tw, th));
        TileImage(p, QRect(dx + tw, 0, w - 2 * tw, th), source, QRect(sx + tw, 0, midW, th),
                  QPoint(dx + tw, 0));
        TileImage(p, QRect(dx + tw, h - th, w - 2 * tw, th), source, QRect(sx + tw, fh - th, midW, th),
                  QPoint(dx + tw, h - th));
        TileImage(p, QRect(dx, th, tw, h - 2 * th), source, QRect(sx, th, tw, midH), QPoint(dx, th));
        TileImage(p, QRect(dx + w - tw, th, tw, h - 2 * th), source, QRect(sx + fw - tw, th, tw, midH),
                  QPoint(dx + w - tw, th));
        p.drawImage(QPoint(dx, 0), source, QRect(sx, 0, tw, th));
        p.drawImage(QPoint(dx + w - tw, 0), source, QRect(sx + fw - tw, 0, tw, th));
        p.drawImage(QPoint(dx, h - th), source, QRect(sx, fh - th, tw, th));
        p.drawImage(QPoint(dx + w - tw, h - th), source, QRect(sx + fw - tw, fh - th, tw, th));
        p.restore();
    }
    return out;
}

void TmySkinButton::ProcessSkin() {
    const QImage& source = SourceBitmap();
    // Parts are reset first so a panel-style skin replaced by a plain one leaves no stale slicing.
    FParts = TskinParts{};
    // A source narrower than one pixel per frame is treated as no skin; paintEvent then draws
    // PaintPlain.
    if (source.isNull() || source.width() < FrameCount()) {
        FProcessed = QImage();
        return;
    }
    if (FPanelButtonSkin) {
        SliceSkin(source, FProcessed, FParts, FOuterSkinColors, 3, FButtonSkinColors);
        return;
    }
    // Stretching happens before recolouring, so the recoloured frames already have the control's
    // size.
    FProcessed = FIsStretchButton ? StretchFrames(source.convertToFormat(QImage::Format_RGB32))
                                  : source.convertToFormat(QImage::Format_RGB32);
    RecolourSkin(FProcessed, FrameCount(), FButtonSkinColors, {kSkinMaskWhite}, false, FOuterSkinColors);
}

bool TmySkinButton::HitTest(const QPoint& pos) const {
    // Without a processed skin, or with a panel-style one, there is no mask to test, so every
    // point hits.
    if (FProcessed.isNull() || FPanelButtonSkin) return true;
    if (!rect().contains(pos)) return false;
    const int frames = FrameCount();
    const int fw = FProcessed.width() / frames, fh = FProcessed.height();
    if (fw <= 0 || fh <= 0) return false;
    // The mask frame is as large as one frame, which is not the control's size unless the
    // button stretches its frames: scale the pointer into it.
    const int mx = int(qint64(pos.x()) * fw / qMax(1, width()));
    const int my = int(qint64(pos.y()) * fh / qMax(1, height()));
    if (mx < 0 || my < 0 || mx >= fw || my >= fh) return false;
    // Alpha is forced opaque before comparing with kSkinMaskWhite, so only the RGB of the mask
    // pixel decides.
    return (FProcessed.pixel((frames - 1) * fw + mx, my) | 0xFF000000u) == kSkinMaskWhite;
}

void TmySkinButton::AssignSkin(const TmySkinButton& other, bool copyFont) {
    {
        const TupdateScope updating(*this);
        SetDefaultSkinBitmap(other.DefaultSkinBitmap());
        SetSkinBitmap(other.SkinBitmap());
        FButtonSkinColors.Assign(other.FButtonSkinColors);
        FOuterSkinColors.Assign(other.FOuterSkinColors);
        if (copyFont) setFont(other.font());
        FFontColor = other.FFontColor;
        FCheckedFontColor = other.FCheckedFontColor;
    }
    update();
}

void TmySkinButton::Click() {
    // FMousePos is the press position during a repeat and the release position after a mouse
    // release; a miss on the mask drops the click silently.
    if (!HitTest(FMousePos)) return;
    // A plain button always leaves Click with Checked false.
    FChecked = FIsCheckButton ? !FChecked : false;
    update();
    if (OnClick) OnClick(this);
}

void TmySkinButton::RepeatTick() {
    // A tick that arrives after the press has ended stops the repeat instead of clicking.
    if (!FPressed) {
        FRepeat.Stop();
        return;
    }
    Click();
}

void TmySkinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FMousePos = event->position().toPoint();
    // FPressed is set only when the press lands on the mask; the keyboard focus is likewise taken
    // only then.
    FPressed = HitTest(FMousePos);
    if (FPressed && FWantFocus) setFocus(Qt::MouseFocusReason);
    // Repaints even on a miss so a pressed frame left from before is cleared.
    update();
    if (!FPressed) return;  // outside the mask: nothing at all
    if (OnMouseDown) OnMouseDown(this, event->button(), FMousePos);
    // The first repeat click comes after kTriggerStartDelay (500 ms), then one every FTriggerDelay
    // ms.
    if (FIsTriggerButton) FRepeat.Start(kTriggerStartDelay, FTriggerDelay);
}

// Dragging never updates FMousePos, so the pressed frame stays shown while the pointer is outside;
// only the release position decides the click.
void TmySkinButton::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void TmySkinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FMousePos = event->position().toPoint();
    // FPressed, the repeat and the repaint are reset before any callback, so handlers see the
    // button already released.
    const bool wasPressed = FPressed;
    FPressed = false;
    FRepeat.Stop();
    update();
    if (!wasPressed) return;
    if (OnMouseUp) OnMouseUp(this, event->button(), FMousePos);
    // A click needs the release inside the control here and on the mask inside Click.
    if (rect().contains(FMousePos)) Click();
}

void TmySkinButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
        TmyCustomSkinControl::keyPressEvent(event);
        return;
    }
    // Held keys repeat presses; ignoring them makes one key press one click.
    if (event->isAutoRepeat()) return;
    FPressed = true;
    // Remembers the key, so only the release of this same key clicks.
    FPressKey = key;
    update();
}

void TmySkinButton::keyReleaseEvent(QKeyEvent* event) {
    // Releases of other keys, auto-repeats, or a release with no key press pending go to the base
    // class.
    if (event->isAutoRepeat() || event->key() != FPressKey || !FPressed) {
        TmyCustomSkinControl::keyReleaseEvent(event);
        return;
    }
    FPressed = false;
    FPressKey = 0;
    update();
    // A key click has no pointer position, so the mask does not apply.
    FChecked = FIsCheckButton ? !FChecked : false;
    if (OnClick) OnClick(this);
}

void TmySkinButton::focusInEvent(QFocusEvent* event) {
    TmyCustomSkinControl::focusInEvent(event);
    update();
}

void TmySkinButton::focusOutEvent(QFocusEvent* event) {
    TmyCustomSkinControl::focusOutEvent(event);
    // A key press cut off by losing focus is cancelled, so its later release does not click; a
    // mouse press is left alone.
    if (FPressKey != 0) {
        FPressed = false;
        FPressKey = 0;
    }
    update();
}

void TmySkinButton::resizeEvent(QResizeEvent* event) {
    TmyCustomSkinControl::resizeEvent(event);
    // Stretched frames are built at the control's size, so each resize rebuilds them.
    if (FIsStretchButton) SkinChanged();
}

QSize TmySkinButton::sizeHint() const {
    // A panel-style skin draws at any size, so it falls back to the fixed 120 by 64 hint like an
    // unskinned button.
    if (SkinWidth() > 0 && SkinHeight() > 0 && !FPanelButtonSkin) return QSize(SkinWidth(), SkinHeight());
    return QSize(120, 64);
}

void TmySkinButton::paintEvent(QPaintEvent*) {
    // A stretch button resized while hidden gets no resize event: catch up before painting.
    if (FIsStretchButton && !FProcessed.isNull() &&
        FProcessed.size() != QSize(width() * FrameCount(), height()))
        RebuildNow();
    QPainter p(this);
    const int frame = CurrentFrame();
    if (FProcessed.isNull()) {
        PaintPlain(p);
    } else if (FPanelButtonSkin) {
        const int fw = FProcessed.width() / 3;
        // Shifts the nine parts of the first frame into the current frame's third of the strip.
        DrawSliced(width(), height(), 0, 0, true, FParts.Translated(frame * fw, 0), p, FProcessed);
    } else {
        const int fw = FProcessed.width() / FrameCount();
        const QRect source(frame * fw, 0, fw, FProcessed.height());
        // Smooth scaling only when the frame and the control differ in size; it is switched off
        // again afterwards.
        if (source.size() != size()) p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), FProcessed, source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }

    if (FShowCaption && !FCaption.isEmpty()) {
        // Later checks override earlier ones: disabled grey beats focus, focus beats checked,
        // checked beats normal.
        QColor color = FFontColor;
        if (FIsCheckButton && FChecked) color = FCheckedFontColor;
        if (hasFocus()) color = FHighlightFontColor;
        if (!isEnabled()) color = QColor(128, 128, 128);
        p.setPen(color);
        p.setFont(font());
        QRect area = rect();
        if (FPressed || FDown) area.translate(FCaptionClickOffset, FCaptionClickOffset);
        // "&" marks the access key, "&&" draws one "&" (EscapeMnemonic for outside text).
        const int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
        p.drawText(area, flags, FCaption);
    }
    if (!FGlyphMasked.isNull()) {
        // The glyph is centred, unscaled, and drawn after the caption so it lies on top.
        const QPoint at((width() - FGlyphMasked.width()) / 2, (height() - FGlyphMasked.height()) / 2);
        p.drawImage(at, FGlyphMasked);
    }
}

void TmySkinButton::ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) {
    const TupdateScope updating(*this);
    // Sets four inner colours: the button colour first, then the panel colour three times.
    FButtonSkinColors.SetColors({buttonColor, panelColor, panelColor, panelColor});
    FOuterSkinColors.SetColors({panelColor, buttonColor});
}

void TmySkinButton::ApplySkinSettings(const TskinSectionReader&) {
    // A stretch button is drawn at its own size, whatever the size of a frame.
    if (!FIsStretchButton) TakeFrameSize();
}
