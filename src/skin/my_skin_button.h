// The skinned push, check and trigger button every window is built from. UI thread only; owned
// by its parent widget.
#pragma once

#include "common/event_lists.h"
#include "skin/custom_skin_control.h"
#include "skin/skin_scheduler.h"
#include "skin/skin_slicing.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>

class TmySkinButton : public TmyCustomSkinControl {
public:
    explicit TmySkinButton(QWidget* parent = nullptr);
    ~TmySkinButton() override;

    // Inner colours (where the mask is white) and outer colours (everywhere else).
    TskinColors& ButtonSkinColors() noexcept { return FButtonSkinColors; }
    TskinColors& OuterSkinColors() noexcept { return FOuterSkinColors; }

    // Five frames (normal, pressed, checked, checked and pressed, mask) instead of three.
    bool IsCheckButton() const noexcept { return FIsCheckButton; }
    void SetIsCheckButton(bool value);
    bool Checked() const noexcept { return FChecked; }
    void SetChecked(bool value);
    // Each frame is rebuilt at the control's size: corner thirds copied, edges and middle tiled.
    bool IsStretchButton() const noexcept { return FIsStretchButton; }
    void SetIsStretchButton(bool value);
    // The skin is sliced by its markers and drawn at any size (three frames).
    bool PanelButtonSkin() const noexcept { return FPanelButtonSkin; }
    void SetPanelButtonSkin(bool value);
    // Shows the pressed frame while set, as if held.
    bool Down() const noexcept { return FDown; }
    void SetDown(bool value);

    // "&" marks the access key and "&&" shows one "&": outside text goes through EscapeMnemonic
    // (common/markup_escape.h).
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    bool ShowCaption() const noexcept { return FShowCaption; }
    void SetShowCaption(bool value);
    // The caption's font is the widget's font; its colour:
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);
    QColor CheckedFontColor() const { return FCheckedFontColor; }
    void SetCheckedFontColor(const QColor& color);
    QColor HighlightFontColor() const { return FHighlightFontColor; }
    void SetHighlightFontColor(const QColor& color);
    // Pixels the caption moves right and down while pressed.
    int CaptionClickOffset() const noexcept { return FCaptionClickOffset; }
    void SetCaptionClickOffset(int value);

    const QImage& Glyph() const noexcept { return FGlyph; }
    void SetGlyph(const QImage& glyph);
    QColor GlyphTransparentColor() const { return FGlyphTransparentColor; }
    void SetGlyphTransparentColor(const QColor& color);

    // Takes the keyboard focus when pressed (default true).
    bool WantFocus() const noexcept { return FWantFocus; }
    void SetWantFocus(bool value);

    // Held down, a trigger button clicks after 500 ms and then every TriggerDelay ms.
    bool IsTriggerButton() const noexcept { return FIsTriggerButton; }
    void SetIsTriggerButton(bool value) { FIsTriggerButton = value; }
    int TriggerDelay() const noexcept { return FTriggerDelay; }
    void SetTriggerDelay(int ms) { FTriggerDelay = ms; }
    // Where the repeat's timers come from; nullptr for the event loop's.
    void SetScheduler(IskinScheduler* scheduler) { FRepeat.SetScheduler(scheduler); }

    int FrameCount() const override { return FIsCheckButton ? 5 : 3; }
    bool Pressed() const noexcept { return FPressed; }
    // The state frame painted now.
    int CurrentFrame() const noexcept;
    // The nine parts of a panel-style button's first frame.
    const TskinParts& Parts() const noexcept { return FParts; }

    // True when a press at pos (control coordinates) lands on the button: where its mask is
    // white, or anywhere for a panel-style or unskinned button.
    bool HitTest(const QPoint& pos) const;

    // Copies the other button's bitmaps and colours in one update; with copyFont its font too,
    // otherwise only the font colour and the checked font colour.
    void AssignSkin(const TmySkinButton& other, bool copyFont = true);

    // Toggles Checked on a check button (clears it otherwise) and fires OnClick, when the last
    // pointer position passes the hit test.
    void Click();

    TnotifyEvent OnClick;
    std::function<void(TObject* Sender, Qt::MouseButton button, const QPoint& pos)> OnMouseDown;
    std::function<void(TObject* Sender, Qt::MouseButton button, const QPoint& pos)> OnMouseUp;

    QSize sizeHint() const override;

    void ApplySkinColours(const QColor& buttonColor, const QColor& panelColor) override;

protected:
    void ApplySkinSettings(const TskinSectionReader& section) override;
    void ProcessSkin() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void RepeatTick();
    void UpdateFocusPolicy();
    QImage StretchFrames(const QImage& source) const;

    TskinColors FButtonSkinColors;
    TskinColors FOuterSkinColors;
    TskinParts FParts;
    bool FIsCheckButton = false;
    bool FChecked = false;
    bool FIsStretchButton = false;
    bool FPanelButtonSkin = false;
    bool FDown = false;
    bool FPressed = false;
    int FPressKey = 0;
    QString FCaption;
    bool FShowCaption = true;
    QColor FFontColor = Qt::black;
    QColor FCheckedFontColor = Qt::black;
    QColor FHighlightFontColor = Qt::black;
    int FCaptionClickOffset = 0;
    QImage FGlyph;
    QImage FGlyphMasked;  // the glyph with its transparent colour cut out
    QColor FGlyphTransparentColor = Qt::magenta;
    bool FWantFocus = true;
    bool FIsTriggerButton = false;
    int FTriggerDelay = 100;
    QPoint FMousePos;
    TrepeatTimer FRepeat;
};
