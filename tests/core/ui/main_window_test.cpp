/*
 * Drives TfrmMain, and subclasses that override its hooks, in a throwaway program folder with fake
 * dialogs: creation steps and how their failures are reported, startup to Ready, settings read and
 * written back, exit confirmation, command lines handed over from outside, and window messages
 * that trigger bound actions. RecordingMain records every ProcessCommands call, FailingMain throws
 * at a chosen creation or initialise step, and FailingWriterMain throws after writing its
 * settings. Each test calls FormCreate first, then DoInitialise with PostInitialise or the shared
 * StartUp when it needs more, and checks what reached the recorded message boxes or settings.ini.
 */
#include "core/ui/frm_main.h"

#include "common/errors.h"
#include "core/fake_dialogs.h"
#include "core/jukebox_core.h"
#include "core/message_bindings.h"
#include "core/process_start.h"
#include "core/ui/party_play_window_hooks.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>

namespace {

// A main window whose folders live in a temporary program folder.
struct Sandbox {
    // Removed with the Sandbox, so each test or loop round starts from an empty folder.
    QTemporaryDir dir;
    QString Root() const { return dir.path() + QStringLiteral("/prog/"); }
    // Creates Root before the folders object is built from it; the home folder is datahome beside
    // prog, so nothing outside the temporary directory is used.
    TjukeboxFolders Folders(const QStringList& params) const {
        QDir().mkpath(Root());
        return TjukeboxFolders(TcommandLine(params), Tregistry(QString(), QString()), Root(),
                               dir.path() + QStringLiteral("/datahome"));
    }
    QString SettingsFile() const { return Root() + QStringLiteral("Settings/settings.ini"); }
};

// Records what the command hooks see.
class RecordingMain : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    // Every line of every call, in order; Remote gets one entry per call, not per line.
    QStringList Lines;
    QList<bool> Remote;
    bool Throw = false;
    // The base handler runs first, so recording and the optional throw come after the real work;
    // RemoteRequest is read while it is still set for this call.
    void ProcessCommands(const QStringList& lines) override {
        TfrmMain::ProcessCommands(lines);
        Lines << lines;
        Remote << RemoteRequest();
        // Lets a test check that a failing handler still clears RemoteRequest and that its text is
        // written to the log.
        if (Throw) throw EvjError("command failed");
    }
};

// Startup with real event processing and up to 100 turns of waiting for Ready; shared by the tests
// that need a fully started, visible window.
void StartUp(TfrmBaseJukebox& frm, IdialogService& dialogs) {
    TstartupHooks hooks;
    hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
    hooks.ReadyWaitTurns = 100;
    RunStartupPhases(frm, dialogs, hooks);
}

TEST(TfrmMain, CreationMakesFoldersAndTellsAFirstRunByTheSettingsLineCount) {
    const struct {
        const char* settings;  // nullptr: no file
        bool existed, firstRun;
    } cases[] = {
        {nullptr, false, true},
        {"[a]\nb=1\nc=2\nd=3\n", true, true},      // 4 lines
        {"[a]\nb=1\nc=2\nd=3\ne=4", true, false},  // 5 lines
    };
    for (const auto& c : cases) {
        Sandbox s;
        if (c.settings) vjtest::WriteFile(s.SettingsFile(), c.settings);
        TscopedDialogs dialogs;
        TfrmMain frm(TcommandLine(), s.Folders({}));
        ASSERT_TRUE(frm.FormCreate());
        EXPECT_EQ(frm.IniExistedAtStartup(), c.existed);
        // A file of four lines still counts as a first run and one of five does not, so the line
        // count alone decides, whatever the keys hold.
        EXPECT_EQ(frm.FirstRun(), c.firstRun) << (c.settings ? c.settings : "none");
        // FormCreate makes these folders whether or not settings.ini already existed.
        for (const char* sub : {"Data", "Settings", "Skins", "TagPlugins", "DBFilters"})
            EXPECT_TRUE(QFileInfo(s.Root() + QString::fromLatin1(sub)).isDir()) << sub;
        // Creation in a fresh folder raises no message box.
        EXPECT_TRUE(dialogs.Dialogs.Boxes.empty());
    }
}

// Fails the steps it is told to and records the steps it ran.
class FailingMain : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    // Compared with each step as it runs; while empty it equals no step, so nothing fails.
    std::optional<TcreationStep> FailCreation;
    std::optional<TinitialiseStep> FailInitialise;
    bool JukeboxListExists = false;
    // Only creation steps are recorded; initialise steps are not.
    std::vector<TcreationStep> Ran;
    void RunCreationStep(TcreationStep step) override {
        Ran.push_back(step);
        // Thrown before the base runs the step, so that step's own work is never done.
        if (step == FailCreation) throw EvjError("out of handles");
        TfrmMain::RunCreationStep(step);
    }
    void RunInitialiseStep(TinitialiseStep step) override {
        if (step == FailInitialise) throw EvjError("file is damaged");
        TfrmMain::RunInitialiseStep(step);
    }
    // Replaces the base's check so FormCreate can be made to act as if a jukebox list already
    // existed.
    bool HasJukeboxList() const override { return JukeboxListExists; }
};

TEST(TfrmMain, AFailedCreationStepShowsItsTextAndTheRestStillRun) {
    const struct {
        TcreationStep step;
        const char* text;  // nullptr: the failure is dropped
    } cases[] = {
        {TcreationStep::CreateController, "Error Creating Fcontroller"},
        {TcreationStep::CreateJukebox, "Error in CreateJukebox"},
        {TcreationStep::CreatePlayer, "Error in CreatePlayer"},
        {TcreationStep::UpdateFontMasks, "Error in UpdateFontMasks"},
        {TcreationStep::RegisterAutomationServers, nullptr},
        {TcreationStep::CreateLyricsWindow, nullptr},
    };
    // A new folder, dialogs and window for each case, so one failure's boxes never mix with the
    // next.
    for (const auto& c : cases) {
        Sandbox s;
        TscopedDialogs dialogs;
        FailingMain frm(TcommandLine(), s.Folders({}));
        frm.FailCreation = c.step;
        EXPECT_TRUE(frm.FormCreate());
        EXPECT_EQ(frm.Ran.back(), TcreationStep::ShowUpdateActions);  // the last step still ran
        // RegisterAutomationServers and CreateLyricsWindow fail without any message box.
        if (!c.text) {
            EXPECT_TRUE(dialogs.Dialogs.Boxes.empty());
            continue;
        }
        // Steps that need what the failed one makes report that too; the failed one comes first.
        ASSERT_GE(dialogs.Dialogs.Boxes.size(), 1u) << c.text;
        // The step's text, a colon, a blank line, then the exception text: a failing CreateJukebox
        // gives Error in CreateJukebox, then the blank line, then out of handles.
        EXPECT_EQ(dialogs.Dialogs.Boxes[0].Text,
                  QString::fromLatin1(c.text) + QStringLiteral(":\n\nout of handles"));
        EXPECT_EQ(dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Application Error"));
    }
}

TEST(TfrmMain, AnEscapingCreationErrorEndsCreation) {
    Sandbox s;
    TscopedDialogs dialogs;
    FailingMain frm(TcommandLine(), s.Folders({}));
    // A step whose failure ends creation: FormCreate returns false and no later step runs, as
    // Ran's last entry shows.
    frm.FailCreation = TcreationStep::CreateCurrentTrack;
    EXPECT_FALSE(frm.FormCreate());
    EXPECT_EQ(frm.Ran.back(), TcreationStep::CreateCurrentTrack);
    // Exactly one box, carrying the fatal start-up text instead of a step's own text.
    ASSERT_EQ(dialogs.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(
        dialogs.Dialogs.Boxes[0].Text,
        QStringLiteral(
            "Velmora Jukebox has encountered an error starting up and will now close:\n\nout of handles"));
}

TEST(TfrmMain, AnExistingJukeboxListSkipsItsCreationGroup) {
    Sandbox s;
    TscopedDialogs dialogs;
    FailingMain frm(TcommandLine(), s.Folders({}));
    frm.JukeboxListExists = true;
    // The result is ignored: only which steps ran matters here.
    frm.FormCreate();
    for (TcreationStep skipped : {TcreationStep::CreateJukebox, TcreationStep::SetPlaylistTitle})
        EXPECT_EQ(std::count(frm.Ran.begin(), frm.Ran.end(), skipped), 0);
    // ConfigureJukeboxFolders still runs once when the list exists, while CreateJukebox and
    // SetPlaylistTitle are skipped.
    EXPECT_EQ(std::count(frm.Ran.begin(), frm.Ran.end(), TcreationStep::ConfigureJukeboxFolders), 1);
}

TEST(TfrmMain, AFailedInitialiseStepShowsItsTextAndTheJukeboxStillGetsReady) {
    Sandbox s;
    TscopedDialogs dialogs;
    FailingMain frm(TcommandLine(), s.Folders({}));
    // LoaderLoad belongs to DoInitialise, so FormCreate below runs cleanly and the failure comes
    // only from the second call.
    frm.FailInitialise = TinitialiseStep::LoaderLoad;
    frm.FormCreate();
    frm.DoInitialise();
    ASSERT_EQ(dialogs.Dialogs.Boxes.size(), 1u);
    // The phase and step names, a blank line, then the exception text; the caption differs from a
    // creation failure's Application Error.
    EXPECT_EQ(dialogs.Dialogs.Boxes[0].Text,
              QStringLiteral("An error occured in: DoInitialise - Loader.Load\n\nfile is damaged"));
    EXPECT_EQ(dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Application Exception"));
    EXPECT_TRUE(frm.DisplayLive());  // a later step
    EXPECT_TRUE(frm.Ready());        // the touch-screen layer's end
}

TEST(TfrmMain, DebugSwitchNamesEachCreationLayer) {
    Sandbox s;
    TscopedDialogs dialogs;
    // The switch reaches both the window and the folders; with it each FormCreate layer shows one
    // box naming itself, in the order checked below.
    const TcommandLine cl({QStringLiteral("-debug")});
    TfrmMain frm(cl, s.Folders(cl.Params()));
    frm.FormCreate();
    QStringList texts;
    for (const auto& b : dialogs.Dialogs.Boxes) texts << b.Text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("TfrmCustomKestrune.FormCreate"),
                                  QStringLiteral("TfrmBaseLocalJukebox.FormCreate"),
                                  QStringLiteral("TfrmBaseJukebox.FormCreate")}));
}

TEST(TfrmMain, AFailedCreationStepIsReportedAndCreationGoesOn) {
    Sandbox s;
    // A plain file at the Data path makes creating that folder fail.
    vjtest::WriteFile(s.Root() + QStringLiteral("Data"), "a file where the data folder belongs");
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    EXPECT_TRUE(frm.FormCreate());
    ASSERT_EQ(dialogs.Dialogs.Boxes.size(), 1u);
    EXPECT_TRUE(dialogs.Dialogs.Boxes[0].Text.startsWith(QStringLiteral("Error in MakeFolders:\n\n")))
        << dialogs.Dialogs.Boxes[0].Text.toStdString();
    EXPECT_EQ(dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Application Error"));
    EXPECT_EQ(dialogs.Dialogs.Boxes[0].Icon, TdialogIcon::Error);
    EXPECT_TRUE(frm.FirstRun());  // the later steps still ran
}

TEST(TfrmMain, StartsUpReadsSettingsAndTheExitChooserDecides) {
    Sandbox s;
    // JukeboxList holds all 32 bits set and KeyboardTimeout a zero, both checked as changed after
    // the save, while the Unowned section must come through the save as it was.
    vjtest::WriteFile(
        s.SettingsFile(),
        "[Preferences]\nConfirmExit=1\nShutdownOnExit=0\nKeyboardTimeout=0\n[Geometry]\nFullScreen=0\n"
        "[View]\nJukeboxList=4294967295\n"
        "[Jukebox]\nCSVChar=,\n"
        "[Unowned]\nKeep=me\n");
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    ASSERT_TRUE(frm.FormCreate());
    StartUp(frm, dialogs.Dialogs);
    EXPECT_TRUE(dialogs.Dialogs.Boxes.empty());
    EXPECT_TRUE(frm.Ready());
    EXPECT_TRUE(frm.DisplayLive());
    EXPECT_TRUE(frm.isVisible());
    EXPECT_FALSE(frm.isFullScreen());
    // A stored 0 is read back as 1.
    EXPECT_EQ(frm.Settings().Prefs.KeyboardTimeout, 1);

    // The fake chooser answers with this text, which cancels: the window stays open and nothing is
    // confirmed.
    dialogs.Dialogs.ChoiceAnswer = QStringLiteral("<cancel>");
    frm.RequestExit();
    EXPECT_FALSE(frm.ExitConfirmed());
    EXPECT_FALSE(frm.Closing());
    EXPECT_TRUE(frm.isVisible());
    ASSERT_EQ(dialogs.Dialogs.Choices.size(), 1u);
    // The exit chooser offers a single item.
    EXPECT_EQ(dialogs.Dialogs.Choices[0].Items, QStringList{QStringLiteral("Exit Velmora Jukebox")});

    // With the answer cleared, the same request confirms the exit and closes the window.
    dialogs.Dialogs.ChoiceAnswer.clear();
    frm.RequestExit();
    EXPECT_TRUE(frm.ExitConfirmed());
    EXPECT_TRUE(frm.Closing());
    EXPECT_FALSE(frm.isVisible());

    // Written by the confirmed exit, without any call to CloseForTermination.
    const TiniFile saved(s.SettingsFile());
    EXPECT_EQ(saved.ReadString(QStringLiteral("Preferences"), QStringLiteral("ConfirmExit")),
              QStringLiteral("1"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Preferences"), QStringLiteral("KeyboardTimeout")),
              QStringLiteral("1"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Geometry"), QStringLiteral("FullScreen")),
              QStringLiteral("0"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Unowned"), QStringLiteral("Keep")), QStringLiteral("me"));
    // Every node kind is the main window's to show, video and radio included; only bits 0 to 17.
    EXPECT_EQ(saved.ReadInt64(QStringLiteral("View"), QStringLiteral("JukeboxList"), 0), 0x3FFFF);
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("OnScreenKeyboards"),
                                  QStringLiteral("KeySize")));  // the preferences
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("View"),
                                  QStringLiteral("ShowFullPlayingTrackDetails")));  // TfrmMain's
}

// Random play and the queue's duplicate rule are the owner's: read at start, and what was switched
// since is what the next start gets.
TEST(TfrmMain, RandomPlayAndNoDuplicatesAreReadAndSavedAsSwitched) {
    Sandbox s;
    // Random play starts disabled and no-duplicates on; only random play is switched before
    // closing.
    vjtest::WriteFile(
        s.SettingsFile(),
        "[Preferences]\nNoQueueDuplications=1\n[RandomPlay]\nEnabled=0\n[Jukebox]\nCSVChar=,\n");
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    ASSERT_TRUE(frm.FormCreate());
    StartUp(frm, dialogs.Dialogs);
    ASSERT_TRUE(frm.Ready());
    TcustomJukebox& jukebox = frm.Core().JukeboxList().Jukebox();
    EXPECT_FALSE(jukebox.IsRandomPlay());
    EXPECT_TRUE(jukebox.Queue().NoDuplicates());

    frm.Core().JukeboxList().SetRandomPlay(true);
    frm.CloseForTermination();
    const TiniFile saved(s.SettingsFile());
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("RandomPlay"), QStringLiteral("Enabled"), -1), 1);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Preferences"), QStringLiteral("NoQueueDuplications"), -1), 1);
    // Stacker has no line in the file, yet Enabled=0 is written for it at close.
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Stacker"), QStringLiteral("Enabled"), -1), 0);
}

TEST(TfrmMain, AStatusMessageKeepsATitlesAngleBracketsOutOfItsMarkup) {
    Sandbox s;
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    ASSERT_TRUE(frm.FormCreate());
    // Switched on directly, so the status message is not held back by the preferences.
    frm.Settings().Prefs.ShowMessages = true;
    frm.ShowStatusMessage(QStringLiteral("Now Playing <b>Loud</b>"));
    // Each angle bracket is replaced by a tag: the opening b becomes lt, b, gt, and the closing
    // one lt, slash b, gt; endsWith lets a prefix come before the text.
    EXPECT_TRUE(frm.LastStatusMessage().endsWith(QStringLiteral("Now Playing <lt>b<gt>Loud<lt>/b<gt>")))
        << frm.LastStatusMessage().toStdString();
}

TEST(TfrmMain, FullScreenOnTheOwnersRectangleIsKeptAsFullScreen) {
    Sandbox s;
    // FSOverride with left 10, top 20, width 300 and height 200 gives the full-screen rectangle;
    // Left -50 and Width 640 are the normal geometry.
    vjtest::WriteFile(
        s.SettingsFile(),
        "[Geometry]\nFullScreen=1\nFSOverride=1\nFSLeft=10\nFSTop=20\nFSWidth=300\nFSHeight=200\n"
        "Left=-50\nWidth=640\n");
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    frm.FormCreate();
    StartUp(frm, dialogs.Dialogs);
    // The window takes the override rectangle, not the screen's.
    EXPECT_EQ(frm.geometry(), QRect(10, 20, 300, 200));
    frm.CloseForTermination();
    const TiniFile saved(s.SettingsFile());
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Geometry"), QStringLiteral("FullScreen"), -1), 1);
    // The normal geometry is kept as stored while the window is full screen.
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Geometry"), QStringLiteral("Left"), 0), -50);
    EXPECT_EQ(saved.ReadInteger(QStringLiteral("Geometry"), QStringLiteral("Width"), 0), 640);
}

TEST(TfrmMain, OwnAndHandedOverCommandsReachProcessCommands) {
    Sandbox s;
    TscopedDialogs dialogs;
    // The leading dash is dropped: the window receives Debug=0, and the file path unchanged.
    const TcommandLine cl({QStringLiteral("-Debug=0"), QStringLiteral("/srv/music/a.mp3")});
    // The folders get no parameters here; the command line reaches the window only through its
    // constructor.
    RecordingMain frm(cl, s.Folders({}));
    frm.FormCreate();
    // Handed over while the jukebox starts: held, and run after the own command line.
    frm.HandOverCommands(1, QStringLiteral("ActivateSlot=2"));
    EXPECT_TRUE(frm.Lines.isEmpty());
    EXPECT_EQ(frm.HeldCommandCount(), 1);
    // The own command line runs first, then the held text, as two ProcessCommands calls.
    frm.DoInitialise();
    frm.PostInitialise();
    EXPECT_EQ(frm.Lines, (QStringList{QStringLiteral("Debug=0"), QStringLiteral("/srv/music/a.mp3"),
                                      QStringLiteral("ActivateSlot=2")}));
    // One entry per call: the own command line is not remote, the handed-over text is.
    EXPECT_EQ(frm.Remote, (QList<bool>{false, true}));
    EXPECT_EQ(frm.HeldCommandCount(), 0);

    frm.Lines.clear();
    frm.Throw = true;
    // After startup a handed-over text runs at once; CR LF splits it into lines and the trailing
    // empty line is dropped.
    frm.HandOverCommands(2, QStringLiteral("RunScan\r\n/srv/b.mp3\r\n"));
    EXPECT_EQ(frm.Lines, (QStringList{QStringLiteral("RunScan"), QStringLiteral("/srv/b.mp3")}));
    EXPECT_EQ(frm.Remote.last(), true);
    EXPECT_FALSE(frm.RemoteRequest());  // cleared also when processing failed
    // The failure's text ends the last line of Data/log.log.
    EXPECT_TRUE(QString::fromUtf8(vjtest::ReadFile(s.Root() + QStringLiteral("Data/log.log")))
                    .endsWith(QStringLiteral(": command failed\n")));
}

// A settings.ini that cannot be read is reported at start and left alone at exit, even when it
// can be read again by then: the defaults the jukebox ran with would replace the owner's file.
TEST(TfrmMain, AnUnreadableSettingsFileIsReportedAndNeverWrittenOver) {
    Sandbox s;
    ASSERT_TRUE(QDir().mkpath(s.SettingsFile()));  // a folder where the file belongs
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    ASSERT_TRUE(frm.FormCreate());
    frm.LoadSettings();
    EXPECT_TRUE(frm.SettingsUnreadable());
    ASSERT_FALSE(dialogs.Dialogs.Boxes.empty());
    EXPECT_EQ(dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Error Loading Settings"));
    // The message names the settings file's path.
    EXPECT_TRUE(dialogs.Dialogs.Boxes[0].Text.contains(s.SettingsFile()));

    // A readable file now replaces the folder; SaveSettings still returns false and leaves the
    // owner's bytes exactly as written.
    ASSERT_TRUE(QDir(s.SettingsFile()).removeRecursively());
    vjtest::WriteFile(s.SettingsFile(), "[Owner]\nKeep=me\n");
    EXPECT_FALSE(frm.SaveSettings());
    EXPECT_EQ(vjtest::ReadFile(s.SettingsFile()), QByteArray("[Owner]\nKeep=me\n"));
}

// One owner failing to write its sections does not cost the others theirs.
class FailingWriterMain : public TfrmMain {
public:
    using TfrmMain::TfrmMain;
    // Writes everything the base writes, then throws, so the file should hold the base's sections
    // while the error is still reported.
    void WriteSettings(TiniFile& ini) override {
        TfrmMain::WriteSettings(ini);
        throw EvjError("disk quota");
    }
};

TEST(TfrmMain, AFailingSettingsWriterDoesNotStopTheOthers) {
    Sandbox s;
    TscopedDialogs dialogs;
    FailingWriterMain frm(TcommandLine(), s.Folders({}));
    ASSERT_TRUE(frm.FormCreate());
    frm.LoadSettings();
    // Two saves with one box below: the error is shown once per run, not once per save.
    EXPECT_FALSE(frm.SaveSettings());
    EXPECT_FALSE(frm.SaveSettings());
    const TiniFile saved(s.SettingsFile());
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("OnScreenKeyboards"), QStringLiteral("KeySize")));
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("View"), QStringLiteral("ShowFullPlayingTrackDetails")));
    ASSERT_EQ(dialogs.Dialogs.Boxes.size(), 1u);  // once per run
    EXPECT_EQ(dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Error Saving Settings"));
    EXPECT_TRUE(dialogs.Dialogs.Boxes[0].Text.contains(QStringLiteral("disk quota")));
}

}  // namespace

namespace {

TEST(TfrmMain, CommandLinesReachTheRemoteCommandsAndWindowMessagesTheBoundAction) {
    Sandbox s;
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), s.Folders({}));
    frm.FormCreate();
    // No event loop is run here; DoInitialise and PostInitialise are enough to make Automation
    // available.
    frm.DoInitialise();
    frm.PostInitialise();
    ASSERT_TRUE(frm.Automation());
    int lowered = 0;
    auto* lower = new QAction(&frm);  // owned by the window, as its actions are
    // Message 8 reaches this action through its object name alone; nothing else links them in this
    // test.
    lower->setObjectName(QStringLiteral("actnControlLowerVolume"));
    QObject::connect(lower, &QAction::triggered, [&lowered] { ++lowered; });

    // One handed-over text carries a remote command with its value and a window message: VOLUMESET
    // with VALUE=40 sets the player volume to 40, and Message=8:0 triggers the action once.
    frm.HandOverCommands(3, QStringLiteral("COMMAND=VOLUMESET\r\nVALUE=40\r\nMessage=8:0\r\n"));
    EXPECT_EQ(frm.Core().Sequencer().Player().GetVolume(), 40);
    EXPECT_EQ(lowered, 1);

    // D-Bus's PostMessage is the same message; one that does not fit an int names nothing.
    TautomationBridge& bridge = frm.Automation()->Bridge();
    bridge.PostWindowMessage(WmUser, 8, 0);
    EXPECT_EQ(lowered, 2);
    // 8 plus 2 to the 32nd is 4294967304, which does not fit an int, and 9999 is not message 8, so
    // neither raises the count.
    bridge.PostWindowMessage(WmUser, 8 + (std::int64_t{1} << 32), 0);
    bridge.PostWindowMessage(WmUser, 9999, 0);
    EXPECT_EQ(lowered, 2);
    lower->setEnabled(false);  // party play's gates disable actions: a message cannot pass them
    bridge.PostWindowMessage(WmUser, 8, 0);
    EXPECT_EQ(lowered, 2);
    // Not on X11 here: there is no window id to give out.
    EXPECT_EQ(bridge.WindowHandle(), 0u);

    // 101 and 102 run the window's own View actions: minimise, and full screen on and off again.
    QAction* minimize = FindWindowAction(&frm, QStringLiteral("actnViewMinimize"));
    ASSERT_TRUE(minimize && FindWindowAction(&frm, QStringLiteral("actnViewFullScreen")));
    int minimized = 0;
    QObject::connect(minimize, &QAction::triggered, [&minimized] { ++minimized; });
    bridge.PostWindowMessage(WmUser, 101, 0);
    EXPECT_EQ(minimized, 1);
    // From whatever state the window starts in, two 102 messages turn full screen round and back;
    // each time the window's flag, Qt's own state and the geometry setting agree.
    const bool full = frm.InFullScreen();
    for (const bool want : {!full, full}) {
        bridge.PostWindowMessage(WmUser, 102, 0);
        EXPECT_EQ(frm.InFullScreen(), want);
        EXPECT_EQ(frm.isFullScreen(), want);
        EXPECT_EQ(frm.Settings().Geometry.FullScreen, want);
    }
}

}  // namespace
