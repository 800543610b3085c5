/*
 * Tests TpaidCredits, which applies numbered paid awards to a Tcredits count and saves the count
 * and last award to a file. The Store helper builds both around one file and restores from it. Its
 * mode flag is the callback Tcredits asks, and a false value refuses awards. The tests cover award
 * numbering, persistence across a new Store, a file that fails its check, and saves that fail.
 */
#include "core/paid_credits.h"
#include "core/credits.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct Store {
    bool mode = true;
    // The credits ask this lambda for the mode each time. Setting mode on the Store later takes
    // effect without rebuilding anything.
    Tcredits credits{[this] { return mode; }};
    QString file;
    TpaidCredits paid;
    QStringList problems;
    // paid is declared after credits, so it is built with a finished Tcredits. The problem handler
    // is added before Restore, so a problem found while restoring is recorded.
    explicit Store(const QString& fileName) : file(fileName), paid(credits, fileName) {
        paid.OnProblem.Add(this, [this](const QString& text) { problems << text; });
        paid.Restore();
    }
};
}  // namespace

// AddPaidCredits takes a credit count and an award number. An award at or below the last applied
// one is reported as AlreadyApplied, not added again.
TEST(TpaidCredits, AppliesEachAwardOnceAndKeepsTheCountAcrossARestart) {
    QTemporaryDir dir;
    const QString file = dir.filePath("paidcredits.dat");
    {
        Store s(file);
        EXPECT_EQ(s.paid.AddPaidCredits(3, 1), TpaidCreditsResult::Applied);
        EXPECT_EQ(s.paid.AddPaidCredits(3, 1), TpaidCreditsResult::AlreadyApplied);
        s.mode = false;
        EXPECT_EQ(s.paid.AddPaidCredits(2, 2), TpaidCreditsResult::Refused);
        s.mode = true;
        EXPECT_EQ(s.paid.AddPaidCredits(2, 2), TpaidCreditsResult::Applied);
        s.credits.ChangeCredits(-1);  // a track bought: saved too
        // 3 from award 1, plus 2 from award 2, minus the one spent, gives 4.
        EXPECT_EQ(s.credits.Count(), 4);
        EXPECT_EQ(s.paid.AddPaidCredits(Tcredits::kMaxCredits, 3), TpaidCreditsResult::Refused)
            << "count full";
    }
    // A new Store on the same file restores the count of 4, which includes the spent credit, and
    // the last award 2. Awards 2 and 1 are therefore still refused as already applied.
    Store again(file);
    EXPECT_EQ(again.credits.Count(), 4);
    EXPECT_EQ(again.paid.LastPaidAward(), 2);
    EXPECT_EQ(again.paid.AddPaidCredits(2, 2), TpaidCreditsResult::AlreadyApplied);
    EXPECT_EQ(again.paid.AddPaidCredits(1, 1), TpaidCreditsResult::AlreadyApplied);
    EXPECT_TRUE(again.problems.isEmpty());
}

// Changing the stored count by hand makes the file fail on Restore. The bytes are copied unchanged
// to a .damaged file, one problem naming it is reported, and the count and last award restart at
// 0.
TEST(TpaidCredits, DamagedFileIsKeptAsideAndTheCountStartsAtZero) {
    QTemporaryDir dir;
    const QString file = dir.filePath("paidcredits.dat");
    {
        Store s(file);
        s.paid.AddPaidCredits(5, 7);
    }
    QByteArray bytes = vjtest::ReadFile(file);
    bytes.replace("Credits=5", "Credits=9");
    vjtest::WriteFile(file, bytes);
    Store again(file);
    EXPECT_EQ(again.credits.Count(), 0);
    EXPECT_EQ(again.paid.LastPaidAward(), 0);
    ASSERT_EQ(again.problems.size(), 1);
    EXPECT_TRUE(again.problems[0].contains("paidcredits.dat.damaged"));
    EXPECT_EQ(vjtest::ReadFile(file + ".damaged"), bytes);
}

// The folder does not exist, so every save fails and the award is refused without changing the
// count or the last award.
TEST(TpaidCredits, AnAwardThatCannotBeSavedIsNotApplied) {
    QTemporaryDir dir;
    Store s(dir.filePath("missing-folder/paidcredits.dat"));
    EXPECT_EQ(s.paid.AddPaidCredits(3, 1), TpaidCreditsResult::Refused);
    EXPECT_EQ(s.credits.Count(), 0);
    EXPECT_EQ(s.paid.LastPaidAward(), 0);
    // The owner is told once while the saves keep failing, and again after one got through.
    EXPECT_EQ(s.paid.AddPaidCredits(3, 2), TpaidCreditsResult::Refused);
    s.credits.SetCredits(4);
    // Only one problem was reported for the failed award, the second failed award and SetCredits.
    EXPECT_EQ(s.problems.size(), 1);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("missing-folder")));
    EXPECT_EQ(s.paid.AddPaidCredits(3, 3), TpaidCreditsResult::Applied);
    ASSERT_TRUE(QDir(dir.filePath("missing-folder")).removeRecursively());
    EXPECT_EQ(s.paid.AddPaidCredits(1, 4), TpaidCreditsResult::Refused);
    // Once a save gets through, the next failure is reported again, giving two problems in all.
    EXPECT_EQ(s.problems.size(), 2);
}
