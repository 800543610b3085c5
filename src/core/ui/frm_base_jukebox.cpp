/*
 * Builds and runs the jukebox main window shared by the layouts. It creates the window through an
 * ordered list of creation steps and then initialisation steps, each run under its own error
 * guard, and reads and writes the settings file. It also applies and lifts the party-play lock
 * with its password prompts, takes command lines handed over by later starts, and controls closing
 * and exit. Two timers drive the screen-saver idle logic and the periodic housekeeping. FClosing,
 * FReady and FAskingPassword are shared by most entry points: once FClosing is set, later
 * commands, raises and shows do nothing, and before FReady is set, handed-over commands are held
 * for PostInitialise to replay.
 */
#include "core/ui/frm_base_jukebox.h"

#include "common/error_log.h"
#include "common/errors.h"
#include "common/global_prefs.h"
#include "common/markup_escape.h"
#include "common/password_hash.h"
#include "common/startup_clock.h"
#include "common/update_scope.h"
#include "core/exception_log.h"
#include "core/message_bindings.h"
#include "core/ui/action_shortcuts.h"
#include "core/ui/frm_vj_about.h"
#include "core/ui/party_play_window_hooks.h"
#include "core/ui/queue_actions.h"
#include "platform/dialog_service.h"
#include "platform/system_power.h"
#include "players/custom_media_player.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

// With QtWarningMsg as the default level, the qCInfo lines of this category stay hidden unless the
// logging rules enable vj.commands.
Q_LOGGING_CATEGORY(lcCommands, "vj.commands", QtWarningMsg)

namespace {

// In milliseconds. Each housekeeping tick adds this to both of HousekeepingTick's counters, so
// every timeout it checks is measured in steps of two seconds.
constexpr int kHousekeepingInterval = 2000;
// With two-second ticks the counter reads 2000, 4000 and then 6000, so the mini queue is first
// sent back to the top on the third tick, about six seconds after the last reset.
constexpr int kMiniQueueReturnInterval = 5000;

// Recovers a readable reason by rethrowing the captured exception: a std::exception gives its
// what() text decoded as UTF-8, and anything else gives a fixed text.
QString ReasonOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// settings.ini with fewer than five lines has never been written by a closing jukebox.
int LineCount(const QString& fileName) {
    // Counts newline bytes and adds one for a last line without a newline, so "a\nb" gives 2 and
    // "a\nb\n" also gives 2. A missing, unreadable or empty file gives 0.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return 0;
    int lines = int(bytes.count('\n'));
    if (!bytes.endsWith('\n')) ++lines;
    return lines;
}

// Splits on LF and drops one trailing CR per line, so Windows line ends work. Empty lines are
// dropped: "A\r\n\r\nB" gives ["A", "B"].
QStringList SplitCommandText(const QString& text) {
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

}  // namespace

// Only wires the timers and the core's events; neither timer starts here, because PostInitialise
// starts them once the settings are known.
TfrmBaseJukebox::TfrmBaseJukebox(const TcommandLine& commandLine, TjukeboxFolders folders, QWidget* parent)
    : QMainWindow(parent),
      FCore(std::make_unique<TjukeboxCore>()),
      FCommandLine(commandLine),
      FFolders(std::move(folders)) {
    FhousekeepingTimer.setInterval(kHousekeepingInterval);
    connect(&FhousekeepingTimer, &QTimer::timeout, this, &TfrmBaseJukebox::HousekeepingTick);
    // Started only when the screen saver is enabled, by PostInitialise, and stopped again by
    // IdleTick when that setting has been turned off.
    FidleQTimer.setInterval(TidleTimer::kInterval);
    connect(&FidleQTimer, &QTimer::timeout, this, [this] { IdleTick(); });
    // Registered with this window as the owner, so FormDestroy can remove both handlers with
    // RemoveObject.
    FCore->OnCurrentTrackChanged.Add(this, [this](TObject*) { CurrentTrackChanged(); });
    FCore->OnStateChanged.Add(this, [this](TObject*) { PlayerStateChanged(); });
    // The core keeps a pointer to the window's party-play state, so its gates read the live state
    // rather than a copy taken now.
    FCore->SetPartyPlayGate(&FPartyPlay.State());
    ConnectPartyPlay();
}

void TfrmBaseJukebox::ConnectPartyPlay() {
    // Must come first: the FindWindowAction lookups below rely on the party-play actions existing.
    CreatePartyPlayActions(this);
    // Reads the stored password at each call, so a password changed in the options takes effect at
    // once.
    FPartyPlay.CheckPassword = [this](const QString& prompt) {
        return CheckPassword(FPartyPlay.Options().StoredPassword(), prompt, QStringLiteral("party play"));
    };
    FPartyPlay.Apply = [this] { ApplyPartyPlay(); };
    // The gates read the options live; what the options hide follows at once too.
    FPartyPlay.Options().OnChange.Add(this, [this] {
        // Before the first ApplyPartyPlay there is nothing remembered to adjust, so early changes
        // from reading the options are ignored.
        if (FPartyPlayApplied) ApplyPartyPlay();
    });
    FPartyPlay.Passwords().Log = [this](const QString& line) {
        AppendExceptionLog(FFolders.LogFileName(), line);
    };
    QAction* enabled = FindWindowAction(this, QStringLiteral("actnPartyPlayEnabled"));
    connect(enabled, &QAction::triggered, this, [this, enabled] {
        // SetPartyPlay may ask for the password; the tick is then set from the actual state, not
        // from what the click did to the check box.
        SetPartyPlay(!PartyPlayOn(), false);
        enabled->setChecked(PartyPlayOn());  // a refused password leaves the tick as it was
    });
    connect(FindWindowAction(this, QStringLiteral("actnPartyPlayConfigure")), &QAction::triggered, this,
            &TfrmBaseJukebox::ConfigurePartyPlay);
    QAction* byPassword = FindWindowAction(this, QStringLiteral("actnSettingsMenuByPassword"));
    connect(byPassword, &QAction::triggered, this, [this, byPassword] {
        // The protection setting changes first and ApplyPartyPlay then re-derives the context-menu
        // policy and the tick from it.
        FSettings.Other.MainMenuPasswordProtected = byPassword->isChecked();
        ApplyPartyPlay();
    });
    // The keypad filter only acts while credit mode is in force. It is installed on the whole
    // application by the ConfigureGlobalPrefs creation step and removed in FormDestroy.
    auto keys = std::make_unique<TcreditKeypadFilter>();
    keys->Active = [this] { return FPartyPlay.State().CreditModeInForce(); };
    keys->ChangeCredits = [this](int n) { FPartyPlay.ChangeCredits(n); };
    keys->ClearCredits = [this] { FPartyPlay.SetCredits(0); };
    FCreditKeys = std::move(keys);
}

// Compares the live state with the last applied one, so the remembering and restoring in
// ApplyBasePartyPlay happen once per switch while later calls only re-derive the locked view. The
// flag stays in FPartyPlaySwitching for code that runs during the apply.
void TfrmBaseJukebox::ApplyPartyPlay() {
    const bool on = PartyPlayOn();
    FPartyPlaySwitching = on != FPartyPlayApplied;
    FPartyPlayApplied = on;
    ApplyBasePartyPlay(FPartyPlaySwitching);
}

// On switching on, the owner's list bits, full-screen state, menu and queue-controls visibility
// are saved in FPartyPlayRemembered before being overridden; on switching off they are put back.
// Every apply made while party play is on recomputes the locked list bits from the saved owner's
// bits.
void TfrmBaseJukebox::ApplyBasePartyPlay(bool switched) {
    const TpartyPlayOptions& o = FPartyPlay.Options();
    const bool on = PartyPlayOn();
    TpartyPlayRemembered& r = FPartyPlayRemembered;
    if (switched && on) {
        r.JukeboxList = FSettings.View.JukeboxList;
        // Counts a full screen that is only requested (FInFullScreen) as well as the one the
        // window system reports.
        r.FullScreen = SupportsFullScreen() && (FInFullScreen || isFullScreen());
        r.MainMenuVisible = FSettings.Other.MainMenuVisible;
        r.QueueControlsVisible = FSettings.Other.QueueControlsVisible;
        // Goes full screen only when the owner was not already there, so switching off knows
        // whether it must leave full screen.
        if (SupportsFullScreen() && !r.FullScreen && isVisible()) {
            FInFullScreen = true;
            showFullScreen();
        }
        if (r.MainMenuVisible) {
            FSettings.Other.MainMenuVisible = false;
            ShowMainMenu(false);
        }
        // Queue controls stay visible only when the owner had them and the options do not disable
        // them.
        FSettings.Other.QueueControlsVisible =
            r.QueueControlsVisible && !o.Get(TpartyPlaySetting::DisableQueueControls);
    } else if (switched) {
        // Leaves full screen only when party play entered it: an owner who was already full screen
        // stays there.
        if (SupportsFullScreen() && !r.FullScreen && isVisible()) {
            FInFullScreen = false;
            showNormal();
        }
        FSettings.Other.QueueControlsVisible = r.QueueControlsVisible;
        if (r.JukeboxList != FSettings.View.JukeboxList) {
            FSettings.View.JukeboxList = r.JukeboxList;
            JukeboxListBitsChanged();
        }
        // Asks again for the password while the main menu is protected.
        if (r.MainMenuVisible) SetMainMenuVisible(true);
    }
    if (on) {
        // Nodes follow the options live; the owner's bits stay remembered.
        const qint64 bits = PartyPlayJukeboxListBits(r.JukeboxList, o);
        if (bits != FSettings.View.JukeboxList) {
            FSettings.View.JukeboxList = bits;
            JukeboxListBitsChanged();
        }
    }
    // The queue limit from the options applies only while party play is on; turning it off sets 0.
    if (FCore->HasJukeboxList()) FCore->JukeboxList().Jukebox().Queue().SetMax(on ? o.QueueLimit() : 0);
    // The context menu is blocked while party play is on or the main menu is password protected.
    setContextMenuPolicy(on || FSettings.Other.MainMenuPasswordProtected ? Qt::PreventContextMenu
                                                                         : Qt::DefaultContextMenu);
    ApplyPartyPlayActions(this, o, on);
    if (QAction* byPassword = FindWindowAction(this, QStringLiteral("actnSettingsMenuByPassword")))
        byPassword->setChecked(FSettings.Other.MainMenuPasswordProtected);
}

// An empty stored password accepts without asking. Otherwise the dialog service passes each entry
// to the callback, whose result tells whether that entry is accepted. Comparison ignores case, and
// every try is recorded by the password checker under the guarded name.
bool TfrmBaseJukebox::CheckPassword(const QString& stored, const QString& prompt, const QString& guarded) {
    if (stored.isEmpty()) return true;
    // One question at a time: a second one (the idle timer, a remote command) is refused.
    if (FAskingPassword) return false;
    FAskingPassword = true;
    // Clears the flag even when the dialog throws, so a failed question does not block every later
    // one.
    const TscopeExit done([this] { FAskingPassword = false; });
    TpasswordCheck& check = FPartyPlay.Passwords();
    IdialogService& dialogs = DialogService();
    return dialogs.AskPassword(prompt, [&](const QString& entry) {
        const TpasswordAnswer answer =
            check.Check(stored, entry, Qt::CaseInsensitive, QStringLiteral("the screen"), guarded);
        if (answer.Accepted()) return true;
        if (answer.Verdict == TpasswordVerdict::Throttled) {
            // The wait is shown running down; tries made during it are not looked at.
            dialogs.CountdownMessage(TpasswordAnswer::ThrottledText(), QStringLiteral("Invalid Password"),
                                     TdialogIcon::Error, answer.RetrySeconds());
            return false;
        }
        // A blank entry and a wrong one get different titles; both are refused.
        dialogs.MessageBox(answer.Message(),
                           answer.Verdict == TpasswordVerdict::Blank ? QStringLiteral("Blank Entry")
                                                                     : QStringLiteral("Invalid Password"),
                           TdialogIcon::Error, TdialogButtons::Ok);
        return false;
    });
}

void TfrmBaseJukebox::ConfigurePartyPlay() {
    if (CheckPassword(FPartyPlay.Options().StoredPassword(),
                      QStringLiteral("Enter the Password to configure Party Play Mode..."),
                      QStringLiteral("the party-play options")))
        ShowPartyPlayOptions();
}

void TfrmBaseJukebox::SetMainMenuVisible(bool on) {
    // Showing a menu that is already shown returns before any prompt, and hiding never asks.
    if (on && FSettings.Other.MainMenuVisible) return;
    if (on && FSettings.Other.MainMenuPasswordProtected &&
        !CheckPassword(FPartyPlay.Options().StoredPassword(),
                       QStringLiteral("Enter the password to Show the Main Menu..."),
                       QStringLiteral("the main menu")))
        return;
    FSettings.Other.MainMenuVisible = on;
    ShowMainMenu(on);
    if (QAction* menu = FindWindowAction(this, QStringLiteral("actnViewMainMenu"))) menu->setChecked(on);
}

bool TfrmBaseJukebox::ScreenSaverCloseAllowed() {
    // Uses the screen saver's own password, falling back to the party-play password when it is
    // empty. When both are empty, CheckPassword accepts.
    if (!FSettings.ScreenSaver.PasswordProtected) return true;
    // A refusal here leaves the saver showing; the next idle tick asks again.
    if (FAskingPassword) return false;
    const QString& own = FSettings.ScreenSaver.Password;
    return CheckPassword(own.isEmpty() ? FPartyPlay.Options().StoredPassword() : own,
                         QStringLiteral("Enter the password to disable the Screen Saver"),
                         QStringLiteral("the screen saver"));
}

void TfrmBaseJukebox::PartyPlayQueueChanged() {
    // Acts only while party play hides the play controls: the guest then has no play button, so
    // queueing a track must start playback itself.
    if (FPartyPlayStarting || !PartyPlayOn() ||
        !FPartyPlay.Options().Get(TpartyPlaySetting::HidePlayControls))
        return;
    TcustomMediaPlayer* player = FCore->Player();
    if (!player || !FCore->HasSequencer() || player->GetState() == psPlaying) return;
    // Guards against a nested call while Play runs. The scope exit clears it on every path, and a
    // playback error is logged instead of reaching the queue's caller.
    FPartyPlayStarting = true;
    const TscopeExit done([this] { FPartyPlayStarting = false; });
    try {
        FCore->Sequencer().Play();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Starting playback for a queued track in party play"));
    }
}

// A qualified, non-virtual call, so only the base teardown runs here. FDestroyed makes it harmless
// if FormDestroy already ran.
TfrmBaseJukebox::~TfrmBaseJukebox() { TfrmBaseJukebox::FormDestroy(); }

// Any exception from the step is shown as an error box and swallowed, so creation goes on with the
// next step.
void TfrmBaseJukebox::CreationStep(const QString& step, const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        DialogService().MessageBox(CreationStepMessage(step, ReasonOf(std::current_exception())),
                                   QStringLiteral("Application Error"), TdialogIcon::Error,
                                   TdialogButtons::Ok);
    }
}

// Same guard as CreationStep with the initialisation message and title; the step's failure does
// not stop the later steps.
void TfrmBaseJukebox::InitialiseStep(const QString& step, const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        DialogService().MessageBox(InitialiseStepMessage(step, ReasonOf(std::current_exception())),
                                   QStringLiteral("Application Exception"), TdialogIcon::Error,
                                   TdialogButtons::Ok);
    }
}

void TfrmBaseJukebox::ShowDebugMessage(const QString& layerStep) {
    // Shows the layer's step name only when the command line carries the debug switch.
    if (FCommandLine.HasSwitch(QStringLiteral("debug")))
        DialogService().MessageBox(layerStep, Title(), TdialogIcon::Information, TdialogButtons::Ok);
}

bool TfrmBaseJukebox::FormCreate() {
    ShowDebugMessage(QStringLiteral("TfrmBaseJukebox.FormCreate"));
    try {
        // Auto-advance is on until ReadLateSettings copies the owner's preference.
        FAutoAdvance = true;
        std::optional<bool> hadJukeboxList;
        // Steps run in the order CreationSteps gives. HasJukeboxList is asked once, at the first
        // step marked OnlyWithoutJukeboxList, and that answer is reused for every later such step.
        for (const TcreationStepInfo& info : CreationSteps()) {
            if (info.OnlyWithoutJukeboxList) {
                if (!hadJukeboxList) hadJukeboxList = HasJukeboxList();
                if (*hadJukeboxList) continue;
            }
            switch (info.Guard) {
                // CreationStep catches everything, so a Reported step never reaches the outer
                // catch.
                case TstepGuard::Reported:
                    CreationStep(info.Text, [this, &info] { RunCreationStep(info.Step); });
                    break;
                case TstepGuard::Ignored:
                    try {
                        RunCreationStep(info.Step);
                    } catch (...) {
                        // Not shown to anyone: the window is created without it.
                        LogCaughtError(
                            QStringLiteral("Window creation step %1").arg(static_cast<int>(info.Step)));
                    }
                    break;
                // An Escapes step's exception reaches the outer catch, which shows the fatal
                // message and makes FormCreate return false; the remaining steps are skipped.
                case TstepGuard::Escapes:
                    RunCreationStep(info.Step);
                    break;
            }
        }
    } catch (...) {
        DialogService().MessageBox(
            Title() + QStringLiteral(" has encountered an error starting up and will now close:\n\n") +
                ReasonOf(std::current_exception()),
            QStringLiteral("Application Error"), TdialogIcon::Error, TdialogButtons::Ok);
        return false;
    }
    return true;
}

void TfrmBaseJukebox::RunCreationStep(TcreationStep step) {
    switch (step) {
        case TcreationStep::MakeFolders:
            MakeFolders();
            break;
        case TcreationStep::SetIniExistedAtStartup:
            // Recorded before anything can write the file, so later code can tell whether the file
            // was there at start.
            FiniExistedAtStartup = QFileInfo::exists(SettingsFileName());
            break;
        case TcreationStep::SetWindowSize:
            // QWidget::resize is held to the minimum size, so the window is as small as it can be
            // until ReadSettings sets its geometry.
            resize(0, 0);
            break;
        case TcreationStep::SetFirstRun:
            // A file that is missing or has under five lines counts as a first run: a three-line
            // file gives true, a twenty-line file false.
            FfirstRun = !QFileInfo::exists(SettingsFileName()) || LineCount(SettingsFileName()) < 5;
            break;
        case TcreationStep::BeginPrefsUpdate: {
            TglobalPrefs& prefs = TglobalPrefs::Instance();
            // Opens a batch on the global preferences. FPrefsUpdateOpen makes sure exactly one of
            // SetReady or FormDestroy closes it.
            prefs.BeginUpdate();
            FPrefsUpdateOpen = true;
            // Captures this window; FormDestroy clears the provider before the window goes.
            prefs.SetItemHeightProvider([this] { return ItemHeight(); });
            break;
        }
        case TcreationStep::ConnectJukeboxEvents:
            FCore->ConnectEvents();
            ConnectListEvents();
            CreateAutomation();
            break;
        case TcreationStep::SetLoaderJukeboxList:
            FCore->ConnectLoader();
            break;
        case TcreationStep::SetPlaylistTitle:
            FCore->JukeboxList().Jukebox().Playlist().SetTitle(QStringLiteral("RUNNING"));
            break;
        case TcreationStep::ConfigureJukeboxFolders:
            // The file name is joined straight onto the mappings folder string, so that string
            // must already end with a separator.
            FCore->ConfigureFolders(FFolders.DataFolder(),
                                    FFolders.MappingsFolder() + QStringLiteral("mappings.txt"),
                                    FFolders.DBFiltersFolder());
            FCore->PrefetchLibrary();
            break;
        case TcreationStep::ConfigurePlayer:
            FCore->ConfigurePlayer();
            break;
        case TcreationStep::ConfigureGlobalPrefs:
            TglobalPrefs::Instance().AddListener(this, [this](TObject*) { GlobalPrefsChanged(); });
            // Pointer and touch activity anywhere in the application counts for the idle timer.
            qApp->installEventFilter(this);
            qApp->installEventFilter(FCreditKeys.get());
            break;
        default:
            // The objects of the other steps are made by the layers that own them.
            break;
    }
}

void TfrmBaseJukebox::CreateAutomation() {
    // Runs once: later calls find FAutomation already set and return.
    if (FAutomation) return;
    TremoteCommandHooks hooks;
    hooks.SetPartyPlay = [this](bool on) { SetPartyPlay(on, true); };
    hooks.SetCreditMode = [this](bool on) {
        FPartyPlay.Options().Set(TpartyPlaySetting::EnableCreditMode, on);
    };
    // Without a session bus the host logs once and the jukebox runs on without remote control.
    FAutomation = std::make_unique<TautomationHost>(*FCore, FCore->PartyPlayGate(), std::move(hooks),
                                                    QDBusConnection::sessionBus(),
                                                    FCommandLine.SwitchValue(QStringLiteral("instance")));
    TautomationBridge& bridge = FAutomation->Bridge();
    // The native window id is offered only on the X11 platform; elsewhere it is 0.
    bridge.WindowId = [this]() -> std::uint64_t {
        return QGuiApplication::platformName() == QLatin1String("xcb") ? internalWinId() : 0;
    };
    bridge.Raise = [this] { BringToFront(); };
    bridge.WindowMessage = [this](int message, int w, int l) { WindowMessage(message, w, l); };
    // The paid credits are kept in paidcredits.dat in the settings folder and count through the
    // party-play credit counter.
    FPaidCredits = std::make_unique<TpaidCredits>(
        FPartyPlay.State().CreditCounter(), FFolders.SettingsFolder() + QStringLiteral("paidcredits.dat"));
    // Shown after the call that found it: a save fails inside a credit change, maybe a D-Bus call.
    FPaidCredits->OnProblem.Add(this, [this](const QString& text) {
        // Deferred to the event loop, so the box opens after the credit change or D-Bus call that
        // found the problem has returned.
        QTimer::singleShot(0, this, [this, text] {
            DialogService().MessageBox(text, QStringLiteral("Credits"), TdialogIcon::Warning,
                                       TdialogButtons::Ok);
        });
    });
    // Restored after OnProblem is connected, so a problem found while restoring is shown too.
    FPaidCredits->Restore();
    bridge.PaidCredits = FPaidCredits.get();
    // Made after the automation host, because the web server is built on it.
    CreateWebServer();
}

void TfrmBaseJukebox::CreateWebServer() {
    // A failure is logged and the jukebox runs without a web server; WebServerExists is set only
    // when creation succeeded.
    try {
        FWebServer = std::make_unique<TwebServerHost>(*FCore, *FAutomation, FPartyPlay, FFolders);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Creating the web server"));
        return;
    }
    TsettingsContext context = FSettings.Context();
    context.WebServerExists = true;
    FSettings.SetContext(context);
}

void TfrmBaseJukebox::LoadWebServerSettings(const TiniFile& ini) {
    if (!FWebServer) return;
    // LoadSettings returns a text only on failure, and that text is shown to the owner.
    if (const std::optional<QString> failure = FWebServer->LoadSettings(ini))
        DialogService().MessageBox(QStringLiteral("Could not start web server.\n\n") + *failure,
                                   QStringLiteral("Error starting web server"), TdialogIcon::Error,
                                   TdialogButtons::Ok);
}

void TfrmBaseJukebox::MakeFolders() {
    FFolders.ReadUserPaths();
    FFolders.MakeFolders(false);
}

void TfrmBaseJukebox::DescribeWindow(TsettingsContext& context) const {
    // Without a primary screen the screen size in the context stays as it was.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) context.Screen = screen->size();
    context.TouchScreen = FTouchScreen;
    context.SupportsFullScreen = SupportsFullScreen();
    // Random play, the stacker and the queue's duplicate rule are kept only by a window with a
    // jukebox list; the creation steps have made it by the time the settings are read.
    context.HasJukeboxList = HasJukeboxList();
}

int TfrmBaseJukebox::ItemHeight() const { return FSettings.Prefs.CustomItemHeight; }

void TfrmBaseJukebox::GlobalPrefsChanged() {}

void TfrmBaseJukebox::ShowStartingProgress() {
    // The main window stays hidden during start-up; ShowMainWindow shows it again later.
    hide();
    if (TfrmVJAbout* progress = ProgressWindow())
        progress->ShowStartupMessage(Title() + QStringLiteral(" is Starting Up"));
}

void TfrmBaseJukebox::HideProgress() {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->hide();
}

void TfrmBaseJukebox::ProgressJobStart(const QString& caption) {
    // Before the jukebox is ready the job is passed with the start-up flag, and afterwards without
    // it.
    if (TfrmVJAbout* progress = ProgressWindow()) progress->JobStart(caption, !FReady);
}

void TfrmBaseJukebox::ProgressJobProgress(int index, int count) {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->JobProgress(index, count);
}

void TfrmBaseJukebox::ProgressJobEnd() {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->JobEnd();
}

void TfrmBaseJukebox::LoadSettings() {
    // The window description goes into the settings context before the read.
    TsettingsContext context = FSettings.Context();
    DescribeWindow(context);
    FSettings.SetContext(context);
    const TiniFile ini(SettingsFileName());
    if (ini.ReadFailed()) {
        // Marks the file as not to be written: SaveSettings refuses every save this run, so the
        // defaults never overwrite it.
        FsettingsUnreadable = true;
        DialogService().MessageBox(
            QStringLiteral("The settings file %1 could not be read (%2).\n\n%3 starts with its default "
                           "settings and will not save over the file.")
                .arg(QDir::toNativeSeparators(SettingsFileName()), ini.ReadError(), Title()),
            QStringLiteral("Error Loading Settings"), TdialogIcon::Warning, TdialogButtons::Ok);
    }
    StartupMark("settings file read");
    // Order matters: the window's settings first, then the global preferences, then the shortcuts
    // of the main actions.
    ReadSettings(ini);
    TglobalPrefs::Instance().LoadFromIni(ini);
    ReadShortcuts(ini, MainActions(this));
    StartupMark("settings applied");
}

void TfrmBaseJukebox::ReadSettings(const TiniFile& ini) {
    // The early part of the settings (false); the late part is read by ReadLateSettings once the
    // library exists.
    FSettings.Read(ini, TsettingsLayer::Base, false);
    setGeometry(FSettings.NormalPlacement());
}

void TfrmBaseJukebox::ReadLateSettings(const TiniFile& ini) {
    FSettings.Read(ini, TsettingsLayer::Base, true);
    // The library's folders are known by now: the media folders are published with the start.
    LoadWebServerSettings(ini);
    FAutoAdvance = FSettings.Prefs.AutoAdvance;
    FCore->SetAutoAdvance(FAutoAdvance);
    const bool onTop = FSettings.Prefs.AlwaysOnTop;
    // Qt hides a visible widget whose window flags change, so the window is shown again only if it
    // was visible, and only when the flag actually differs.
    if (onTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (wasVisible) show();
    }
}

void TfrmBaseJukebox::WriteSettings(TiniFile& ini) {
    // A hidden window keeps the geometry values it already had.
    if (isVisible()) {
        if (SupportsFullScreen())
            FSettings.Geometry.FullScreen =
                PartyPlayOn() ? FPartyPlayRemembered.FullScreen : FInFullScreen || isFullScreen();
        // Only a normal-state rectangle is stored, so a full-screen, maximised or minimised window
        // does not become the next start's normal size.
        if (!FInFullScreen && !isFullScreen() && !isMaximized() && !isMinimized()) {
            const QRect g = geometry();
            FSettings.Geometry.Left = g.left();
            FSettings.Geometry.Top = g.top();
            FSettings.Geometry.Width = g.width();
            FSettings.Geometry.Height = g.height();
        }
    }
    FSettings.Prefs.AutoAdvance = FAutoAdvance;
    if (HasJukeboxList()) {
        // What the guest or the owner switched since the start is what the next start gets.
        FSettings.Other.RandomPlayEnabled = FCore->JukeboxList().Jukebox().IsRandomPlay();
        FSettings.Other.StackerEnabled = FCore->JukeboxList().Jukebox().Stacker().Active();
    }
    FSettings.Prefs.AlwaysOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // A screen-saver password from an old file is saved hashed, never again in clear.
    QString& saverPassword = FSettings.ScreenSaver.Password;
    // An old clear-text saver password is replaced by its hash before writing; CheckPassword later
    // compares against that stored value.
    if (PasswordHash::NeedsRehash(saverPassword))
        saverPassword = PasswordHash::Hash(saverPassword, FPartyPlay.Options().HashIterations());
    // Each part is written under GuardedWrite, so one failing part does not stop the others.
    GuardedWrite(QStringLiteral("the window"), [&] { FSettings.Write(ini, TsettingsLayer::Base); });
    GuardedWrite(QStringLiteral("party play"), [&] { FPartyPlay.Options().Write(ini); });
    if (FWebServer) GuardedWrite(QStringLiteral("the web server"), [&] { FWebServer->SaveSettings(ini); });
}

void TfrmBaseJukebox::GuardedWrite(const QString& owner, const std::function<void()>& fn) {
    // Catches everything: the failure is logged, then added to FwriteFailures as "owner: reason"
    // for SaveSettings to report after the others are written.
    try {
        fn();
    } catch (...) {
        LogCaughtError(QStringLiteral("Writing the settings of ") + owner);
        FwriteFailures << owner + QStringLiteral(": ") + ReasonOf(std::current_exception());
    }
}

bool TfrmBaseJukebox::SaveSettings() {
    // Cleared at the start so each save reports only its own failures.
    FwriteFailures.clear();
    try {
        // A file that was unreadable at start, or is unreadable now, is never written; the thrown
        // error goes to the catch below.
        if (FsettingsUnreadable)
            throw EvjError(QStringLiteral("%1 could not be read at start-up and is left as it is.")
                               .arg(QDir::toNativeSeparators(SettingsFileName())));
        TiniFile ini(SettingsFileName());
        if (ini.ReadFailed())
            throw EvjError(QStringLiteral("%1 could not be read (%2) and is left as it is.")
                               .arg(QDir::toNativeSeparators(SettingsFileName()), ini.ReadError()));
        {
            // While party play is on the file keeps the owner's view, not the locked one.
            auto ownerView = [this] {
                if (!PartyPlayOn()) return;
                TpartyPlayRemembered& r = FPartyPlayRemembered;
                std::swap(FSettings.View.JukeboxList, r.JukeboxList);
                std::swap(FSettings.Other.MainMenuVisible, r.MainMenuVisible);
                std::swap(FSettings.Other.QueueControlsVisible, r.QueueControlsVisible);
            };
            ownerView();
            const TscopeExit back(ownerView);
            GuardedWrite(QStringLiteral("the window layers"), [&] { WriteSettings(ini); });
        }
        GuardedWrite(QStringLiteral("the preferences"), [&] { TglobalPrefs::Instance().SaveToIni(ini); });
        GuardedWrite(QStringLiteral("the shortcuts"), [&] { WriteShortcuts(ini, MainActions(this)); });
        // The file is updated even when some parts failed; those failures are then raised as one
        // error listing each part.
        ini.UpdateFile();
        if (FwriteFailures.isEmpty()) return true;
        throw EvjError(QStringLiteral("Some settings were not saved:\n") +
                       FwriteFailures.join(QLatin1Char('\n')));
    } catch (...) {
        const QString reason = ReasonOf(std::current_exception());
        qWarning("Settings not saved: %s", qUtf8Printable(reason));
        // Once per run: the exit saves twice and a kiosk must not stack boxes.
        if (!FSaveFailureShown) {
            FSaveFailureShown = true;
            DialogService().MessageBox(QStringLiteral("The settings could not be saved.\n\n") + reason,
                                       QStringLiteral("Error Saving Settings"), TdialogIcon::Warning,
                                       TdialogButtons::Ok);
        }
        return false;
    }
}

void TfrmBaseJukebox::DoInitialise() {
    // Steps without a text run unguarded, so their exceptions leave DoInitialise. Named steps are
    // guarded and leave a start-up mark even when they failed.
    for (const TinitialiseStepInfo& info : InitialiseSteps()) {
        if (info.Text.isEmpty())
            RunInitialiseStep(info.Step);
        else
            InitialiseStep(info.Text, [this, &info] { RunInitialiseStep(info.Step); });
        if (!info.Text.isEmpty()) StartupMark(qPrintable(info.Text));
    }
}

void TfrmBaseJukebox::RunInitialiseStep(TinitialiseStep step) {
    switch (step) {
        case TinitialiseStep::PlayerEventsPlaybackStart:
            FCore->ClearCurrentTrack();
            break;
        case TinitialiseStep::IniPreConfigure: {
            TiniFile ini(SettingsFileName());
            TlocalJukeboxList& list = FCore->JukeboxList();
            // The separator only matters for the database's CSV export: without a database the
            // comma is set quietly instead of asking about a view that does not exist.
            const bool csvUnset = FCore->IniPreConfigure(ini) && list.Database().Available();
            // Random play and the stacker take the values read from the settings file.
            list.SetRandomPlay(FSettings.Other.RandomPlayEnabled);
            list.SetStackerActive(FSettings.Other.StackerEnabled);
            // The party-play options are read here; PostInitialise later checks StartInPartyPlay
            // on them.
            FPartyPlay.Options().Read(ini);
            if (csvUnset)
                DialogService().MessageBox(
                    QStringLiteral("Your CSV separator has not been set.\n\n") + Title() +
                        QStringLiteral(
                            " will set this to a comma \",\" which is the default for English versions "
                            "of Windows, however it may need to be different if you are not use the "
                            "English version of Windows.\n\nFor example it is known at this time "
                            "that the Dutch version of Windows requires this to be set to a semicolon "
                            "\";\"\n\nIf you can get data into the Jukebox List and Cover Art Views, "
                            "but the Database View is empty, then you will need to change the CSV "
                            "separator via Settings->General from the Main Menu."),
                    QStringLiteral("CSV Not Configured"), TdialogIcon::Warning, TdialogButtons::Ok);
            break;
        }
        case TinitialiseStep::PlayerInit:
            // The player is given the native window id; internalWinId creates it if needed.
            FCore->PlayerInit(internalWinId());
            break;
        case TinitialiseStep::LoaderLoad:
            FCore->LoaderLoad();
            break;
        case TinitialiseStep::UpdateJukeboxRules:
            FCore->UpdateJukeboxRules();
            break;
        case TinitialiseStep::DoStateChange:
            PlayerStateChanged();
            break;
        case TinitialiseStep::GetNextTag:
            FCore->GetNextTag();
            break;
        case TinitialiseStep::ConfigureScreenSaver:
            FidleTimer.Restart();
            break;
        case TinitialiseStep::PlayerPlay:
            // Playback starts at launch only with AutoPlay, and only if nothing is already
            // playing.
            if (FSettings.Prefs.AutoPlay) FCore->PlayIfIdle();
            break;
        case TinitialiseStep::GlobalPrefsChange:
            // Set before the first broadcast, so GlobalPrefsChanged in the layers sees the display
            // as live.
            FDisplayLive = true;
            GlobalPrefsChanged();
            break;
        default:
            // The other steps work on objects of the layers that own them.
            break;
    }
}

void TfrmBaseJukebox::SetReady() {
    // Whatever a listener of the preferences does, the jukebox becomes ready.
    if (FPrefsUpdateOpen) {
        FPrefsUpdateOpen = false;
        try {
            TglobalPrefs::Instance().EndUpdate();
        } catch (const std::exception&) {
            LogCaughtError(QStringLiteral("Broadcasting the preferences at start-up"));
        }
    }
    FReady = true;
    if (FAutomation) FAutomation->SetReady();
    StartupMark("ready");
}

void TfrmBaseJukebox::ShowMainWindow() {
    // Also reached through SetFullScreen, so a window closed during start-up is never shown again.
    if (FClosing) return;  // closed while starting (a signal, a command): stays closed
    const auto& g = FSettings.Geometry;
    // A layout without full-screen support always gets a normal window.
    FInFullScreen = SupportsFullScreen() && g.FullScreen;
    if (QAction* fullScreen = FindWindowAction(this, QStringLiteral("actnViewFullScreen")))
        fullScreen->setChecked(FInFullScreen);
    if (!FInFullScreen) {
        // Clears a frameless flag left by the override rectangle before showing a normal window.
        if (windowFlags() & Qt::FramelessWindowHint) setWindowFlag(Qt::FramelessWindowHint, false);
        showNormal();
        return;
    }
    if (g.FSOverride) {
        // Full screen on a rectangle of the owner's choice: a frameless window there.
        setWindowFlag(Qt::FramelessWindowHint, true);
        // Each side is at least 100 pixels: a stored width of 40 gives 100.
        setGeometry(QRect(g.FSLeft, g.FSTop, std::max(g.FSWidth, 100), std::max(g.FSHeight, 100)));
        showNormal();
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        // An out-of-range monitor index falls back to the first screen, because QList::value
        // returns the default for an invalid index.
        const QScreen* screen = screens.value(g.FullScreenMonitor, screens.first());
        setGeometry(screen->geometry());
    }
    showFullScreen();
}

// Stores the wish as the settings' full-screen value and re-runs the whole show logic.
void TfrmBaseJukebox::SetFullScreen(bool on) {
    if (!SupportsFullScreen()) return;
    FSettings.Geometry.FullScreen = on;
    ShowMainWindow();
}

void TfrmBaseJukebox::UpdateMainWindow() { update(); }

void TfrmBaseJukebox::PostInitialise() {
    if (FClosing) return;
    // The start's own command line runs before the late settings, with FRemoteRequest false, so it
    // counts as the owner's.
    if (FCommandLine.ParamCount() > 0) ProcessCommands(SplitCommandText(FCommandLine.CommandText()));
    ReadLateSettings(TiniFile(SettingsFileName()));
    // After the late settings, so what party play remembers is the owner's view.
    if (FPartyPlay.Options().Get(TpartyPlaySetting::StartInPartyPlay)) SetPartyPlay(true, true);
    FhousekeepingTimer.start();
    if (FSettings.ScreenSaver.Enabled) FidleQTimer.start();
    // Command lines a later start handed over while this one was starting run now, in order.
    const QStringList held = std::exchange(FheldCommands, {});
    // The parameter count of a held hand-over is not kept, so 1 is passed; it is used only for
    // logging.
    for (const QString& text : held) HandOverCommands(1, text);
}

void TfrmBaseJukebox::AfterPostInitialise() {}

void TfrmBaseJukebox::ProcessCommands(const QStringList& lines) {
    for (const QString& line : lines)
        qCInfo(lcCommands, "%s command: %s", FRemoteRequest ? "handed-over" : "own", qUtf8Printable(line));
    // FRemoteRequest tells the command runner whether the lines came from this start or from a
    // hand-over.
    RunJukeboxCommands(lines, FRemoteRequest, CommandHooks());
}

TjukeboxCommandHooks TfrmBaseJukebox::CommandHooks() {
    TjukeboxCommandHooks hooks;
    // Commands number slots from 1 and the sequencer from 0: slot 3 activates index 2.
    hooks.ActivateSlot = [this](int number) { FCore->Sequencer().ActivateSlot(number - 1); };
    hooks.ActivatePlaylist = [this](const QString& name) { FCore->Sequencer().ActivatePlaylist(name); };
    // Posted values go through WindowMessage as WmUser, the same route the automation bridge uses.
    hooks.PostMessage = [this](int w, int l) { WindowMessage(WmUser, w, l); };
    // The owner's lines on to the remote commands ("COMMAND=TRACKNEXT", "VALUE=1").
    hooks.StringCommands = [this](const QStringList& lines) {
        // Without an automation host the string commands are dropped.
        if (FAutomation)
            FAutomation->Commander().Execute(
                lines, FRemoteRequest ? TcommandCaller::HandOver() : TcommandCaller::CommandLine());
    };
    hooks.Rescan = [this](const TrescanRequest& request) { Rescan(request); };
    hooks.CloseWindow = [this] { CloseForTermination(); };
    hooks.QueueFiles = [this](const QStringList& files) { QueueFiles(files); };
    return hooks;
}

void TfrmBaseJukebox::QueueFiles(const QStringList& files) {
    // A file the library knows is queued through the list with its library tag; any other file is
    // added to the queue straight from the file.
    TlocalJukeboxList& list = FCore->JukeboxList();
    TaudioTagList& queue = list.Jukebox().Queue();
    // The whole batch sits between BeginUpdate and EndUpdate on the queue.
    queue.BeginUpdate();
    for (const QString& file : files) {
        TaudioTagPtr tag;
        if (list.FindTrack(file, tag))
            list.QueueTrack(tag);
        else
            queue.AddFromFile(file);
    }
    queue.EndUpdate();
}

void TfrmBaseJukebox::HandOverCommands(int paramCount, const QString& text) {
    if (FClosing) return;
    // Before the jukebox is ready the text is held in order for PostInitialise; after closing it
    // is dropped.
    if (!FReady) {
        qCInfo(lcCommands, "hand-over of %d parameter(s) held until the jukebox is ready", paramCount);
        FheldCommands << text;
        return;
    }
    qCInfo(lcCommands, "hand-over of %d parameter(s)", paramCount);
    // Set only while the hand-over runs, so the hooks mark its commands as handed over. A failure
    // goes to the exception log, then the flag is cleared.
    FRemoteRequest = true;
    try {
        ProcessCommands(SplitCommandText(text));
    } catch (...) {
        HandleException(ReasonOf(std::current_exception()));
    }
    FRemoteRequest = false;
}

void TfrmBaseJukebox::BringToFront() {
    if (FClosing) return;
    // A minimised window is restored before being raised and activated.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TfrmBaseJukebox::WindowMessage(int message, int wParam, int lParam) {
    qCInfo(lcCommands, "window message %d %d:%d", message, wParam, lParam);
    // A fresh dispatcher is bound to the main actions for each message, so it always uses the
    // current actions and shortcuts.
    TmessageDispatcher dispatcher;
    BindMessageActions(dispatcher, MainActions(this));
    dispatcher.ShowMessage = [this](const QString& text) { ShowStatusMessage(text); };
    dispatcher.Dispatch(message, wParam, lParam);
}

void TfrmBaseJukebox::RequestExit() {
    if (FClosing) return;
    TexitOptions options;
    options.Title = Title();
    options.PartyPlayOn = PartyPlayOn();
    options.DisableApplicationClose = FPartyPlay.Options().Get(TpartyPlaySetting::DisabledApplicationClose);
    options.OnlyAllowShutdown = FPartyPlay.Options().Get(TpartyPlaySetting::OnlyAllowShutdown);
    options.ConfirmExit = FSettings.Prefs.ConfirmExit;
    options.ShutdownOnExit = FSettings.Prefs.ShutdownOnExit;
    options.DefaultToShutdown = FSettings.Prefs.DefaultToShutdown;
    TexitHooks hooks;
    hooks.SetPartyPlay = [this](bool on) { SetPartyPlay(on, true); };
    hooks.SaveSettings = [this] { SaveSettings(); };
    hooks.ShutDownComputer = [this](QString* message) {
        // The system-power call may replace the default text; that final message goes back to the
        // exit dialog.
        const bool ok = ShutDownComputer();
        *message = FShutdownMessage;
        return ok;
    };
    hooks.Close = [this] {
        // Marks the close as confirmed, so closeEvent lets it through even where closing is
        // otherwise disabled.
        FExitConfirmed = true;
        close();
    };
    // RunExitRequest's result is stored, so a refused or cancelled exit leaves later closes
    // unconfirmed.
    FExitConfirmed = RunExitRequest(options, DialogService(), hooks);
}

void TfrmBaseJukebox::CloseForTermination() {
    FExitConfirmed = true;
    close();
    // A box left open (the first-run prompt at an unattended screen) would keep its own event
    // loop running after the window closed: the system asked the jukebox to end, so it goes.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isModal() && w->isVisible()) w->close();
}

bool TfrmBaseJukebox::ShutDownComputer() {
    FShutdownMessage = QStringLiteral("Shutting Down");
    return ::ShutDownComputer(SystemPower(), &FShutdownMessage);
}

void TfrmBaseJukebox::ShowStatusMessage(const QString& text) {
    if (!FSettings.Prefs.ShowMessages) return;
    // Messages carry titles and file names: they must not open tags of their own.
    FLastStatusMessage = QStringLiteral("<font color=#FFFFFF size=14 name=\"arial\">") + EscapeMarkup(text);
    statusBar()->showMessage(text, 2000);
}

void TfrmBaseJukebox::HandleException(const QString& message) {
    AppendExceptionLog(FFolders.LogFileName(), message);
}

void TfrmBaseJukebox::closeEvent(QCloseEvent* event) {
    // A second close during closing is accepted without running FormClose again.
    if (FClosing) {
        event->accept();
        return;
    }
    // CanCloseMainWindow weighs the confirmation, party play and the disabled-close option; a
    // refused close leaves the window open.
    if (!CanCloseMainWindow(FExitConfirmed, PartyPlayOn(),
                            FPartyPlay.Options().Get(TpartyPlaySetting::DisabledApplicationClose))) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmBaseJukebox::FormClose() {
    // Set first, so commands, raises and ticks that arrive during the save are ignored.
    FClosing = true;
    FCore->SetClosing();
    try {
        // RestoreAtStartup decides whether the playing track is requeued for the next start. It
        // happens before SaveSettings so the save includes it, and a failure here does not stop
        // the save.
        FCore->RequeueCurrentTrack(FSettings.Prefs.RestoreAtStartup);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Queueing the playing track for the next start"));
    }
    SaveSettings();
    FidleQTimer.stop();
    FCore->Shutdown();
    FhousekeepingTimer.stop();
}

void TfrmBaseJukebox::FormDestroy() {
    // Runs once, whether from the destructor or earlier.
    if (FDestroyed) return;
    FDestroyed = true;
    FhousekeepingTimer.stop();
    FidleQTimer.stop();
    // qApp can already be gone late in shutdown, and then there is no filter to remove.
    if (qApp) {
        qApp->removeEventFilter(this);
        qApp->removeEventFilter(FCreditKeys.get());
    }
    // Listeners are removed before the objects go, so no callback reaches a half-destroyed window.
    FPartyPlay.Options().OnChange.RemoveObject(this);
    FCore->OnCurrentTrackChanged.RemoveObject(this);
    FCore->OnStateChanged.RemoveObject(this);
    // The web server was built on the automation host, so it is shut down and released first.
    if (FWebServer) FWebServer->Shutdown();
    FWebServer.reset();
    FAutomation.reset();
    FCore->Destroy();
    TglobalPrefs& prefs = TglobalPrefs::Instance();
    prefs.RemoveListener(this);
    // The provider captured this window and must not outlive it. A preferences batch still open
    // from a failed start is closed here.
    prefs.SetItemHeightProvider({});
    if (FPrefsUpdateOpen) {
        FPrefsUpdateOpen = false;
        prefs.EndUpdate();
    }
}

void TfrmBaseJukebox::ConnectListEvents() {
    TcustomJukeboxListEvents& events = FCore->ListEvents();
    // Long list jobs report to the progress window and pump events on each item, so the screen
    // keeps repainting.
    events.OnListProcessStart = [this](TObject*, const QString& text) { ProgressJobStart(text); };
    events.OnListProcess = [this](TObject*, int index, int count, TaudioTag*) {
        ProgressJobProgress(index, count);
        PumpMessages();
    };
    events.OnListProcessFinished = [this](TObject*) { ProgressJobEnd(); };
    FCore->JukeboxList().OnPumpMessages = [this] { PumpMessages(); };
}

void TfrmBaseJukebox::PumpMessages() {
    constexpr int kRepaintInterval = 33;
    // Not re-entrant, and at most once per 33 ms: calls at 0, 10 and 40 ms pump at 0 and 40 ms
    // only.
    if (FPumping) return;
    if (FpumpClock.isValid() && FpumpClock.elapsed() < kRepaintInterval) return;
    FpumpClock.start();
    FPumping = true;
    // User input is left queued, so a tap cannot start another action in the middle of a list job.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FPumping = false;
}

TidleTimer::Taction TfrmBaseJukebox::IdleTick() {
    TidleTimer::Tstate state;
    state.SaverShowing = ScreenSaverShowing();
    state.WindowActive = isActiveWindow();
    const TaudioTagPtr& current = FCore->CurrentTrack();
    state.VideoPlaying = current && (current->MediaType() & (2 | 8)) != 0;
    state.DisableDuringVideo = FSettings.Prefs.DisableScreenSaverDuringVideoPlayback;
    state.TimeoutMinutes = FSettings.ScreenSaverTimeoutMinutes();
    // FidleTimer decides from the idle counts and this snapshot; the window only carries out its
    // answer.
    const TidleTimer::Taction action = FidleTimer.Tick(state);
    switch (action) {
        case TidleTimer::Taction::CloseSaver:
            // A refused password leaves the saver on, and the next tick asks again.
            if (!ScreenSaverCloseAllowed()) break;
            CloseScreenSaver();
            // With the screen saver switched off the timer stops after closing it; PostInitialise
            // is the only code shown that starts it again.
            if (!FSettings.ScreenSaver.Enabled) FidleQTimer.stop();
            break;
        case TidleTimer::Taction::StartSaver:
            // The timer is stopped around StartScreenSaver, so no tick can run while the saver
            // opens.
            FidleQTimer.stop();
            FidleTimer.SaverStarted();
            StartScreenSaver();
            FidleQTimer.start();
            break;
        case TidleTimer::Taction::None:
            break;
    }
    return action;
}

bool TfrmBaseJukebox::eventFilter(QObject* watched, QEvent* event) {
    // An event reaches the window system's window first and then the widget: count it once.
    if (!watched->isWidgetType()) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseMove:
            FidleTimer.MouseMoved();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            FidleTimer.MouseOther();
            break;
        default:
            break;
    }
    // Never consumes an event; it only records activity.
    return QMainWindow::eventFilter(watched, event);
}

// By default there is no keyboard panel and no mini queue; a layout that has them returns its own
// values.
bool TfrmBaseJukebox::KeyboardPanelVisible() const { return false; }
void TfrmBaseJukebox::HideKeyboardPanel() {}
bool TfrmBaseJukebox::ReturnMiniQueueToTop() { return false; }

void TfrmBaseJukebox::HousekeepingTick() {
    if (FClosing) return;
    FminiQueueCounter += kHousekeepingInterval;
    FkeyboardCounter += kHousekeepingInterval;
    // The mini-queue counter restarts only when the layout actually moved its queue back to the
    // top; otherwise it keeps growing and the move is tried again on every tick.
    if (FminiQueueCounter >= kMiniQueueReturnInterval && ReturnMiniQueueToTop()) FminiQueueCounter = 0;
    // KeyboardTimeout is in seconds: with 10 the panel hides once the counter reaches 10000, on
    // the fifth tick after the last reset. The counter restarts only when the panel is hidden
    // here.
    if (KeyboardPanelVisible() && FkeyboardCounter >= FSettings.Prefs.KeyboardTimeout * 1000) {
        FkeyboardCounter = 0;
        HideKeyboardPanel();
    }
}
