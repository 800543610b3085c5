/*
 * Runs each start-up or hand-over step through RunProcessStep, which catches whatever the step
 * throws, shows the step's text and the reason in an error box, and returns false.
 * RunStartupPhases ignores those results, so a failed phase is followed by the next one.
 */
#include "core/process_start.h"

#include "platform/single_instance.h"

#include <exception>

QString ApplicationTitle() { return QStringLiteral("Velmora Jukebox"); }

QString ProcessErrorText(const QString& step, const QString& reason) {
    return step + QStringLiteral("\n\n") + reason;
}

// A std::exception gives its what() text read as UTF-8; anything else thrown gives a fixed reason.
// The box is shown only after the exception has been caught.
bool RunProcessStep(IdialogService& dialogs, const QString& step, const std::function<void()>& fn) {
    QString reason;
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("Unknown error");
    }
    dialogs.MessageBox(ProcessErrorText(step, reason), QStringLiteral("Error"), TdialogIcon::Error,
                       TdialogButtons::Ok);
    return false;
}

void RunStartupPhases(IstartupTarget& target, IdialogService& dialogs, const TstartupHooks& hooks) {
    RunProcessStep(dialogs, QStringLiteral("Error Starting Progress Info"),
                   [&] { target.ShowStartingProgress(); });
    RunProcessStep(dialogs, QStringLiteral("Error Loading Settings"), [&] { target.LoadSettings(); });
    RunProcessStep(dialogs, QStringLiteral("Error in DoInitialise"), [&] { target.DoInitialise(); });
    RunProcessStep(dialogs, QStringLiteral("Error in Ready Code"), [&] {
        // Waits at most ReadyWaitTurns turns, each letting events run and then sleeping 1 ms; the
        // default 10000 is about ten seconds plus event time. An unset hook is skipped, and the
        // progress window is hidden whether or not the target became ready.
        for (int turn = 0; turn < hooks.ReadyWaitTurns && !target.IsReady(); ++turn) {
            if (hooks.ProcessEvents) hooks.ProcessEvents();
            if (hooks.Sleep) hooks.Sleep(1);
        }
        target.HideProgress();
    });
    RunProcessStep(dialogs, QStringLiteral("Error on Show"), [&] { target.ShowMainWindow(); });
    RunProcessStep(dialogs, QStringLiteral("Error on Update"), [&] { target.UpdateMainWindow(); });
    RunProcessStep(dialogs, QStringLiteral("Error on Post Initialise"), [&] { target.PostInitialise(); });
    RunProcessStep(dialogs, QStringLiteral("Error on After Post Initialise"),
                   [&] { target.AfterPostInitialise(); });
}

bool HandOverToFirstInstance(TsingleInstance& instance, const TcommandLine& commandLine,
                             IdialogService& dialogs) {
    bool handed = false;
    // handed stays false when HandOver throws, because the assignment never happens.
    RunProcessStep(dialogs, QStringLiteral("Error Passing info to Main Window"),
                   [&] { handed = instance.HandOver(commandLine.ParamCount(), commandLine.CommandText()); });
    return handed;
}
