/*
 * Checks the verdicts TpasswordCheck gives for an entered password against a stored hash or an
 * older clear value. It also covers the per-source backoff after repeated wrong entries, the log
 * lines, malformed stored hashes, remembered acceptances and use from several threads.
 * CheckFixture replaces the check's Clock and Log with a `now` that tests move by hand and a
 * captured list. Each test therefore sets time explicitly and reads back exactly what was logged.
 * Try is a shortcut for a case-insensitive check from the screen source that returns only the
 * verdict.
 */
#include "core/password_check.h"

#include "common/password_hash.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Source name given to most checks; backoff is counted per source, and each log line must name it.
const QString kScreen = QStringLiteral("the screen");
// Name of the guarded action passed to every check; each log line is expected to contain it.
const QString kGuard = QStringLiteral("switching party play off");

// Owns the check, so the check's hooks can point back into the fixture.
struct CheckFixture {
    // In milliseconds, on the same scale as RetryAfterMs; only the tests move it, so throttle
    // boundaries can be hit exactly.
    qint64 now = 1000000;
    QStringList log;
    TpasswordCheck check;
    CheckFixture() {
        // Both lambdas capture this, so a copy of the fixture would still read and write the
        // original's now and log.
        check.Clock = [this] { return now; };
        check.Log = [this](const QString& line) { log << line; };
    }
    // Tests that need RetryAfterMs call Check directly instead.
    TpasswordVerdict Try(const QString& stored, const QString& entered, const QString& source = kScreen) {
        return check.Check(stored, entered, Qt::CaseInsensitive, source, kGuard).Verdict;
    }
};

TEST(TpasswordCheck, AnswersByEntryAndCaseRule) {
    const QString hashed = PasswordHash::Hash(QStringLiteral("Disco"), 10);
    struct Case {
        const char* name;
        QString stored;
        QString entered;
        Qt::CaseSensitivity cs;
        TpasswordVerdict want;
    };
    // Blank and too-long entries are judged before any comparison. An empty stored value means no
    // password is set, so even an empty entry is Accepted. A stored value not in hash form is
    // still compared under the case rule. 257 characters already gives TooLong.
    const Case cases[] = {
        {"window ignores case", hashed, QStringLiteral("dISCO"), Qt::CaseInsensitive,
         TpasswordVerdict::Accepted},
        {"page is exact", hashed, QStringLiteral("disco"), Qt::CaseSensitive, TpasswordVerdict::Wrong},
        {"page exact match", hashed, QStringLiteral("Disco"), Qt::CaseSensitive, TpasswordVerdict::Accepted},
        {"wrong", hashed, QStringLiteral("Disc"), Qt::CaseInsensitive, TpasswordVerdict::Wrong},
        {"blank", hashed, QString(), Qt::CaseInsensitive, TpasswordVerdict::Blank},
        {"too long", hashed, QString(257, u'D'), Qt::CaseInsensitive, TpasswordVerdict::TooLong},
        {"no password asks nothing", QString(), QString(), Qt::CaseInsensitive, TpasswordVerdict::Accepted},
        {"old clear value", QStringLiteral("Disco"), QStringLiteral("DISCO"), Qt::CaseInsensitive,
         TpasswordVerdict::Accepted},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case, so failure counts and remembered acceptances from one case
        // cannot change the next.
        CheckFixture f;
        EXPECT_EQ(f.check.Check(c.stored, c.entered, c.cs, kScreen, kGuard).Verdict, c.want) << c.name;
    }
    EXPECT_EQ(TpasswordAnswer{TpasswordVerdict::Blank}.Message(),
              QStringLiteral("You must enter something!"));
}

TEST(TpasswordCheck, BacksOffPerSourceAndResetsOnSuccess) {
    CheckFixture f;
    const QString stored = PasswordHash::Hash(QStringLiteral("Disco"), 10);
    const QString web = QStringLiteral("web 10.0.0.5");
    // Four wrong entries stay under the limit, so each still gets a real comparison.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(f.Try(stored, QStringLiteral("nope")), TpasswordVerdict::Wrong);
    EXPECT_EQ(f.Try(stored, QString()), TpasswordVerdict::Blank);               // blanks are not counted
    EXPECT_EQ(f.Try(stored, QStringLiteral("nope")), TpasswordVerdict::Wrong);  // the fifth
    // Five counted failures arm a 1000 ms delay for this source.
    auto answer = f.check.Check(stored, QStringLiteral("Disco"), Qt::CaseInsensitive, kScreen, kGuard);
    EXPECT_EQ(answer.Verdict, TpasswordVerdict::Throttled);  // even the right one, unchecked
    EXPECT_EQ(answer.RetryAfterMs, 1000);
    EXPECT_EQ(f.Try(stored, QStringLiteral("Disco"), web),
              TpasswordVerdict::Accepted);  // other sources go on

    // Exactly 1000 ms later the delay has lapsed, so the boundary is inclusive; this sixth wrong
    // entry doubles the delay to 2000 ms.
    f.now += 1000;
    EXPECT_EQ(f.Try(stored, QStringLiteral("nope")), TpasswordVerdict::Wrong);
    f.now += 1999;
    EXPECT_EQ(f.Try(stored, QStringLiteral("Disco")), TpasswordVerdict::Throttled);  // now 2 s
    f.now += 1;
    // 1999 + 1 = 2000 ms after the sixth failure, the doubled delay has passed.
    EXPECT_EQ(f.Try(stored, QStringLiteral("Disco")), TpasswordVerdict::Accepted);
    EXPECT_EQ(f.Try(stored, QStringLiteral("nope")), TpasswordVerdict::Wrong);  // counting starts over
    // With only one failure counted, the right entry passes unthrottled.
    EXPECT_EQ(f.Try(stored, QStringLiteral("Disco")), TpasswordVerdict::Accepted);

    // The delay doubles up to five minutes.
    for (int i = 0; i < 5; ++i) f.Try(stored, QStringLiteral("nope"));
    qint64 last = 0;
    // Each round reads the delay, waits exactly that long and fails again, so the delay goes 1000,
    // 2000, 4000 ms and on. With the five minutes named above (300000 ms), doubling passes the cap
    // by the tenth round, so the last rounds all read kMaxDelayMs.
    for (int i = 0; i < 12; ++i) {
        answer = f.check.Check(stored, QStringLiteral("x"), Qt::CaseInsensitive, kScreen, kGuard);
        ASSERT_EQ(answer.Verdict, TpasswordVerdict::Throttled);
        last = answer.RetryAfterMs;
        f.now += last;
        ASSERT_EQ(f.Try(stored, QStringLiteral("nope")), TpasswordVerdict::Wrong);
    }
    // After the twelfth failure the delay stays at the cap instead of doubling further.
    EXPECT_EQ(f.check.Check(stored, QStringLiteral("x"), Qt::CaseInsensitive, kScreen, kGuard).RetryAfterMs,
              TpasswordCheck::kMaxDelayMs);
    EXPECT_EQ(last, TpasswordCheck::kMaxDelayMs);
}

TEST(TpasswordCheck, LogsWhoAndWhatButNeverTheEntry) {
    CheckFixture f;
    const QString stored = PasswordHash::Hash(QStringLiteral("Disco"), 10);
    // Ten characters, so the "10" check below also shows that the entry's length is not logged.
    f.Try(stored, QStringLiteral("hunter2xyz"));  // ten characters
    f.Try(stored, QStringLiteral("hunter2xyz"));
    ASSERT_EQ(f.log.size(), 2);
    for (const QString& line : f.log) {
        EXPECT_TRUE(line.contains(kScreen)) << line.toStdString();
        EXPECT_TRUE(line.contains(kGuard)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("hunter"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("10"))) << line.toStdString();
    }
    // The second line carries the running count of wrong entries for this source.
    EXPECT_TRUE(f.log[1].contains(QStringLiteral("2 wrong")));
    f.Try(stored, QStringLiteral("Disco"));
    f.Try(stored, QString());
    // Neither a success nor a blank entry adds a log line.
    EXPECT_EQ(f.log.size(), 2);
}

TEST(TpasswordCheck, DamagedHashMatchesNothingAndIsReportedOnce) {
    CheckFixture f;
    const QString good = PasswordHash::Hash(QStringLiteral("Disco"), 10);
    // A truncated hash, one with extra fields, and one with nothing after the prefix.
    const QStringList damaged = {good.left(good.size() - 8),
                                 QStringLiteral("pbkdf2-sha256$10$AAAA$BBBB$CCCC"),
                                 QStringLiteral("pbkdf2-sha256$")};
    for (const QString& stored : damaged) {
        f.log.clear();
        // Each damaged value is used as its own source; six wrong entries on one source would
        // throttle the sixth and hide the Wrong verdict.
        EXPECT_EQ(f.Try(stored, QStringLiteral("Disco"), stored), TpasswordVerdict::Wrong)
            << stored.toStdString();
        EXPECT_EQ(f.Try(stored, QStringLiteral("Disco"), stored), TpasswordVerdict::Wrong);
        // Two tries per value, but the damage is reported once.
        EXPECT_EQ(f.log.filter(QStringLiteral("damaged")).size(), 1) << stored.toStdString();
    }
}

// A remembered acceptance does not carry over to another stored hash, nor to an exact check of a
// differently cased entry.
TEST(TpasswordCheck, RememberedAcceptanceBelongsToThatStoredPassword) {
    CheckFixture f;
    const QString first = PasswordHash::Hash(QStringLiteral("Disco"), 10);
    const QString second = PasswordHash::Hash(QStringLiteral("Samba"), 10);
    ASSERT_EQ(f.Try(first, QStringLiteral("Disco")), TpasswordVerdict::Accepted);
    EXPECT_EQ(f.Try(first, QStringLiteral("Disco")), TpasswordVerdict::Accepted);
    EXPECT_EQ(f.Try(second, QStringLiteral("Disco")), TpasswordVerdict::Wrong);
    EXPECT_EQ(f.check.Check(first, QStringLiteral("disco"), Qt::CaseSensitive, kScreen, kGuard).Verdict,
              TpasswordVerdict::Wrong);  // accepted case-blind does not pass an exact check
}

TEST(TpasswordCheck, ChecksFromSeveralThreadsAtOnce) {
    CheckFixture f;
    std::atomic<int> wrongLines{0};
    // An atomic counter because four threads log at once; only wrong entries log, as shown above.
    f.check.Log = [&wrongLines](const QString&) { ++wrongLines; };
    const QString stored = PasswordHash::Hash(QStringLiteral("Disco"), 50);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the plain ints are never shared between threads.
    std::vector<int> accepted(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // A distinct source per thread keeps each backoff count separate.
            const QString source = QStringLiteral("web 10.0.0.%1").arg(t);
            for (int i = 0; i < 20; ++i) {
                // Right and wrong alternate, and each success resets the count, so no source
                // reaches five failures in a row and nothing is throttled. That gives 10 accepted
                // and 10 wrong per thread, 40 wrong log lines in all.
                const bool right = i % 2 == 0;
                const auto v = f.check.Check(stored, right ? QStringLiteral("Disco") : QStringLiteral("no"),
                                             Qt::CaseInsensitive, source, kGuard);
                if (v.Accepted()) ++accepted[t];
            }
        });
    for (auto& t : threads) t.join();
    for (int n : accepted) EXPECT_EQ(n, 10);
    EXPECT_EQ(wrongLines, 40);
}

}  // namespace
