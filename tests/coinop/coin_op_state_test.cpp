/*
 * Checks that the coin-op controller's state file carries the pool, a pending credit award and the
 * running totals from one controller to the next. It also checks that an award the jukebox already
 * applied is not paid twice after the process dies, and that a state file failing its check is set
 * aside. Each test builds controllers through the Controller helper, which points settings and
 * state at one folder and shares one fake jukebox. A second controller therefore sees exactly what
 * the first left on disk and in the fake.
 */
#include "coinop/coin_op_controller.h"
#include "fake_coin_jukebox.h"
#include "support/test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Test harness around one controller: a clock frozen at the now field, timers off, OnLog and
// OnStateDamaged messages collected, and configuration loaded in the constructor. State is
// therefore already read back before a test calls Initialize.
struct Controller {
    std::int64_t now = 0;
    QStringList log;
    QStringList damaged;
    std::unique_ptr<TcoinOpController> c;
    Controller(const QString& folder, std::shared_ptr<TfakeCoinJukebox> jukebox) {
        TcoinOpOptions o;
        o.SettingsFile = folder + "/coinopsettings.ini";
        o.StateFile = folder + "/coinopstate.dat";
        o.ObtainJukebox = [jukebox] { return jukebox; };
        // The clock reads the field on every call, so a test moves time by assigning now; the
        // lambda holds this, so c must not outlive the helper, and being the last field it is
        // destroyed first.
        o.NowMs = [this] { return now; };
        o.RunTimers = false;
        c = std::make_unique<TcoinOpController>(o);
        c->OnLog.Add(this, [this](const QString& l) { log << l; });
        c->OnStateDamaged.Add(this, [this](const QString& l) { damaged << l; });
        // Loading here is enough to restore the pool and the pending award; the second controller
        // below is checked before any Initialize.
        c->LoadConfiguration();
    }
};
}  // namespace

TEST(TcoinOpState, PoolAndPendingAwardSurviveARestart) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Coin-Op";  // not there yet: the first save makes it
    auto jukebox = std::make_shared<TfakeCoinJukebox>();
    jukebox->Mode = false;
    {
        Controller first(folder, jukebox);
        first.c->Initialize();
        jukebox->Mode = false;           // credit mode off again after Initialize switched it on
        first.c->ProcessBytes("222\n");  // bonus due: 3 credits refused and pending, 100 in the pool
        EXPECT_EQ(first.c->PendingAward().Credits, 3);
        EXPECT_EQ(first.c->Pool(), 100);
    }
    Controller second(folder, jukebox);
    EXPECT_EQ(second.c->Pool(), 100);
    EXPECT_EQ(second.c->PendingAward().Credits, 3);
    // BytesRead counts all four bytes of "222\n", newline included, and Separators the one
    // newline; both come back from the file.
    EXPECT_EQ(second.c->Totals().BytesRead, 4);
    EXPECT_EQ(second.c->Totals().Separators, 1);
    second.c->Initialize();  // switches credit mode on: the pending award arrives once
    EXPECT_EQ(jukebox->Count, 3);
    EXPECT_EQ(second.c->PendingAward().Credits, 0);
    // Three '2' bytes at 100 cents each make 300, and every cent taken in is either converted or
    // still in the pool.
    EXPECT_EQ(second.c->Totals().MoneyIn, 300);
    EXPECT_EQ(second.c->Totals().MoneyConverted + second.c->Pool(), 300);
}

TEST(TcoinOpState, AwardAppliedButNotClearedIsNotCountedTwice) {
    QTemporaryDir dir;
    auto jukebox = std::make_shared<TfakeCoinJukebox>();
    {
        Controller first(dir.path(), jukebox);
        first.c->Initialize();
        // The process "dies" between the jukebox's apply and the clear: the file still holds
        // the pending award.
        const QString state = dir.filePath("coinopstate.dat");
        // The hook runs after the jukebox applied the award and before the controller clears it,
        // so the copy holds the pending award exactly as a crash at that point would leave it.
        first.c->AfterAwardApplied = [&](std::int64_t) { QFile::copy(state, state + ".at-apply"); };
        first.c->ProcessBytes("22");
        EXPECT_EQ(jukebox->Count, 3);
        // The controller is destroyed first so its last save is done before the snapshot replaces
        // the state file.
        first.c.reset();
        QFile::remove(state);
        QFile::rename(state + ".at-apply", state);
    }
    Controller second(dir.path(), jukebox);
    EXPECT_EQ(second.c->PendingAward().Credits, 3);
    second.c->Initialize();
    // The fake answers AlreadyApplied because the award number is not above its LastAward, so
    // Count stays 3 while the pending award is still dropped.
    EXPECT_EQ(jukebox->Count, 3);
    EXPECT_EQ(second.c->PendingAward().Credits, 0);
    // Two '2' coins of 100 cents are counted as converted once, not twice.
    EXPECT_EQ(second.c->Totals().MoneyConverted, 200);
}

TEST(TcoinOpState, DamagedStateIsKeptAsideAndNewAwardsContinueAboveTheJukebox) {
    QTemporaryDir dir;
    auto jukebox = std::make_shared<TfakeCoinJukebox>();
    jukebox->LastAward = 41;  // awards of an earlier life of the controller
    // The check value does not match the contents, so loading must treat the file as damaged.
    vjtest::WriteFile(dir.filePath("coinopstate.dat"), "Velmora coin-op state 1\nPool=500\nCheck=0\n");
    Controller c(dir.path(), jukebox);
    // Damage is reported once, the file is renamed with ".damaged" added, and the pool starts
    // again at zero.
    ASSERT_EQ(c.damaged.size(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("coinopstate.dat.damaged")));
    EXPECT_EQ(c.c->Pool(), 0);
    c.c->Initialize();
    c.c->ProcessBytes("11");
    // New award numbers start above the jukebox's LastPaidAward, so award 42 lies above 41 and is
    // applied instead of refused as already applied.
    EXPECT_EQ(jukebox->Count, 6) << "award 42 and on are new to the jukebox";
    EXPECT_EQ(jukebox->LastAward, 42);
}
