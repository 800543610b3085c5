// The core's automation bridge: what D-Bus, MPRIS and script pages read from the jukebox list,
// the playback sequencer and party play, and the one string commander their commands run on.
// The main window makes it in the start-up step CreateAutomationBridge, lends it its window
// (id, raising, window messages) and cover lookup, tells it of track and queue changes, and calls
// SetReady at the end of start-up. UI thread only; the window owns it and everything it reads.
#pragma once

#include "remote/automation_interface.h"

#include <functional>

class IpartyPlayGate;
class IremoteCommandGate;
class TcustomlocalJukeboxList;
class TplaybackSequencer;
class TpaidCredits;

class TautomationBridge : public TireVezirivInterfaceClass {
public:
    TautomationBridge(TcustomlocalJukeboxList& list, TplaybackSequencer& sequencer, IpartyPlayGate& party,
                      const IremoteCommandGate& gate, TmyStringCommander& commander);
    ~TautomationBridge() override;

    // Lent by the window; each may be empty.
    std::function<std::uint64_t()> WindowId;
    std::function<void()> Raise;
    // Handled as "Message=w:l"; values that do not fit an int never reach it.
    std::function<void(int msg, int wParam, int lParam)> WindowMessage;
    std::function<QString(const TaudioTag&)> FindCoverFile;
    std::function<QImage(const TaudioTag&)> LoadEmbeddedCover;
    // The saved credit count that takes the coin-op controller's paid awards; null refuses them.
    TpaidCredits* PaidCredits = nullptr;

    TmyStringCommander& StringCommander() override { return FCommander; }
    std::uint64_t WindowHandle() const override { return WindowId ? WindowId() : 0; }
    void RaiseWindow() override;
    void PostWindowMessage(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) override;
    TaudioTagPtr CurrentTrack() const override;
    std::vector<TaudioTagPtr> Queue() const override;
    TmediaPlayState State() const override;
    std::int64_t Position() const override;
    int Volume() const override;
    bool PartyPlay() const override;
    bool CreditMode() const override;
    int Credits() const override;
    QStringList Artists() const override;
    QStringList Albums() const override;
    const TaudioTagList* Library() const override;
    bool MayRun(const QString& commandName, const TcommandCaller& caller) const override;
    QString CoverFile(const TaudioTag& track) override;
    QImage EmbeddedCover(const TaudioTag& track) override;
    QString AddPaidCredits(int credits, std::int64_t awardNumber, const TcommandCaller& caller) override;
    std::int64_t LastPaidAward() const override;

private:
    // The sequencer's time events: a position that jumps, not one that runs on, is a seek.
    void TimeChanged();

    TcustomlocalJukeboxList& FList;
    TplaybackSequencer& FSequencer;
    IpartyPlayGate& FParty;
    const IremoteCommandGate& FGate;
    TmyStringCommander& FCommander;
    std::int64_t FLastPosition = 0;
};
