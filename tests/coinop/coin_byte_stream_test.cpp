/*
 * Checks that the controller's byte parser gives the same counts, money, pool and credits however
 * a random stream of coins, separators and garbage is split into reads. Feed builds a fresh
 * controller on a clock that stands at zero and passes it the pieces in order. It then moves the
 * clock six seconds and ticks once, so held-back money converts. It returns the totals, the pool,
 * the jukebox's credit count and how many log lines start with "Garbage".
 */
#include "coinop/coin_op_controller.h"
#include "fake_coin_jukebox.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Outcome {
    TcoinOpTotals totals;
    std::int64_t pool;
    int credits;
    int garbageLines;
};

// Feeds the stream in the given pieces to a connected controller (bonus offer on), then lets the
// coin delay pass.
Outcome Feed(const QByteArray& stream, const std::vector<qsizetype>& pieces) {
    std::int64_t now = 0;
    auto jukebox = std::make_shared<TfakeCoinJukebox>();
    TcoinOpOptions o;
    o.ObtainJukebox = [jukebox] { return jukebox; };
    o.NowMs = [&now] { return now; };
    o.RunTimers = false;
    TcoinOpController c(o);
    int garbageLines = 0;
    c.OnLog.Add(&garbageLines,
                [&garbageLines](const QString& l) { garbageLines += l.startsWith("Garbage") ? 1 : 0; });
    c.Initialize();
    qsizetype at = 0;
    for (const qsizetype n : pieces) {
        c.ProcessBytes(stream.mid(at, n));
        at += n;
    }
    EXPECT_EQ(at, stream.size());
    now += 6000;
    c.Tick();
    return {c.Totals(), c.Pool(), jukebox->Count, garbageLines};
}

}  // namespace

TEST(TcoinOpByteStream, EveryChunkingCountsTheSame) {
    // A fixed seed makes every run build the same stream.
    QRandomGenerator random(20261213);
    QByteArray stream;
    for (int i = 0; i < 10000; ++i) {
        // Kinds 0 to 5 add a coin digit, 6 and 7 a separator, and 8 and 9 any byte.
        const quint32 kind = random.bounded(10);
        if (kind < 6)
            stream += char('1' + random.bounded(6));  // coins of the table, '5' a token, '6' worth 0
        else if (kind < 8)
            stream += (kind == 6 ? '\r' : '\n');
        else
            stream += char(random.bounded(256));  // garbage, or by chance a coin or separator
    }

    // Three splittings of the same stream: one read, one byte per read, and random pieces of 1 to
    // 700 bytes.
    const std::vector<qsizetype> whole{stream.size()};
    std::vector<qsizetype> bytes(static_cast<std::size_t>(stream.size()), 1);
    std::vector<qsizetype> splits;
    for (qsizetype left = stream.size(); left > 0;) {
        const qsizetype n = std::min<qsizetype>(left, 1 + random.bounded(700));
        splits.push_back(n);
        left -= n;
    }

    const Outcome one = Feed(stream, whole);
    const TcoinOpTotals& t = one.totals;
    EXPECT_EQ(t.BytesRead, stream.size());
    // Every byte must fall into exactly one class.
    EXPECT_EQ(t.Coins + t.Separators + t.Garbage, t.BytesRead);
    EXPECT_GT(t.Garbage, 0);
    EXPECT_EQ(t.MoneyIn, t.MoneyConverted + one.pool);
    EXPECT_LT(one.pool, 100);
    EXPECT_EQ(one.garbageLines, 1) << "garbage of one read is one line";

    for (const auto* pieces : {&bytes, &splits}) {
        const Outcome other = Feed(stream, *pieces);
        EXPECT_EQ(other.totals.BytesRead, t.BytesRead);
        EXPECT_EQ(other.totals.Coins, t.Coins);
        EXPECT_EQ(other.totals.Separators, t.Separators);
        EXPECT_EQ(other.totals.Garbage, t.Garbage);
        EXPECT_EQ(other.totals.MoneyIn, t.MoneyIn);
        EXPECT_EQ(other.totals.MoneyConverted, t.MoneyConverted);
        EXPECT_EQ(other.credits, one.credits);
        EXPECT_EQ(other.pool, one.pool);
        // On a clock that stands still, garbage is logged once and then held for a second.
        EXPECT_EQ(other.garbageLines, 2);
    }
}
