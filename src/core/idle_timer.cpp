/*
 * Turns the activity counted between ticks and the time that passed into idle time, and picks the
 * saver action for each tick.
 */
#include "core/idle_timer.h"

#include <QElapsedTimer>

qint64 TidleTimer::Now() const {
    if (Clock) return Clock();
    static const QElapsedTimer start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return start.elapsed();
}

void TidleTimer::Restart() { FLastTick = Now(); }

TidleTimer::Taction TidleTimer::Tick(const Tstate& state) {
    const qint64 now = Now();
    // Before the first tick or Restart one interval is assumed; a clock that stepped back adds 0.
    const qint64 passed = FLastTick < 0 ? kInterval : qMax<qint64>(0, now - FLastTick);
    FLastTick = now;
    Taction action = Taction::None;
    if (FActivity >= 5 || (state.DisableDuringVideo && state.VideoPlaying)) {
        FIdleMs = 0;
        if (state.SaverShowing) action = Taction::CloseSaver;
    } else if (state.SaverShowing) {
        FIdleMs = 0;
    } else {
        FIdleMs += passed;
        if (!state.WindowActive)
            FIdleMs = 0;
        else if (FIdleMs > static_cast<qint64>(state.TimeoutMinutes * 60.0 * 1000.0))
            action = Taction::StartSaver;
    }
    FActivity = 0;
    return action;
}

void TidleTimer::SaverStarted() {
    // Only the next tick sees this, because Tick zeroes the count: closing the saver then takes 17
    // moves or 3 other events.
    FActivity = -12;
    FIdleMs = 0;
    FLastTick = Now();
}
