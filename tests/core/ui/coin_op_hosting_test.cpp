// The coin-op controller inside the real main window offscreen: started with the jukebox, its
// coins become the window's credits, an award waits while credit mode is off, and the owner's
// way to the controller window is behind the party-play password.
#include "core/ui/coin_op_hosting.h"
#include "coinop/ui/frm_coin_op_jukebox.h"
#include "common/password_hash.h"
#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "core/ui/party_play_window_hooks.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

struct HostedCoinOp {
    QTemporaryDir dir;
    TscopedDialogs dialogs;
    std::unique_ptr<TfrmMain> frm;

    QString Root() const { return dir.path() + QStringLiteral("/prog/"); }

    HostedCoinOp() {
        const QByteArray hash = PasswordHash::Hash(QStringLiteral("Door Key"), 1000).toUtf8();
        vjtest::WriteFile(Root() + "Settings/settings.ini",
                          "[Geometry]\nFullScreen=0\n[PartyPlay]\nPassword=" + hash + "\n");
        // Started with the jukebox; no bonus offer, so a coin converts at once.
        vjtest::WriteFile(Root() + "Settings/coinopsettings.ini",
                          "[Settings]\nAutoEnable=1\nBonusMultiplier=1\n");
        frm = std::make_unique<TfrmMain>(
            TcommandLine(), TjukeboxFolders(TcommandLine(), Tregistry(QString(), QString()), Root(),
                                            dir.path() + QStringLiteral("/datahome")));
        EXPECT_TRUE(frm->FormCreate());
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(*frm, dialogs.Dialogs, hooks);
    }
    ~HostedCoinOp() {
        if (frm && !frm->Closing()) frm->CloseForTermination();
    }
    TcoinOpController& Controller() const { return frm->CoinOp()->Controller()->Controller(); }
    int Credits() const { return frm->PartyPlay().State().Credits(); }
};

}  // namespace

TEST(CoinOpHosted, CoinsBecomeTheWindowsCreditsAndAnAwardWaitsForCreditMode) {
    HostedCoinOp h;
    ASSERT_TRUE(h.frm->Ready());
    ASSERT_TRUE(h.frm->CoinOp() && h.frm->CoinOp()->Controller());
    EXPECT_EQ(h.frm->CoinOp()->Controller()->windowTitle(),
              h.frm->Title() + QStringLiteral(" Credits Controller"));
    // "Enable Credit Functions at Application Start": connected, party play and credit mode on.
    ASSERT_TRUE(h.Controller().Connected());
    EXPECT_TRUE(h.frm->PartyPlayOn());
    EXPECT_TRUE(h.frm->PartyPlay().State().CreditModeInForce());

    h.Controller().CoinInserted(2, false);  // $1.00: one credit at once
    EXPECT_EQ(h.Credits(), 1);
    EXPECT_EQ(h.Controller().CreditsText(), QStringLiteral("Credits: 1"));

    h.Controller().DisableCreditMode();
    h.Controller().CoinInserted(1, false);  // $2.00 while credit mode is off: the award waits
    EXPECT_EQ(h.Credits(), 1);
    EXPECT_EQ(h.Controller().PendingAward().Credits, 2);
    h.Controller().Tick();
    EXPECT_EQ(h.Credits(), 1);
    h.Controller().EnableCreditMode();  // and arrives once credit mode is back
    EXPECT_EQ(h.Credits(), 3);
    EXPECT_EQ(h.Controller().PendingAward().Credits, 0);
    EXPECT_EQ(h.Controller().CreditsText(), QStringLiteral("Credits: 3"));
}

TEST(CoinOpHosted, InPartyPlayTheControllerWindowNeedsThePassword) {
    HostedCoinOp h;
    ASSERT_TRUE(h.frm->PartyPlayOn());  // switched on by the controller
    QAction* configure = FindWindowAction(h.frm.get(), QStringLiteral("actnConfigureCoinAcceptor"));
    ASSERT_TRUE(configure);
    EXPECT_TRUE(configure->isVisible());
    TfrmCoinOpJukebox& window = *h.frm->CoinOp()->Controller();

    h.dialogs.Dialogs.PasswordEntries = {QStringLiteral("door")};
    configure->trigger();
    EXPECT_FALSE(window.isVisible());
    h.dialogs.Dialogs.PasswordEntries = {QStringLiteral("DOOR KEY")};
    configure->trigger();
    EXPECT_TRUE(window.isVisible());
    configure->trigger();  // shown: the item hides it again without asking
    EXPECT_FALSE(window.isVisible());

    h.Controller().DisablePartyPlay();
    h.dialogs.Dialogs.Prompts.clear();
    configure->trigger();  // outside party play nothing is asked
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(h.dialogs.Dialogs.Prompts.empty());
}
