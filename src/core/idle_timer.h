// When the screen saver starts and ends: the idle timer counts pointer and touch activity between
// its ticks and adds the time that passed since the last tick to the idle time. The clock is
// injected, so tests step it instead of waiting. The main window owns one and drives it from a
// 500 ms timer; UI thread only.
#pragma once

#include <QtGlobal>

#include <functional>

class TidleTimer {
public:
    static constexpr int kInterval = 500;  // ms between ticks

    // Milliseconds of a monotonic clock; the steady clock when unset.
    std::function<qint64()> Clock;

    // A pointer move counts 1, any other pointer or touch event 8.
    void MouseMoved() noexcept { ++FActivity; }
    void MouseOther() noexcept { FActivity += 8; }
    int Activity() const noexcept { return FActivity; }
    qint64 IdleMs() const noexcept { return FIdleMs; }

    struct Tstate {
        bool SaverShowing = false;
        bool WindowActive = true;
        bool VideoPlaying = false;
        bool DisableDuringVideo = true;
        double TimeoutMinutes = 5;
    };
    enum class Taction { None, CloseSaver, StartSaver };

    // One tick: activity (or a playing video the saver must not hide) resets the idle time and
    // closes a showing saver; an inactive window never idles; past the time-out the saver starts.
    Taction Tick(const Tstate& state);
    // The saver was shown: the movement that follows showing it must not end it at once.
    void SaverStarted();
    // Restarts the time between ticks (after the timer was stopped).
    void Restart();

private:
    qint64 Now() const;

    int FActivity = 0;
    qint64 FIdleMs = 0;
    qint64 FLastTick = -1;
};
