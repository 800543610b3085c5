// Press-and-hold repeat of trigger buttons and scroll bars: an initial delay, then a steady
// interval, on timers of the event loop. The scheduler is injectable so tests drive time by hand.
#pragma once

#include <functional>
#include <map>
#include <memory>

class QTimer;

// Runs callbacks after a delay on the UI thread.
class IskinScheduler {
public:
    virtual ~IskinScheduler() = default;
    // Calls action once after ms milliseconds unless cancelled; returns a handle above 0.
    virtual int Schedule(int ms, std::function<void()> action) = 0;
    virtual void Cancel(int handle) = 0;
};

// The event loop's timers. One per process, used by every control that was given no other.
IskinScheduler& DefaultSkinScheduler();

// Calls OnTick after InitialDelay and then every Interval until stopped. The tick may stop or
// restart the timer.
class TrepeatTimer {
public:
    explicit TrepeatTimer(std::function<void()> onTick);
    ~TrepeatTimer();
    TrepeatTimer(const TrepeatTimer&) = delete;
    TrepeatTimer& operator=(const TrepeatTimer&) = delete;

    void Start(int initialDelayMs, int intervalMs);
    void Stop();
    bool Active() const noexcept { return FHandle != 0; }

    // nullptr selects the default scheduler.
    void SetScheduler(IskinScheduler* scheduler);

private:
    void Fire();
    IskinScheduler& Scheduler() const;

    std::function<void()> FOnTick;
    IskinScheduler* FScheduler = nullptr;
    int FHandle = 0;
    int FInterval = 0;
};

// A scheduler whose time moves only when told: Advance runs every due action in time order.
class TmanualSkinScheduler : public IskinScheduler {
public:
    int Schedule(int ms, std::function<void()> action) override;
    void Cancel(int handle) override;
    void Advance(int ms);
    long long Now() const noexcept { return FNow; }
    int Pending() const noexcept { return static_cast<int>(FActions.size()); }

private:
    struct Entry {
        long long Due;
        std::function<void()> Action;
    };
    std::map<int, Entry> FActions;
    long long FNow = 0;
    int FNextHandle = 1;
};
