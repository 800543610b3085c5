// The jukebox as the hosted coin-op controller reaches it: paid awards through the automation
// bridge's gate into the saved credit count, answered as applied, already applied or refused, and
// the changes of count and credit mode reported back.
#include "core/coin_op_host_jukebox.h"

#include "core/automation_bridge.h"
#include "core/paid_credits.h"
#include "core/party_play_options.h"
#include "core/party_play_remote_gate.h"
#include "core/playback_fixture.h"
#include "remote/string_commander.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CoinOpHostJukebox : public PlaybackFixture {
public:
    QTemporaryDir Dir;
    TpartyPlayOptions Options;
    TpartyPlayState State{Options};
    TpartyPlayGate Gate{State};
    TmyStringCommander Commander;
    std::unique_ptr<TautomationBridge> Bridge;
    std::unique_ptr<TpaidCredits> Paid;
    std::unique_ptr<TcoinOpHostJukebox> Host;
    int CountChanges = 0;
    QList<bool> ModeChanges;

    void Make() {
        Start(3, &State);
        Bridge = std::make_unique<TautomationBridge>(*List, *Seq, State, Gate, Commander);
        Paid = std::make_unique<TpaidCredits>(State.CreditCounter(), Dir.filePath("paidcredits.dat"));
        Bridge->PaidCredits = Paid.get();
        Host = std::make_unique<TcoinOpHostJukebox>(*Bridge, State.CreditCounter());
        Host->OnCreditsChange.Add(this, [this] { ++CountChanges; });
        Host->OnCreditModeChange.Add(this, [this](bool on) { ModeChanges << on; });
    }
    void CreditMode(bool on) {
        State.SetOn(on);
        Options.Set(TpartyPlaySetting::EnableCreditMode, on);
        Host->CheckChanges();
    }
};

TEST_F(CoinOpHostJukebox, PaidAwardsAreAppliedOnceAndOnlyInCreditMode) {
    Options.SetHashIterations(1000);
    Make();
    EXPECT_EQ(Host->AddPaidCredits(3, 1), TpaidCreditsResult::Refused);  // credit mode off
    EXPECT_EQ(Host->Credits(), 0);

    CreditMode(true);
    EXPECT_EQ(ModeChanges, QList<bool>{true});
    EXPECT_TRUE(Host->CreditMode());
    // A party-play password does not shut out the controller inside the jukebox.
    ASSERT_EQ(Options.ChangePassword(QString(), QStringLiteral("Door Key"), QStringLiteral("Door Key")),
              TpasswordChangeResult::Changed);
    EXPECT_EQ(Host->AddPaidCredits(3, 1), TpaidCreditsResult::Applied);
    EXPECT_EQ(Host->Credits(), 3);
    EXPECT_EQ(CountChanges, 1);
    EXPECT_EQ(Host->AddPaidCredits(3, 1), TpaidCreditsResult::AlreadyApplied);  // sent again after a crash
    EXPECT_EQ(Host->Credits(), 3);
    EXPECT_EQ(Host->LastPaidAward(), 1);

    State.CreditCounter().ChangeCredits(-1);  // a guest bought a track: the controller hears it
    EXPECT_EQ(Host->Credits(), 2);
    EXPECT_EQ(CountChanges, 2);

    State.CreditCounter().SetCredits(Tcredits::kMaxCredits);
    EXPECT_EQ(Host->AddPaidCredits(1, 2), TpaidCreditsResult::Refused);  // the count is full
    EXPECT_EQ(Host->LastPaidAward(), 1);

    CreditMode(false);
    EXPECT_EQ(ModeChanges, QList<bool>({true, false}));
    EXPECT_EQ(Host->AddPaidCredits(1, 2), TpaidCreditsResult::Refused);
}

}  // namespace
