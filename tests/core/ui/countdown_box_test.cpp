/*
 * Tests a message box that puts its seconds left into the %1 of its text, loses one second per
 * Tick, and at zero hides itself with an Ok result, by hand or by its own timer under exec.
 */
#include "core/ui/countdown_box.h"

#include <gtest/gtest.h>

#include <QTimer>

TEST(CountdownBox, CountsTheSecondsDownAndClosesItselfAtZero) {
    TcountdownBox box(QStringLiteral("Try again in %1 s."), 3);
    EXPECT_EQ(box.text(), QStringLiteral("Try again in 3 s."));
    box.show();
    box.Tick();
    EXPECT_EQ(box.text(), QStringLiteral("Try again in 2 s."));
    EXPECT_TRUE(box.isVisible());
    box.Tick();
    // From 3 seconds, the three ticks go 2, 1, 0, and only the last one closes the box.
    box.Tick();
    EXPECT_EQ(box.text(), QStringLiteral("Try again in 0 s."));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QMessageBox::Ok);
}

TEST(CountdownBox, ItsOwnTimerEndsAModalWait) {
    TcountdownBox box(QStringLiteral("%1"), 1);
    // exec returns only when the box closed itself; a watchdog turns a hang into a failure.
    bool timedOut = false;
    QTimer::singleShot(10000, &box, [&] {
        timedOut = true;
        box.reject();
    });
    box.exec();
    EXPECT_FALSE(timedOut);
    // With 1 second and "%1" as the text, one tick of the box's own timer leaves "0" before exec
    // returns.
    EXPECT_EQ(box.text(), QStringLiteral("0"));
}
