/*
 * Tests RunStartupPhases with a fake target that logs each startup phase it reaches and throws
 * from chosen ones, and fake dialogs that collect message boxes. The first test makes each of the
 * eight phases fail in turn. It expects all eight phases to still run in order, with exactly one
 * Ok box captioned "Error" whose text is that phase's heading, a blank line and the exception
 * text. The second test drives the ready wait through hooks that count event-pump turns and slept
 * milliseconds.
 */
#include "core/process_start.h"

#include "common/errors.h"
#include "core/fake_dialogs.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Records the phases it goes through; the named phases throw.
struct FakeTarget : IstartupTarget {
    // Every phase reached, in order; this includes the one that throws, because Step records the
    // name before throwing.
    QStringList Calls;
    // Names of the phases whose Step throws.
    QSet<QString> Failing;
    // IsReady turns true once Turns reaches this count: 0 means ready from the start, and -1 means
    // never ready.
    int ReadyAfterTurns = 0;  // -1: never
    // Only the test's ProcessEvents hook advances this, so readiness comes from pumping events.
    int Turns = 0;

    // The name is recorded before the check, so a failing phase still appears in Calls.
    void Step(const QString& name) {
        Calls << name;
        if (Failing.contains(name)) throw EvjError(name + QStringLiteral(" broke"));
    }
    void ShowStartingProgress() override { Step(QStringLiteral("progress")); }
    void LoadSettings() override { Step(QStringLiteral("load")); }
    void DoInitialise() override { Step(QStringLiteral("init")); }
    // IsReady goes through no Step, so it is never logged and cannot be made to throw; only the
    // turn count decides it.
    bool IsReady() const override { return ReadyAfterTurns >= 0 && Turns >= ReadyAfterTurns; }
    void HideProgress() override { Step(QStringLiteral("hide")); }
    void ShowMainWindow() override { Step(QStringLiteral("show")); }
    void UpdateMainWindow() override { Step(QStringLiteral("update")); }
    void PostInitialise() override { Step(QStringLiteral("post")); }
    void AfterPostInitialise() override { Step(QStringLiteral("after")); }
};

TEST(RunStartupPhases, EachFailedPhaseIsReportedWithItsTextAndTheNextStillRuns) {
    const struct {
        const char* phase;
        const char* text;
    } cases[] = {
        {"progress", "Error Starting Progress Info"},
        {"load", "Error Loading Settings"},
        {"init", "Error in DoInitialise"},
        {"hide", "Error in Ready Code"},
        {"show", "Error on Show"},
        {"update", "Error on Update"},
        {"post", "Error on Post Initialise"},
        {"after", "Error on After Post Initialise"},
    };
    for (const auto& c : cases) {
        FakeTarget target;
        target.Failing.insert(QString::fromLatin1(c.phase));
        TfakeDialogs dialogs;
        // ReadyAfterTurns stays 0 here, so IsReady is already true and default hooks are enough.
        RunStartupPhases(target, dialogs, TstartupHooks{});
        // The call list is the same whichever phase failed, so a throw never skips the later
        // phases.
        EXPECT_EQ(target.Calls.join(QLatin1Char(' ')),
                  QStringLiteral("progress load init hide show update post after"))
            << c.phase;
        ASSERT_EQ(dialogs.Boxes.size(), 1u) << c.phase;
        // For example, a failing "load" gives "Error Loading Settings\n\nload broke".
        EXPECT_EQ(dialogs.Boxes[0].Text, QString::fromLatin1(c.text) + QStringLiteral("\n\n") +
                                             QString::fromLatin1(c.phase) + QStringLiteral(" broke"));
        EXPECT_EQ(dialogs.Boxes[0].Caption, QStringLiteral("Error"));
        EXPECT_EQ(dialogs.Boxes[0].Buttons, TdialogButtons::Ok);
    }
}

TEST(RunStartupPhases, ReadyWaitPumpsUntilReadyOrItsTurnsRunOut) {
    // Three cases: ready at once, ready after 3 turns, and never ready.
    for (const int readyAfter : {0, 3, -1}) {
        FakeTarget target;
        target.ReadyAfterTurns = readyAfter;
        int sleeps = 0;
        TstartupHooks hooks;
        // Each pump is one turn, which is what eventually makes IsReady true.
        hooks.ProcessEvents = [&target] { ++target.Turns; };
        hooks.Sleep = [&sleeps](int ms) { sleeps += ms; };
        // The wait gives up after 50 turns.
        hooks.ReadyWaitTurns = 50;
        TfakeDialogs dialogs;
        RunStartupPhases(target, dialogs, hooks);
        // readyAfter 3 gives 3 turns and 3 ms of sleep, -1 uses all 50, and 0 needs none.
        const int want = readyAfter < 0 ? 50 : readyAfter;
        EXPECT_EQ(target.Turns, want) << readyAfter;
        EXPECT_EQ(sleeps, want) << readyAfter;  // 1 ms per turn
        // The window is still shown after a wait that ran out of turns.
        EXPECT_TRUE(target.Calls.contains(QStringLiteral("show")));
    }
}

}  // namespace
