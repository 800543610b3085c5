// A timer whose ticks come from a background thread. The worker sleeps Interval in 100 ms slices
// (so stopping is quick), then hands the tick to the thread that created the timer, where OnTimer
// runs; with NoSynchronize it runs on the worker itself. A tick is not queued again while the
// previous one waits to run, so a busy UI thread never builds up a backlog.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class tmyjvthreadTimer : public QObject, public TObject {
    Q_OBJECT
public:
    explicit tmyjvthreadTimer(QObject* parent = nullptr);
    ~tmyjvthreadTimer() override;

    bool Enabled() const noexcept { return FEnabled; }
    void SetEnabled(bool value);
    int Interval() const noexcept { return FInterval; }
    void SetInterval(int ms);
    bool NoSynchronize() const noexcept { return FNoSynchronize; }
    void SetNoSynchronize(bool value) noexcept { FNoSynchronize = value; }

    // Runs on the creating thread unless NoSynchronize is set. Exceptions are swallowed.
    TnotifyEvent OnTimer;

private:
    void Run();
    void Tick();

    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::atomic<bool> FEnabled{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FTickPending{false};
    std::atomic<int> FInterval{100};
    std::atomic<bool> FNoSynchronize{false};
};
