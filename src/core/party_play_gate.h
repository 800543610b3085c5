// What the queue and playback controllers ask of party play and credit mode: whether party play
// is on, which of its locks are ticked and how many credits are left. The party-play window
// implements it; the default answers "off" everywhere, so the controllers work without one.
#pragma once

#include "remote/command_outcome.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>

enum class TpartyPlayOption {
    DisableAllQueueControls,
    DisablePlayControlShortcuts,
    DisableNextControl,
    DisableStopControl,
    DisablePauseControl,
    DisableVolumeChange,
    DisableTrackSearching,
    DisableStackerControl,
};

class IpartyPlayGate {
public:
    virtual ~IpartyPlayGate() = default;
    virtual bool PartyPlayOn() const { return false; }
    virtual bool Option(TpartyPlayOption) const { return false; }
    // Party play on with "Enable Credit Mode" ticked.
    virtual bool CreditModeInForce() const { return false; }
    virtual int Credits() const { return 0; }
    // A party-play password is set: remote owner commands then need a caller vouched for.
    virtual bool PasswordSet() const { return false; }
    // Stores the count and refreshes the credit displays.
    virtual void SetCredits(int) {}
    // Adds n credits (negative takes away, never below 0); refused outside credit mode, so
    // credits already paid are not lost.
    virtual TcommandOutcome ChangeCredits(qint64 n) {
        if (!CreditModeInForce())
            return TcommandOutcome::Error(TcommandOutcomeKind::Refused,
                                          QStringLiteral("Credit mode is not in force"));
        SetCredits(static_cast<int>(std::clamp<qint64>(qint64{Credits()} + n, 0, INT_MAX)));
        return TcommandOutcome::Done();
    }

    // An operation without force is refused while party play is on with that option ticked.
    bool Refuses(TpartyPlayOption option, bool force) const {
        return !force && PartyPlayOn() && Option(option);
    }
};
