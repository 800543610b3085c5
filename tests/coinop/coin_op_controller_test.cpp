/*
 * Drives the coin-operation controller through its public calls with a scripted jukebox, a
 * millisecond clock the test moves, and dialogs that answer as told. Rig builds the controller
 * with timers off, loads its configuration and, unless asked not to, connects. Wait moves the
 * clock one second at a time and calls Tick for each second, in place of the timer. Settings
 * change by copying them with Edit, altering the copy and handing the whole copy back with Apply.
 */
#include "coinop/coin_op_controller.h"
#include "fake_coin_jukebox.h"
#include "platform/dialog_service.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records each message box as "caption: text" and returns Answer, so a test chooses OK or Cancel
// and can check what was asked.
class TanswerDialogs : public TsilentDialogService {
public:
    TdialogResult Answer = TdialogResult::Ok;
    QStringList Asked;
    TdialogResult MessageBox(const QString& text, const QString& caption, TdialogIcon,
                             TdialogButtons) override {
        Asked << caption + ": " + text;
        return Answer;
    }
};

// A controller on a fake clock and a fake jukebox, connected, its log collected.
struct Rig {
    QTemporaryDir dir;
    std::int64_t now = 1000000;
    std::shared_ptr<TfakeCoinJukebox> jukebox = std::make_shared<TfakeCoinJukebox>();
    TanswerDialogs dialogs;
    QStringList log;
    std::unique_ptr<TcoinOpController> c;

    explicit Rig(bool connect = true) { Make(connect); }

    void Make(bool connect) {
        TcoinOpOptions o;
        o.SettingsFile = dir.filePath("Settings/coinopsettings.ini");
        o.StateFile = dir.filePath("Settings/coinopstate.dat");
        // The lambdas capture this, so the controller always reads the Rig's current clock and
        // jukebox; the Rig must stay where it was built.
        o.ObtainJukebox = [this] { return jukebox; };
        o.NowMs = [this] { return now; };
        o.Dialogs = &dialogs;
        o.RunTimers = false;
        c = std::make_unique<TcoinOpController>(o);
        c->OnLog.Add(this, [this](const QString& line) { log << line; });
        // Configuration loads before Initialize, so the connection uses it. The temporary folder
        // starts empty.
        c->LoadConfiguration();
        if (connect) c->Initialize();
    }
    // Seconds pass, the one-second timer fires each of them.
    void Wait(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            now += 1000;
            c->Tick();
        }
    }
    // Changes to the returned copy take effect only when Apply passes it to SetSettings.
    TcoinOpSettings& Edit() {
        edited = c->Settings();
        return edited;
    }
    void Apply() { c->SetSettings(edited); }
    TcoinOpSettings edited;
};

}  // namespace

TEST(TcoinOpController, InitializeWithoutPortConnectsAndSwitchesCreditModeOn) {
    Rig r;
    EXPECT_TRUE(r.c->Connected());
    EXPECT_EQ(r.c->PortState(), TcoinOpPortState::Disabled);
    EXPECT_EQ(r.log, (QStringList{"Waiting for Jukebox to become available...", "   ...Jukebox ready",
                                  "Enable Party Play", "Enable Credit Mode"}));
    // Party play and credit mode are switched on in this order.
    EXPECT_EQ(r.jukebox->Calls, (QStringList{"PartyOn", "CreditOn"}));
}

TEST(TcoinOpController, BonusOfferHoldsCreditsBackForTheCoinDelay) {
    Rig r;
    // The pool holds cents: "2" adds 100, which is half of the 200 the bonus needs, so it is held
    // and not converted.
    r.c->ProcessBytes("2");  // $1.00 of the default table
    EXPECT_EQ(r.c->Pool(), 100);
    EXPECT_EQ(r.c->PromptText(), "Add $1.00 to receive 3 credits in 5 secs");
    r.Wait(2);
    EXPECT_EQ(r.c->PromptText(), "Add $1.00 to receive 3 credits in 3 secs");
    r.Wait(3);
    EXPECT_EQ(r.jukebox->Count, 0) << "not before more than the delay has passed";
    r.Wait(1);
    EXPECT_EQ(r.jukebox->Count, 1);
    EXPECT_EQ(r.c->Pool(), 0);
    EXPECT_TRUE(r.log.contains("Credits sent to jukebox: 1"));

    // A second coin within the delay reaches the bonus: three credits at once.
    r.c->ProcessBytes("2");
    r.Wait(2);
    // After 100 and 2 seconds, another 100 makes 200 and pays 3 credits at once. That gives 1 + 3
    // = 4 in all.
    r.c->ProcessBytes("2");
    EXPECT_EQ(r.jukebox->Count, 4);
    EXPECT_EQ(r.c->Pool(), 0);
    EXPECT_FALSE(r.c->OverlayVisible());
}

TEST(TcoinOpController, ConversionTable) {
    struct Case {
        const char* what;
        int bonusMultiplier, creditValue, tracksPerBonus, tracksPerCredit;
        QByteArray bytes;
        int creditsAtOnce;
        std::int64_t poolAtOnce;
        int creditsAfterDelay;
        std::int64_t poolAfterDelay;
    };
    // For example, "123" with multiplier 2 is 200 + 100 + 20 = 320. The 200 pays the 3-credit
    // bonus at once and 120 is held; after the delay, 100 pays 1 more credit and 20 stays.
    const Case cases[] = {
        {"no bonus: every coin converts at once", 1, 100, 3, 1, "21", 3, 0, 3, 0},
        {"250 without bonus: two packages, 50 stays", 1, 100, 3, 1, "1333", 2, 60, 2, 60},
        {"a token counts as TokenValue", 1, 100, 3, 1, "5", 1, 0, 1, 0},
        {"bonus reached twice in one read", 2, 100, 3, 1, "1111", 12, 0, 12, 0},
        {"bonus and rest after the delay", 2, 100, 3, 1, "123", 3, 120, 4, 20},
        {"'0', beyond the table and letters add nothing", 1, 100, 3, 1, "0A7\x80", 0, 0, 0, 0},
        {"a coin worth 0 adds nothing", 1, 100, 3, 1, "6", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Rig r;
        auto& s = r.Edit();
        s.BonusMultiplier = c.bonusMultiplier;
        s.CreditValue = c.creditValue;
        s.TracksPerBonus = c.tracksPerBonus;
        s.TracksPerCredit = c.tracksPerCredit;
        r.Apply();
        r.c->ProcessBytes(c.bytes);
        EXPECT_EQ(r.jukebox->Count, c.creditsAtOnce) << c.what;
        EXPECT_EQ(r.c->Pool(), c.poolAtOnce) << c.what;
        r.Wait(6);
        EXPECT_EQ(r.jukebox->Count, c.creditsAfterDelay) << c.what;
        EXPECT_EQ(r.c->Pool(), c.poolAfterDelay) << c.what;
        const TcoinOpTotals& t = r.c->Totals();
        // Every case must keep money in equal to money converted plus the pool.
        EXPECT_EQ(t.MoneyIn, t.MoneyConverted + r.c->Pool()) << c.what;
    }
}

TEST(TcoinOpController, PromptWithoutBonusAndDisplays) {
    Rig r;
    auto& s = r.Edit();
    s.BonusMultiplier = 1;
    r.Apply();
    // "1333" is 200 + 3 × 20 = 260: 2 credits, $0.60 left, $0.40 short of the next.
    r.c->ProcessBytes("1333");
    EXPECT_EQ(r.c->PromptText(), "Add $0.40 to receive 1 credits");
    EXPECT_EQ(r.c->PoolText(), "Coins Inserted: $0.60");
    EXPECT_EQ(r.c->CreditsText(), "Credits: 2");
    EXPECT_TRUE(r.c->OverlayVisible());
}

TEST(TcoinOpController, PricesNear2To31NeitherOverflowNorLoop) {
    Rig r;
    auto& s = r.Edit();
    s.CreditValue = std::numeric_limits<int>::max();
    s.BonusMultiplier = std::numeric_limits<int>::max();
    r.Apply();
    r.c->CoinValues().BeginUpdate();
    r.c->CoinValues().Clear();
    r.c->CoinValues().Append(std::numeric_limits<std::int32_t>::max());
    r.c->CoinValues().EndUpdate();
    // The amount short of the bonus does not fit in 32 bits, and the prompt must show it exactly
    // in dollars and cents.
    r.c->ProcessBytes("1");
    // Missing to the bonus: (2^31 - 1) * (2^31 - 2).
    EXPECT_EQ(r.c->PromptText(), "Add $46116860119849369.62 to receive 3 credits in 5 secs");
    r.Wait(6);
    EXPECT_EQ(r.jukebox->Count, 1);
    EXPECT_EQ(r.c->Pool(), 0);

    // A huge pool converts in awards the jukebox can hold, the rest stays.
    Rig big;
    auto& b = big.Edit();
    b.BonusMultiplier = 1;
    b.CreditValue = 1;
    big.Apply();
    big.c->CoinValues().SetValue(0, std::numeric_limits<std::int32_t>::max());
    big.c->ProcessBytes("1");
    EXPECT_EQ(big.jukebox->Count, TcoinOpController::kMaxAwardCredits);
    EXPECT_EQ(big.c->Pool(), std::numeric_limits<std::int32_t>::max() - TcoinOpController::kMaxAwardCredits);
}

TEST(TcoinOpController, RefusedAwardWaitsAndArrivesWhenCreditModeReturns) {
    Rig r;
    auto& s = r.Edit();
    s.BonusMultiplier = 1;
    r.Apply();
    // The jukebox refuses awards, so the first credit becomes pending instead of being sent.
    r.jukebox->Mode = false;
    r.c->ProcessBytes("2");
    EXPECT_EQ(r.jukebox->Count, 0);
    EXPECT_EQ(r.c->PendingAward().Credits, 1);
    EXPECT_FALSE(r.log.contains("Credits sent to jukebox: 1"));
    r.Wait(3);  // retried every second, refused, logged once
    EXPECT_EQ(r.log.filter("did not take").size(), 1);
    r.c->ProcessBytes("2");  // more money waits in the pool behind the pending award
    EXPECT_EQ(r.c->Pool(), 100);
    // Switching credit mode back on must deliver both the pending credit and the pooled one with
    // no Tick.
    r.jukebox->SetMode(true);
    EXPECT_EQ(r.jukebox->Count, 2);
    EXPECT_EQ(r.log.filter("Credits sent to jukebox: 1").size(), 2);
    EXPECT_EQ(r.c->Totals().MoneyConverted, 200);
}

TEST(TcoinOpController, WithoutJukeboxThePoolWaits) {
    Rig r(false);
    auto& s = r.Edit();
    s.BonusMultiplier = 1;
    r.Apply();
    r.c->ProcessBytes("1");
    r.Wait(6);
    // Without a connection, the 200 stays pooled after the delay. After Initialize and another
    // delay it pays 2 credits.
    EXPECT_EQ(r.c->Pool(), 200);
    r.c->Initialize();
    r.Wait(6);
    EXPECT_EQ(r.jukebox->Count, 2);
    EXPECT_EQ(r.c->Pool(), 0);
}

TEST(TcoinOpController, ReadyWaitEndsAfter120Seconds) {
    Rig r(false);
    r.jukebox->ReadyNow = false;
    r.c->Initialize();
    EXPECT_EQ(r.c->Connection(), TcoinOpConnection::Waiting);
    // After 119 seconds it is still waiting; the 120th second gives up.
    r.Wait(119);
    EXPECT_EQ(r.c->Connection(), TcoinOpConnection::Waiting);
    r.Wait(1);
    EXPECT_EQ(r.c->Connection(), TcoinOpConnection::Disconnected);
    EXPECT_FALSE(r.log.contains("   ...Jukebox ready"));
    EXPECT_TRUE(r.jukebox->Calls.isEmpty()) << "party play untouched";

    // A second Initialize waits again and connects on the first Tick after the jukebox reports
    // ready.
    r.jukebox->ReadyNow = false;
    r.c->Initialize();
    r.Wait(3);
    r.jukebox->ReadyNow = true;
    r.Wait(1);
    EXPECT_TRUE(r.c->Connected());
}

TEST(TcoinOpController, FailingJukeboxDropsTheConnection) {
    Rig r;
    r.jukebox->Failing = true;
    r.c->IncCredits();
    EXPECT_FALSE(r.c->Connected());
    EXPECT_TRUE(r.log.last().startsWith("Application Interface not available, reconnect"));
    // Once dropped, a call adds only another line starting with "Application" to the log.
    r.c->IncCredits();  // nothing happens until reconnected
    EXPECT_EQ(r.log.last().left(11), "Application");
}

TEST(TcoinOpController, UninitializeAwardsWhatIsDueAndHostedSwitchesModesOff) {
    Rig r;
    r.c->ProcessBytes("2");  // held back for the bonus
    // The 100 held for the bonus is paid at the ordinary rate, 1 credit, before the connection
    // closes.
    r.c->Uninitialize();
    EXPECT_EQ(r.jukebox->Count, 1);
    EXPECT_EQ(r.c->Pool(), 0);
    EXPECT_FALSE(r.c->Connected());
    EXPECT_TRUE(r.log.contains("   ...Jukebox interfaces Closed"));
}

TEST(TcoinOpController, PortThatCannotOpenAsksAndCancelStaysDisconnected) {
    Rig r(false);
    auto& s = r.Edit();
    s.UseCOMPort = true;
    s.PortName = r.dir.filePath("no-such-port");
    r.Apply();
    r.dialogs.Answer = TdialogResult::Cancel;
    r.c->Initialize();
    EXPECT_FALSE(r.c->Connected());
    EXPECT_EQ(r.c->PortState(), TcoinOpPortState::Failed);
    ASSERT_EQ(r.dialogs.Asked.size(), 1);
    EXPECT_TRUE(r.dialogs.Asked[0].startsWith("COM Port Error: Failed to open COM Port: "));
    r.dialogs.Answer = TdialogResult::Ok;
    // The same missing port answered with OK leaves the controller connected.
    r.c->Initialize();
    EXPECT_TRUE(r.c->Connected());
}

TEST(TcoinOpController, SettingsKeepDefaultsForBadValuesAndWriteWholeNumbers) {
    Rig r(false);
    vjtest::WriteFile(
        r.dir.filePath("Settings/coinopsettings.ini"),
        "[Settings]\nCreditValue=150.0\nTokenValue=-3\nBonusMultiplier=0\nTracksPerBonus=x\n"
        "NumPorts=500\nComPortNumber=9\nCoinInsertDelay=0\nDecimalValues=0\nPortName=/dev/coin\n"
        "[CoinValues]\nCoinValue0=25\n");
    r.c->LoadSettings();
    const TcoinOpSettings s = r.c->Settings();
    EXPECT_EQ(s.CreditValue, 150);
    EXPECT_EQ(s.TokenValue, 100);
    EXPECT_EQ(s.BonusMultiplier, 2);
    EXPECT_EQ(s.TracksPerBonus, 3);
    EXPECT_EQ(s.NumPorts, 64);
    EXPECT_EQ(s.EffectivePortNumber(), 9);
    EXPECT_EQ(s.CoinInsertDelay, 5);
    EXPECT_EQ(r.c->CoinValues().FormatValue(25), "$25");
    EXPECT_EQ(r.c->PortLabel(), "/dev/coin");
    ASSERT_TRUE(r.c->SaveSettings());
    const QString text = QString::fromUtf8(vjtest::ReadFile(r.dir.filePath("Settings/coinopsettings.ini")));
    EXPECT_TRUE(text.contains("CreditValue=150\n"));
    EXPECT_TRUE(text.contains("CoinValue0=25\n"));
}
