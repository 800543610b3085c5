// The real main window started as the process starts it: created, then taken through its start-up
// phases with events let in while it waits to be ready. The caller makes, sizes and closes it.
#pragma once

#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "platform/dialog_service.h"

#include <QCoreApplication>

inline void StartRealWindow(TfrmMain& frm, IdialogService& dialogs) {
    frm.FormCreate();
    TstartupHooks hooks;
    hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
    hooks.ReadyWaitTurns = 1000;
    RunStartupPhases(frm, dialogs, hooks);
}
