// What the queue and playback controllers ask of party play and credit mode: whether party play
// is on, which of its locks are ticked and how many credits are left. The party-play window
// implements it; the default answers "off" everywhere, so the controllers work without one.
#pragma once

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
    // Stores the count and refreshes the credit displays.
    virtual void SetCredits(int) {}

    // An operation without force is refused while party play is on with that option ticked.
    bool Refuses(TpartyPlayOption option, bool force) const {
        return !force && PartyPlayOn() && Option(option);
    }
};
