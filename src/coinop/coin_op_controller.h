// The coin-op controller without its window: the coin acceptor's line, the coin value table, the
// pool of money not yet converted, the conversion into credits at the credit and bonus prices,
// the saved state that makes every coin count once, and the connection to the jukebox. The
// controller window (ui/) and the hosting main window drive it and show what it reports.
//
// Money is counted in the smallest currency unit in 64 bits. Each award of credits gets a number,
// is saved as pending before it is sent and cleared once the jukebox applied it; the jukebox
// applies each number once, so a crash at any point neither loses nor doubles an award.
//
// UI thread only. The owner keeps the jukebox source and the dialog service alive.
#pragma once

#include "coinop/coin_op_jukebox.h"
#include "coinop/coin_op_settings.h"
#include "coinop/coin_serial_line.h"
#include "coinop/coin_values.h"
#include "common/event_list.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class IdialogService;

// Counts since the state file was first written (they survive restarts). The byte counters
// always add up: BytesRead == Coins + Separators + Garbage.
struct TcoinOpTotals {
    std::int64_t BytesRead = 0;
    std::int64_t Coins = 0;           // '1'..'9' naming a coin of the table
    std::int64_t Separators = 0;      // CR and LF
    std::int64_t Garbage = 0;         // everything else, '0' and coins beyond the table included
    std::int64_t MoneyIn = 0;         // coins and tokens, simulated ones included
    std::int64_t MoneyConverted = 0;  // paid for credits the jukebox applied
    std::int64_t CreditsAwarded = 0;  // credits the jukebox applied
};

// An award saved before it is sent; Credits 0 when none is waiting.
struct TcoinOpPendingAward {
    int Credits = 0;
    std::int64_t Money = 0;  // taken from the pool for it
    std::int64_t Number = 0;
};

enum class TcoinOpConnection { Disconnected, Waiting, Connected };
enum class TcoinOpPortState { Closed, Open, Lost, Failed, Disabled };

struct TcoinOpOptions {
    // The settings file ("coinopsettings.ini" hosted, "settings.ini" for the separate program);
    // its folder is created when missing.
    QString SettingsFile;
    // The saved pool, pending award and totals; empty keeps nothing.
    QString StateFile;
    // Yields the jukebox: hosted, the main window's side; separate, a D-Bus client. May throw
    // EvjError or return null when it is not available.
    std::function<std::shared_ptr<IcoinOpJukebox>()> ObtainJukebox;
    // Named in the log when the jukebox cannot be obtained.
    QString AutomationClassName = QStringLiteral("VelmoraJukebox.VJCOM");
    // Inside the jukebox application: Uninitialize switches party play and credit mode off first.
    bool Hosted = false;
    // Milliseconds of a clock that never goes back; null: the system's steady clock.
    std::function<std::int64_t()> NowMs;
    // Null: the program's dialog service.
    IdialogService* Dialogs = nullptr;
    // Run the one-second Tick and the Ready poll from timers; tests call Tick themselves.
    bool RunTimers = true;
};

class TcoinOpController : public QObject {
public:
    // How long Initialize waits for the jukebox to report Ready.
    static constexpr std::int64_t kReadyTimeoutMs = 120000;
    // One award never carries more credits than the jukebox's count can hold.
    static constexpr int kMaxAwardCredits = 999999;

    explicit TcoinOpController(TcoinOpOptions options, QObject* parent = nullptr);
    ~TcoinOpController() override;

    // --- configuration ---
    // Reads the settings file and then the saved state (a damaged state file is kept aside and
    // reported; the counts then start at 0).
    void LoadConfiguration();
    void LoadSettings();
    void RestoreState();
    // Writes the settings file; a failure is logged and returns false.
    bool SaveSettings();
    // The settings with the coin table's currency display; SetSettings clamps what it is given.
    TcoinOpSettings Settings() const;
    void SetSettings(const TcoinOpSettings& settings);
    TcoinValues& CoinValues() noexcept { return FValues; }
    const TcoinValues& CoinValues() const noexcept { return FValues; }

    // --- connection ---
    // Opens the port when "Enable COM Port" is ticked (asking whether to run on without it when
    // it fails), obtains the jukebox and waits for it to report Ready (at most 120 s, without
    // blocking), then switches party play and credit mode on.
    void Initialize();
    // Awards what is due at the ordinary rate, (hosted) switches party play and credit mode off,
    // drops the jukebox and closes the port.
    void Uninitialize();
    TcoinOpConnection Connection() const noexcept { return FConnection; }
    bool Connected() const noexcept { return FConnection == TcoinOpConnection::Connected; }
    TcoinOpPortState PortState() const;
    // The port as the owner names it: PortName when set, else "Com%d".
    QString PortLabel() const;
    // Opens and closes the chosen port, logs and shows the result.
    bool TestPort();

    // --- manual actions: logged with their captions, done only while connected ---
    void IncCredits();
    void DecCredits();
    void AddCredits(int credits);
    void ClearCredits();
    void EnablePartyPlay();
    void DisablePartyPlay();
    void EnableCreditMode();
    void DisableCreditMode();

    // --- coins and credits ---
    // Every byte of one read: coins, separators and garbage, then one save of the state.
    void ProcessBytes(const QByteArray& bytes);
    // A coin of the table, numbered from 1; others are ignored.
    void CoinInserted(int coinNumber, bool simulated);
    // Converts the pool: bonus packages while one is due, then (unless a coin was just inserted
    // under a bonus offer) credit packages; only while connected, and only when no earlier
    // award still waits.
    void AwardCredits(bool coinJustInserted);
    // Once a second: the Ready wait, a waiting award sent again, the conversion after the coin
    // delay, the garbage log, the prompt.
    void Tick();
    // Saves an award of n credits (paid with money taken from the pool) as pending and sends it.
    void SendCredits(int credits, std::int64_t money = 0);

    // --- what the displays show ---
    std::int64_t Pool() const noexcept { return FPool; }
    const TcoinOpPendingAward& PendingAward() const noexcept { return FPending; }
    std::int64_t LastAwardNumber() const noexcept { return FLastAwardNumber; }
    const TcoinOpTotals& Totals() const noexcept { return FTotals; }
    // The jukebox's count as last read.
    int Credits() const noexcept { return FCredits; }
    QString PoolText() const;     // "Coins Inserted: $1.50"
    QString CreditsText() const;  // "Credits: 3"
    QString PromptText() const;   // "Add $1.00 to receive 3 credits in 5 secs"
    // The guests' overlay is shown while money is in the pool.
    bool OverlayVisible() const noexcept { return FPool > 0; }
    TcoinSerialLine& Line() noexcept { return FLine; }

    // A line for the log (without time stamp).
    TcustomEventList<const QString&> OnLog;
    // Pool, prompt, credits or totals changed.
    TcustomEventList<> OnChange;
    // Connection or port state changed (lost and back included).
    TcustomEventList<> OnStatusChange;
    // The saved state was damaged; the text says where it was kept.
    TcustomEventList<const QString&> OnStateDamaged;

    // Called after the jukebox applied an award and before the award is cleared from the saved
    // state (crash tests stop the process here).
    std::function<void(std::int64_t awardNumber)> AfterAwardApplied;

private:
    std::int64_t Now() const;
    IdialogService& Dialogs() const;
    void Log(const QString& text);
    void Changed();
    void SaveState();
    void DropConnection();
    void PollReady();
    void BecomeConnected();
    void DeliverPending();
    void RetryPending();
    void FlushGarbage(bool force);
    void RefreshCredits();
    bool BonusDue() const noexcept;
    std::int64_t BonusPrice() const noexcept;
    // Runs a jukebox call; a failure drops the connection and logs it. False when it failed or
    // there is no connection.
    bool Call(const std::function<void(IcoinOpJukebox&)>& call);
    void Action(const QString& caption, const std::function<void(IcoinOpJukebox&)>& call);
    void InitializeConnection(bool withPort);

    TcoinOpOptions FOptions;
    TcoinOpSettings FSettings;
    TcoinValues FValues;
    TcoinSerialLine FLine;
    QTimer FTickTimer;
    QTimer FReadyTimer;

    std::shared_ptr<IcoinOpJukebox> FJukebox;
    TcoinOpConnection FConnection = TcoinOpConnection::Disconnected;
    std::int64_t FWaitStart = 0;
    bool FPortFailed = false;

    std::int64_t FPool = 0;
    TcoinOpPendingAward FPending;
    std::int64_t FLastAwardNumber = 0;
    TcoinOpTotals FTotals;
    std::int64_t FLastCoin = 0;
    int FCredits = 0;
    bool FRefusalLogged = false;

    bool FInRead = false;
    bool FAwardDueAfterRead = false;
    QByteArray FGarbage;  // not yet logged (the first bytes of it)
    std::int64_t FGarbageCount = 0;
    std::int64_t FLastGarbageLog = -1;
};
