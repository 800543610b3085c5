// The controller window offscreen on a fake jukebox and a fake clock: what its panels say, what
// its buttons allow, the port question, the port test, the close question and the overlay.
#include "coinop/ui/frm_coin_op_jukebox.h"
#include "coinop/fake_coin_jukebox.h"
#include "coinop/ui/coin_op_log.h"
#include "coinop/ui/fake_fade_timer.h"
#include "coinop/ui/frm_coins.h"
#include "core/fake_dialogs.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair with a link to its slave: a serial port the real port code can open.
struct Tpty {
    // Both stay -1 when openpty fails, which the tests check on master.
    int master = -1, slave = -1;
    // The old link is removed first because a new link cannot replace an existing name.
    explicit Tpty(const QString& link) {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        QFile::remove(link);
        QFile::link(QString::fromLocal8Bit(name), link);
    }
    // The descriptors are closed but the link is left; the port test removes it itself.
    ~Tpty() {
        if (slave >= 0) ::close(slave);
        if (master >= 0) ::close(master);
    }
};

// Test harness for one window: a temporary folder, fake dialogs that record each box and return
// queued answers, a fake clock, one fake jukebox, and an overlay driven by a fake fade timer.
// Timers are off, so time moves only through Wait.
struct Window {
    QTemporaryDir dir;
    TscopedDialogs dialogs;
    std::int64_t now = 5000000;
    std::shared_ptr<TfakeCoinJukebox> jukebox = std::make_shared<TfakeCoinJukebox>();
    TfakeFadeTimer::State fade;
    // Declared last, the window is destroyed before the folder, clock and jukebox it uses, so
    // settings written as it goes still land in the folder.
    std::unique_ptr<TfrmCoinOpJukebox> w;

    explicit Window(bool hosted = false) {
        // The settings and state files live in this subfolder.
        QDir(dir.path()).mkpath(QStringLiteral("Settings"));
        TcoinOpWindowOptions o;
        o.Controller.SettingsFile = dir.filePath("Settings/settings.ini");
        o.Controller.StateFile = dir.filePath("Settings/coinopstate.dat");
        o.Controller.ObtainJukebox = [this] { return jukebox; };
        o.Controller.NowMs = [this] { return now; };
        o.Controller.RunTimers = false;
        o.Controller.Hosted = hosted;
        // A fixed log clock makes every stamp the same minute, so whole log lines can be compared.
        o.LogClock = [] { return QDateTime(QDate(2026, 12, 13), QTime(18, 7, 42)); };
        o.Overlay = std::make_unique<TfrmCoins>(std::make_unique<TfakeFadeTimer>(fade));
        o.TrayIcon = false;
        w = std::make_unique<TfrmCoinOpJukebox>(std::move(o));
        w->LoadConfiguration();
        w->show();
    }
    template <class T = QPushButton>
    T* Find(const char* name) const {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    QString Text(const char* name) const { return Find<QLabel>(name)->text(); }
    void Click(const char* name) const { Find(name)->click(); }
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }
    // The settings go through the controller, and the panels are refreshed so the next checks see
    // the new port.
    void UsePort(const QString& name) {
        TcoinOpSettings s = w->Controller().Settings();
        s.UseCOMPort = true;
        s.PortName = name;
        w->Controller().SetSettings(s);
        w->RefreshDisplays();
    }
    QString LastLog() const { return w->Log().Count() ? w->Log().Last() : QString(); }
    // Each second moves the clock by 1000 ms and ticks the controller once, standing in for the
    // timers that are turned off.
    void Wait(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            now += 1000;
            w->Controller().Tick();
        }
    }
};

// The buttons that act on the jukebox: all disabled until connected and all enabled once
// connected.
const char* const kManual[] = {"btnIncCredits",       "btnDecCredits",       "btnAddCredits",
                               "btnClearCredits",     "btnClearCredits2",    "btnEnablePartyPlay",
                               "btnDisablePartyPlay", "btnEnableCreditMode", "btnDisableCreditMode"};

}  // namespace

TEST(TfrmCoinOpJukebox, ButtonsAndPanelsFollowTheConnection) {
    Window t;
    EXPECT_EQ(t.Text("pnlConnection"), QStringLiteral("Not Connected"));
    EXPECT_EQ(t.Find<QLabel>("pnlConnection")->palette().color(QPalette::Window), QColor(64, 0, 0));
    EXPECT_EQ(t.Text("pnlPort"), QStringLiteral(" COM Port Closed"));
    for (const char* name : kManual) EXPECT_FALSE(t.Enabled(name)) << name;
    EXPECT_TRUE(t.Enabled("btnInitialize"));
    EXPECT_TRUE(t.Enabled("btnTestComPort"));
    EXPECT_FALSE(t.Enabled("btnUninitialize"));

    t.Click("btnInitialize");  // "Enable COM Port" is off: no port is touched
    EXPECT_EQ(t.Text("pnlConnection"), QStringLiteral("Connected"));
    EXPECT_EQ(t.Find<QLabel>("pnlConnection")->palette().color(QPalette::WindowText), QColor(128, 255, 128));
    EXPECT_EQ(t.Text("pnlPort"), QStringLiteral(" COM port disabled"));
    EXPECT_EQ(t.Find<QLabel>("pnlPort")->palette().color(QPalette::Window), QColor(160, 96, 0));
    for (const char* name : kManual) EXPECT_TRUE(t.Enabled(name)) << name;
    EXPECT_FALSE(t.Enabled("btnInitialize"));
    EXPECT_FALSE(t.Enabled("btnTestComPort"));
    EXPECT_TRUE(t.Enabled("btnUninitialize"));
    // Initialize ends by switching credit mode on, so that is the last line logged.
    EXPECT_EQ(t.LastLog(), QStringLiteral("[2026-12-13 18:07] Enable Credit Mode"));

    t.Find<QSpinBox>("edtAddCredits")->setValue(4);
    t.Click("btnAddCredits");
    EXPECT_EQ(t.jukebox->Count, 4);
    EXPECT_EQ(t.Text("pnlCredits"), QStringLiteral("Credits: 4"));
    EXPECT_EQ(t.LastLog(), QStringLiteral("[2026-12-13 18:07] Add Credits: 4"));

    t.jukebox->Failing = true;  // the jukebox goes away: the next action drops the connection
    t.Click("btnIncCredits");
    EXPECT_EQ(t.Text("pnlConnection"), QStringLiteral("Not Connected"));
    EXPECT_FALSE(t.Enabled("btnIncCredits"));
    EXPECT_TRUE(t.Enabled("btnInitialize"));

    t.jukebox->Failing = false;
    t.Click("btnInitialize");
    t.Click("btnUninitialize");
    EXPECT_EQ(t.Text("pnlConnection"), QStringLiteral("Not Connected"));
    // The indented message is the last line Uninitialize logs.
    EXPECT_EQ(t.LastLog(), QStringLiteral("[2026-12-13 18:07]    ...Jukebox interfaces Closed"));
}

TEST(TfrmCoinOpJukebox, AMissingPortAsksAndCancelLeavesTheControllerDisconnected) {
    // Each answer gets a fresh window, so the two runs share no state.
    for (const TdialogResult answer : {TdialogResult::Cancel, TdialogResult::Ok}) {
        Window t;
        const QString missing = t.dir.filePath("no-such-port");
        t.UsePort(missing);
        // The queued answer goes to the next box shown.
        t.dialogs.Dialogs.BoxAnswers = {answer};
        t.Click("btnInitialize");
        ASSERT_EQ(t.dialogs.Dialogs.Boxes.size(), 1u);
        const auto& box = t.dialogs.Dialogs.Boxes[0];
        EXPECT_EQ(box.Caption, QStringLiteral("COM Port Error"));
        EXPECT_TRUE(box.Text.startsWith(QStringLiteral("Failed to open COM Port: ") + missing +
                                        QStringLiteral("\n\nWould you still like to run the jukebox?")));
        EXPECT_EQ(box.Icon, TdialogIcon::Error);
        EXPECT_EQ(box.Buttons, TdialogButtons::OkCancel);
        if (answer == TdialogResult::Cancel) {
            EXPECT_FALSE(t.w->Controller().Connected());
            EXPECT_EQ(t.Text("pnlConnection"), QStringLiteral("Not Connected"));
            EXPECT_TRUE(t.Enabled("btnInitialize"));
            // On Cancel the jukebox received no call at all, so the port is tried before the
            // jukebox is touched.
            EXPECT_TRUE(t.jukebox->Calls.isEmpty());
        } else {  // OK runs on without the port
            EXPECT_TRUE(t.w->Controller().Connected());
            // On OK the controller connects, and the port panel names the port that failed.
            EXPECT_EQ(t.Text("pnlPort"), QStringLiteral(" Could not open COM port: ") + missing);
        }
    }
}

TEST(TfrmCoinOpJukebox, TestComPortReportsBothWays) {
    Window t;
    const QString link = t.dir.filePath("coin-acceptor");
    {
        // The pty is closed at the end of this scope; only the link is left.
        Tpty pty(link);
        ASSERT_GE(pty.master, 0);
        t.UsePort(link);
        t.Click("btnTestComPort");
        ASSERT_EQ(t.dialogs.Dialogs.Boxes.size(), 1u);
        EXPECT_EQ(t.dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Success"));
        EXPECT_EQ(t.dialogs.Dialogs.Boxes[0].Text, QStringLiteral("Successfully opened COM Port: ") + link);
        EXPECT_EQ(t.dialogs.Dialogs.Boxes[0].Icon, TdialogIcon::Information);
        EXPECT_TRUE(t.LastLog().endsWith(QStringLiteral("] Successfully opened COM Port: ") + link));
    }
    // With the link gone, the second test finds nothing to open.
    QFile::remove(link);
    t.Click("btnTestComPort");
    ASSERT_EQ(t.dialogs.Dialogs.Boxes.size(), 2u);
    EXPECT_EQ(t.dialogs.Dialogs.Boxes[1].Caption, QStringLiteral("Failure"));
    EXPECT_TRUE(
        t.dialogs.Dialogs.Boxes[1].Text.startsWith(QStringLiteral("Could not open COM Port: ") + link));
    EXPECT_EQ(t.dialogs.Dialogs.Boxes[1].Icon, TdialogIcon::Error);
    EXPECT_TRUE(t.LastLog().contains(QStringLiteral("] Could not open COM Port: ") + link));
    EXPECT_FALSE(t.w->Controller().Line().Active());  // the test leaves no port open
}

TEST(TfrmCoinOpJukebox, ClosingWhileConnectedAsksFirst) {
    Window t;
    t.w->close();  // not connected: closes without a word
    EXPECT_TRUE(t.dialogs.Dialogs.Boxes.empty());
    EXPECT_FALSE(t.w->isVisible());

    t.w->show();
    t.Click("btnInitialize");
    t.dialogs.Dialogs.BoxAnswers = {TdialogResult::Cancel, TdialogResult::Ok};
    // Cancel keeps the window open and the controller connected; the queued OK answers the next
    // close.
    EXPECT_FALSE(t.w->close());
    ASSERT_EQ(t.dialogs.Dialogs.Boxes.size(), 1u);
    const auto& box = t.dialogs.Dialogs.Boxes[0];
    EXPECT_EQ(box.Text,
              QStringLiteral("Closing the Jukebox Controller will disable all Coin Op functions.\n\n"
                             "Are you sure you want to exit?"));
    EXPECT_EQ(box.Caption, QStringLiteral("Confirm Exit?"));
    EXPECT_EQ(box.Icon, TdialogIcon::Warning);
    EXPECT_EQ(box.Buttons, TdialogButtons::OkCancel);
    EXPECT_TRUE(t.w->isVisible());
    EXPECT_TRUE(t.w->Controller().Connected());

    EXPECT_TRUE(t.w->close());
    EXPECT_FALSE(t.w->Controller().Connected());  // the separate program lets go of the jukebox

    // A hosted window hides without asking and keeps the jukebox connection.
    Window hosted(true);  // inside the jukebox the window only hides; the controller runs on
    hosted.Click("btnInitialize");
    EXPECT_TRUE(hosted.w->close());
    EXPECT_TRUE(hosted.dialogs.Dialogs.Boxes.empty());
    EXPECT_TRUE(hosted.w->Controller().Connected());
}

TEST(TfrmCoinOpJukebox, CoinsShowInThePanelsAndTheOverlay) {
    Window t;
    t.Click("btnInitialize");
    auto* coins = t.Find<QListWidget>("lstCreditCoins");
    // The coin list shows the six default values; row 1 is Value 2 at $1.00.
    ASSERT_EQ(coins->count(), 6);
    EXPECT_EQ(coins->item(1)->text(), QStringLiteral("Value 2: $1.00"));
    coins->setCurrentRow(1);
    t.Click("btnInsertCoin");  // a simulated coin of $1.00 under the bonus offer
    EXPECT_EQ(t.Text("lblCoinsInserted"), QStringLiteral("Coins Inserted: $1.00"));
    EXPECT_EQ(t.Text("pnlPrompt"), QStringLiteral("Add $1.00 to receive 3 credits in 5 secs"));
    EXPECT_TRUE(t.w->Overlay().isVisible());
    EXPECT_EQ(t.w->Overlay().Prompt(), QStringLiteral("Add $1.00 to receive 3 credits in 5 secs"));
    EXPECT_EQ(RunFade(t.fade), 15);
    EXPECT_EQ(t.LastLog(), QStringLiteral("[2026-12-13 18:07] Simulate Coin Added: $1.00"));

    t.Wait(2);
    // Two seconds of the fake clock take the countdown from 5 to 3.
    EXPECT_EQ(t.w->Overlay().Prompt(), QStringLiteral("Add $1.00 to receive 3 credits in 3 secs"));
    // Six seconds in all pass the offer's five, so the dollar goes as one ordinary credit and the
    // overlay starts fading out.
    t.Wait(4);  // the wait is over: one ordinary credit
    EXPECT_EQ(t.Text("lblCoinsInserted"), QStringLiteral("Coins Inserted: $0.00"));
    EXPECT_EQ(t.Text("pnlCredits"), QStringLiteral("Credits: 1"));
    EXPECT_TRUE(t.w->Overlay().FadingOut());
    EXPECT_EQ(RunFade(t.fade), 15);
    EXPECT_FALSE(t.w->Overlay().isVisible());
}

TEST(TfrmCoinOpJukebox, SettingsTakeEffectAtOnceAndAreWrittenAtTheEnd) {
    auto t = std::make_unique<Window>();
    auto* credit = t->Find<QLineEdit>("edtCreditValue");
    EXPECT_EQ(credit->text(), QStringLiteral("100"));
    credit->clear();
    // Each typed character is applied at once, so the price is 50 and the prompt follows it before
    // anything is saved.
    QTest::keyClicks(credit, QStringLiteral("50"));
    EXPECT_EQ(t->w->Controller().Settings().CreditValue, 50);
    EXPECT_EQ(t->Text("pnlPrompt"), QStringLiteral("Add $0.50 to receive 1 credits"));
    credit->setText(QStringLiteral("0"));  // refused by the field: the price stays
    EXPECT_EQ(t->w->Controller().Settings().CreditValue, 50);

    // Without the decimal point, cents show as whole numbers: 200 cents reads "$200".
    t->Find<QCheckBox>("chkDecimal")->setChecked(false);
    EXPECT_EQ(t->Find<QListWidget>("lstCoinValues")->item(0)->text(), QStringLiteral("Value 1: $200"));
    auto* values = t->Find<QListWidget>("lstCoinValues");
    values->setCurrentRow(2);
    // Selecting a row fills the edit field with that value's raw cents.
    EXPECT_EQ(t->Find<QLineEdit>("edtNewValue")->text(), QStringLiteral("20"));
    t->Find<QLineEdit>("edtNewValue")->setText(QStringLiteral("25"));
    t->Click("btnUpdateValue");
    EXPECT_EQ(t->w->Controller().CoinValues().Value(2), 25);
    EXPECT_EQ(t->Find<QListWidget>("lstCreditCoins")->item(2)->text(), QStringLiteral("Value 3: $25"));
    t->Find<QCheckBox>("chkAutoEnable")->setChecked(true);

    const QString file = t->dir.filePath("Settings/settings.ini");
    QTemporaryDir keep;
    // Destroying the window writes the settings file, while the folder still exists because the
    // harness holds it.
    t->w.reset();  // written when the window goes
    const QString ini = QString::fromUtf8(vjtest::ReadFile(file));
    EXPECT_TRUE(ini.contains(QStringLiteral("CreditValue=50"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("AutoEnable=1"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("DecimalValues=0"))) << ini.toStdString();
    // The key number is the zero-based index 2, which the lists show as Value 3.
    EXPECT_TRUE(ini.contains(QStringLiteral("CoinValue2=25"))) << ini.toStdString();
}
