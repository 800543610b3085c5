/*
 * Runs delayed callbacks in two ways: on single-shot Qt timers for the running program, and on a
 * clock that moves only when advanced by hand for tests. TrepeatTimer builds press-and-hold repeat
 * on whichever scheduler it holds. It chains one Schedule per tick and keeps only the latest
 * handle, so Stop can cancel the pending tick. Both schedulers map handles to entries and remove
 * an entry before running its action, so cancelling a handle that has already fired does nothing.
 */
#include "skin/skin_scheduler.h"

#include <QTimer>

#include <algorithm>

namespace {

class TtimerSkinScheduler : public IskinScheduler {
public:
    int Schedule(int ms, std::function<void()> action) override {
        const int handle = FNextHandle++;
        auto* timer = new QTimer();
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        // The lambda looks the handle up instead of holding the action, so a Cancel that already
        // erased the entry turns a late timeout into a no-op.
        QObject::connect(timer, &QTimer::timeout, timer, [this, handle] {
            auto it = FTimers.find(handle);
            if (it == FTimers.end()) return;
            // The action is moved out before the entry is erased, and it runs last, so it may
            // schedule or cancel other handles while FTimers is in a consistent state.
            auto action = std::move(it->second.Action);
            it->second.Timer.release()->deleteLater();  // we are inside its signal
            FTimers.erase(it);
            action();
        });
        FTimers[handle] = Entry{std::unique_ptr<QTimer>(timer), std::move(action)};
        timer->start(std::max(0, ms));
        return handle;
    }

    void Cancel(int handle) override {
        auto it = FTimers.find(handle);
        if (it == FTimers.end()) return;
        it->second.Timer->stop();
        it->second.Timer.release()->deleteLater();
        FTimers.erase(it);
    }

private:
    struct Entry {
        std::unique_ptr<QTimer> Timer;
        std::function<void()> Action;
    };
    std::map<int, Entry> FTimers;
    int FNextHandle = 1;
};

}  // namespace

IskinScheduler& DefaultSkinScheduler() {
    static TtimerSkinScheduler scheduler;
    return scheduler;
}

TrepeatTimer::TrepeatTimer(std::function<void()> onTick) : FOnTick(std::move(onTick)) {}

TrepeatTimer::~TrepeatTimer() { Stop(); }

// A null FScheduler falls back to the one process-wide default scheduler.
IskinScheduler& TrepeatTimer::Scheduler() const { return FScheduler ? *FScheduler : DefaultSkinScheduler(); }

void TrepeatTimer::SetScheduler(IskinScheduler* scheduler) {
    // Stopping first cancels the pending handle on the scheduler that issued it; after the switch
    // that handle would mean nothing, or something else.
    Stop();
    FScheduler = scheduler;
}

void TrepeatTimer::Start(int initialDelayMs, int intervalMs) {
    Stop();
    // The interval is kept at 1 ms or more: Start(500, 0) waits 500 ms and then repeats every 1
    // ms.
    FInterval = std::max(1, intervalMs);
    FHandle = Scheduler().Schedule(initialDelayMs, [this] { Fire(); });
}

void TrepeatTimer::Stop() {
    if (FHandle == 0) return;
    Scheduler().Cancel(FHandle);
    FHandle = 0;
}

void TrepeatTimer::Fire() {
    // Schedule the next tick first: the tick may stop the timer, which then cancels it.
    FHandle = Scheduler().Schedule(FInterval, [this] { Fire(); });
    if (FOnTick) FOnTick();
}

int TmanualSkinScheduler::Schedule(int ms, std::function<void()> action) {
    const int handle = FNextHandle++;
    FActions[handle] = Entry{FNow + std::max(0, ms), std::move(action)};
    return handle;
}

void TmanualSkinScheduler::Cancel(int handle) { FActions.erase(handle); }

void TmanualSkinScheduler::Advance(int ms) {
    // Actions scheduled while the loop runs also run in this call if they fall due by end. For
    // example, after Start(0, 100), Advance(350) ticks at 0, 100, 200 and 300 and leaves the next
    // tick due at 400.
    const long long end = FNow + ms;
    for (;;) {
        // The earliest due action; ties run in the order they were scheduled.
        auto next = FActions.end();
        for (auto it = FActions.begin(); it != FActions.end(); ++it)
            if (it->second.Due <= end && (next == FActions.end() || it->second.Due < next->second.Due))
                next = it;
        if (next == FActions.end()) break;
        FNow = next->second.Due;
        auto action = std::move(next->second.Action);
        FActions.erase(next);
        action();
    }
    // Now moves to end even when no action was due.
    FNow = end;
}
