// TfrmCoinOpJukebox: the coin-op controller's window. It owns the controller (coin acceptor,
// coin table, pool, connection to the jukebox) and shows what it reports: the connection and port
// panels, the money inserted, the jukebox's credits, the guests' prompt and the log; its pages
// offer the manual credit and mode controls, the port settings and the coin values. It drives
// the guests' overlay (TfrmCoins). Inside the jukebox application the main window creates it;
// the separate controller program makes it its main window with a notification-area icon.
// UI thread only.
#pragma once

#include "coinop/coin_op_controller.h"
#include "coinop/ui/frm_coins.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QComboBox;
class QSystemTrayIcon;
class QTabWidget;
class TcoinOpLog;

struct TcoinOpWindowOptions {
    // The controller's options; Hosted also decides how the window closes and what the tray
    // item does.
    TcoinOpOptions Controller;
    // Stamps the log lines; empty: the local time.
    std::function<QDateTime()> LogClock;
    // The guests' overlay; null: one on the program's timer.
    std::unique_ptr<TfrmCoins> Overlay;
    // Offer a notification-area icon when the desktop has a tray.
    bool TrayIcon = true;
};

class TfrmCoinOpJukebox : public QWidget {
    Q_OBJECT
public:
    explicit TfrmCoinOpJukebox(TcoinOpWindowOptions options, QWidget* parent = nullptr);
    // Writes the settings unless SetSaveSettingsOnDestroy(false) was called.
    ~TfrmCoinOpJukebox() override;

    TcoinOpController& Controller() noexcept { return *FController; }
    TfrmCoins& Overlay() noexcept { return *FOverlay; }
    TcoinOpLog& Log() noexcept { return *FLog; }
    bool Hosted() const noexcept { return FHosted; }

    // Reads the settings file and the saved state and fills the controls.
    void LoadConfiguration();
    // Initializes when "Enable Credit Functions at Application Start" is on. The separate
    // program waits, as well, for the port to have worked once or for the port to be off; the
    // host starts at once.
    void AutoStart();
    void Initialize();
    void Uninitialize();
    // The host's shutdown: interfaces and port closed, what is due awarded, no question.
    void CloseInterfaces();
    void SetSaveSettingsOnDestroy(bool save) noexcept { FSaveOnDestroy = save; }

    // Whether the notification-area icon is there (the host then offers "Configure Coin
    // Acceptor").
    bool TrayIconActive() const;
    // "Show Jukebox Controller": restores the window (separate program) or shows and hides it
    // (hosted).
    void ShowJukeboxController();

    // Fills every display from the controller.
    void RefreshDisplays();

    // Raises the jukebox's window when the controller connects (the separate program); the
    // default does nothing.
    std::function<void()> RaiseJukeboxWindow;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildUi();
    QWidget* BuildCreditPage();
    QWidget* BuildControlPage();
    QWidget* BuildComPage();
    QWidget* BuildCoinValuesPage();
    void FillSettings();
    void FillCoinLists();
    void ChangeSettings(const std::function<void(TcoinOpSettings&)>& change);
    void InsertSelected(QListWidget* list);
    void UpdateSelectedValue();
    void StatusChanged();
    void ScrollLogSoon();
    void MakeTrayIcon();

    bool FHosted = false;
    std::unique_ptr<TcoinOpController> FController;
    std::unique_ptr<TfrmCoins> FOverlay;
    TcoinOpLog* FLog = nullptr;  // owned by the window (QObject child)
    bool FSaveOnDestroy = true;
    bool FBusy = false;  // filling the controls: their change handlers stay quiet
    bool FScrollPending = false;
    bool FWasConnected = false;

    QPushButton* FInitialize = nullptr;
    QPushButton* FUninitialize = nullptr;
    QLabel* FConnectionPanel = nullptr;
    QLabel* FPortPanel = nullptr;
    QCheckBox* FAutoEnable = nullptr;
    QLabel* FCoinsInserted = nullptr;
    QTabWidget* FPages = nullptr;
    std::vector<QPushButton*> FManualActions;
    QSpinBox* FAddCreditsCount = nullptr;
    QListWidget* FCreditCoins = nullptr;
    QComboBox* FComPort = nullptr;
    QLineEdit* FPortName = nullptr;
    QPushButton* FTestComPort = nullptr;
    QSpinBox* FNumPorts = nullptr;
    QCheckBox* FUseComPort = nullptr;
    QListWidget* FValueCoins = nullptr;
    QLineEdit* FNewValue = nullptr;
    QLineEdit* FCreditValue = nullptr;
    QLineEdit* FTokenValue = nullptr;
    QSpinBox* FTracksPerCredit = nullptr;
    QSpinBox* FTracksPerBonus = nullptr;
    QSpinBox* FBonusMultiplier = nullptr;
    QSpinBox* FCoinInsertDelay = nullptr;
    QCheckBox* FDecimal = nullptr;
    QLineEdit* FPrefix = nullptr;
    QLineEdit* FSuffix = nullptr;
    QLabel* FCreditsPanel = nullptr;
    QLabel* FPromptPanel = nullptr;
    QListView* FLogView = nullptr;
    QSystemTrayIcon* FTray = nullptr;
    QMenu* FTrayMenu = nullptr;
};
