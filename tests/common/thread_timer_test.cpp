/*
 * Tests that the timer calls OnTimer on the thread that created it, passing itself as sender. It
 * keeps ticking after a handler throws and stops when disabled.
 */
#include "common/thread_timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

TEST(tmyjvthreadTimer, TicksRunOnTheCreatingThreadAndStopWhenDisabled) {
    tmyjvthreadTimer timer;
    timer.SetInterval(10);
    int ticks = 0;
    bool onMainThread = true;
    timer.OnTimer = [&](TObject* sender) {
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread() && sender == &timer;
        ++ticks;
        // Ticks reaching 3 shows that the throw on tick 2 was swallowed.
        if (ticks == 2) throw std::runtime_error("swallowed");
    };
    timer.SetEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, 5000);
    timer.SetEnabled(false);
    // Ticks already queued run now, so the count taken next is final.
    QCoreApplication::processEvents();
    const int stopped = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, stopped);
    EXPECT_TRUE(onMainThread);
}
