/*
 * Builds the controller window and ties it to a TcoinOpController it owns. Every edit goes through
 * ChangeSettings, which copies the controller's settings, changes one field and sets them back.
 * FillSettings and FillCoinLists copy the other way with FBusy set, so the widgets' own change
 * signals do not write the values back. The controller's events drive RefreshDisplays, which
 * repaints the panels, enables buttons by connection state and moves the coin overlay. Hosted,
 * closing only hides the window; standalone, closing uninitializes after a confirmation while
 * connected.
 */
#include "coinop/ui/frm_coin_op_jukebox.h"

#include "coinop/ui/coin_op_log.h"
#include "coinop/ui/coin_op_status.h"
#include "coinop/ui/frm_coins.h"
#include "common/error_log.h"
#include "platform/dialog_service.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QSpinBox* Spin(int min, int max, const char* name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setRange(min, max);
    spin->setObjectName(QString::fromLatin1(name));
    return spin;
}

QLabel* Panel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumHeight(24);
    label->setMargin(2);
    return label;
}

}  // namespace

TfrmCoinOpJukebox::TfrmCoinOpJukebox(TcoinOpWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window), FHosted(options.Controller.Hosted) {
    setObjectName(QStringLiteral("frmCoinOpJukebox"));
    setWindowTitle(QStringLiteral("Jukebox Credits Controller"));
    FController = std::make_unique<TcoinOpController>(std::move(options.Controller));
    // Without an overlay in the options a TfrmCoins is built, so FOverlay is never null for
    // RefreshDisplays, StatusChanged and CloseInterfaces.
    FOverlay = options.Overlay ? std::move(options.Overlay) : std::make_unique<TfrmCoins>();
    // Parented to the window, so Qt deletes the log model together with it.
    FLog = new TcoinOpLog(std::move(options.LogClock), this);
    BuildUi();

    // Each handler is registered under this, so the destructor can remove all of them by object.
    FController->OnLog.Add(this, [this](const QString& text) {
        FLog->Add(text);
        ScrollLogSoon();
        RefreshDisplays();
    });
    FController->OnChange.Add(this, [this] { RefreshDisplays(); });
    FController->OnStatusChange.Add(this, [this] { StatusChanged(); });
    FController->OnStateDamaged.Add(this, [this](const QString& text) {
        DialogService().MessageBox(text, QStringLiteral("Coin-Op State"), TdialogIcon::Warning,
                                   TdialogButtons::Ok);
    });
    if (options.TrayIcon) MakeTrayIcon();
    // These run after BuildUi, since they write into the widgets it creates.
    FillSettings();
    FillCoinLists();
    RefreshDisplays();
}

TfrmCoinOpJukebox::~TfrmCoinOpJukebox() {
    // All handlers capturing this are removed before the members are destroyed, including the coin
    // table's, which BuildCoinValuesPage added.
    FController->OnLog.RemoveObject(this);
    FController->OnChange.RemoveObject(this);
    FController->OnStatusChange.RemoveObject(this);
    FController->OnStateDamaged.RemoveObject(this);
    FController->CoinValues().OnChange.RemoveObject(this);
    if (FSaveOnDestroy) FController->SaveSettings();
}

void TfrmCoinOpJukebox::BuildUi() {
    auto* root = new QVBoxLayout(this);

    auto* connection = new QGroupBox(QStringLiteral("Jukebox Connection"), this);
    auto* connectionLayout = new QGridLayout(connection);
    FInitialize = Button(QStringLiteral("Initialize"), "btnInitialize", connection);
    FUninitialize = Button(QStringLiteral("Uninitialize"), "btnUninitialize", connection);
    FConnectionPanel = Panel("pnlConnection", connection);
    FPortPanel = Panel("pnlPort", connection);
    FAutoEnable = new QCheckBox(QStringLiteral("Enable Credit Functions at Application Start"), connection);
    FAutoEnable->setObjectName(QStringLiteral("chkAutoEnable"));
    connectionLayout->addWidget(FInitialize, 0, 0);
    connectionLayout->addWidget(FUninitialize, 0, 1);
    connectionLayout->addWidget(FConnectionPanel, 0, 2);
    connectionLayout->addWidget(FPortPanel, 1, 0, 1, 3);
    connectionLayout->addWidget(FAutoEnable, 2, 0, 1, 3);
    connectionLayout->setColumnStretch(2, 1);
    root->addWidget(connection);
    connect(FInitialize, &QPushButton::clicked, this, &TfrmCoinOpJukebox::Initialize);
    connect(FUninitialize, &QPushButton::clicked, this, &TfrmCoinOpJukebox::Uninitialize);
    // Going through ChangeSettings means the toggle made by FillSettings while FBusy is set is
    // ignored.
    connect(FAutoEnable, &QCheckBox::toggled, this,
            [this](bool on) { ChangeSettings([on](TcoinOpSettings& s) { s.AutoEnable = on; }); });

    FCoinsInserted = new QLabel(this);
    FCoinsInserted->setObjectName(QStringLiteral("lblCoinsInserted"));
    QFont big = FCoinsInserted->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    FCoinsInserted->setFont(big);
    root->addWidget(FCoinsInserted);

    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("pgPages"));
    FPages->addTab(BuildCreditPage(), QStringLiteral("JBox Credit Functions"));
    FPages->addTab(BuildControlPage(), QStringLiteral("JBox Control Functions"));
    FPages->addTab(BuildComPage(), QStringLiteral("COM Settings"));
    FPages->addTab(BuildCoinValuesPage(), QStringLiteral("Coin Values"));
    // Stretch 3 against the log's 2 gives the pages most of the spare height.
    root->addWidget(FPages, 3);

    auto* bottom = new QHBoxLayout;
    FCreditsPanel = Panel("pnlCredits", this);
    FPromptPanel = Panel("pnlPrompt", this);
    bottom->addWidget(FCreditsPanel);
    bottom->addWidget(FPromptPanel, 1);
    root->addLayout(bottom);

    FLogView = new QListView(this);
    FLogView->setObjectName(QStringLiteral("lstLog"));
    // Uniform item sizes let the view skip measuring each of up to 4,096 rows.
    FLogView->setUniformItemSizes(true);
    FLogView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLogView->setModel(FLog);
    root->addWidget(FLogView, 2);
    resize(560, 640);
}

QWidget* TfrmCoinOpJukebox::BuildCreditPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* inc = Button(QStringLiteral("Increment Credits"), "btnIncCredits", page);
    auto* dec = Button(QStringLiteral("Decrement Credits"), "btnDecCredits", page);
    auto* add = Button(QStringLiteral("Add Credits"), "btnAddCredits", page);
    // Capped at kMaxTracks, the same 999,999 limit the settings use for one package.
    FAddCreditsCount = Spin(1, TcoinOpSettings::kMaxTracks, "edtAddCredits", page);
    auto* clear = Button(QStringLiteral("Clear Credits"), "btnClearCredits", page);
    auto* insert = Button(QStringLiteral("Inserted Selected Coin"), "btnInsertCoin", page);
    FCreditCoins = new QListWidget(page);
    FCreditCoins->setObjectName(QStringLiteral("lstCreditCoins"));
    layout->addWidget(inc, 0, 0);
    layout->addWidget(dec, 1, 0);
    layout->addWidget(add, 2, 0);
    layout->addWidget(FAddCreditsCount, 2, 1);
    layout->addWidget(clear, 3, 0);
    layout->addWidget(insert, 0, 2);
    layout->addWidget(FCreditCoins, 1, 2, 4, 1);
    layout->setRowStretch(4, 1);
    // FManualActions collects the buttons that need a connected jukebox; RefreshDisplays enables
    // or disables them together.
    FManualActions.insert(FManualActions.end(), {inc, dec, add, clear});
    connect(inc, &QPushButton::clicked, this, [this] { FController->IncCredits(); });
    connect(dec, &QPushButton::clicked, this, [this] { FController->DecCredits(); });
    connect(add, &QPushButton::clicked, this, [this] { FController->AddCredits(FAddCreditsCount->value()); });
    connect(clear, &QPushButton::clicked, this, [this] { FController->ClearCredits(); });
    connect(insert, &QPushButton::clicked, this, [this] { InsertSelected(FCreditCoins); });
    return page;
}

QWidget* TfrmCoinOpJukebox::BuildControlPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Caption, object name and controller member per row, so the four buttons are built and wired
    // in one loop.
    const struct {
        const char* caption;
        const char* name;
        void (TcoinOpController::*action)();
    } actions[] = {
        {"Enable Party Play", "btnEnablePartyPlay", &TcoinOpController::EnablePartyPlay},
        {"Disable Party Play", "btnDisablePartyPlay", &TcoinOpController::DisablePartyPlay},
        {"Enable Credit Mode", "btnEnableCreditMode", &TcoinOpController::EnableCreditMode},
        {"Disable Credit Mode", "btnDisableCreditMode", &TcoinOpController::DisableCreditMode},
    };
    for (const auto& a : actions) {
        auto* button = Button(QString::fromLatin1(a.caption), a.name, page);
        layout->addWidget(button);
        FManualActions.push_back(button);
        connect(button, &QPushButton::clicked, this,
                [this, action = a.action] { (FController.get()->*action)(); });
    }
    layout->addStretch(1);
    return page;
}

QWidget* TfrmCoinOpJukebox::BuildComPage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    FComPort = new QComboBox(page);
    FComPort->setObjectName(QStringLiteral("cbComPort"));
    FTestComPort = Button(QStringLiteral("Test COM Port"), "btnTestComPort", page);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(FComPort, 1);
    portRow->addWidget(FTestComPort);
    form->addRow(QStringLiteral("COM Port:"), portRow);
    FPortName = new QLineEdit(page);
    FPortName->setObjectName(QStringLiteral("edtPortName"));
    FPortName->setPlaceholderText(QStringLiteral("e.g. /dev/serial/by-id/... (empty: the COM Port above)"));
    form->addRow(QStringLiteral("Port Device:"), FPortName);
    FNumPorts = Spin(1, TcoinOpSettings::kMaxPorts, "edtNumPorts", page);
    form->addRow(QStringLiteral("COM Ports"), FNumPorts);
    FUseComPort = new QCheckBox(QStringLiteral("Enable COM Port"), page);
    FUseComPort->setObjectName(QStringLiteral("chkUseComPort"));
    form->addRow(FUseComPort);

    connect(FTestComPort, &QPushButton::clicked, this, [this] {
        FController->TestPort();
        RefreshDisplays();
    });
    connect(FComPort, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 comes while FillSettings clears the combo and is skipped. Row 0 is Com1, so the
        // stored number is index + 1.
        if (index >= 0) ChangeSettings([index](TcoinOpSettings& s) { s.ComPortNumber = index + 1; });
    });
    // editingFinished rather than textEdited, so the name is stored when the field loses focus or
    // Return is pressed, not on each key.
    connect(FPortName, &QLineEdit::editingFinished, this, [this] {
        const QString name = FPortName->text().trimmed();
        ChangeSettings([name](TcoinOpSettings& s) { s.PortName = name; });
    });
    connect(FNumPorts, &QSpinBox::valueChanged, this, [this](int n) {
        // ChangeSettings runs first, so the FillSettings below already sees the new count and
        // rebuilds the combo with n entries.
        ChangeSettings([n](TcoinOpSettings& s) { s.NumPorts = n; });
        FillSettings();  // the port choice offers the new number of ports
    });
    connect(FUseComPort, &QCheckBox::toggled, this,
            [this](bool on) { ChangeSettings([on](TcoinOpSettings& s) { s.UseCOMPort = on; }); });
    return page;
}

QWidget* TfrmCoinOpJukebox::BuildCoinValuesPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    FValueCoins = new QListWidget(page);
    FValueCoins->setObjectName(QStringLiteral("lstCoinValues"));
    left->addWidget(FValueCoins, 1);
    auto* newValueRow = new QHBoxLayout;
    newValueRow->addWidget(new QLabel(QStringLiteral("New Value:"), page));
    FNewValue = new QLineEdit(page);
    FNewValue->setObjectName(QStringLiteral("edtNewValue"));
    // The lower bound -1 lets a token value be typed in the New Value field.
    FNewValue->setValidator(new QIntValidator(-1, std::numeric_limits<int>::max(), FNewValue));
    newValueRow->addWidget(FNewValue);
    left->addLayout(newValueRow);
    auto* update = Button(QStringLiteral("Update Selected Value"), "btnUpdateValue", page);
    auto* clear = Button(QStringLiteral("Clear Credits"), "btnClearCredits2", page);
    auto* insert = Button(QStringLiteral("Insert Selected Coin"), "btnInsertCoin2", page);
    left->addWidget(update);
    left->addWidget(clear);
    left->addWidget(insert);
    layout->addLayout(left, 1);
    FManualActions.push_back(clear);

    auto* right = new QFormLayout;
    const auto positive = [page](const char* name) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setValidator(new QIntValidator(1, std::numeric_limits<int>::max(), edit));
        return edit;
    };
    FCreditValue = positive("edtCreditValue");
    FTokenValue = positive("edtTokenValue");
    FTracksPerCredit = Spin(1, TcoinOpSettings::kMaxTracks, "edtTracksPerCredit", page);
    FTracksPerBonus = Spin(1, TcoinOpSettings::kMaxTracks, "edtTracksPerBonus", page);
    FBonusMultiplier = Spin(1, 1000, "edtBonusMultiplier", page);
    FCoinInsertDelay = Spin(1, 3600, "edtCoinInsertDelay", page);
    right->addRow(QStringLiteral("Credit Value:"), FCreditValue);
    right->addRow(QStringLiteral("Token Value:"), FTokenValue);
    right->addRow(QStringLiteral("Tracks Per Credit:"), FTracksPerCredit);
    right->addRow(QStringLiteral("Tracks Per Bonus:"), FTracksPerBonus);
    right->addRow(QStringLiteral("Bonus Multiplier:"), FBonusMultiplier);
    right->addRow(QStringLiteral("Coin Insert Delay (secs):"), FCoinInsertDelay);
    auto* currency = new QGroupBox(QStringLiteral("Currency Display Settings"), page);
    auto* currencyForm = new QFormLayout(currency);
    FDecimal = new QCheckBox(QStringLiteral("Show as Decimal Currency"), currency);
    FDecimal->setObjectName(QStringLiteral("chkDecimal"));
    FPrefix = new QLineEdit(currency);
    FPrefix->setObjectName(QStringLiteral("edtPrefix"));
    FSuffix = new QLineEdit(currency);
    FSuffix->setObjectName(QStringLiteral("edtSuffix"));
    currencyForm->addRow(FDecimal);
    currencyForm->addRow(QStringLiteral("Currency Symbol Prefix:"), FPrefix);
    currencyForm->addRow(QStringLiteral("Currency Symbol Suffix:"), FSuffix);
    right->addRow(currency);
    layout->addLayout(right, 1);

    connect(FValueCoins, &QListWidget::currentRowChanged, this, [this](int row) {
        // FillCoinLists clears and reselects rows with FBusy set; skipping here keeps New Value
        // from being overwritten during a refill.
        if (FBusy || row < 0) return;
        FNewValue->setText(QString::number(FController->CoinValues().Value(row)));
    });
    connect(update, &QPushButton::clicked, this, &TfrmCoinOpJukebox::UpdateSelectedValue);
    connect(clear, &QPushButton::clicked, this, [this] { FController->ClearCredits(); });
    connect(insert, &QPushButton::clicked, this, [this] { InsertSelected(FValueCoins); });
    // Whole numbers of 1 or more; anything else leaves the price as it is.
    const auto number = [this](QLineEdit* edit, int TcoinOpSettings::*field) {
        connect(edit, &QLineEdit::textEdited, this, [this, edit, field] {
            bool ok = false;
            // Example: clearing the field gives "", which fails toInt, so CreditValue stays as it
            // was instead of dropping to 0.
            const int value = edit->text().toInt(&ok);
            if (ok && value >= 1) ChangeSettings([field, value](TcoinOpSettings& s) { s.*field = value; });
        });
    };
    number(FCreditValue, &TcoinOpSettings::CreditValue);
    number(FTokenValue, &TcoinOpSettings::TokenValue);
    const auto spin = [this](QSpinBox* box, int TcoinOpSettings::*field) {
        connect(box, &QSpinBox::valueChanged, this, [this, field](int value) {
            ChangeSettings([field, value](TcoinOpSettings& s) { s.*field = value; });
        });
    };
    spin(FTracksPerCredit, &TcoinOpSettings::TracksPerCredit);
    spin(FTracksPerBonus, &TcoinOpSettings::TracksPerBonus);
    spin(FBonusMultiplier, &TcoinOpSettings::BonusMultiplier);
    spin(FCoinInsertDelay, &TcoinOpSettings::CoinInsertDelay);
    connect(FDecimal, &QCheckBox::toggled, this, [this](bool on) {
        // Skipped while FillSettings sets the box from the settings, so the copy does not write
        // back into the coin table.
        if (!FBusy) FController->CoinValues().SetDecimal(on);
    });
    // textEdited, unlike textChanged, is not emitted by setText, so FillSettings' setText on
    // prefix and suffix does not come back here.
    connect(FPrefix, &QLineEdit::textEdited, this,
            [this](const QString& text) { FController->CoinValues().SetPrefix(text); });
    connect(FSuffix, &QLineEdit::textEdited, this,
            [this](const QString& text) { FController->CoinValues().SetSuffix(text); });
    // Any change to the table, including SetValue from this page and a reload, rebuilds both coin
    // lists.
    FController->CoinValues().OnChange.Add(this, [this] { FillCoinLists(); });
    return page;
}

void TfrmCoinOpJukebox::ChangeSettings(const std::function<void(TcoinOpSettings&)>& change) {
    // FBusy is set by FillSettings and FillCoinLists, so widget signals raised while values are
    // copied in are dropped here.
    if (FBusy) return;
    // The whole struct is copied and handed back, so a change to one field keeps the current value
    // of every other field.
    TcoinOpSettings settings = FController->Settings();
    change(settings);
    FController->SetSettings(settings);
    RefreshDisplays();
}

void TfrmCoinOpJukebox::FillSettings() {
    const TcoinOpSettings s = FController->Settings();
    FBusy = true;
    FAutoEnable->setChecked(s.AutoEnable);
    FComPort->clear();
    for (int n = 1; n <= s.NumPorts; ++n) FComPort->addItem(TcoinOpSettings::ComName(n));
    // EffectivePortNumber stays within 1..NumPorts, so the index names one of the entries just
    // added.
    FComPort->setCurrentIndex(s.EffectivePortNumber() - 1);
    FPortName->setText(s.PortName);
    FNumPorts->setValue(s.NumPorts);
    FUseComPort->setChecked(s.UseCOMPort);
    FCreditValue->setText(QString::number(s.CreditValue));
    FTokenValue->setText(QString::number(s.TokenValue));
    FTracksPerCredit->setValue(s.TracksPerCredit);
    FTracksPerBonus->setValue(s.TracksPerBonus);
    FBonusMultiplier->setValue(s.BonusMultiplier);
    FCoinInsertDelay->setValue(s.CoinInsertDelay);
    FDecimal->setChecked(s.DecimalValues);
    FPrefix->setText(s.CurrencySymbolPrefix);
    FSuffix->setText(s.CurrencySymbolSuffix);
    FBusy = false;
}

void TfrmCoinOpJukebox::FillCoinLists() {
    const QStringList lines = FController->CoinValues().DescribeAll();
    FBusy = true;
    for (QListWidget* list : {FCreditCoins, FValueCoins}) {
        const int row = list->currentRow();
        list->clear();
        list->addItems(lines);
        // Keeps the selection on the same row, or on the last row if the table shrank. Example:
        // row 5 with 4 lines selects row 3; an empty table gives -1, no selection.
        list->setCurrentRow(std::min(row, int(lines.size()) - 1));
    }
    FBusy = false;
}

void TfrmCoinOpJukebox::InsertSelected(QListWidget* list) {
    const int row = list->currentRow();
    // List rows count from 0, while the coin numbers passed to the controller start at 1.
    if (row >= 0) FController->CoinInserted(row + 1, true);
}

void TfrmCoinOpJukebox::UpdateSelectedValue() {
    const int row = FValueCoins->currentRow();
    bool ok = false;
    const int value = FNewValue->text().toInt(&ok);
    if (row < 0 || !ok) return;
    // SetValue fires the table's OnChange, which refills both lists through FillCoinLists.
    FController->CoinValues().SetValue(row, value);
}

void TfrmCoinOpJukebox::LoadConfiguration() {
    FController->LoadConfiguration();
    FillSettings();
    FillCoinLists();
    RefreshDisplays();
}

void TfrmCoinOpJukebox::AutoStart() {
    const TcoinOpSettings s = FController->Settings();
    if (!s.AutoEnable) return;
    // Hosted, with the COM port off, or after an earlier successful connection, credit functions
    // start on their own. Standalone with the port on and HasConnected false, they wait for
    // Initialize to be pressed.
    if (FHosted || s.HasConnected || !s.UseCOMPort) Initialize();
}

void TfrmCoinOpJukebox::Initialize() {
    FController->Initialize();
    RefreshDisplays();
}

void TfrmCoinOpJukebox::Uninitialize() {
    FController->Uninitialize();
    RefreshDisplays();
}

void TfrmCoinOpJukebox::CloseInterfaces() {
    // Both are checked because the connection may be idle while the serial line is still
    // reconnecting, and either one needs Uninitialize.
    if (FController->Connection() != TcoinOpConnection::Disconnected || FController->Line().Active())
        FController->Uninitialize();
    FOverlay->hide();
}

void TfrmCoinOpJukebox::StatusChanged() {
    const bool connected = FController->Connected();
    // Only the step from disconnected to connected raises the window and places the overlay, not
    // every status event.
    if (connected && !FWasConnected) {
        // The guests look at the jukebox: bring it forward and put the overlay over it.
        if (RaiseJukeboxWindow) {
            // A failure to raise is logged, and the overlay is still placed.
            try {
                RaiseJukeboxWindow();
            } catch (const std::exception&) {
                LogCaughtError(QStringLiteral("Raising the jukebox's window"));
            }
        }
        FOverlay->PlaceOn(parentWidget());
    }
    FWasConnected = connected;
    FillSettings();  // HasConnected and the port may have changed
    RefreshDisplays();
}

void TfrmCoinOpJukebox::RefreshDisplays() {
    const TcoinOpController& c = *FController;
    const TcoinOpPortState port = c.PortState();
    const TcoinOpStatus status =
        CoinOpStatus({c.Connected(), port == TcoinOpPortState::Open, c.Settings().UseCOMPort,
                      port == TcoinOpPortState::Lost, c.PortLabel()});
    PaintCoinOpPanel(*FConnectionPanel, status.Connection);
    PaintCoinOpPanel(*FPortPanel, status.Port);
    FCoinsInserted->setText(c.PoolText());
    FCreditsPanel->setText(c.CreditsText());
    FPromptPanel->setText(c.PromptText());

    const bool connected = c.Connected();
    const bool idle = c.Connection() == TcoinOpConnection::Disconnected;
    for (QPushButton* button : FManualActions) button->setEnabled(connected);
    // Initialize and the port test are enabled only when fully disconnected, which also excludes
    // any state between Initialize and Connected.
    FInitialize->setEnabled(idle);
    FTestComPort->setEnabled(idle);
    // While the jukebox is awaited the wait can be given up.
    FUninitialize->setEnabled(!idle);

    // Called on every refresh, so the overlay follows the controller's visibility and prompt text.
    FOverlay->Follow(c.OverlayVisible(), c.PromptText());
}

void TfrmCoinOpJukebox::ScrollLogSoon() {
    // Scrolling lays the list out; a burst of lines scrolls once.
    if (FScrollPending) return;
    // Cleared in the queued call, so a line logged after that scroll queues a fresh one.
    FScrollPending = true;
    // A zero-time single shot runs after the current event, so every line logged in it is in the
    // model before the list scrolls.
    QTimer::singleShot(0, this, [this] {
        FScrollPending = false;
        FLogView->scrollToBottom();
    });
}

void TfrmCoinOpJukebox::closeEvent(QCloseEvent* event) {
    if (FHosted) {
        // Inside the jukebox the controller keeps running; closing the window only hides it.
        event->accept();
        return;
    }
    // The question is asked only while connected; otherwise the window closes at once. Any answer
    // but Ok keeps it open.
    if (FController->Connected() &&
        DialogService().MessageBox(QStringLiteral("Closing the Jukebox Controller will disable all Coin Op "
                                                  "functions.\n\nAre you sure you want to exit?"),
                                   QStringLiteral("Confirm Exit?"), TdialogIcon::Warning,
                                   TdialogButtons::OkCancel) != TdialogResult::Ok) {
        event->ignore();
        return;
    }
    // The controller is uninitialized and the overlay hidden before the close is accepted.
    CloseInterfaces();
    event->accept();
}

void TfrmCoinOpJukebox::MakeTrayIcon() {
    // Without a system tray nothing is created, and TrayIconActive stays false because FTray is
    // null.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    FTrayMenu = new QMenu(this);
    QAction* show = FTrayMenu->addAction(QStringLiteral("Show Jukebox Controller"));
    connect(show, &QAction::triggered, this, &TfrmCoinOpJukebox::ShowJukeboxController);
    FTray = new QSystemTrayIcon(this);
    // Falls back to the style's computer icon when the window has no icon of its own.
    FTray->setIcon(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon());
    FTray->setToolTip(windowTitle());
    FTray->setContextMenu(FTrayMenu);
    connect(FTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) ShowJukeboxController();
    });
    FTray->show();
}

bool TfrmCoinOpJukebox::TrayIconActive() const { return FTray && FTray->isVisible(); }

void TfrmCoinOpJukebox::ShowJukeboxController() {
    // Hosted, the tray action toggles, so a visible window is hidden. Standalone, it always shows
    // and raises the window.
    if (FHosted && isVisible()) {
        hide();
        return;
    }
    // showNormal restores a minimized window before it is raised and activated.
    showNormal();
    raise();
    activateWindow();
}
