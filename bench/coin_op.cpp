// The coin-op controller on the jukebox's own saved credit count: a burst of 10,000 coins
// counted and converted, the state save that follows every read, one coin byte to a credit the
// jukebox shows (award saved, applied, saved by the jukebox, cleared), 10,000 coins arriving at
// the line's own pace on a pseudo-terminal, a coin byte to "Coins Inserted" painted in the
// controller window, 40,960 log lines into the shown window, and a coin byte to the credit display
// of the real main window (hosted) and to the credit count of the real jukebox over D-Bus (the
// separate controller program; needs a session bus, e.g. under dbus-run-session). Files go to a
// temporary folder on the disk the machine gives it.
#include "bench_main.h"
#include "coinop/coin_op_controller.h"
#include "coinop/ui/coin_op_log.h"
#include "coinop/ui/frm_coin_op_jukebox.h"
#include "core/credits.h"
#include "core/paid_credits.h"
#include "core/process_start.h"
#include "core/ui/credit_displays.h"
#include "core/ui/frm_main.h"
#include "core/ui/touch_layout.h"
#include "platform/dialog_service.h"
#include "real_window.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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

// The coin acceptor: a pseudo-terminal behind a link, opened by the real serial-port code.
class TbenchAcceptor {
public:
    explicit TbenchAcceptor(const QString& link) : FLink(link) {
        int slave = -1;
        char name[256] = {};
        if (openpty(&FMaster, &slave, name, nullptr, nullptr) != 0) return;
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
        ::close(slave);
        QFile::remove(FLink);
        QFile::link(QString::fromLocal8Bit(name), FLink);
    }
    ~TbenchAcceptor() {
        if (FMaster >= 0) ::close(FMaster);
        QFile::remove(FLink);
    }
    bool Ok() const { return FMaster >= 0; }
    const QString& Link() const { return FLink; }
    bool Write(const char* bytes, size_t n) const { return ::write(FMaster, bytes, n) == ssize_t(n); }

private:
    QString FLink;
    int FMaster = -1;
};

// Runs the event loop until done() holds (checked after every event batch the wake-up brings) or
// ms pass; false on the time-out.
bool RunUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Counts the paintings of a widget.
class TpaintCounter : public QObject {
public:
    explicit TpaintCounter(QWidget* w) { w->installEventFilter(this); }
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++Count;
        return false;
    }
};

struct Rig {
    QTemporaryDir dir;
    std::shared_ptr<TstoreJukebox> jukebox = std::make_shared<TstoreJukebox>(dir.filePath("paidcredits.dat"));
    std::unique_ptr<TcoinOpController> c;
    // port: the device of the coin acceptor; empty: bytes are handed to ProcessBytes.
    explicit Rig(const QString& port = {}) {
        TcoinOpOptions o;
        o.StateFile = dir.filePath("coinopstate.dat");
        o.ObtainJukebox = [this] { return jukebox; };
        o.RunTimers = false;
        c = std::make_unique<TcoinOpController>(o);
        TcoinOpSettings s = c->Settings();
        s.BonusMultiplier = 1;  // every coin converts at once
        s.UseCOMPort = !port.isEmpty();
        s.PortName = port;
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

// 10,000 coins written one byte at a time at 9600 baud (8N1: ten bits a byte, about 1.04 ms), as
// a coin acceptor sending without pause would: every coin counted and converted, the backlog of
// bytes written but not yet counted stays small, and the last coin is counted soon after it is
// written. The time is the whole stream's (about 10.4 s).
void BM_CoinsAtLinePace(benchmark::State& state) {
    constexpr int kCoins = 10000;
    constexpr auto kByte = std::chrono::nanoseconds(1'000'000'000LL * 10 / 9600);
    QTemporaryDir links;
    TbenchAcceptor acceptor(links.filePath("coin-acceptor"));
    if (!acceptor.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    Rig rig(acceptor.Link());
    if (rig.c->PortState() != TcoinOpPortState::Open) {
        state.SkipWithError("the line did not open");
        return;
    }
    std::atomic<int> written{0};
    std::int64_t maxBacklog = 0, reads = 0;
    std::int64_t first = 0;
    rig.c->Line().OnData.Add(&written, [&](const QByteArray&) {
        ++reads;
        maxBacklog = std::max<std::int64_t>(maxBacklog, written.load() - (rig.c->Totals().Coins - first));
    });
    double lastLagMs = 0;
    for (auto _ : state) {
        rig.jukebox->Reset();
        first = rig.c->Totals().Coins;
        written = 0;
        maxBacklog = reads = 0;
        std::atomic<std::int64_t> lastWriteNs{0};
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] {
            for (int i = 0; i < kCoins; ++i) {
                std::this_thread::sleep_until(start + i * kByte);
                if (!acceptor.Write("2", 1)) return;
                written.store(i + 1);
            }
            lastWriteNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
        });
        const bool all = RunUntil([&] { return rig.c->Totals().Coins - first >= kCoins; }, 60000);
        const auto end = std::chrono::steady_clock::now();
        writer.join();
        if (!all || rig.jukebox->Credits() != kCoins || rig.c->Pool() != 0 || written != kCoins) {
            state.SkipWithError("not exact");
            return;
        }
        lastLagMs =
            double(std::chrono::duration_cast<std::chrono::nanoseconds>(end.time_since_epoch()).count() -
                   lastWriteNs.load()) /
            1e6;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    rig.c->Line().OnData.RemoveObject(&written);
    state.counters["max_backlog_bytes"] = double(maxBacklog);
    state.counters["last_coin_lag_ms"] = lastLagMs;
    state.counters["reads"] = double(reads);
}
BENCHMARK(BM_CoinsAtLinePace)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The controller window shown, its port on a pseudo-terminal, no price reached (every coin stays
// in the pool): one coin byte written until "Coins Inserted" shows the new amount, painted.
void BM_CoinByteToCoinsInsertedShown(benchmark::State& state) {
    QTemporaryDir dir;
    TbenchAcceptor acceptor(dir.filePath("coin-acceptor"));
    auto jukebox = std::make_shared<TstoreJukebox>(dir.filePath("paidcredits.dat"));
    TsilentDialogService dialogs;
    SetDialogService(&dialogs);
    {
        TcoinOpWindowOptions o;
        o.Controller.SettingsFile = dir.filePath("settings.ini");
        o.Controller.StateFile = dir.filePath("coinopstate.dat");
        o.Controller.ObtainJukebox = [jukebox] { return jukebox; };
        o.TrayIcon = false;
        TfrmCoinOpJukebox w(std::move(o));
        w.SetSaveSettingsOnDestroy(false);
        w.LoadConfiguration();
        TcoinOpSettings s = w.Controller().Settings();
        s.CreditValue = 2000000000;
        s.UseCOMPort = true;
        s.PortName = acceptor.Link();
        w.Controller().SetSettings(s);
        w.RefreshDisplays();
        w.show();
        w.Initialize();
        auto* label = w.findChild<QLabel*>(QStringLiteral("lblCoinsInserted"));
        if (!label || !RunUntil([&] { return w.Controller().Connected(); }, 5000) ||
            w.Controller().PortState() != TcoinOpPortState::Open) {
            state.SkipWithError("the controller did not connect to its line");
        } else {
            TpaintCounter paints(label);
            RunUntil([] { return false; }, 200);  // the first paintings are done
            for (auto _ : state) {
                const QString before = label->text();
                const int painted = paints.Count;
                QElapsedTimer clock;
                clock.start();
                acceptor.Write("2", 1);
                if (!RunUntil([&] { return label->text() != before && paints.Count > painted; }, 5000)) {
                    state.SkipWithError("the coin was not shown");
                    break;
                }
                state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            }
        }
        w.Controller().Uninitialize();
    }
    SetDialogService(nullptr);
}
BENCHMARK(BM_CoinByteToCoinsInsertedShown)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// 40,960 lines (what the log keeps) logged by the controller into its shown window, until the
// window has painted the last of them.
void BM_LogLinesIntoShownWindow(benchmark::State& state) {
    constexpr int kLines = 40960;
    QTemporaryDir dir;
    TsilentDialogService dialogs;
    SetDialogService(&dialogs);
    {
        TcoinOpWindowOptions o;
        o.Controller.SettingsFile = dir.filePath("settings.ini");
        o.Controller.StateFile = dir.filePath("coinopstate.dat");
        o.Controller.ObtainJukebox = [] { return std::shared_ptr<IcoinOpJukebox>(); };
        o.TrayIcon = false;
        TfrmCoinOpJukebox w(std::move(o));
        w.SetSaveSettingsOnDestroy(false);
        w.LoadConfiguration();
        w.resize(800, 700);
        w.show();
        RunUntil([] { return false; }, 200);
        auto* list = w.findChild<QWidget*>(QStringLiteral("lstLog"));
        TpaintCounter paints(list ? static_cast<QWidget*>(list) : &w);
        for (auto _ : state) {
            w.Log().Clear();
            RunUntil([] { return false; }, 50);
            const int painted = paints.Count;
            QElapsedTimer clock;
            clock.start();
            for (int i = 0; i < kLines; ++i)
                w.Controller().OnLog.Fire(QStringLiteral("Coin inserted: 2 ($1.00), line %1").arg(i));
            RunUntil([&] { return paints.Count > painted; }, 10000);
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        }
        state.counters["kept"] = double(w.Log().Count());
    }
    SetDialogService(nullptr);
}
BENCHMARK(BM_LogLinesIntoShownWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real main window with the hosted controller on a pseudo-terminal, no bonus offer: one coin
// byte written until the title row's credit display has painted the new count.
void BM_CoinByteToCreditDisplayHosted(benchmark::State& state) {
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/prog/");
    TbenchAcceptor acceptor(dir.filePath("coin-acceptor"));
    QDir().mkpath(root + QStringLiteral("Settings"));
    auto write = [](const QString& file, const QByteArray& text) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    write(root + QStringLiteral("Settings/settings.ini"),
          "[Jukebox]\nCSVChar=,\n[Geometry]\nFullScreen=0\nWidth=1280\nHeight=800\n"
          "[Preferences]\nAutoPlay=0\nShowTipsAtStartup=0\n");
    write(root + QStringLiteral("Settings/coinopsettings.ini"),
          "[Settings]\nAutoEnable=1\nUseCOMPort=1\nBonusMultiplier=1\nPortName=" + acceptor.Link().toUtf8() +
              "\n");
    TsilentDialogService dialogs;
    SetDialogService(&dialogs);
    {
        const TcommandLine commandLine{QStringList()};
        TfrmMain frm(commandLine, TjukeboxFolders(commandLine, Tregistry(QString(), QString()), root,
                                                  dir.path() + QStringLiteral("/home")));
        StartRealWindow(frm, dialogs);
        frm.resize(1280, 800);
        frm.show();
        TcreditDisplay* display = frm.Layout()->CreditDisplays().Title();
        if (!frm.CoinOp() || !frm.CoinOp()->Controller() ||
            !RunUntil(
                [&] { return frm.CoinOp()->Controller()->Controller().Connected() && display->isVisible(); },
                10000)) {
            state.SkipWithError("the hosted controller did not connect");
        } else {
            TpaintCounter paints(display->CountLabel());
            RunUntil([] { return false; }, 300);
            for (auto _ : state) {
                const QString before = display->CountText();
                const int painted = paints.Count;
                QElapsedTimer clock;
                clock.start();
                acceptor.Write("2", 1);
                if (!RunUntil([&] { return display->CountText() != before && paints.Count > painted; },
                              5000)) {
                    state.SkipWithError("the credit was not shown");
                    break;
                }
                state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            }
        }
        frm.CloseForTermination();
    }
    SetDialogService(nullptr);
}
BENCHMARK(BM_CoinByteToCreditDisplayHosted)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// The real velmora-jukebox and velmora-coinop beside each other on the session bus under an
// instance of their own: one coin byte written to the controller's line until the jukebox's
// Credits property (what its credit displays show) has the new count.
void BM_CoinByteToCreditOverDBus(benchmark::State& state) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        state.SkipWithError("no session bus (run under dbus-run-session)");
        return;
    }
    QTemporaryDir dir;
    const QString programs = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/");
    const QString instance = QStringLiteral("coinbench%1").arg(QCoreApplication::applicationPid());
    const QString service = QStringLiteral("org.velmora.Jukebox.instance") + instance;
    QDir().mkpath(dir.path() + QStringLiteral("/root/Settings"));
    QDir().mkpath(dir.path() + QStringLiteral("/coinop"));
    TbenchAcceptor acceptor(dir.filePath("coin-acceptor"));
    auto write = [](const QString& file, const QByteArray& text) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    write(dir.path() + QStringLiteral("/root/Settings/settings.ini"),
          "[Jukebox]\nCSVChar=,\n[Geometry]\nFullScreen=0\nWidth=1024\nHeight=768\n"
          "[Preferences]\nAutoPlay=0\nShowTipsAtStartup=0\n");
    write(dir.path() + QStringLiteral("/coinop/settings.ini"),
          "[Settings]\nAutoEnable=1\nUseCOMPort=1\nHasConnected=1\nBonusMultiplier=1\nPortName=" +
              acceptor.Link().toUtf8() + "\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VJ_AUDIO_SINK"), QStringLiteral("fakesink"));
    env.insert(QStringLiteral("VJ_VIDEO_SINK"), QStringLiteral("fakevideosink"));
    auto property = [&](const char* path, const char* interface, const char* name) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, QString::fromLatin1(path),
                                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                                        QStringLiteral("Get"));
        m.setArguments({QString::fromLatin1(interface), QString::fromLatin1(name)});
        const QDBusMessage reply = bus.call(m, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return QVariant();
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    };
    auto waitFor = [](const std::function<bool()>& done, int ms) {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QThread::usleep(200);
        }
        return true;
    };
    QProcess jukebox, controller;
    for (QProcess* p : {&jukebox, &controller}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    jukebox.start(programs + QStringLiteral("velmora-jukebox"),
                  {QStringLiteral("-RootFolder=") + dir.path() + QStringLiteral("/root"),
                   QStringLiteral("-instance=") + instance});
    const bool ready =
        jukebox.waitForStarted(5000) &&
        waitFor([&] { return property("/Jukebox", "org.velmora.Jukebox", "Ready").toBool(); }, 60000);
    if (ready) {
        controller.start(programs + QStringLiteral("velmora-coinop"),
                         {QStringLiteral("-SettingsFolder=") + dir.path() + QStringLiteral("/coinop"),
                          QStringLiteral("-instance=") + instance});
    }
    const bool connected =
        ready && controller.waitForStarted(5000) &&
        waitFor([&] { return property("/Jukebox", "org.velmora.Jukebox", "CreditMode").toBool(); }, 30000);
    if (!connected) {
        state.SkipWithError("the jukebox and the controller did not come up on the bus");
    } else {
        auto credits = [&] {
            return property("/Jukebox/Credits", "org.velmora.Jukebox.Credits", "Credits").toInt();
        };
        for (auto _ : state) {
            const int before = credits();
            QElapsedTimer clock;
            clock.start();
            acceptor.Write("2", 1);
            if (!waitFor([&] { return credits() == before + 1; }, 5000)) {
                state.SkipWithError("the credit did not arrive");
                break;
            }
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        }
    }
    for (QProcess* p : {&controller, &jukebox}) {
        if (p->state() == QProcess::NotRunning) continue;
        p->terminate();
        if (!p->waitForFinished(15000)) p->kill();
        p->waitForFinished(5000);
    }
}
BENCHMARK(BM_CoinByteToCreditOverDBus)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QApplication>(argc, argv); }
