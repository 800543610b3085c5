// The controller window's parts that need no controller: the log, the status panels and the
// coins overlay.
#include "coinop/ui/coin_op_log.h"
#include "coinop/ui/coin_op_status.h"
#include "coinop/ui/fake_fade_timer.h"
#include "coinop/ui/frm_coins.h"
#include "support/test_support.h"

#include <QLabel>

#include <gtest/gtest.h>

// Each line is stamped with the injected clock to the minute: 09:05:59 gives 09:05, and 14 hours
// later gives 23:05. An empty message still gets the stamp and its trailing space.
TEST(TcoinOpLog, StampsEachLineWithTheMinute) {
    QDateTime now(QDate(2026, 3, 7), QTime(9, 5, 59));
    TcoinOpLog log([&] { return now; });
    log.Add(QStringLiteral("Coin Added: $1.00"));
    now = now.addSecs(3600 * 14);
    log.Add(QString());
    ASSERT_EQ(log.Count(), 2);
    EXPECT_EQ(log.Line(0), QStringLiteral("[2026-03-07 09:05] Coin Added: $1.00"));
    EXPECT_EQ(log.Line(1), QStringLiteral("[2026-03-07 23:05] "));
    // The log is also an item model, one row per line.
    EXPECT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.index(1).data().toString(), log.Line(1));
}

// The log keeps kKept lines, while the model shows only the newest kShown.
TEST(TcoinOpLog, KeepsTheNewest40960AndShowsTheNewest4096) {
    const QDateTime when(QDate(2026, 1, 1), QTime(0, 0));
    TcoinOpLog log([&] { return when; });
    int inserted = 0, removed = 0;
    QObject::connect(&log, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&log, &QAbstractItemModel::rowsRemoved, [&] { ++removed; });
    const int total = TcoinOpLog::kKept + 5;
    // Five lines beyond kKept push out the lines "0" to "4", so the oldest kept line is "5".
    for (int i = 0; i < total; ++i) log.Add(QString::number(i));
    EXPECT_EQ(log.Count(), TcoinOpLog::kKept);
    EXPECT_EQ(log.Line(0), TcoinOpLog::FormatLine(when, QStringLiteral("5")));  // the five oldest went
    EXPECT_EQ(log.Last(), TcoinOpLog::FormatLine(when, QString::number(total - 1)));
    ASSERT_EQ(log.rowCount(), TcoinOpLog::kShown);
    EXPECT_EQ(log.index(0).data().toString(),
              TcoinOpLog::FormatLine(when, QString::number(total - TcoinOpLog::kShown)));
    EXPECT_EQ(log.index(TcoinOpLog::kShown - 1).data().toString(), log.Last());
    EXPECT_FALSE(log.index(TcoinOpLog::kShown).data().isValid());
    // The view is told of each row that came and went, so it never needs a rebuild.
    EXPECT_EQ(inserted, total);
    // Every Add inserts a row, and each line that leaves the shown window removes one: total -
    // kShown removals.
    EXPECT_EQ(removed, total - TcoinOpLog::kShown);
}

// Expected panel texts and port colours; each colour is a packed integer that the test unpacks
// with red in the low byte, green next and blue above.
struct StatusCase {
    bool connected, portOpen, useComPort, lost;
    const char* connectionText;
    const char* portText;
    qint64 portFont, portBack;
};

TEST(CoinOpStatus, PanelTextsAndColours) {
    const StatusCase cases[] = {
        {false, false, true, false, "Not Connected", " COM Port Closed", 8421631, 64},
        {false, true, true, false, "Not Connected", " COM Port Closed", 8421631, 64},
        {true, true, true, false, "Connected", " Listening on port: ttyUSB0", 8454016, 16384},
        {true, false, true, false, "Connected", " Could not open COM port: ttyUSB0", 4235519, 24736},
        {true, false, true, true, "Connected", " COM port lost, reconnecting: ttyUSB0", 4235519, 24736},
        {true, false, false, false, "Connected", " COM port disabled", 4235519, 24736},
    };
    for (const auto& c : cases) {
        const TcoinOpStatus s =
            CoinOpStatus({c.connected, c.portOpen, c.useComPort, c.lost, QStringLiteral("ttyUSB0")});
        EXPECT_EQ(s.Connection.Text, QString::fromLatin1(c.connectionText));
        EXPECT_EQ(s.Connection.Font, c.connected ? QColor(128, 255, 128) : QColor(255, 128, 128));
        EXPECT_EQ(s.Connection.Background, c.connected ? QColor(0, 64, 0) : QColor(64, 0, 0));
        EXPECT_EQ(s.Port.Text, QString::fromLatin1(c.portText));
        EXPECT_EQ(
            s.Port.Font.rgb(),
            QColor(int(c.portFont & 0xFF), int(c.portFont >> 8 & 0xFF), int(c.portFont >> 16 & 0xFF)).rgb())
            << c.portText;
        EXPECT_EQ(
            s.Port.Background.rgb(),
            QColor(int(c.portBack & 0xFF), int(c.portBack >> 8 & 0xFF), int(c.portBack >> 16 & 0xFF)).rgb())
            << c.portText;
    }
    QLabel label;
    // An all-default input means not connected; painting puts the text on the label and the
    // colours into its Window and WindowText palette roles.
    PaintCoinOpPanel(label, CoinOpStatus({}).Connection);
    EXPECT_EQ(label.text(), QStringLiteral("Not Connected"));
    EXPECT_EQ(label.palette().color(QPalette::Window), QColor(64, 0, 0));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(255, 128, 128));
}

TEST(TfrmCoins, FadesInAndOutInFifteenStepsOf16ms) {
    TfakeFadeTimer::State timer;
    // The fade timer is injected, so the test fires every step itself.
    TfrmCoins coins(std::make_unique<TfakeFadeTimer>(timer));
    EXPECT_EQ(coins.Prompt(), QStringLiteral("Add Coins"));
    EXPECT_EQ(coins.size(), QSize(322, 202));
    EXPECT_TRUE(coins.windowFlags() & Qt::WindowStaysOnTopHint);

    coins.Follow(true, QStringLiteral("Add $1.00 to receive 3 credits in 5 secs"));
    EXPECT_TRUE(coins.isVisible());
    EXPECT_EQ(coins.Alpha(), 0);  // shown fully transparent first
    EXPECT_EQ(timer.Interval, 16);
    EXPECT_EQ(coins.Prompt(), QStringLiteral("Add $1.00 to receive 3 credits in 5 secs"));
    timer.Tick();
    // Each tick raises alpha by 16: the first gives 16, and 14 more reach 240, which ends the
    // fade.
    EXPECT_EQ(coins.Alpha(), 16);
    EXPECT_EQ(RunFade(timer), 14);
    EXPECT_EQ(coins.Alpha(), 240);

    // More money: the prompt follows, nothing fades again.
    coins.Follow(true, QStringLiteral("Add $0.50 to receive 1 credits"));
    // Following while already shown only changes the prompt; the timer stays stopped.
    EXPECT_FALSE(timer.Active);
    EXPECT_EQ(coins.Prompt(), QStringLiteral("Add $0.50 to receive 1 credits"));

    coins.Follow(false, QString());
    // Fading out takes 15 steps of 16 from 240 down to 0, and the window is hidden at the end.
    EXPECT_EQ(RunFade(timer), 15);
    EXPECT_EQ(coins.Alpha(), 0);
    EXPECT_FALSE(coins.isVisible());
    coins.Follow(false, QString());
    // Hiding an overlay that is already hidden starts no fade.
    EXPECT_FALSE(timer.Active);
}

TEST(TfrmCoins, AFadeTurnsRoundWhereItIs) {
    TfakeFadeTimer::State timer;
    TfrmCoins coins(std::make_unique<TfakeFadeTimer>(timer));
    coins.ShowCoins();
    RunFade(timer);
    coins.HideCoins();
    for (int i = 0; i < 5; ++i) timer.Tick();
    // Five steps down from 240 give 240 - 5 × 16 = 160.
    EXPECT_EQ(coins.Alpha(), 160);
    coins.ShowCoins();  // a coin while fading out: back up from 160, still visible throughout
    EXPECT_TRUE(coins.isVisible());
    // The reversed fade climbs from 160, so five steps bring it back to 240.
    EXPECT_EQ(RunFade(timer), 5);
    EXPECT_EQ(coins.Alpha(), 240);
    EXPECT_TRUE(coins.Showing());
}
