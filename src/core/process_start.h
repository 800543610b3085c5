// How the process brings the jukebox up: the hand-over of a second start to the running copy,
// and the fixed phases the first drives its main window through. Every phase runs in its own
// guard; a failure is shown with the phase's text and start-up goes on. UI thread only.
#pragma once

#include "core/command_line.h"
#include "platform/dialog_service.h"

#include <QString>

#include <functional>

class TsingleInstance;

// The application's title, also the start of the instance name.
QString ApplicationTitle();

// The phases the process calls on the main window, in the order RunStartupPhases calls them.
class IstartupTarget {
public:
    virtual ~IstartupTarget() = default;
    // Hides the main window and shows "Velmora Jukebox is Starting Up" on the progress window.
    virtual void ShowStartingProgress() = 0;
    virtual void LoadSettings() = 0;
    virtual void DoInitialise() = 0;
    virtual bool IsReady() const = 0;
    virtual void HideProgress() = 0;
    virtual void ShowMainWindow() = 0;
    virtual void UpdateMainWindow() = 0;
    virtual void PostInitialise() = 0;
    virtual void AfterPostInitialise() = 0;
};

struct TstartupHooks {
    std::function<void()> ProcessEvents;  // lets pending events run
    std::function<void(int ms)> Sleep;
    int ReadyWaitTurns = 10000;  // turns of the ready wait, 1 ms each
};

// A process-level failure as the user sees it: the step's text, two line breaks, the reason.
QString ProcessErrorText(const QString& step, const QString& reason);
// Runs fn; an exception is shown as ProcessErrorText(step, reason) with caption "Error" and an
// OK button. Returns false when fn failed.
bool RunProcessStep(IdialogService& dialogs, const QString& step, const std::function<void()>& fn);

// Drives the phases from the progress window to AfterPostInitialise.
void RunStartupPhases(IstartupTarget& target, IdialogService& dialogs, const TstartupHooks& hooks);

// A second start: hands its command text to the running jukebox and asks it to come to the
// front. Returns true when the running jukebox took it; a failure is shown as "Error Passing info
// to Main Window".
bool HandOverToFirstInstance(TsingleInstance& instance, const TcommandLine& commandLine,
                             IdialogService& dialogs);
