/*
 * Checks RunExitRequest against a decision table built from party play, the close lock,
 * shutdown-only, confirm and shutdown settings. Each row sets whether a chooser appears, with
 * which entries and preselection. It also sets the order in which hooks turn party play off, save
 * settings, power off and close. A failed power off shows one message box with the system's text
 * and still closes. ShutDownComputer's message wording over an IsystemPower and
 * CanCloseMainWindow's rule are checked too.
 */
#include "core/exit_request.h"

#include "core/fake_dialogs.h"

#include <gtest/gtest.h>

namespace {

struct ExitCase {
    const char* name;
    bool party, disableClose, onlyShutdown, confirmExit, shutdownOnExit, defaultToShutdown;
    const char* answer;  // chooser answer: "" preselected, "<cancel>", or an entry
    bool powerOffWorks;
    // expected
    bool confirmed;
    const char* entries;  // "|"-joined, "-" when no chooser was shown
    int preselected;
    const char* trace;  // what the hooks saw, in order
};

TEST(RunExitRequest, DecisionTable) {
    const QString exitEntry = QStringLiteral("Exit Velmora Jukebox");
    // For example, "confirm, shutdown preselected" lists both entries with index 1 preselected
    // because defaultToShutdown is set; the empty answer takes it, so save, poweroff and close
    // run. Save appears only in rows where the chooser was shown, and party-off comes before
    // everything else.
    const ExitCase cases[] = {
        {"plain exit", false, false, false, false, false, true, "", true, true, "-", 0, "close"},
        {"confirm, exit only", false, false, false, true, false, true, "", true, true, "Exit Velmora Jukebox",
         0, "save close"},
        {"confirm, shutdown preselected", false, false, false, true, true, true, "", true, true,
         "Exit Velmora Jukebox|Shut Down the Computer", 1, "save poweroff close"},
        {"confirm, exit preselected", false, false, false, true, true, false, "", true, true,
         "Exit Velmora Jukebox|Shut Down the Computer", 0, "save close"},
        {"shutdown fails: message, still closes", false, false, false, true, true, true, "", false, true,
         "Exit Velmora Jukebox|Shut Down the Computer", 1, "save poweroff close"},
        {"cancel keeps running", false, false, false, true, true, true, "<cancel>", true, false,
         "Exit Velmora Jukebox|Shut Down the Computer", 1, ""},
        {"party play, close disabled", true, true, false, true, true, true, "", true, false, "-", 0, ""},
        {"party play without confirm", true, false, false, false, false, true, "", true, true, "-", 0,
         "party-off close"},
        {"party play, only shutdown", true, false, true, true, true, false, "", true, true,
         "Shut Down the Computer", 0, "party-off save poweroff close"},
        // Party play holds through the question: a cancel never lifted a gate.
        {"party play, cancel keeps party play", true, false, false, true, false, true, "<cancel>", true,
         false, "Exit Velmora Jukebox", 0, ""},
        // Only shut-down allowed but shut-down is off: nothing to choose, the jukebox stays.
        {"party play, only shutdown, shutdown off", true, false, true, true, false, true, "", true, false,
         "-", 0, ""},
    };
    for (const auto& c : cases) {
        TfakeDialogs dialogs;
        // An empty answer takes the preselected entry.
        dialogs.ChoiceAnswer = QString::fromUtf8(c.answer);
        QStringList trace;
        TexitOptions o;
        o.Title = QStringLiteral("Velmora Jukebox");
        o.PartyPlayOn = c.party;
        o.DisableApplicationClose = c.disableClose;
        o.OnlyAllowShutdown = c.onlyShutdown;
        o.ConfirmExit = c.confirmExit;
        o.ShutdownOnExit = c.shutdownOnExit;
        o.DefaultToShutdown = c.defaultToShutdown;
        TexitHooks h;
        h.SetPartyPlay = [&](bool on) {
            trace << (on ? QStringLiteral("party-on") : QStringLiteral("party-off"));
        };
        h.SaveSettings = [&] { trace << QStringLiteral("save"); };
        // The hook fills in the text that RunExitRequest shows when power off fails, and returns
        // whether it worked.
        h.ShutDownComputer = [&](QString* message) {
            trace << QStringLiteral("poweroff");
            *message = c.powerOffWorks ? QStringLiteral("Shutdown Initiated")
                                       : QStringLiteral("Shutdown failed with 5");
            return c.powerOffWorks;
        };
        h.Close = [&] { trace << QStringLiteral("close"); };

        // The result tells whether the exit went ahead.
        EXPECT_EQ(RunExitRequest(o, dialogs, h), c.confirmed) << c.name;
        EXPECT_EQ(trace.join(QLatin1Char(' ')), QString::fromUtf8(c.trace)) << c.name;
        if (QString::fromUtf8(c.entries) == QStringLiteral("-")) {
            EXPECT_TRUE(dialogs.Choices.empty()) << c.name;
        } else {
            ASSERT_EQ(dialogs.Choices.size(), 1u) << c.name;
            EXPECT_EQ(dialogs.Choices[0].CaptionLine, QStringLiteral("What do you want to do?"));
            EXPECT_EQ(dialogs.Choices[0].Items.join(QLatin1Char('|')), QString::fromUtf8(c.entries))
                << c.name;
            EXPECT_EQ(dialogs.Choices[0].Preselected, c.preselected) << c.name;
        }
        // A message box appears only when power off fails, and its text is the hook's message.
        if (c.powerOffWorks) {
            EXPECT_TRUE(dialogs.Boxes.empty()) << c.name;
        } else {
            ASSERT_EQ(dialogs.Boxes.size(), 1u) << c.name;
            EXPECT_EQ(dialogs.Boxes[0].Text, QStringLiteral("Shutdown failed with 5"));
        }
    }
}

struct FakePower : IsystemPower {
    bool Works = true;
    int Calls = 0;
    // Counts every call and sets the error only on failure.
    bool PowerOff(QString* error) override {
        ++Calls;
        if (!Works) *error = QStringLiteral("org.freedesktop.login1.NoSuchSession: no session");
        return Works;
    }
};

TEST(ShutDownComputer, ReportsWhatTheSystemSaid) {
    FakePower power;
    QString message;
    // Success gives a fixed message; failure puts "Shutdown failed with " before the system's
    // error.
    EXPECT_TRUE(ShutDownComputer(power, &message));
    EXPECT_EQ(message, QStringLiteral("Shutdown Initiated"));
    power.Works = false;
    EXPECT_FALSE(ShutDownComputer(power, &message));
    EXPECT_EQ(message,
              QStringLiteral("Shutdown failed with org.freedesktop.login1.NoSuchSession: no session"));
    EXPECT_EQ(power.Calls, 2);
}

// The only false case has the first argument false and the other two true; a true first argument
// allows closing even then.
TEST(CanCloseMainWindow, OnlyPartyPlayWithCloseDisabledKeepsItOpen) {
    EXPECT_TRUE(CanCloseMainWindow(false, false, true));
    EXPECT_TRUE(CanCloseMainWindow(false, true, false));
    EXPECT_FALSE(CanCloseMainWindow(false, true, true));
    EXPECT_TRUE(CanCloseMainWindow(true, true, true));
}

}  // namespace
