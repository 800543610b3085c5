// The touch-screen layer's side of party play: which of its panels and buttons a locked jukebox
// shows (found by object name, so a control another part of the window adds under one of these
// names follows party play without further wiring), what they looked like before party play went
// on, and the logo panel whose long press is the owner's way out. UI thread only.
#pragma once

#include "skin/my_skin_panel.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

class QLabel;
class QWidget;
class TpartyPlayOptions;

// The touch controls party play hides and gives back, by object name.
namespace touch_controls {
inline constexpr char VolumeDisplay[] = "VolumeBar";
inline constexpr char TrackPositionDisplay[] = "TrackPosition";
inline constexpr char BackButton[] = "BackButton";
inline constexpr char ActionPanel[] = "ActionPanel";
inline constexpr char ChangeViewButton[] = "ChangeViewButton";
inline constexpr char MiniQueueControlPanel[] = "MiniQueueControlPanel";
}  // namespace touch_controls

// What the View settings say of the title-row buttons, given back when party play goes off.
struct TtouchButtonSettings {
    bool ShowExitButton = true;
    bool ShowMenuButton = true;
    bool ShowMinimizeButton = true;
    bool ShowMaximizeButton = true;
    bool ShowHelpButton = true;
    bool QueueControlsVisible = true;
};

// Whether each remembered control was shown when party play went on (controls the window does not
// have are left out).
struct TtouchRemembered {
    std::map<QString, bool> Shown;
};

// Applies party play to the touch controls of window. switched: the mode has just changed (on:
// remember first; off: give back); otherwise only options changed while it is on.
void ApplyTouchPartyPlay(QWidget* window, const TpartyPlayOptions& options, bool on, bool switched,
                         TtouchRemembered& remembered, const TtouchButtonSettings& buttons);
// The title-row buttons as the View settings say.
void ApplyTouchButtonSettings(QWidget* window, const TtouchButtonSettings& buttons);

// The jukebox's logo. Holding it pressed for more than HoldMs calls OnHeld once per press (party
// play asks for the password to switch off there).
class TlogoPanel : public TmySkinPanel {
public:
    static constexpr qint64 HoldMs = 3000;
    explicit TlogoPanel(QWidget* parent = nullptr);

    std::function<void()> OnHeld;
    // Milliseconds of a monotonic clock; tests set their own.
    std::function<qint64()> Clock;
    // The press's time is checked: fires OnHeld when it was held long enough (the hold timer
    // calls it; so does the release).
    void CheckHold();
    bool Pressed() const noexcept { return FPressed; }
    QTimer& HoldTimer() noexcept { return FHoldTimer; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 Now() const;

    QLabel* FCaption;
    QTimer FHoldTimer;
    QElapsedTimer FSteady;
    qint64 FPressedAt = 0;
    bool FPressed = false;
    bool FFired = false;
};
