// Leaving the jukebox: whether party play lets it close, the chooser between leaving and
// switching the computer off, and the shut-down itself. The main window supplies what to do;
// the decisions live here so they can be checked without a window.
#pragma once

#include "platform/dialog_service.h"
#include "platform/system_power.h"

#include <QString>

#include <functional>

struct TexitOptions {
    QString Title;
    bool PartyPlayOn = false;
    bool DisableApplicationClose = false;  // party-play option
    bool OnlyAllowShutdown = false;        // party-play option
    bool ConfirmExit = false;
    bool ShutdownOnExit = false;
    bool DefaultToShutdown = true;
};

struct TexitHooks {
    std::function<void(bool on)> SetPartyPlay;  // switches party play without the password
    std::function<void()> SaveSettings;
    std::function<bool(QString* message)> ShutDownComputer;
    std::function<void()> Close;
};

inline const QString kExitChooserCaption = QStringLiteral("What do you want to do?");
inline const QString kShutDownEntry = QStringLiteral("Shut Down the Computer");

// The exit request behind "E&xit". Returns whether leaving was confirmed (ExitConfirmed).
bool RunExitRequest(const TexitOptions& options, IdialogService& dialogs, const TexitHooks& hooks);

// Asks the system to power off. *message is "Shutdown Initiated" on success, else "Shutdown
// failed with " and the system's reason.
bool ShutDownComputer(IsystemPower& power, QString* message);

// Whether the window may close (FormCloseQuery).
bool CanCloseMainWindow(bool exitConfirmed, bool partyPlayOn, bool disableApplicationClose) noexcept;
