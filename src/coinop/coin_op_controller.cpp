/*
 * Turns coins read from a serial line into paid credits on a jukebox reached through
 * IcoinOpJukebox. Each byte from the line is counted, and a coin adds its value to a pool;
 * AwardCredits converts the pool into credit packages that form one pending award with a rising
 * number. DeliverPending offers that award to the jukebox until it is taken, and only then is the
 * money counted as converted. SaveState writes the pool, the pending award and the totals after
 * coins, awards and deliveries, and RestoreState reads them back. The connection goes
 * Disconnected, then Waiting (polled by PollReady), then Connected, and Call drops it when any
 * jukebox call throws.
 */
#include "coinop/coin_op_controller.h"

#include "coinop/checked_state_file.h"
#include "common/error_log.h"
#include "common/errors.h"
#include "common/ini_file.h"
#include "platform/dialog_service.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {
// The header line of the state file; Load treats a file with any other header as damaged.
const QString kStateHeader = QStringLiteral("Velmora coin-op state 1");
const QString kPool = QStringLiteral("Pool");
const QString kPendingCredits = QStringLiteral("PendingCredits");
const QString kPendingMoney = QStringLiteral("PendingMoney");
const QString kPendingNumber = QStringLiteral("PendingNumber");
const QString kLastAward = QStringLiteral("LastAwardNumber");
const QString kBytesRead = QStringLiteral("BytesRead");
const QString kCoins = QStringLiteral("Coins");
const QString kSeparators = QStringLiteral("Separators");
const QString kGarbage = QStringLiteral("Garbage");
const QString kMoneyIn = QStringLiteral("MoneyIn");
const QString kMoneyConverted = QStringLiteral("MoneyConverted");
const QString kCreditsAwarded = QStringLiteral("CreditsAwarded");

// At most this many garbage bytes are shown in one log line.
constexpr int kGarbageShown = 32;
// The poll interval while waiting for the jukebox; the one-second tick drives retries, the delayed
// award and the garbage reports.
constexpr int kReadyPollMs = 20;
constexpr int kTickMs = 1000;
}  // namespace

TcoinOpController::TcoinOpController(TcoinOpOptions options, QObject* parent)
    : QObject(parent), FOptions(std::move(options)) {
    // FLastCoin starts at construction time, so the coin-insert delay is counted from start-up and
    // not from time zero.
    FLastCoin = Now();
    FLine.OnData.Add(this, [this](const QByteArray& bytes) { ProcessBytes(bytes); });
    FLine.OnLost.Add(this, [this](const QString& reason) {
        Log(QStringLiteral("COM Port lost: %1 (%2); reconnecting").arg(PortLabel(), reason));
        OnStatusChange.Fire();
    });
    FLine.OnBack.Add(this, [this] {
        Log(QStringLiteral("COM Port back: %1").arg(PortLabel()));
        OnStatusChange.Fire();
    });
    FValues.OnChange.Add(this, [this] { Changed(); });
    FTickTimer.setInterval(kTickMs);
    connect(&FTickTimer, &QTimer::timeout, this, &TcoinOpController::Tick);
    FReadyTimer.setInterval(kReadyPollMs);
    connect(&FReadyTimer, &QTimer::timeout, this, &TcoinOpController::PollReady);
    // Without RunTimers neither timer starts, and Tick and PollReady run only when they are
    // called.
    if (FOptions.RunTimers) FTickTimer.start();
}

// The handlers are detached, so the line and the jukebox no longer call into this object once it
// is destroyed.
TcoinOpController::~TcoinOpController() {
    FLine.OnData.RemoveObject(this);
    FLine.OnLost.RemoveObject(this);
    FLine.OnBack.RemoveObject(this);
    if (FJukebox) {
        FJukebox->OnCreditsChange.RemoveObject(this);
        FJukebox->OnCreditModeChange.RemoveObject(this);
    }
}

std::int64_t TcoinOpController::Now() const {
    // NowMs replaces the clock when it is set; otherwise a steady clock is used, whose values only
    // make sense as differences.
    if (FOptions.NowMs) return FOptions.NowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

IdialogService& TcoinOpController::Dialogs() const {
    return FOptions.Dialogs ? *FOptions.Dialogs : DialogService();
}

void TcoinOpController::Log(const QString& text) { OnLog.Fire(text); }

void TcoinOpController::Changed() { OnChange.Fire(); }

// --- configuration ---

void TcoinOpController::LoadConfiguration() {
    // Settings come first, so the coin values and formatting are in place before RestoreState
    // formats the restored pool for its log.
    LoadSettings();
    RestoreState();
}

void TcoinOpController::LoadSettings() {
    if (FOptions.SettingsFile.isEmpty()) return;
    const TiniFile ini(FOptions.SettingsFile);
    TcoinOpSettings settings;
    settings.Read(ini);
    FValues.BeginUpdate();
    for (const QString& problem : FValues.ReadSettings(ini)) Log(problem);
    SetSettings(settings);
    FValues.EndUpdate();
}

bool TcoinOpController::SaveSettings() {
    if (FOptions.SettingsFile.isEmpty()) return true;
    try {
        // The folder is created first; any std::exception thrown while writing is logged and gives
        // false.
        QDir().mkpath(QFileInfo(FOptions.SettingsFile).absolutePath());
        TiniFile ini(FOptions.SettingsFile);
        Settings().Write(ini);
        FValues.WriteSettings(ini);
        ini.UpdateFile();
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("The coin-op settings could not be saved: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

// The currency fields are taken from FValues rather than from FSettings, because FValues also
// changes through ReadSettings.
TcoinOpSettings TcoinOpController::Settings() const {
    TcoinOpSettings s = FSettings;
    s.DecimalValues = FValues.Decimal();
    s.CurrencySymbolPrefix = FValues.Prefix();
    s.CurrencySymbolSuffix = FValues.Suffix();
    return s;
}

void TcoinOpController::SetSettings(const TcoinOpSettings& settings) {
    FSettings = settings;
    // Clamp runs before the values are passed on, so FValues only receives clamped settings.
    FSettings.Clamp();
    FValues.BeginUpdate();
    FValues.SetDecimal(FSettings.DecimalValues);
    FValues.SetPrefix(FSettings.CurrencySymbolPrefix);
    FValues.SetSuffix(FSettings.CurrencySymbolSuffix);
    FValues.EndUpdate();
    Changed();
}

void TcoinOpController::RestoreState() {
    if (FOptions.StateFile.isEmpty()) return;
    // Every key is required, so a file that lacks any of them is moved aside as damaged and all
    // counts start from zero.
    const TcheckedStateLoad load =
        CheckedStateFile::Load(FOptions.StateFile, kStateHeader,
                               {kPool, kPendingCredits, kPendingMoney, kPendingNumber, kLastAward, kBytesRead,
                                kCoins, kSeparators, kGarbage, kMoneyIn, kMoneyConverted, kCreditsAwarded});
    if (load.Status == TcheckedStateLoad::Damaged) {
        const QString text =
            QStringLiteral(
                "The saved coin state was damaged (%1) and is kept as \"%2\"; the counts start at 0")
                .arg(load.Reason, load.KeptAs.isEmpty() ? FOptions.StateFile : load.KeptAs);
        Log(text);
        OnStateDamaged.Fire(text);
        return;
    }
    // A missing file restores nothing and leaves the current counts as they are.
    if (load.Status != TcheckedStateLoad::Loaded) return;
    const auto& v = load.Values;
    const std::int64_t pendingCredits = v.value(kPendingCredits);
    FPool = v.value(kPool);
    FPending = {};
    // A restored award is only accepted when it has 1..kMaxAwardCredits credits; PendingCredits 0
    // leaves FPending empty, but the pool is still restored.
    if (pendingCredits > 0 && pendingCredits <= kMaxAwardCredits)
        FPending = {static_cast<int>(pendingCredits), v.value(kPendingMoney), v.value(kPendingNumber)};
    FLastAwardNumber = v.value(kLastAward);
    FTotals = {v.value(kBytesRead), v.value(kCoins),          v.value(kSeparators),    v.value(kGarbage),
               v.value(kMoneyIn),   v.value(kMoneyConverted), v.value(kCreditsAwarded)};
    if (FPool != 0 || FPending.Credits > 0)
        Log(QStringLiteral("Restored: %1 in the pool%2")
                .arg(FValues.FormatValue(FPool), FPending.Credits > 0
                                                     ? QStringLiteral(", award %1 of %2 credits waiting")
                                                           .arg(FPending.Number)
                                                           .arg(FPending.Credits)
                                                     : QString()));
    Changed();
}

void TcoinOpController::SaveState() {
    if (FOptions.StateFile.isEmpty()) return;
    // The same keys that RestoreState requires.
    const QMap<QString, std::int64_t> values{
        {kPool, FPool},
        {kPendingCredits, FPending.Credits},
        {kPendingMoney, FPending.Money},
        {kPendingNumber, FPending.Number},
        {kLastAward, FLastAwardNumber},
        {kBytesRead, FTotals.BytesRead},
        {kCoins, FTotals.Coins},
        {kSeparators, FTotals.Separators},
        {kGarbage, FTotals.Garbage},
        {kMoneyIn, FTotals.MoneyIn},
        {kMoneyConverted, FTotals.MoneyConverted},
        {kCreditsAwarded, FTotals.CreditsAwarded},
    };
    // A failure is only logged; the values in memory stay, and the next SaveState tries again.
    try {
        // The separate program's own folder may not exist before its first coin.
        QDir().mkpath(QFileInfo(FOptions.StateFile).absolutePath());
        CheckedStateFile::Save(FOptions.StateFile, kStateHeader, values);
    } catch (const std::exception& e) {
        Log(QStringLiteral("The coin state could not be saved: %1").arg(QString::fromUtf8(e.what())));
    }
}

// --- connection ---

void TcoinOpController::Initialize() { InitializeConnection(FSettings.UseCOMPort); }

void TcoinOpController::InitializeConnection(bool withPort) {
    // Any earlier jukebox connection is dropped first, and a previous port failure is forgotten.
    DropConnection();
    FPortFailed = false;
    // An open line is kept, so calling this again reconnects to the jukebox without reopening the
    // port.
    if (withPort && !FLine.Active()) {
        const QString label = PortLabel();
        Log(QStringLiteral("Opening COM Port: %1...").arg(label));
        const QString device =
            TcoinSerialLine::ResolvePort(FSettings.PortName, FSettings.EffectivePortNumber());
        QString error;
        if (!device.isEmpty() && FLine.Open(device, &error)) {
            FSettings.HasConnected = true;
            Log(QStringLiteral("   ...COM Port Opened: %1").arg(label));
        } else {
            if (device.isEmpty()) error = QStringLiteral("no serial port %1 was found").arg(label);
            Log(QStringLiteral("   ...failed to open COM Port: %1 (%2)").arg(label, error));
            FPortFailed = true;
            OnStatusChange.Fire();
            // Ok runs this method again without the port; any other answer returns with no jukebox
            // connection.
            const TdialogResult answer = Dialogs().MessageBox(
                QStringLiteral("Failed to open COM Port: %1\n\nWould you still like to run the jukebox?")
                    .arg(label),
                QStringLiteral("COM Port Error"), TdialogIcon::Error, TdialogButtons::OkCancel);
            if (answer == TdialogResult::Ok) InitializeConnection(false);
            return;
        }
    }

    std::shared_ptr<IcoinOpJukebox> jukebox;
    // ObtainJukebox may throw or give null; either way the failure is logged and the controller
    // stays Disconnected.
    try {
        if (FOptions.ObtainJukebox) jukebox = FOptions.ObtainJukebox();
    } catch (const std::exception& e) {
        Log(QStringLiteral("   %1").arg(QString::fromUtf8(e.what())));
    }
    if (!jukebox) {
        Log(QStringLiteral("   ...failed get Jukebox Application Interface: %1")
                .arg(FOptions.AutomationClassName));
        OnStatusChange.Fire();
        return;
    }
    FJukebox = std::move(jukebox);
    // Credit mode turning on sends a waiting award again before the count is refreshed.
    FJukebox->OnCreditsChange.Add(this, [this] {
        RefreshCredits();
        Changed();
    });
    FJukebox->OnCreditModeChange.Add(this, [this](bool on) {
        if (on && FPending.Credits > 0 && Connected()) RetryPending();
        RefreshCredits();
        Changed();
    });
    Log(QStringLiteral("Waiting for Jukebox to become available..."));
    FConnection = TcoinOpConnection::Waiting;
    FWaitStart = Now();
    OnStatusChange.Fire();
    // One poll runs at once, so a jukebox that is already ready connects without waiting for the
    // timer; the timer starts only if the controller is still Waiting.
    PollReady();
    if (FConnection == TcoinOpConnection::Waiting && FOptions.RunTimers) FReadyTimer.start();
}

void TcoinOpController::PollReady() {
    // Stops a timer that is still running after the state has left Waiting.
    if (FConnection != TcoinOpConnection::Waiting || !FJukebox) {
        FReadyTimer.stop();
        return;
    }
    bool ready = false;
    try {
        ready = FJukebox->Ready();
    } catch (const std::exception& e) {
        FReadyTimer.stop();
        Log(QStringLiteral("   ...Jukebox did not answer: %1").arg(QString::fromUtf8(e.what())));
        DropConnection();
        return;
    }
    if (ready) {
        FReadyTimer.stop();
        BecomeConnected();
        return;
    }
    // The wait is measured from FWaitStart, which InitializeConnection set.
    if (Now() - FWaitStart >= kReadyTimeoutMs) {
        FReadyTimer.stop();
        Log(QStringLiteral("   ...Jukebox did not become ready within %1 seconds")
                .arg(kReadyTimeoutMs / 1000));
        DropConnection();
    }
}

void TcoinOpController::BecomeConnected() {
    Log(QStringLiteral("   ...Jukebox ready"));
    FConnection = TcoinOpConnection::Connected;
    // A controller whose saved state was lost continues above the jukebox's last award, so its
    // new awards are not taken for old ones.
    std::int64_t jukeboxLast = 0;
    // When the call throws, the connection is already dropped.
    if (!Call([&](IcoinOpJukebox& j) { jukeboxLast = j.LastPaidAward(); })) return;
    // The number is adopted only while no award waits, so a waiting award keeps its saved number;
    // with the saved state lost, a last number of 0 against the jukebox's 17 means the next award
    // is 18.
    if (FPending.Credits == 0 && jukeboxLast > FLastAwardNumber) {
        FLastAwardNumber = jukeboxLast;
        SaveState();
    }
    EnablePartyPlay();
    EnableCreditMode();
    // Either action may drop the connection through Call, so it is checked again.
    if (!Connected()) return;
    RefreshCredits();
    OnStatusChange.Fire();
    if (FPending.Credits > 0) RetryPending();
    Changed();
}

// Handlers are removed before the pointer is released; OnStatusChange fires only when the state
// really changes.
void TcoinOpController::DropConnection() {
    FReadyTimer.stop();
    if (FJukebox) {
        FJukebox->OnCreditsChange.RemoveObject(this);
        FJukebox->OnCreditModeChange.RemoveObject(this);
    }
    FJukebox.reset();
    const bool changed = FConnection != TcoinOpConnection::Disconnected;
    FConnection = TcoinOpConnection::Disconnected;
    if (changed) OnStatusChange.Fire();
}

void TcoinOpController::Uninitialize() {
    // Only while connected: the pool is converted at the ordinary rate, and a hosted controller
    // then switches party play and credit mode off.
    if (Connected()) {
        // What is due at the ordinary rate goes to the jukebox before the controller lets go.
        AwardCredits(false);
        if (FOptions.Hosted) {
            DisablePartyPlay();
            DisableCreditMode();
        }
    }
    Log(QStringLiteral("Closing Jukebox interfaces..."));
    DropConnection();
    Log(QStringLiteral("   ...Jukebox interfaces Closed"));
    if (FLine.Active()) {
        Log(QStringLiteral("Closing COM Port..."));
        FLine.Close();
        Log(QStringLiteral("  ...COM Port Closed"));
    }
    FPortFailed = false;
    // Saved last, after any award that the final AwardCredits made.
    SaveState();
    OnStatusChange.Fire();
}

// An active line reports Lost or Open; Failed applies only when no line is active.
TcoinOpPortState TcoinOpController::PortState() const {
    if (FLine.Active()) return FLine.Lost() ? TcoinOpPortState::Lost : TcoinOpPortState::Open;
    if (FPortFailed) return TcoinOpPortState::Failed;
    return FSettings.UseCOMPort ? TcoinOpPortState::Closed : TcoinOpPortState::Disabled;
}

QString TcoinOpController::PortLabel() const {
    return FSettings.PortName.isEmpty() ? TcoinOpSettings::ComName(FSettings.EffectivePortNumber())
                                        : FSettings.PortName;
}

// Opens the port through TcoinSerialLine::Test, apart from FLine, and reports the result both to
// the log and in a dialog.
bool TcoinOpController::TestPort() {
    const QString label = PortLabel();
    const QString device = TcoinSerialLine::ResolvePort(FSettings.PortName, FSettings.EffectivePortNumber());
    QString error = QStringLiteral("no serial port %1 was found").arg(label);
    const bool ok = !device.isEmpty() && TcoinSerialLine::Test(device, &error);
    if (ok) {
        const QString text = QStringLiteral("Successfully opened COM Port: %1").arg(label);
        Log(text);
        Dialogs().MessageBox(text, QStringLiteral("Success"), TdialogIcon::Information, TdialogButtons::Ok);
    } else {
        const QString text = QStringLiteral("Could not open COM Port: %1").arg(label);
        Log(QStringLiteral("%1 (%2)").arg(text, error));
        Dialogs().MessageBox(text + QStringLiteral("\n\n") + error, QStringLiteral("Failure"),
                             TdialogIcon::Error, TdialogButtons::Ok);
    }
    return ok;
}

// Returns false without a connection; any std::exception drops the connection, so callers check
// Connected() again afterwards.
bool TcoinOpController::Call(const std::function<void(IcoinOpJukebox&)>& call) {
    if (!FJukebox || FConnection == TcoinOpConnection::Disconnected) return false;
    try {
        call(*FJukebox);
        return true;
    } catch (const std::exception& e) {
        Log(QStringLiteral("Application Interface not available, reconnect (%1)")
                .arg(QString::fromUtf8(e.what())));
        DropConnection();
        return false;
    }
}

// Credits are read back only after a successful call; Changed fires either way.
void TcoinOpController::Action(const QString& caption, const std::function<void(IcoinOpJukebox&)>& call) {
    if (!Connected()) return;
    Log(caption);
    if (Call(call)) RefreshCredits();
    Changed();
}

void TcoinOpController::IncCredits() {
    Action(QStringLiteral("Increment Credits"), [](IcoinOpJukebox& j) { j.IncCredits(); });
}
void TcoinOpController::DecCredits() {
    Action(QStringLiteral("Decrement Credits"), [](IcoinOpJukebox& j) { j.DecCredits(); });
}
void TcoinOpController::AddCredits(int credits) {
    Action(QStringLiteral("Add Credits: %1").arg(credits),
           [credits](IcoinOpJukebox& j) { j.AddCredits(credits); });
}
void TcoinOpController::ClearCredits() {
    Action(QStringLiteral("Clear Credits"), [](IcoinOpJukebox& j) { j.ClearCredits(); });
}
void TcoinOpController::EnablePartyPlay() {
    Action(QStringLiteral("Enable Party Play"), [](IcoinOpJukebox& j) { j.EnablePartyPlay(); });
}
void TcoinOpController::DisablePartyPlay() {
    Action(QStringLiteral("Disable Party Play"), [](IcoinOpJukebox& j) { j.DisablePartyPlay(); });
}
void TcoinOpController::EnableCreditMode() {
    Action(QStringLiteral("Enable Credit Mode"), [](IcoinOpJukebox& j) { j.EnableCreditMode(); });
}
void TcoinOpController::DisableCreditMode() {
    Action(QStringLiteral("Disable Credit Mode"), [](IcoinOpJukebox& j) { j.DisableCreditMode(); });
}

// A failed call keeps the last known count.
void TcoinOpController::RefreshCredits() {
    int credits = FCredits;
    if (Call([&](IcoinOpJukebox& j) { credits = j.Credits(); })) FCredits = credits;
}

// --- coins and credits ---

void TcoinOpController::ProcessBytes(const QByteArray& bytes) {
    // FInRead makes CoinInserted put off its award until the whole read has been handled.
    FInRead = true;
    FAwardDueAfterRead = false;
    for (const char c : bytes) {
        ++FTotals.BytesRead;
        // '1'..'9' are coin numbers, but only up to the number of configured coin values; with two
        // values, '3' is counted as garbage, and so is '0'.
        const int number = c - '0';
        if (number >= 1 && number <= 9 && number <= FValues.Count()) {
            ++FTotals.Coins;
            Log(QStringLiteral("Coin Inserted - Type: %1").arg(QLatin1Char(c)));
            CoinInserted(number, false);
        } else if (c == '\r' || c == '\n') {
            ++FTotals.Separators;
        } else {
            ++FTotals.Garbage;
            ++FGarbageCount;
            if (FGarbage.size() < kGarbageShown) FGarbage.append(c);
        }
    }
    FInRead = false;
    // Coins of one read are converted together: the same credits as one by one, one save.
    if (FAwardDueAfterRead) AwardCredits(true);
    FlushGarbage(false);
    // One save covers the whole read.
    SaveState();
    Changed();
}

void TcoinOpController::CoinInserted(int coinNumber, bool simulated) {
    if (coinNumber < 1 || coinNumber > FValues.Count()) return;
    FLastCoin = Now();
    // A negative configured value marks a token, which is worth TokenValue.
    std::int64_t value = FValues.Value(coinNumber - 1);
    QString text;
    if (value < 0) {
        value = FSettings.TokenValue;
        text = QStringLiteral("token");
    } else {
        text = FValues.FormatValue(value);
    }
    FPool += value;
    FTotals.MoneyIn += value;
    Log(QStringLiteral("%1Coin Added: %2").arg(simulated ? QStringLiteral("Simulate ") : QString(), text));
    // Without a bonus (multiplier 1 or less) each coin awards at once; with a bonus, only once the
    // pool reaches the bonus price. Otherwise the money waits for Tick after CoinInsertDelay.
    if (BonusDue() || FSettings.BonusMultiplier <= 1) {
        if (FInRead)
            FAwardDueAfterRead = true;
        else
            AwardCredits(true);
        // The delay restarts after an award.
        FLastCoin = Now();
    }
    // During a read, ProcessBytes saves and signals once at the end.
    if (!FInRead) {
        SaveState();
        Changed();
    }
}

std::int64_t TcoinOpController::BonusPrice() const noexcept {
    // Multiplied in 64 bits; multiplier 3 at a credit value of 50 gives 150.
    return std::int64_t(FSettings.BonusMultiplier) * FSettings.CreditValue;
}

bool TcoinOpController::BonusDue() const noexcept {
    return FSettings.BonusMultiplier > 1 && FPool >= BonusPrice();
}

void TcoinOpController::AwardCredits(bool coinJustInserted) {
    if (!Connected()) return;
    // A waiting award is delivered first, and no new one is built while it still waits, since
    // SendCredits would refuse it.
    if (FPending.Credits > 0) {
        DeliverPending();
        if (FPending.Credits > 0) return;
    }
    // Whole packages at once, in 64 bits: no loop to run long and no product to overflow.
    std::int64_t credits = 0;
    std::int64_t cost = 0;
    if (BonusDue()) {
        // Capped so the credits never pass kMaxAwardCredits; a pool of 400 at a bonus price of 150
        // with 5 tracks per bonus gives 2 packages, 10 credits and a cost of 300.
        const std::int64_t packages =
            std::min<std::int64_t>(FPool / BonusPrice(), kMaxAwardCredits / FSettings.TracksPerBonus);
        credits += packages * FSettings.TracksPerBonus;
        cost += packages * BonusPrice();
    }
    // Right after a coin with a bonus on, only bonus packages are awarded; the rest waits for Tick
    // so that more coins can reach another bonus. In the example above, 100 left at a credit value
    // of 50 and 1 track per credit gives 2 more credits later.
    if (!(coinJustInserted && FSettings.BonusMultiplier > 1)) {
        const std::int64_t packages = std::min<std::int64_t>(
            (FPool - cost) / FSettings.CreditValue, (kMaxAwardCredits - credits) / FSettings.TracksPerCredit);
        if (packages > 0) {
            credits += packages * FSettings.TracksPerCredit;
            cost += packages * FSettings.CreditValue;
        }
    }
    // Both caps keep credits at or below kMaxAwardCredits before it is narrowed to int.
    if (credits > 0) SendCredits(static_cast<int>(credits), cost);
    Changed();
}

void TcoinOpController::SendCredits(int credits, std::int64_t money) {
    if (credits <= 0 || FPending.Credits > 0) return;
    // The money leaves the pool and the award is saved before delivery is tried, so a restart
    // finds a pending award rather than money in the pool.
    FPool -= money;
    FPending = {credits, money, ++FLastAwardNumber};
    FRefusalLogged = false;
    SaveState();
    DeliverPending();
}

void TcoinOpController::DeliverPending() {
    if (FPending.Credits <= 0 || !Connected()) return;
    TpaidCreditsResult result = TpaidCreditsResult::Refused;
    // When the call fails, the award stays pending and the connection has been dropped.
    if (!Call([&](IcoinOpJukebox& j) { result = j.AddPaidCredits(FPending.Credits, FPending.Number); }))
        return;
    if (result == TpaidCreditsResult::Refused) {
        // A refusal is logged once per award; the retries that follow stay quiet.
        if (!FRefusalLogged)
            Log(QStringLiteral(
                    "The jukebox did not take %1 credits (credit mode is off or the count is full); "
                    "they are sent again")
                    .arg(FPending.Credits));
        FRefusalLogged = true;
        return;
    }
    // The hook gets the award's number before the totals change.
    if (AfterAwardApplied) AfterAwardApplied(FPending.Number);
    Log(QStringLiteral("Credits sent to jukebox: %1").arg(FPending.Credits));
    FTotals.MoneyConverted += FPending.Money;
    FTotals.CreditsAwarded += FPending.Credits;
    FPending = {};
    FRefusalLogged = false;
    SaveState();
    RefreshCredits();
    Changed();
}

void TcoinOpController::RetryPending() {
    DeliverPending();
    // Money that came while the award waited converts as it would have then.
    if (FPending.Credits == 0 && (BonusDue() || FSettings.BonusMultiplier <= 1)) AwardCredits(true);
}

void TcoinOpController::Tick() {
    if (FConnection == TcoinOpConnection::Waiting) PollReady();
    if (Connected() && FPending.Credits > 0) RetryPending();
    // Once the delay has passed, each tick converts what the pool holds at the ordinary rate; this
    // does nothing when no package can be bought.
    if (Now() - FLastCoin > std::int64_t(FSettings.CoinInsertDelay) * 1000) AwardCredits(false);
    FlushGarbage(false);
    Changed();
}

void TcoinOpController::FlushGarbage(bool force) {
    if (FGarbageCount == 0) return;
    const std::int64_t now = Now();
    // At most one report per second unless forced; a negative FLastGarbageLog lets the first
    // report through at once.
    if (!force && FLastGarbageLog >= 0 && now - FLastGarbageLog < 1000) return;
    Log(QStringLiteral("Garbage on the coin line, %1 bytes: %2%3")
            .arg(FGarbageCount)
            .arg(QString::fromLatin1(FGarbage.toHex(' ').toUpper()))
            .arg(FGarbageCount > FGarbage.size() ? QStringLiteral(" ...") : QString()));
    FGarbage.clear();
    FGarbageCount = 0;
    FLastGarbageLog = now;
}

QString TcoinOpController::PoolText() const {
    return QStringLiteral("Coins Inserted: ") + FValues.FormatValue(FPool);
}

QString TcoinOpController::CreditsText() const { return QStringLiteral("Credits: %1").arg(FCredits); }

QString TcoinOpController::PromptText() const {
    // Below the credit price, the prompt asks for the difference.
    if (FPool < FSettings.CreditValue)
        return QStringLiteral("Add %1 to receive %2 credits")
            .arg(FValues.FormatValue(FSettings.CreditValue - FPool))
            .arg(FSettings.TracksPerCredit);
    const std::int64_t left = FLastCoin + std::int64_t(FSettings.CoinInsertDelay) * 1000 - Now();
    // Rounded to the nearest second, with llabs so an overdue delay still shows a positive number;
    // left -1400 shows 1.
    const std::int64_t secs = (std::llabs(left) + 500) / 1000;
    // Otherwise the prompt asks for what is missing up to the bonus price.
    return QStringLiteral("Add %1 to receive %2 credits in %3 secs")
        .arg(FValues.FormatValue(BonusPrice() - FPool))
        .arg(FSettings.TracksPerBonus)
        .arg(secs);
}
