// The jukebox as the coin-op controller sees it when the controller runs inside the jukebox
// application: the automation bridge's members called directly, as the owner. The main window
// makes one for its controller; it must not outlive the bridge or the credit count. UI thread.
#pragma once

#include "coinop/coin_op_jukebox.h"
#include "remote/command_caller.h"

class TireVezirivInterfaceClass;
class Tcredits;

class TcoinOpHostJukebox : public IcoinOpJukebox {
public:
    TcoinOpHostJukebox(TireVezirivInterfaceClass& bridge, Tcredits& credits);
    ~TcoinOpHostJukebox() override;

    bool Ready() override;
    void RunCommand(const QString& command, int number) override;
    void IncCredits() override;
    void DecCredits() override;
    void AddCredits(int credits) override;
    void ClearCredits() override;
    void EnablePartyPlay() override;
    void DisablePartyPlay() override;
    void EnableCreditMode() override;
    void DisableCreditMode() override;
    int Credits() override;
    bool CreditMode() override;
    std::uint64_t WindowHandle() override;
    TpaidCreditsResult AddPaidCredits(int credits, std::int64_t awardNumber) override;
    std::int64_t LastPaidAward() override;

    // Fires OnCreditsChange / OnCreditModeChange for what changed since the last look; called on
    // every change of the count and of the jukebox's state, and by the owner when party play or
    // its options changed.
    void CheckChanges();

private:
    TireVezirivInterfaceClass& FBridge;
    Tcredits& FCredits;
    TcommandCaller FCaller = TcommandCaller::PlugIn();
    int FLastCount = 0;
    bool FLastMode = false;
};
