/*
 * Runs one worker thread per timer that waits out Interval on a condition variable and then fires
 * Tick, either on the worker itself or queued to the timer's own thread. SetEnabled and the
 * destructor change shared flags under FMutex and notify FWake, so a waiting worker rechecks them
 * at once. Run holds FMutex except while waiting or while calling Tick directly.
 */
#include "common/thread_timer.h"

#include "common/error_log.h"

#include <chrono>

tmyjvthreadTimer::tmyjvthreadTimer(QObject* parent) : QObject(parent) {
    // The worker starts here and, with FEnabled initially false, sleeps until SetEnabled(true) or
    // destruction.
    FThread = std::thread([this] { Run(); });
}

tmyjvthreadTimer::~tmyjvthreadTimer() {
    {
        std::lock_guard lock(FMutex);
        // Setting the flag under the mutex keeps the worker from missing the notify between its
        // predicate check and its wait.
        FTerminated = true;
    }
    FWake.notify_all();
    // Joining before members go keeps a direct Tick from running on a destroyed timer.
    if (FThread.joinable()) FThread.join();
}

void tmyjvthreadTimer::SetEnabled(bool value) {
    {
        std::lock_guard lock(FMutex);
        FEnabled = value;
    }
    FWake.notify_all();
}

// Negative values become 0; there is no notify, so a wait already under way keeps the old interval
// and the new one is read on the next cycle.
void tmyjvthreadTimer::SetInterval(int ms) { FInterval = ms < 0 ? 0 : ms; }

void tmyjvthreadTimer::Run() {
    std::unique_lock lock(FMutex);
    while (!FTerminated) {
        if (!FEnabled) {
            FWake.wait(lock, [this] { return FTerminated || FEnabled; });
            continue;
        }
        const int interval = FInterval;
        // 250 ms gives two 100 ms slices and a 50 ms remainder; each wait ends early once the
        // timer is terminated or disabled.
        const int slices = interval / 100;
        bool stop = false;
        for (int i = 0; i < slices && !stop; ++i)
            stop = FWake.wait_for(lock, std::chrono::milliseconds(100),
                                  [this] { return FTerminated || !FEnabled; });
        if (!stop && interval % 100)
            stop = FWake.wait_for(lock, std::chrono::milliseconds(interval % 100),
                                  [this] { return FTerminated || !FEnabled; });
        if (stop || FTerminated || !FEnabled) continue;
        if (FNoSynchronize) {
            lock.unlock();
            Tick();
            lock.lock();
        } else if (!FTickPending.exchange(true)) {
            // Queued to this object's thread; Qt drops the call if the timer is destroyed first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before Tick, so the worker can queue the next tick while this
                    // handler runs.
                    FTickPending = false;
                    // The timer may have been disabled while the call sat in the queue.
                    if (FEnabled) Tick();
                },
                Qt::QueuedConnection);
        }
        // With interval 0 this 1 ms pause keeps the loop from spinning.
        if (interval == 0) FWake.wait_for(lock, std::chrono::milliseconds(1));
    }
}

void tmyjvthreadTimer::Tick() {
    try {
        if (OnTimer) OnTimer(this);
    } catch (...) {
        // A tick handler's failure must not stop the timer or reach the event loop.
        LogCaughtError(QStringLiteral("Timer tick handler"));
    }
}
