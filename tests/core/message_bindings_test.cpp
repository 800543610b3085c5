/*
 * Tests the main window's table of message bindings and the dispatcher that runs actions by
 * message. DuplicateBindings reports bindings that share a message, wParam and lParam, naming them
 * and the shared values. TmessageDispatcher looks up the bound action's handler and calls it with
 * the lParam.
 */
#include "core/message_bindings.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBindings, TheMainWindowTableHasNoClashAndClashesAreNamed) {
    EXPECT_TRUE(DuplicateBindings(MainWindowBindings()).isEmpty());
    std::vector<TmessageBinding> bindings = MainWindowBindings();
    // This clashes with actnControlNextShortcut, already in the table at WmUser with wParam 4. The
    // report lists both names, then "(1024, W:4)".
    bindings.push_back({QStringLiteral("actnExtra"), WmUser, 4, std::nullopt});
    // Two bindings with only a message number clash with each other. Their report has no W: part.
    bindings.push_back({QStringLiteral("actnLow"), 1025, std::nullopt, std::nullopt});
    bindings.push_back({QStringLiteral("actnLow2"), 1025, std::nullopt, std::nullopt});
    bindings.push_back({QStringLiteral("actnL"), WmUser, 9, 1});  // another lParam: no clash
    EXPECT_EQ(DuplicateBindings(bindings),
              QStringList({QStringLiteral("actnControlNextShortcut, actnExtra (1024, W:4)"),
                           QStringLiteral("actnLow, actnLow2 (1025)")}));
}

// Handlers are keyed by action name. Dispatch returns true only when the message and wParam are
// bound and a handler exists for that action.
TEST(MessageBindings, AMessageRunsItsActionWithTheLParam) {
    TmessageDispatcher dispatcher;
    QStringList ran;
    QStringList shown;
    dispatcher.Handlers[QStringLiteral("actnActivateSlot")] = [&](int l) {
        ran << QStringLiteral("slot %1").arg(l - 1);
    };
    dispatcher.Handlers[QStringLiteral("actnControlRaiseVolume")] = [&](int) { ran << QStringLiteral("up"); };
    dispatcher.Handlers[QStringLiteral("actnQueueDelete")] = [&](int) { throw std::runtime_error("boom"); };
    // Assuming wParam 500 is bound to actnActivateSlot, its handler gets lParam 3 and records slot
    // 2.
    EXPECT_TRUE(dispatcher.Dispatch(WmUser, 500, 3));
    EXPECT_TRUE(dispatcher.Dispatch(WmUser, 7, 0));
    EXPECT_TRUE(dispatcher.Dispatch(WmUser, 303, 0));    // a failing action is logged, not passed on
    EXPECT_FALSE(dispatcher.Dispatch(WmUser, 1003, 0));  // bound, no handler here
    EXPECT_FALSE(dispatcher.Dispatch(WmUser, 42, 0));
    EXPECT_FALSE(dispatcher.Dispatch(WmUser + 1, 7, 0));
    EXPECT_EQ(ran, QStringList({QStringLiteral("slot 2"), QStringLiteral("up")}));
    dispatcher.ShowMessage = [&](const QString& m) { shown << m; };
    // An unbound wParam goes to ShowMessage once it is set; the earlier unbound calls ran nothing.
    dispatcher.Dispatch(WmUser, 42, -1);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Got Message - w:42, l:-1")});
}

}  // namespace
