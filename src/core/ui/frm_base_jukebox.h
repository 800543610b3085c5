// The base layer of the main window: the whole core that does not depend on where the library
// lives or how the window looks. Start-up and shutdown steps are virtual; a derived layer
// extends a step by calling its base first and then adding its own work (the opposite where a
// step says so). Lives on the UI thread; the process owns it (see jukebox_process.h).
#pragma once

#include "core/automation_host.h"
#include "core/command_line.h"
#include "core/exit_request.h"
#include "core/idle_timer.h"
#include "core/jukebox_commands.h"
#include "core/jukebox_core.h"
#include "core/jukebox_folders.h"
#include "core/jukebox_settings.h"
#include "core/paid_credits.h"
#include "core/party_play_mode.h"
#include "core/process_start.h"
#include "core/startup_steps.h"
#include "core/web_server_host.h"

#include <QMainWindow>
#include <QTimer>

#include <QElapsedTimer>

#include <functional>
#include <memory>

class TfrmVJAbout;

class TfrmBaseJukebox : public QMainWindow, public IstartupTarget {
    Q_OBJECT
public:
    TfrmBaseJukebox(const TcommandLine& commandLine, TjukeboxFolders folders, QWidget* parent = nullptr);
    ~TfrmBaseJukebox() override;

    // Window creation: the most derived layer runs first and calls its base, which runs the
    // creation steps in their fixed order. Each step reports its own failure and creation goes
    // on; only an escaped error ends the process (returns false).
    virtual bool FormCreate();
    // The work of one creation step; a layer that owns a step's object extends this and calls
    // its base for the other steps.
    virtual void RunCreationStep(TcreationStep step);
    // The work of one DoInitialise step, extended the same way.
    virtual void RunInitialiseStep(TinitialiseStep step);
    // Whether a jukebox list exists before creation makes one.
    virtual bool HasJukeboxList() const { return FCore->HasJukeboxList(); }
    // The jukebox, its engine and their events.
    TjukeboxCore& Core() const noexcept { return *FCore; }
    // Null before the jukebox's events are connected.
    TautomationHost* Automation() const noexcept { return FAutomation.get(); }
    // Frees what the window created, most derived layer first; the process calls it after the
    // event loop ends.
    virtual void FormDestroy();

    // IstartupTarget
    void ShowStartingProgress() override;
    void LoadSettings() override;
    void DoInitialise() override;
    bool IsReady() const override { return FReady; }
    void HideProgress() override;
    void ShowMainWindow() override;
    void UpdateMainWindow() override;
    void PostInitialise() override;
    void AfterPostInitialise() override;

    // Settings of each layer: read in two passes, written in one, base layer first.
    virtual void ReadSettings(const TiniFile& ini);
    virtual void ReadLateSettings(const TiniFile& ini);
    virtual void WriteSettings(TiniFile& ini);
    // Writes settings.ini. Returns false (and tells the user once) when it could not be written.
    // A settings.ini that existed but could not be read is never written over: every section
    // the jukebox does not own would be lost with it. One owner failing to write its sections
    // does not stop the others; the file is written with what they wrote.
    bool SaveSettings();
    // settings.ini existed at start but could not be read.
    bool SettingsUnreadable() const noexcept { return FsettingsUnreadable; }

    // Executes command lines: from the own command line in PostInitialise and from a later start.
    virtual void ProcessCommands(const QStringList& lines);
    // A later start handed over its command text. Before the jukebox is ready the text is held
    // and runs at the end of PostInitialise.
    void HandOverCommands(int paramCount, const QString& text);
    int HeldCommandCount() const noexcept { return static_cast<int>(FheldCommands.size()); }
    // A later start asked for the window.
    void BringToFront();
    // A window message ("Message=w:l", D-Bus PostMessage): the action bound to it runs as its
    // menu item would, so a disabled action stays still.
    void WindowMessage(int message, int wParam, int lParam);

    // "E&xit": the exit chooser and the close.
    void RequestExit();
    // Closes without asking, as when the system stops the jukebox.
    void CloseForTermination();
    // Powers the computer off; ShutdownMessage tells how it went.
    bool ShutDownComputer();
    const QString& ShutdownMessage() const noexcept { return FShutdownMessage; }

    void ShowStatusMessage(const QString& text);
    // The on-screen keyboard was shown or a key was clicked: its idle time-out starts again.
    void KeyboardActivity() noexcept { FkeyboardCounter = 0; }
    const QString& LastStatusMessage() const noexcept { return FLastStatusMessage; }

    // The idle timer's model: pointer and touch activity on any window of the application.
    TidleTimer& IdleTimer() noexcept { return FidleTimer; }
    // One idle-timer tick (the 500 ms timer calls it); returns what the tick decided.
    TidleTimer::Taction IdleTick();
    // Starts the screen saver; nothing until the screen-saver window exists.
    virtual void StartScreenSaver() {}
    virtual void CloseScreenSaver() {}
    virtual bool ScreenSaverShowing() const { return false; }

    // An exception reached the event loop: one line in log.log, nothing shown.
    void HandleException(const QString& message);

    // The progress window; none in the base layers. Long jobs report through the three calls
    // below, which do nothing without it.
    virtual TfrmVJAbout* ProgressWindow() const { return nullptr; }
    void ProgressJobStart(const QString& caption);
    void ProgressJobProgress(int index, int count);
    void ProgressJobEnd();

    const TcommandLine& CommandLine() const noexcept { return FCommandLine; }
    TjukeboxFolders& Folders() noexcept { return FFolders; }
    const TjukeboxFolders& Folders() const noexcept { return FFolders; }
    TjukeboxSettings& Settings() noexcept { return FSettings; }
    QString SettingsFileName() const { return FFolders.SettingsFileName(); }
    QString Title() const { return ApplicationTitle(); }

    bool Closing() const noexcept { return FClosing; }
    bool Ready() const noexcept { return FReady; }
    bool ExitConfirmed() const noexcept { return FExitConfirmed; }
    bool RemoteRequest() const noexcept { return FRemoteRequest; }
    bool SkipPending() const noexcept { return FSkipPending; }
    bool DisplayLive() const noexcept { return FDisplayLive; }
    bool FirstRun() const noexcept { return FfirstRun; }
    bool IniExistedAtStartup() const noexcept { return FiniExistedAtStartup; }
    bool AutoAdvance() const noexcept { return FAutoAdvance; }
    // Whether this window is the touch-screen kind (set by the touch-screen layer).
    bool TouchScreen() const noexcept { return FTouchScreen; }
    virtual bool SupportsFullScreen() const { return false; }
    // Full screen on or off as the geometry settings place it ("actnViewFullScreen"); the choice
    // is kept in the settings. Nothing for a window that has no full screen.
    void SetFullScreen(bool on);
    bool InFullScreen() const noexcept { return FInFullScreen; }

    // Party play: the options, the state the gates read, the switch (see core/party_play_mode.h).
    TpartyPlayMode& PartyPlay() noexcept { return FPartyPlay; }
    bool PartyPlayOn() const noexcept { return FPartyPlay.On(); }
    // Switches the mode; unless forced, only after the party-play password. True when it changed.
    bool SetPartyPlay(bool on, bool force) { return FPartyPlay.SetPartyPlay(on, force); }
    // Applies the mode to every layer, each adding its part after its base. Called while the mode
    // did not change, it only follows changed options (what is hidden, the queue limit).
    virtual void ApplyPartyPlay();
    // What the window looked like before party play went on (only meaningful while it is on).
    const TpartyPlayRemembered& PartyPlayRemembered() const noexcept { return FPartyPlayRemembered; }
    // Asks for the password whose stored form is given, under prompt; true when it was entered
    // (in any letter case) or none is set. guarded names what it protects, for log.log.
    bool CheckPassword(const QString& stored, const QString& prompt, const QString& guarded);
    // "&Configure": the party-play options after the password.
    void ConfigurePartyPlay();
    // The main menu; showing it asks for the party-play password while it is protected.
    void SetMainMenuVisible(bool on);
    bool MainMenuVisible() const noexcept { return FSettings.Other.MainMenuVisible; }
    // Whether the screen saver may close now: asks for its password while it is protected.
    bool ScreenSaverCloseAllowed();

    // Runs fn as a window-creation step: a failure shows step + ":" + two line breaks + the
    // reason, caption "Application Error", and creation goes on.
    static void CreationStep(const QString& step, const std::function<void()>& fn);
    // Runs fn as a DoInitialise step: "An error occured in: " + step + two line breaks + reason,
    // caption "Application Exception".
    static void InitialiseStep(const QString& step, const std::function<void()>& fn);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The party-play options window; none in the base layers.
    virtual void ShowPartyPlayOptions() {}
    // A layer shows or hides its main menu; the base only keeps the setting.
    virtual void ShowMainMenu(bool) {}
    // View/JukeboxList changed (party play hides nodes); a layer with a tree rebuilds it.
    virtual void JukeboxListBitsChanged() {}
    // Whether ApplyPartyPlay runs for a switch of the mode (else for changed options).
    bool PartyPlaySwitching() const noexcept { return FPartyPlaySwitching; }
    // The queue changed: with hidden play controls in party play, playback starts by itself.
    void PartyPlayQueueChanged();

    // The commands' effects; the local layer scans.
    virtual TjukeboxCommandHooks CommandHooks();
    virtual void Rescan(const TrescanRequest& request) {}
    // Queues media files named on a command line, in order.
    void QueueFiles(const QStringList& files);
    // Displays follow the engine and the queue; later layers draw them.
    virtual void PlayerStateChanged() {}
    virtual void CurrentTrackChanged() {}
    // A long model operation lets the window paint: at most every 33 ms, never re-entered, and
    // without user input (a tap must not start playback in the middle of a load).
    void PumpMessages();

    // Close and tear-down (FormClose): Closing is set first; derived layers add their work after
    // calling the base.
    virtual void FormClose();
    // The remote control objects on the core; once.
    void CreateAutomation();
    // The web server on the automation; absent when it cannot be made.
    void CreateWebServer();
    // Starts the web server when [WebServer] Enabled says so; a failed start is shown.
    void LoadWebServerSettings(const TiniFile& ini);
    virtual void MakeFolders();
    // Ends the preferences update begun at creation and marks the jukebox ready.
    void SetReady();
    // Runs one owner's part of WriteSettings; a failure is logged and noted for SaveSettings
    // instead of ending the save.
    void GuardedWrite(const QString& owner, const std::function<void()>& fn);
    // Fills the settings context from what the window is and has.
    virtual void DescribeWindow(TsettingsContext& context) const;
    void ShowDebugMessage(const QString& layerStep);
    int ItemHeight() const;
    // The preferences changed (broadcast outside an update); later layers apply them.
    virtual void GlobalPrefsChanged();
    // The housekeeping timer's work on controls of later layers.
    virtual bool KeyboardPanelVisible() const;
    virtual void HideKeyboardPanel();
    // Scrolls the mini queue back to its first entry when it exists and has been left alone for
    // more than 10 s; returns whether it did.
    virtual bool ReturnMiniQueueToTop();

    bool FTouchScreen = false;

private:
    void HousekeepingTick();
    void ConnectPartyPlay();
    void ApplyBasePartyPlay(bool switched);
    void ConnectListEvents();

    // Before the core: the core's gates point into it.
    TpartyPlayMode FPartyPlay;
    TpartyPlayRemembered FPartyPlayRemembered;
    bool FPartyPlayApplied = false;  // the mode the window shows
    bool FPartyPlaySwitching = false;
    bool FPartyPlayStarting = false;
    bool FAskingPassword = false;
    std::unique_ptr<QObject> FCreditKeys;
    // The credit count saved across crashes; takes the coin-op controller's paid awards.
    std::unique_ptr<TpaidCredits> FPaidCredits;
    std::unique_ptr<TjukeboxCore> FCore;
    // Remote control (the string commander, the "Jukebox" object, D-Bus and MPRIS): made once the
    // core's sequencer exists, gone before the core.
    std::unique_ptr<TautomationHost> FAutomation;
    // Absent when it could not be made.
    std::unique_ptr<TwebServerHost> FWebServer;
    TidleTimer FidleTimer;
    QTimer FidleQTimer;
    QElapsedTimer FpumpClock;
    bool FPumping = false;
    QStringList FheldCommands;
    TcommandLine FCommandLine;
    TjukeboxFolders FFolders;
    TjukeboxSettings FSettings;
    QTimer FhousekeepingTimer;
    int FkeyboardCounter = 0;
    int FminiQueueCounter = 0;
    bool FClosing = false;
    bool FReady = false;
    bool FExitConfirmed = false;
    bool FRemoteRequest = false;
    bool FSkipPending = false;
    bool FDisplayLive = false;
    bool FfirstRun = false;
    bool FiniExistedAtStartup = false;
    bool FAutoAdvance = true;
    bool FPrefsUpdateOpen = false;
    bool FInFullScreen = false;  // shown full screen (on a monitor or the owner's rectangle)
    bool FSaveFailureShown = false;
    bool FsettingsUnreadable = false;
    QStringList FwriteFailures;  // owners whose part of the current save failed
    bool FDestroyed = false;
    QString FShutdownMessage;
    QString FLastStatusMessage;
};
