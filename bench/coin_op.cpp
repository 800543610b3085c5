// The coin-op controller on the jukebox's own saved credit count: a burst of 10,000 coins
// counted and converted, the state save that follows every read, and one coin byte to a credit
// the jukebox shows (award saved, applied, saved by the jukebox, cleared). Files go to a
// temporary folder on the disk the machine gives it.
#include "bench_main.h"
#include "coinop/coin_op_controller.h"
#include "core/credits.h"
#include "core/paid_credits.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// The jukebox side as the main window has it: the credit count in credit mode with its saved
// store; the bridge's gate in front of it is left out.
class TstoreJukebox : public IcoinOpJukebox {
public:
    explicit TstoreJukebox(const QString& file) : FPaid(FCredits, file) {}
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
    int Credits() override { return FCredits.Count(); }
    bool CreditMode() override { return true; }
    std::uint64_t WindowHandle() override { return 0; }
    TpaidCreditsResult AddPaidCredits(int credits, std::int64_t award) override {
        return FPaid.AddPaidCredits(credits, award);
    }
    std::int64_t LastPaidAward() override { return FPaid.LastPaidAward(); }
    void Reset() { FCredits.SetCredits(0); }

private:
    Tcredits FCredits{[] { return true; }};
    TpaidCredits FPaid;
};

struct Rig {
    QTemporaryDir dir;
    std::shared_ptr<TstoreJukebox> jukebox = std::make_shared<TstoreJukebox>(dir.filePath("paidcredits.dat"));
    std::unique_ptr<TcoinOpController> c;
    Rig() {
        TcoinOpOptions o;
        o.StateFile = dir.filePath("coinopstate.dat");
        o.ObtainJukebox = [this] { return jukebox; };
        o.RunTimers = false;
        c = std::make_unique<TcoinOpController>(o);
        TcoinOpSettings s = c->Settings();
        s.BonusMultiplier = 1;  // every coin converts at once
        c->SetSettings(s);
        c->Initialize();
    }
};

void BM_CoinBurst10000(benchmark::State& state) {
    Rig rig;
    const QByteArray burst(10000, '2');  // $1.00 each: one credit each
    for (auto _ : state) {
        const int before = rig.jukebox->Credits();
        rig.c->ProcessBytes(burst);
        if (rig.jukebox->Credits() - before != 10000 || rig.c->Pool() != 0) state.SkipWithError("not exact");
        state.PauseTiming();
        rig.jukebox->Reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * burst.size());
}
BENCHMARK(BM_CoinBurst10000)->Unit(benchmark::kMillisecond);

void BM_StateSavePerRead(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) rig.c->ProcessBytes("\n");  // a separator: nothing to award, one save
}
BENCHMARK(BM_StateSavePerRead)->Unit(benchmark::kMillisecond);

void BM_CoinByteToJukeboxCredit(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        const int before = rig.jukebox->Credits();
        rig.c->ProcessBytes("2");
        if (rig.jukebox->Credits() != before + 1) state.SkipWithError("credit not shown");
        if (before > 900000) {
            state.PauseTiming();
            rig.jukebox->Reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CoinByteToJukeboxCredit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv); }
