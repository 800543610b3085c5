/*
 * Runs the screen-saver disabler against the fake desktop service of the shared fixture, checking
 * that repeated Disable or Enable calls make one Inhibit or UnInhibit, that a release asked for
 * before the cookie arrives still reaches the desktop, and that a missing bus is warned about
 * once.
 */
#include "platform/screen_saver_disabler.h"

#include "platform/fake_screen_saver.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QObject>
#include <QStringList>
#include <QTest>

namespace {

using vjtest::TscreenSaverDisablerTest;

TEST_F(TscreenSaverDisablerTest, InhibitsOnceAndReleasesItsCookie) {
    TscreenSaverDisabler disabler(*FBus);
    disabler.Disable();
    disabler.Disable();  // a second video while the first inhibit holds
    ASSERT_TRUE(WaitCalls(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return disabler.Cookie().has_value(); }, 5000));
    // The fake pre-increments its counter from 41, so the first cookie of each test is 42 and the
    // next is 43.
    EXPECT_EQ(*disabler.Cookie(), 42u);
    disabler.Enable();
    disabler.Enable();
    ASSERT_TRUE(WaitCalls(2));
    EXPECT_FALSE(disabler.Cookie().has_value());

    disabler.SetDisabled(true);  // the next video asks again
    ASSERT_TRUE(WaitCalls(3));
    // The short wait lets any stray call arrive before the whole list is compared.
    QTest::qWait(20);
    EXPECT_EQ(FService.Calls, QStringList({"Inhibit 42", "UnInhibit 42", "Inhibit 43"}));
}

TEST_F(TscreenSaverDisablerTest, AllowedBackBeforeTheCookieArrivesOrAtTheEnd) {
    {
        TscreenSaverDisabler disabler(*FBus);
        disabler.Disable();
        disabler.Enable();  // audio follows before the desktop answered
        // Disabled() follows the request at once; the UnInhibit goes out once the late cookie
        // arrives, hence two calls.
        EXPECT_FALSE(disabler.Disabled());
        ASSERT_TRUE(WaitCalls(2));
        EXPECT_FALSE(disabler.Cookie().has_value());

        disabler.Disable();
        ASSERT_TRUE(QTest::qWaitFor([&] { return disabler.Cookie().has_value(); }, 5000));
    }  // closing lets the screen saver back
    ASSERT_TRUE(WaitCalls(4));
    QTest::qWait(20);
    EXPECT_EQ(FService.Calls, QStringList({"Inhibit 42", "UnInhibit 42", "Inhibit 43", "UnInhibit 43"}));
}

// qInstallMessageHandler takes a plain function, so the warnings are gathered in a global list.
QStringList gWarnings;
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) gWarnings << text;
}

TEST(TscreenSaverDisablerNoBus, SaysOnceThatThereIsNoSessionBus) {
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    {
        TscreenSaverDisabler disabler(QDBusConnection(QStringLiteral("vj-no-such-bus")));
        for (int i = 0; i < 3; ++i) {
            disabler.Disable();
            disabler.Enable();
        }
        disabler.Disable();
        // The wish to disable is kept even though no cookie can be had.
        EXPECT_TRUE(disabler.Disabled());
        EXPECT_FALSE(disabler.Cookie().has_value());
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(gWarnings.size(), 1) << gWarnings.join("\n").toStdString();
    EXPECT_TRUE(gWarnings.front().contains("no session bus"));
}

}  // namespace
