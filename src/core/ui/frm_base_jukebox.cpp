#include "core/ui/frm_base_jukebox.h"

#include "common/error_log.h"
#include "common/global_prefs.h"
#include "core/exception_log.h"
#include "core/ui/action_shortcuts.h"
#include "core/ui/frm_vj_about.h"
#include "platform/dialog_service.h"
#include "platform/system_power.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <exception>
#include <optional>

Q_LOGGING_CATEGORY(lcCommands, "vj.commands", QtWarningMsg)

namespace {

constexpr int kHousekeepingInterval = 2000;
constexpr int kMiniQueueReturnInterval = 5000;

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
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = f.readAll();
    if (bytes.isEmpty()) return 0;
    int lines = int(bytes.count('\n'));
    if (!bytes.endsWith('\n')) ++lines;
    return lines;
}

QStringList SplitCommandText(const QString& text) {
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

}  // namespace

TfrmBaseJukebox::TfrmBaseJukebox(const TcommandLine& commandLine, TjukeboxFolders folders, QWidget* parent)
    : QMainWindow(parent), FCommandLine(commandLine), FFolders(std::move(folders)) {
    FhousekeepingTimer.setInterval(kHousekeepingInterval);
    connect(&FhousekeepingTimer, &QTimer::timeout, this, &TfrmBaseJukebox::HousekeepingTick);
}

TfrmBaseJukebox::~TfrmBaseJukebox() { TfrmBaseJukebox::FormDestroy(); }

void TfrmBaseJukebox::CreationStep(const QString& step, const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        DialogService().MessageBox(CreationStepMessage(step, ReasonOf(std::current_exception())),
                                   QStringLiteral("Application Error"), TdialogIcon::Error,
                                   TdialogButtons::Ok);
    }
}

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
    if (FCommandLine.HasSwitch(QStringLiteral("debug")))
        DialogService().MessageBox(layerStep, Title(), TdialogIcon::Information, TdialogButtons::Ok);
}

bool TfrmBaseJukebox::FormCreate() {
    ShowDebugMessage(QStringLiteral("TfrmBaseJukebox.FormCreate"));
    try {
        FAutoAdvance = true;
        std::optional<bool> hadJukeboxList;
        for (const TcreationStepInfo& info : CreationSteps()) {
            if (info.OnlyWithoutJukeboxList) {
                if (!hadJukeboxList) hadJukeboxList = HasJukeboxList();
                if (*hadJukeboxList) continue;
            }
            switch (info.Guard) {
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
            FiniExistedAtStartup = QFileInfo::exists(SettingsFileName());
            break;
        case TcreationStep::SetWindowSize:
            resize(0, 0);
            break;
        case TcreationStep::SetFirstRun:
            FfirstRun = !QFileInfo::exists(SettingsFileName()) || LineCount(SettingsFileName()) < 5;
            break;
        case TcreationStep::BeginPrefsUpdate: {
            TglobalPrefs& prefs = TglobalPrefs::Instance();
            prefs.BeginUpdate();
            FPrefsUpdateOpen = true;
            prefs.SetItemHeightProvider([this] { return ItemHeight(); });
            break;
        }
        case TcreationStep::ConfigureGlobalPrefs:
            TglobalPrefs::Instance().AddListener(this, [this](TObject*) { GlobalPrefsChanged(); });
            break;
        default:
            // The objects of the other steps are made by the layers that own them.
            break;
    }
}

void TfrmBaseJukebox::MakeFolders() {
    FFolders.ReadUserPaths();
    FFolders.MakeFolders(false);
}

void TfrmBaseJukebox::DescribeWindow(TsettingsContext& context) const {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) context.Screen = screen->size();
    context.TouchScreen = FTouchScreen;
    context.SupportsFullScreen = SupportsFullScreen();
}

int TfrmBaseJukebox::ItemHeight() const { return FSettings.Prefs.CustomItemHeight; }

void TfrmBaseJukebox::GlobalPrefsChanged() {}

void TfrmBaseJukebox::ShowStartingProgress() {
    hide();
    if (TfrmVJAbout* progress = ProgressWindow())
        progress->ShowStartupMessage(Title() + QStringLiteral(" is Starting Up"));
}

void TfrmBaseJukebox::HideProgress() {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->hide();
}

void TfrmBaseJukebox::ProgressJobStart(const QString& caption) {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->JobStart(caption, !FReady);
}

void TfrmBaseJukebox::ProgressJobProgress(int index, int count) {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->JobProgress(index, count);
}

void TfrmBaseJukebox::ProgressJobEnd() {
    if (TfrmVJAbout* progress = ProgressWindow()) progress->JobEnd();
}

void TfrmBaseJukebox::LoadSettings() {
    TsettingsContext context = FSettings.Context();
    DescribeWindow(context);
    FSettings.SetContext(context);
    const TiniFile ini(SettingsFileName());
    ReadSettings(ini);
    TglobalPrefs::Instance().LoadFromIni(ini);
    ReadShortcuts(ini, MainActions(this));
}

void TfrmBaseJukebox::ReadSettings(const TiniFile& ini) {
    FSettings.Read(ini, TsettingsLayer::Base, false);
    setGeometry(FSettings.NormalPlacement());
}

void TfrmBaseJukebox::ReadLateSettings(const TiniFile& ini) {
    FSettings.Read(ini, TsettingsLayer::Base, true);
    FAutoAdvance = FSettings.Prefs.AutoAdvance;
    const bool onTop = FSettings.Prefs.AlwaysOnTop;
    if (onTop != windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        if (wasVisible) show();
    }
}

void TfrmBaseJukebox::WriteSettings(TiniFile& ini) {
    if (isVisible()) {
        if (SupportsFullScreen()) FSettings.Geometry.FullScreen = FInFullScreen || isFullScreen();
        if (!FInFullScreen && !isFullScreen() && !isMaximized() && !isMinimized()) {
            const QRect g = geometry();
            FSettings.Geometry.Left = g.left();
            FSettings.Geometry.Top = g.top();
            FSettings.Geometry.Width = g.width();
            FSettings.Geometry.Height = g.height();
        }
    }
    FSettings.Prefs.AutoAdvance = FAutoAdvance;
    FSettings.Prefs.AlwaysOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    FSettings.Write(ini, TsettingsLayer::Base);
}

bool TfrmBaseJukebox::SaveSettings() {
    try {
        TiniFile ini(SettingsFileName());
        WriteSettings(ini);
        TglobalPrefs::Instance().SaveToIni(ini);
        WriteShortcuts(ini, MainActions(this));
        ini.UpdateFile();
        return true;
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
    for (const TinitialiseStepInfo& info : InitialiseSteps()) {
        if (info.Text.isEmpty())
            RunInitialiseStep(info.Step);
        else
            InitialiseStep(info.Text, [this, &info] { RunInitialiseStep(info.Step); });
    }
}

void TfrmBaseJukebox::RunInitialiseStep(TinitialiseStep step) {
    switch (step) {
        case TinitialiseStep::GlobalPrefsChange:
            FDisplayLive = true;
            GlobalPrefsChanged();
            break;
        default:
            // The other steps work on objects of the layers that own them.
            break;
    }
}

void TfrmBaseJukebox::SetReady() {
    if (FPrefsUpdateOpen) {
        FPrefsUpdateOpen = false;
        TglobalPrefs::Instance().EndUpdate();
    }
    FReady = true;
}

void TfrmBaseJukebox::ShowMainWindow() {
    if (FClosing) return;  // closed while starting (a signal, a command): stays closed
    const auto& g = FSettings.Geometry;
    FInFullScreen = SupportsFullScreen() && g.FullScreen;
    if (!FInFullScreen) {
        showNormal();
        return;
    }
    if (g.FSOverride) {
        // Full screen on a rectangle of the owner's choice: a frameless window there.
        setWindowFlag(Qt::FramelessWindowHint, true);
        setGeometry(QRect(g.FSLeft, g.FSTop, std::max(g.FSWidth, 100), std::max(g.FSHeight, 100)));
        showNormal();
        return;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
        const QScreen* screen = screens.value(g.FullScreenMonitor, screens.first());
        setGeometry(screen->geometry());
    }
    showFullScreen();
}

void TfrmBaseJukebox::UpdateMainWindow() { update(); }

void TfrmBaseJukebox::PostInitialise() {
    if (FClosing) return;
    if (FCommandLine.ParamCount() > 0) ProcessCommands(SplitCommandText(FCommandLine.CommandText()));
    ReadLateSettings(TiniFile(SettingsFileName()));
    FhousekeepingTimer.start();
}

void TfrmBaseJukebox::AfterPostInitialise() {}

void TfrmBaseJukebox::ProcessCommands(const QStringList& lines) {
    for (const QString& line : lines)
        qCInfo(lcCommands, "%s command: %s", FRemoteRequest ? "handed-over" : "own", qUtf8Printable(line));
}

void TfrmBaseJukebox::HandOverCommands(int paramCount, const QString& text) {
    if (FClosing) return;
    qCInfo(lcCommands, "hand-over of %d parameter(s)", paramCount);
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
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void TfrmBaseJukebox::RequestExit() {
    if (FClosing) return;
    TexitOptions options;
    options.Title = Title();
    options.PartyPlayOn = PartyPlayOn();
    options.DisableApplicationClose = PartyPlayDisableApplicationClose();
    options.OnlyAllowShutdown = PartyPlayOnlyAllowShutdown();
    options.ConfirmExit = FSettings.Prefs.ConfirmExit;
    options.ShutdownOnExit = FSettings.Prefs.ShutdownOnExit;
    options.DefaultToShutdown = FSettings.Prefs.DefaultToShutdown;
    TexitHooks hooks;
    hooks.SetPartyPlay = [this](bool on) { SetPartyPlayWithoutPassword(on); };
    hooks.SaveSettings = [this] { SaveSettings(); };
    hooks.ShutDownComputer = [this](QString* message) {
        const bool ok = ShutDownComputer();
        *message = FShutdownMessage;
        return ok;
    };
    hooks.Close = [this] {
        FExitConfirmed = true;
        close();
    };
    FExitConfirmed = RunExitRequest(options, DialogService(), hooks);
}

void TfrmBaseJukebox::CloseForTermination() {
    FExitConfirmed = true;
    close();
}

bool TfrmBaseJukebox::ShutDownComputer() {
    FShutdownMessage = QStringLiteral("Shutting Down");
    return ::ShutDownComputer(SystemPower(), &FShutdownMessage);
}

void TfrmBaseJukebox::ShowStatusMessage(const QString& text) {
    if (!FSettings.Prefs.ShowMessages) return;
    FLastStatusMessage = QStringLiteral("<font color=#FFFFFF size=14 name=\"arial\">") + text;
    statusBar()->showMessage(text, 2000);
}

void TfrmBaseJukebox::HandleException(const QString& message) {
    AppendExceptionLog(FFolders.LogFileName(), message);
}

void TfrmBaseJukebox::closeEvent(QCloseEvent* event) {
    if (FClosing) {
        event->accept();
        return;
    }
    if (!CanCloseMainWindow(FExitConfirmed, PartyPlayOn(), PartyPlayDisableApplicationClose())) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmBaseJukebox::FormClose() {
    FClosing = true;
    SaveSettings();
    FhousekeepingTimer.stop();
}

void TfrmBaseJukebox::FormDestroy() {
    if (FDestroyed) return;
    FDestroyed = true;
    FhousekeepingTimer.stop();
    TglobalPrefs& prefs = TglobalPrefs::Instance();
    prefs.RemoveListener(this);
    prefs.SetItemHeightProvider({});
    if (FPrefsUpdateOpen) {
        FPrefsUpdateOpen = false;
        prefs.EndUpdate();
    }
}

bool TfrmBaseJukebox::KeyboardPanelVisible() const { return false; }
void TfrmBaseJukebox::HideKeyboardPanel() {}
bool TfrmBaseJukebox::ReturnMiniQueueToTop() { return false; }

void TfrmBaseJukebox::HousekeepingTick() {
    if (FClosing) return;
    FminiQueueCounter += kHousekeepingInterval;
    FkeyboardCounter += kHousekeepingInterval;
    if (FminiQueueCounter >= kMiniQueueReturnInterval && ReturnMiniQueueToTop()) FminiQueueCounter = 0;
    if (KeyboardPanelVisible() && FkeyboardCounter >= FSettings.Prefs.KeyboardTimeout * 1000) {
        FkeyboardCounter = 0;
        HideKeyboardPanel();
    }
}
