#include "core/exit_request.h"

#include <QStringList>

bool RunExitRequest(const TexitOptions& o, IdialogService& dialogs, const TexitHooks& hooks) {
    bool confirmed = !(o.PartyPlayOn && o.DisableApplicationClose);
    // Party play stays on while the chooser is open: every gate holds until leaving is confirmed.
    // It goes off before the settings are saved, so they keep the owner's view.
    bool partyPlayOff = !o.PartyPlayOn;
    auto switchPartyPlayOff = [&] {
        if (partyPlayOff) return;
        partyPlayOff = true;
        if (hooks.SetPartyPlay) hooks.SetPartyPlay(false);
    };

    if (confirmed && o.ConfirmExit) {
        const bool shutdownOnly = o.PartyPlayOn && o.OnlyAllowShutdown;
        QStringList entries;
        if (!shutdownOnly) entries << QStringLiteral("Exit ") + o.Title;
        int preselected = 0;
        if (o.ShutdownOnExit) {
            entries << kShutDownEntry;
            if (o.DefaultToShutdown || shutdownOnly) preselected = int(entries.size()) - 1;
        }
        QString chosen;
        // Nothing to choose from (shut-down only, but shut-down is off) leaves the jukebox running.
        if (entries.isEmpty() || !dialogs.SelectString(kExitChooserCaption, entries, preselected, &chosen)) {
            confirmed = false;
        } else {
            switchPartyPlayOff();
            if (hooks.SaveSettings) hooks.SaveSettings();
            if (chosen == kShutDownEntry && hooks.ShutDownComputer) {
                QString message;
                if (!hooks.ShutDownComputer(&message))
                    dialogs.MessageBox(message, o.Title, TdialogIcon::None, TdialogButtons::Ok);
            }
        }
    }

    if (confirmed) {
        switchPartyPlayOff();
        if (hooks.Close) hooks.Close();
    }
    return confirmed;
}

bool ShutDownComputer(IsystemPower& power, QString* message) {
    QString reason;
    const bool ok = power.PowerOff(&reason);
    if (message)
        *message =
            ok ? QStringLiteral("Shutdown Initiated") : QStringLiteral("Shutdown failed with ") + reason;
    return ok;
}

bool CanCloseMainWindow(bool exitConfirmed, bool partyPlayOn, bool disableApplicationClose) noexcept {
    return exitConfirmed || !partyPlayOn || !disableApplicationClose;
}
