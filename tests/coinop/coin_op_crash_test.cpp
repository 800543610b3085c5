// A child process hosting the controller and the jukebox's saved credit count is killed at the
// worst moments; after each restart every coin is either converted or still in the pool, and no
// award counts twice. The child is this test binary run again with one test selected.
#include "coinop/coin_op_controller.h"
#include "core/credits.h"
#include "core/paid_credits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const char* const kDirVar = "VJ_COIN_CRASH_DIR";
const char* const kAtVar = "VJ_COIN_CRASH_AT";

// The jukebox side as the main window keeps it: the credit count and its saved store.
class TstoreJukebox : public IcoinOpJukebox {
public:
    explicit TstoreJukebox(const QString& file) : Paid(Credits_, file) { Paid.Restore(); }
    bool Ready() override { return true; }
    void RunCommand(const QString&, int) override {}
    void IncCredits() override {}
    void DecCredits() override {}
    void AddCredits(int) override {}
    void ClearCredits() override {}
    void EnablePartyPlay() override {}
    void DisablePartyPlay() override {}
    void EnableCreditMode() override {}
    void DisableCreditMode() override {}
    int Credits() override { return Credits_.Count(); }
    bool CreditMode() override { return Mode; }
    std::uint64_t WindowHandle() override { return 0; }
    TpaidCreditsResult AddPaidCredits(int credits, std::int64_t award) override {
        return Paid.AddPaidCredits(credits, award);
    }
    std::int64_t LastPaidAward() override { return Paid.LastPaidAward(); }

    bool Mode = true;
    Tcredits Credits_{[this] { return Mode; }};
    TpaidCredits Paid;
};

struct Host {
    std::shared_ptr<TstoreJukebox> jukebox;
    std::unique_ptr<TcoinOpController> c;
    explicit Host(const QString& dir) : jukebox(std::make_shared<TstoreJukebox>(dir + "/paidcredits.dat")) {
        TcoinOpOptions o;
        o.StateFile = dir + "/coinopstate.dat";
        o.ObtainJukebox = [this] { return jukebox; };
        o.RunTimers = false;
        c = std::make_unique<TcoinOpController>(o);
        c->LoadConfiguration();
        c->Initialize();
    }
};

// Runs the child and expects it to die by SIGKILL.
void RunChildUntilKilled(const QString& dir, const QString& at) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kDirVar, dir);
    env.insert(kAtVar, at);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TcoinOpCrashChild.Run"});
    ASSERT_TRUE(child.waitForFinished(60000)) << at.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << at.toStdString() << child.readAll().toStdString();
}

}  // namespace

// The child's part; does nothing in an ordinary run.
TEST(TcoinOpCrashChild, Run) {
    const QString dir = qEnvironmentVariable(kDirVar);
    const QString at = qEnvironmentVariable(kAtVar);
    if (dir.isEmpty()) GTEST_SKIP() << "run by TcoinOpCrash only";
    Host host(dir);
    if (at == "coin") {
        host.c->ProcessBytes("2");  // held back for the bonus: in the pool
        std::raise(SIGKILL);
    }
    if (at == "pending") {
        host.jukebox->Mode = false;
        host.c->ProcessBytes("22");  // bonus due, refused: pending
        std::raise(SIGKILL);
    }
    if (at == "applied") {
        host.c->AfterAwardApplied = [](std::int64_t) { std::raise(SIGKILL); };
        host.c->ProcessBytes("22");
    }
    FAIL() << "not killed at " << at.toStdString();
}

TEST(TcoinOpCrash, MoneyIsConvertedOrPooledAndNoAwardCountsTwice) {
    struct Case {
        const char* at;
        std::int64_t moneyIn;
        int creditsAfterRestart;  // once the award is through and the delay has passed
    };
    const Case cases[] = {{"coin", 100, 1}, {"pending", 200, 3}, {"applied", 200, 3}};
    for (const Case& k : cases) {
        QTemporaryDir dir;
        RunChildUntilKilled(dir.path(), k.at);
        Host host(dir.path());
        const TcoinOpTotals& t = host.c->Totals();
        EXPECT_EQ(t.MoneyIn, k.moneyIn) << k.at;
        host.c->Tick();
        EXPECT_EQ(host.c->PendingAward().Credits, 0) << k.at;
        host.c->Uninitialize();  // what is due at the ordinary rate goes before closing
        EXPECT_EQ(t.MoneyIn, t.MoneyConverted + host.c->Pool()) << k.at;
        EXPECT_EQ(host.jukebox->Credits(), k.creditsAfterRestart) << k.at;
        EXPECT_EQ(t.CreditsAwarded, k.creditsAfterRestart) << k.at;
    }
}
