// Party play as the main window switches it: the options, the state the gates read, the
// password check shared by every password question, the switch itself (SetPartyPlay) and the
// table of which window actions party play hides and disables. The window layers apply the
// mode to their controls through the Apply hook. UI thread; owned by the main window.
#pragma once

#include "core/party_play_options.h"
#include "core/password_check.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TpartyPlayActionState {
    bool Visible = true;
    bool Enabled = true;
    bool operator==(const TpartyPlayActionState&) const = default;
};

// The window actions party play shows, hides and disables, by object name.
const QStringList& PartyPlayGatedActions();
// An action's state while party play is on (off: every action visible and enabled). A hidden
// action is also disabled, so its keyboard shortcut does nothing; the transport actions stay
// enabled while hidden when play-control shortcuts are allowed.
TpartyPlayActionState PartyPlayActionState(const QString& action, const TpartyPlayOptions& options, bool on);

// The jukebox list's node bits (View/JukeboxList) while party play is on: the video and radio
// nodes go when their options say so.
qint64 PartyPlayJukeboxListBits(qint64 bits, const TpartyPlayOptions& options) noexcept;

// What the window looked like when party play was switched on, given back when it is switched
// off and saved in its place while it is on, so the settings keep the owner's view.
struct TpartyPlayRemembered {
    qint64 JukeboxList = 0;
    bool FullScreen = false;
    bool MainMenuVisible = false;
    bool QueueControlsVisible = false;
};

class TpartyPlayMode {
public:
    TpartyPlayMode();

    TpartyPlayOptions& Options() noexcept { return FOptions; }
    const TpartyPlayOptions& Options() const noexcept { return FOptions; }
    TpartyPlayState& State() noexcept { return FState; }
    TpasswordCheck& Passwords() noexcept { return FPasswords; }
    bool On() const noexcept { return FState.PartyPlayOn(); }

    // Asks for the party-play password under the prompt; true when it was given (or none is set).
    std::function<bool(const QString& prompt)> CheckPassword;
    // Applies the new state to the window, every layer (ApplyPartyPlay).
    std::function<void()> Apply;

    // Switches the mode: nothing when it is already so; unless forced, only after the password.
    // Returns whether the mode changed.
    bool SetPartyPlay(bool on, bool force);
    static QString SwitchPrompt(bool on);

    // The credit commands of the keypad and the remote: see Tcredits.
    TcommandOutcome ChangeCredits(qint64 n) { return FState.CreditCounter().ChangeCredits(n); }
    TcommandOutcome SetCredits(qint64 n) { return FState.CreditCounter().SetCredits(n); }

private:
    TpartyPlayOptions FOptions;
    TpartyPlayState FState;
    TpasswordCheck FPasswords;
};
