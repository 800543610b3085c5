/*
 * Drives a fully created main window through party-play lock and unlock, and reads back widget
 * visibility, gate answers, queue limits, tree node bits and the saved settings file. Each test
 * writes a settings file into a temporary sandbox, builds the window, runs the startup phases,
 * then switches party play either through the Enabled action, which asks for the password, or
 * directly with SetPartyPlay. Password entries, prompts and message boxes pile up in the fake
 * dialogs, so a test queues its answers before the action that uses them and reads the last prompt
 * afterwards. The PartyPlayTree fixture starts a window over a generated library to check that
 * hiding nodes keeps the tree's selection, expansion and scroll position.
 */
#include "common/password_hash.h"
#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "core/ui/main_menu.h"
#include "core/ui/party_play_window_hooks.h"
#include "core/ui/touch_layout.h"
#include "core/ui/touch_party_play.h"
#include "real_main_window.h"
#include "skin/my_skin_button.h"
#include "skin/skin_window.h"
#include "skin/touch_tree_view.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

using S = TpartyPlaySetting;

// Gives each test its own program root and data home inside a temporary directory, which
// QTemporaryDir removes with its files when the sandbox is destroyed.
struct Sandbox {
    QTemporaryDir dir;
    // The trailing slash lets the settings and log paths be joined to the root by plain
    // concatenation.
    QString Root() const { return dir.path() + QStringLiteral("/prog/"); }
    TjukeboxFolders Folders() const {
        // The root is created on every call, and mkpath also succeeds when it already exists, so
        // the folders always point at a real directory even before any settings file is written.
        QDir().mkpath(Root());
        // A default command line and a registry with empty keys, so the only folders the window
        // sees come from the sandbox paths.
        return TjukeboxFolders(TcommandLine(), Tregistry(QString(), QString()), Root(),
                               dir.path() + QStringLiteral("/datahome"));
    }
    QString SettingsFile() const { return Root() + QStringLiteral("Settings/settings.ini"); }
    QString LogFile() const { return Root() + QStringLiteral("Data/log.log"); }
};

// Runs the window's startup phases, letting queued Qt events run whenever the phases wait, with
// the ready wait given 100 turns.
void StartUp(TfrmBaseJukebox& frm, IdialogService& dialogs) {
    TstartupHooks hooks;
    hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
    hooks.ReadyWaitTurns = 100;
    RunStartupPhases(frm, dialogs, hooks);
}

// A started main window whose party-play password is "Door Key" (a cheap hash for tests).
struct LockedJukebox {
    // Members are destroyed in reverse order, so the window goes first, while its fake dialogs and
    // the sandbox holding its files still exist.
    Sandbox Box;
    TscopedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Frm;

    // The extra text is appended after the Password line, so its keys land in [PartyPlay] unless
    // it opens a section of its own, as the Exit test does with [Preferences].
    explicit LockedJukebox(const QByteArray& extra = {}) {
        const QByteArray hash = PasswordHash::Hash(QStringLiteral("Door Key"), 1000).toUtf8();
        // JukeboxList is set to kJukeboxListBits so that, after unlocking, the view can be
        // compared against that exact value.
        vjtest::WriteFile(Box.SettingsFile(),
                          "[Geometry]\nFullScreen=0\n[Jukebox]\nCSVChar=,\n[View]\nJukeboxList=" +
                              QByteArray::number(TjukeboxSettings::kJukeboxListBits) +
                              "\n[PartyPlay]\nPassword=" + hash + "\n" + extra);
        // FormCreate must succeed before StartUp runs the phases on the same window.
        Frm = std::make_unique<TfrmMain>(TcommandLine(), Box.Folders());
        EXPECT_TRUE(Frm->FormCreate());
        StartUp(*Frm, Dialogs.Dialogs);
    }
    ~LockedJukebox() {
        // Tests that exit the window leave it already closing, so termination is only requested
        // when that has not happened yet.
        if (Frm && !Frm->Closing()) Frm->CloseForTermination();
    }
    QAction* Action(const char* name) const { return FindWindowAction(Frm.get(), QString::fromLatin1(name)); }
    // isHidden reports the widget's own hide flag; isVisible would be false for every child while
    // the window itself is not shown on screen, which is the case in these tests.
    bool Shown(const char* widget) const {
        auto* w = Frm->findChild<QWidget*>(QString::fromLatin1(widget));
        return w && !w->isHidden();
    }
    // Taps "&Enabled" and answers the password window with the entries.
    void TapEnabled(std::initializer_list<const char*> entries) {
        // Entries are appended, and successive password prompts take them in order, so one tap can
        // play through several attempts.
        for (const char* e : entries) Dialogs.Dialogs.PasswordEntries.push_back(QString::fromUtf8(e));
        Action("actnPartyPlayEnabled")->trigger();
    }
};

// The password check ignores letter case: "door key" locks and "DOOR KEY" unlocks a window whose
// password is "Door Key".
TEST(PartyPlayWindow, LockingHidesTheGatedControlsAndUnlockingNeedsThePassword) {
    LockedJukebox j;
    ASSERT_TRUE(j.Frm->Ready());
    TfrmMain& frm = *j.Frm;
    // The gate is what the operations consult, so the test checks it alongside what the screen
    // shows.
    const IpartyPlayGate& gate = frm.Core().PartyPlayGate();
    EXPECT_TRUE(j.Shown("ExitButton"));

    j.TapEnabled({"door key"});
    ASSERT_TRUE(frm.PartyPlayOn());
    EXPECT_EQ(j.Dialogs.Dialogs.Prompts.back(),
              QStringLiteral("Enter the password to Enable Party Play Mode..."));
    EXPECT_TRUE(j.Action("actnPartyPlayEnabled")->isChecked());
    // The gates the operations ask and what the screen shows.
    EXPECT_TRUE(gate.Refuses(TpartyPlayOption::DisableNextControl, false));
    EXPECT_TRUE(gate.Refuses(TpartyPlayOption::DisableVolumeChange, false));
    EXPECT_FALSE(j.Action("actnFileExit")->isVisible());
    EXPECT_FALSE(j.Action("actnFileExit")->isEnabled());  // its Alt+F4 shortcut does nothing
    EXPECT_FALSE(j.Shown("ExitButton"));
    EXPECT_FALSE(j.Shown("VolumeBar"));
    EXPECT_FALSE(j.Shown("NextTrack"));
    EXPECT_TRUE(j.Shown("PlayPause"));
    // No QueueLimit key is written, and the test expects party play to set the queue maximum to
    // 15; after unlocking it returns to 0.
    EXPECT_EQ(frm.Core().JukeboxList().Jukebox().Queue().Max(), 15);
    // Locking clears the videos node bit in the view settings that are in force.
    EXPECT_EQ(frm.Settings().View.JukeboxList & (1 << TjukeboxSettings::kVideoNodeBit), 0);
    EXPECT_EQ(frm.contextMenuPolicy(), Qt::PreventContextMenu);
    // Close and Exit are refused.
    EXPECT_FALSE(frm.close());
    frm.RequestExit();
    EXPECT_FALSE(frm.Closing());

    // Wrong, blank, then cancelled: party play stays on.
    j.Dialogs.Dialogs.Boxes.clear();
    // After a wrong entry and after a blank one the window shows a box and asks again; with no
    // entries left, the next prompt goes unanswered and party play stays on.
    j.TapEnabled({"door", ""});
    EXPECT_TRUE(frm.PartyPlayOn());
    EXPECT_TRUE(j.Action("actnPartyPlayEnabled")->isChecked());
    ASSERT_EQ(j.Dialogs.Dialogs.Boxes.size(), 2u);
    EXPECT_EQ(j.Dialogs.Dialogs.Boxes[0].Text, QStringLiteral("The password is incorrect."));
    EXPECT_EQ(j.Dialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Invalid Password"));
    EXPECT_EQ(j.Dialogs.Dialogs.Boxes[1].Text, QStringLiteral("You must enter something!"));
    EXPECT_EQ(j.Dialogs.Dialogs.Boxes[1].Caption, QStringLiteral("Blank Entry"));
    // The failure is in log.log, without what was typed.
    const QString log = QString::fromUtf8(vjtest::ReadFile(j.Box.LogFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("the screen"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("party play"))) << log.toStdString();
    // The check ignores case, so no form of the typed "door" may appear in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("door"), Qt::CaseInsensitive)) << log.toStdString();

    // The right password in another letter case unlocks everything again.
    j.TapEnabled({"DOOR KEY"});
    EXPECT_FALSE(frm.PartyPlayOn());
    EXPECT_FALSE(gate.Refuses(TpartyPlayOption::DisableNextControl, false));
    EXPECT_TRUE(j.Action("actnFileExit")->isVisible());
    EXPECT_TRUE(j.Action("actnFileExit")->isEnabled());
    EXPECT_TRUE(j.Shown("ExitButton"));
    EXPECT_TRUE(j.Shown("VolumeBar"));
    // Unlocking sets the queue maximum back to 0 and the view bits back to the exact value written
    // in the settings.
    EXPECT_EQ(frm.Core().JukeboxList().Jukebox().Queue().Max(), 0);
    EXPECT_EQ(frm.Settings().View.JukeboxList, TjukeboxSettings::kJukeboxListBits);
}

// Loads a settings file that holds clear-text passwords and starts in party play, then changes
// options while locked and checks that they apply at once and that saving hashes both passwords.
TEST(PartyPlayWindow, StartsLockedFollowsOptionsLiveAndSavesTheOwnersViewWithoutAClearPassword) {
    // An old settings file with the password in clear text.
    Sandbox box;
    // 262143 is the owner's JukeboxList value; the saved file must carry it back unchanged even
    // though party play shows other bits.
    vjtest::WriteFile(box.SettingsFile(),
                      "[Geometry]\nFullScreen=0\n[Jukebox]\nCSVChar=,\n[View]\nJukeboxList=262143\n"
                      "[PartyPlay]\nStartInPartyPlay=1\nPassword=Door Key\nQueueLimit=250\n"
                      "[ScreenSaver]\nPasswordProtected=1\nPassword=Saver Word\n");
    TscopedDialogs dialogs;
    TfrmMain frm(TcommandLine(), box.Folders());
    ASSERT_TRUE(frm.FormCreate());
    StartUp(frm, dialogs.Dialogs);
    // Switched on at start without a question.
    ASSERT_TRUE(frm.PartyPlayOn());
    EXPECT_TRUE(dialogs.Dialogs.Prompts.empty());
    // The test expects a stored QueueLimit of 250 to give a queue maximum of 100.
    EXPECT_EQ(frm.Core().JukeboxList().Jukebox().Queue().Max(), 100);
    auto* exitAction = FindWindowAction(&frm, QStringLiteral("actnFileExit"));
    EXPECT_FALSE(exitAction->isVisible());

    // The options are changed while party play is on, and the exit action, the queue limit and the
    // node bits follow without switching party play off and on.
    TpartyPlayOptions& options = frm.PartyPlay().Options();
    options.Set(S::DisabledApplicationClose, false);
    options.SetQueueLimit(0);
    options.Set(S::HideVideosNode, false);
    EXPECT_TRUE(exitAction->isVisible());
    EXPECT_EQ(frm.Core().JukeboxList().Jukebox().Queue().Max(), 0);
    // The videos node comes back once HideVideosNode is off, while the radio node bit stays clear.
    EXPECT_NE(frm.Settings().View.JukeboxList & (1 << TjukeboxSettings::kVideoNodeBit), 0);
    EXPECT_EQ(frm.Settings().View.JukeboxList & (1 << TjukeboxSettings::kRadioNodeBit), 0);

    // The screen saver's own password guards its close, in any letter case.
    dialogs.Dialogs.PasswordEntries = {QStringLiteral("door key"), QStringLiteral("SAVER word")};
    EXPECT_TRUE(frm.ScreenSaverCloseAllowed());
    EXPECT_EQ(dialogs.Dialogs.Prompts.back(),
              QStringLiteral("Enter the password to disable the Screen Saver"));
    EXPECT_TRUE(dialogs.Dialogs.PasswordEntries.empty());

    // A low iteration count keeps hashing fast when the save hashes the clear-text passwords.
    options.SetHashIterations(1000);
    ASSERT_TRUE(frm.SaveSettings());
    // Saving neither switches party play off nor changes the node bits shown on screen.
    EXPECT_TRUE(frm.PartyPlayOn());
    EXPECT_EQ(frm.Settings().View.JukeboxList & (1 << TjukeboxSettings::kRadioNodeBit), 0);
    const QByteArray saved = vjtest::ReadFile(box.SettingsFile());
    EXPECT_FALSE(saved.contains("Door Key")) << saved.constData();
    EXPECT_FALSE(saved.contains("Saver Word")) << saved.constData();
    const TiniFile ini(box.SettingsFile());
    // The owner's node bits, not the ones party play shows.
    EXPECT_EQ(ini.ReadInt64(QStringLiteral("View"), QStringLiteral("JukeboxList"), 0), 262143);
    // The option changed live is written as 0; -1 would mean the key is missing.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("PartyPlay"), QStringLiteral("DisabledApplicationClose"), -1),
              0);
    const QString stored = ini.ReadString(QStringLiteral("PartyPlay"), QStringLiteral("Password"));
    EXPECT_TRUE(PasswordHash::IsHashed(stored));
    // The stored hash must verify the password in lower case when compared case-insensitively.
    EXPECT_TRUE(PasswordHash::Verify(stored, QStringLiteral("door key"), Qt::CaseInsensitive));
    const QString saver = ini.ReadString(QStringLiteral("ScreenSaver"), QStringLiteral("Password"));
    EXPECT_TRUE(PasswordHash::IsHashed(saver));
    EXPECT_TRUE(PasswordHash::Verify(saver, QStringLiteral("saver word"), Qt::CaseInsensitive));
    frm.CloseForTermination();
}

// The [PartyPlay] keys allow exiting while locked, and ConfirmExit makes exiting ask a choice
// first.
TEST(PartyPlayWindow, ExitKeepsPartyPlayOnUntilLeavingIsConfirmed) {
    LockedJukebox j("DisabledApplicationClose=0\nOnlyAllowShutdown=0\n[Preferences]\nConfirmExit=1\n");
    TfrmMain& frm = *j.Frm;
    // Switches party play on directly, with no password prompt.
    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    // "<cancel>" makes the fake choice dialog cancel, so the exit is dropped and party play stays
    // on.
    j.Dialogs.Dialogs.ChoiceAnswer = QStringLiteral("<cancel>");
    frm.RequestExit();
    EXPECT_TRUE(frm.PartyPlayOn());
    EXPECT_FALSE(frm.Closing());
    // With the answer cleared the confirmation goes through, so the window closes and party play
    // is switched off as it leaves.
    j.Dialogs.Dialogs.ChoiceAnswer.clear();
    frm.RequestExit();
    EXPECT_TRUE(frm.Closing());
    EXPECT_FALSE(frm.PartyPlayOn());
}

// Wires the keypad filter to the window's party-play state through three callbacks, then plays a
// table of keys against it.
TEST(PartyPlayWindow, KeypadKeysChangeCreditsOnlyInCreditMode) {
    LockedJukebox j("EnableCreditMode=1\n");
    TfrmMain& frm = *j.Frm;
    TcreditKeypadFilter keys;
    keys.Active = [&] { return frm.PartyPlay().State().CreditModeInForce(); };
    keys.ChangeCredits = [&](int n) { frm.PartyPlay().ChangeCredits(n); };
    keys.ClearCredits = [&] { frm.PartyPlay().SetCredits(0); };
    // Outside party play the keys type as usual.
    EXPECT_FALSE(keys.HandleKey(Qt::Key_5, Qt::KeypadModifier));
    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    ASSERT_TRUE(frm.PartyPlay().State().CreditModeInForce());  // the saved credit mode applies
    // One keypress: the key, its modifiers, whether the filter takes it, and the credits expected
    // afterwards.
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        bool taken;
        int credits;
    };
    // Worked through from 0 credits: keypad 0 adds 10 (10), keypad 3 adds 3 (13), plain 3 is not
    // taken (13), + adds 1 (14), - takes 1 (13), the period clears (0), and - at 0 leaves 0.
    const Step steps[] = {
        {Qt::Key_0, Qt::KeypadModifier, true, 10},     {Qt::Key_3, Qt::KeypadModifier, true, 13},
        {Qt::Key_3, Qt::NoModifier, false, 13},        {Qt::Key_Plus, Qt::KeypadModifier, true, 14},
        {Qt::Key_Minus, Qt::KeypadModifier, true, 13}, {Qt::Key_Period, Qt::KeypadModifier, true, 0},
        {Qt::Key_Minus, Qt::KeypadModifier, true, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(keys.HandleKey(s.key, s.mods), s.taken) << s.key;
        EXPECT_EQ(frm.PartyPlay().State().Credits(), s.credits) << s.key;
    }
}

// The titles of the menu bar's top-level actions, in order, mnemonics included.
QStringList MenuTitles(const QMenuBar* bar) {
    QStringList titles;
    for (const QAction* a : bar->actions()) titles << a->text();
    return titles;
}

// Clicks the Menu button by calling its handler with no sender.
void TapMenuButton(TfrmMain& frm) { frm.MainMenu()->MenuButton()->OnClick(nullptr); }

TEST(PartyPlayWindow, MenuButtonShowsTheMainMenuBehindItsPasswordAndUnlocksInPartyPlay) {
    LockedJukebox j;
    TfrmMain& frm = *j.Frm;
    QMenuBar* bar = frm.menuBar();
    EXPECT_TRUE(bar->isHidden());  // the touch window starts with its Menu button only
    EXPECT_TRUE(j.Shown("MenuButton"));
    // The full top-level menu is already built while the bar is hidden.
    EXPECT_EQ(MenuTitles(bar), (QStringList{"&Queue", "&Play", "&Random Play", "S&tacker", "Party Pla&y",
                                            "&View", "S&kins...", "E&xit"}));

    TapMenuButton(frm);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_TRUE(j.Action("actnViewMainMenu")->isChecked());
    // "Skins..." opens the skin window over the main window.
    bool skinsShown = false;
    // The queued call runs inside the skin window's modal event loop, because trigger() blocks
    // while that window is open; closing it from there lets trigger() return.
    QTimer::singleShot(0, [&] {
        auto* skins = qobject_cast<TfrmSkins*>(QApplication::activeModalWidget());
        skinsShown = skins && skins->parentWidget() == &frm;
        if (skins) skins->close();
    });
    j.Action("actnSkins")->trigger();
    EXPECT_TRUE(skinsShown);
    TapMenuButton(frm);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(j.Action("actnViewMainMenu")->isChecked());

    // Protected: a wrong password leaves it hidden, the right one in any case shows it.
    j.Action("actnSettingsMenuByPassword")->trigger();
    EXPECT_EQ(frm.contextMenuPolicy(), Qt::PreventContextMenu);
    // A wrong entry: the prompt appears and the bar stays hidden.
    j.Dialogs.Dialogs.PasswordEntries = {QStringLiteral("nope")};
    TapMenuButton(frm);
    EXPECT_EQ(j.Dialogs.Dialogs.Prompts.back(),
              QStringLiteral("Enter the password to Show the Main Menu..."));
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(j.Action("actnViewMainMenu")->isChecked());
    j.Dialogs.Dialogs.PasswordEntries = {QStringLiteral("DOOR key")};
    TapMenuButton(frm);
    EXPECT_FALSE(bar->isHidden());

    // Party play hides the menu; the Menu button then asks to switch party play off.
    j.TapEnabled({"door key"});
    ASSERT_TRUE(frm.PartyPlayOn());
    EXPECT_TRUE(bar->isHidden());
    // While locked, the Menu button's caption changes to "Party Play" and tapping it asks to
    // disable party play.
    EXPECT_EQ(frm.MainMenu()->MenuButton()->Caption(), QStringLiteral("Party Play"));
    j.Dialogs.Dialogs.PasswordEntries = {QStringLiteral("wrong")};
    TapMenuButton(frm);
    EXPECT_EQ(j.Dialogs.Dialogs.Prompts.back(),
              QStringLiteral("Enter the password to Disable Party Play Mode..."));
    EXPECT_TRUE(frm.PartyPlayOn());
    EXPECT_TRUE(bar->isHidden());
    // Unlocked, the menu that was shown asks again for its own password: cancelled, it stays hidden.
    j.Dialogs.Dialogs.TextAnswer = QStringLiteral("<cancel>");
    j.Dialogs.Dialogs.PasswordEntries = {QStringLiteral("door key")};
    const size_t asked = j.Dialogs.Dialogs.Prompts.size();
    TapMenuButton(frm);
    EXPECT_FALSE(frm.PartyPlayOn());
    ASSERT_EQ(j.Dialogs.Dialogs.Prompts.size(), asked + 2);
    EXPECT_EQ(j.Dialogs.Dialogs.Prompts.back(),
              QStringLiteral("Enter the password to Show the Main Menu..."));
    EXPECT_TRUE(bar->isHidden());
    // Once unlocked, the button's caption goes back to "Menu".
    EXPECT_EQ(frm.MainMenu()->MenuButton()->Caption(), QStringLiteral("Menu"));

    // "Hide Menu Button" takes the Menu button away in party play only.
    frm.PartyPlay().Options().Set(S::HideMenuButton, true);
    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    EXPECT_FALSE(j.Shown("MenuButton"));
    ASSERT_TRUE(frm.SetPartyPlay(false, true));
    EXPECT_TRUE(j.Shown("MenuButton"));
}

TEST(PartyPlayWindow, PopupMenusOfTheWindowAndItsListsStayShutInPartyPlay) {
    LockedJukebox j;
    TfrmMain& frm = *j.Frm;
    TmainMenu& menu = *frm.MainMenu();
    ASSERT_NE(menu.QueueListMenu(), nullptr);
    EXPECT_TRUE(menu.QueueListMenu()->actions().contains(j.Action("actnQueueDelete")));
    EXPECT_TRUE(menu.TrackListMenu()->actions().contains(j.Action("actnQueueAddSelected")));
    // Sends a mouse context-menu event to the widget and returns whichever popup opened, closing
    // it so the next click starts with no popup; nullptr means none opened.
    const auto rightClick = [&](QWidget* list) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(list, &event);
        QWidget* open = QApplication::activePopupWidget();
        if (open) open->close();
        return open;
    };
    // Unlocked, each list opens its own menu.
    EXPECT_EQ(rightClick(frm.Layout()->QueueList()), menu.QueueListMenu());
    EXPECT_EQ(rightClick(frm.Layout()->TrackList()), menu.TrackListMenu());
    EXPECT_EQ(rightClick(&frm), menu.PopupMenu());  // the window's own is the main menu
    // Locked, none of the three opens a popup.
    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    EXPECT_EQ(rightClick(frm.Layout()->QueueList()), nullptr);
    EXPECT_EQ(rightClick(frm.Layout()->TrackList()), nullptr);
    EXPECT_EQ(rightClick(&frm), nullptr);
}

TEST(PartyPlayWindow, HoldingTheLogoForThreeSecondsAsksToSwitchPartyPlayOff) {
    LockedJukebox j;
    TfrmMain& frm = *j.Frm;
    auto* logo = dynamic_cast<TlogoPanel*>(frm.findChild<QWidget*>(QStringLiteral("LogoPanel")));
    ASSERT_NE(logo, nullptr);
    qint64 now = 0;
    // The logo reads the time from this clock, so the test moves time forward without waiting.
    logo->Clock = [&now] { return now; };
    const auto press = [&](QEvent::Type type) {
        QMouseEvent event(type, QPointF(4, 4), logo->mapToGlobal(QPointF(4, 4)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(logo, &event);
    };
    // One hold: press, move the clock on, then either release (the release checks the time) or let
    // the hold timer tick while the button is still down; a press still in effect is always
    // released so the next hold starts clean.
    const auto hold = [&](qint64 ms, bool release) {
        press(QEvent::MouseButtonPress);
        now += ms;
        if (release)
            press(QEvent::MouseButtonRelease);
        else
            logo->CheckHold();  // the hold timer's tick
        if (logo->Pressed()) press(QEvent::MouseButtonRelease);
    };
    // Outside party play a hold asks nothing.
    hold(5000, false);
    EXPECT_TRUE(j.Dialogs.Dialogs.Prompts.empty());

    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    // Exactly 3000 ms is not enough to prompt; 3001 ms is.
    hold(3000, true);
    EXPECT_TRUE(j.Dialogs.Dialogs.Prompts.empty());
    j.Dialogs.Dialogs.PasswordEntries = {QStringLiteral("bad")};
    // Released after the time, a hold prompts; the bad entry keeps party play on.
    hold(3001, true);  // let go after the time
    ASSERT_EQ(j.Dialogs.Dialogs.Prompts.size(), 1u);
    EXPECT_TRUE(frm.PartyPlayOn());
    j.Dialogs.Dialogs.PasswordEntries = {QStringLiteral("Door Key")};
    // The timer path prompts as well, and the right password in its saved case switches party play
    // off.
    hold(3001, false);  // still held when the timer looks
    EXPECT_EQ(j.Dialogs.Dialogs.Prompts.back(),
              QStringLiteral("Enter the password to Disable Party Play Mode..."));
    EXPECT_FALSE(frm.PartyPlayOn());
}

// Adds plain widgets under the touch control names, so the touch layer finds them by name, and
// then checks which ones party play hides and which it gives back.
TEST(PartyPlayWindow, TouchControlsAreHiddenInPartyPlayAndGivenBackAsTheOwnerHadThem) {
    LockedJukebox j;
    TfrmMain& frm = *j.Frm;
    // Controls of the touch layer under their names; the owner had hidden the volume bar.
    for (const char* name :
         {touch_controls::TrackPositionDisplay, touch_controls::BackButton, touch_controls::ActionPanel,
          "QueueDeleteButton", "MiniQueueMoveUpButton", touch_controls::ChangeViewButton}) {
        // Parented to the layout so that findChild on the window reaches them.
        auto* w = new QWidget(frm.Layout());
        w->setObjectName(QString::fromLatin1(name));
        w->show();
    }
    // Hidden by the owner before locking, so unlocking must leave it hidden.
    frm.findChild<QWidget*>(QStringLiteral("VolumeBar"))->hide();
    TpartyPlayOptions& o = frm.PartyPlay().Options();
    // These options make party play hide the move buttons and the change-view button.
    o.Set(S::DisableQueueMove, true);
    o.Set(S::HideSelectViewButton, true);

    struct Row {
        const char* widget;
        bool locked;
        bool unlocked;
    };
    // Each row gives whether the widget is shown while locked and after unlocking.
    const Row rows[] = {
        {"VolumeBar", false, false},             // hidden by the owner: stays hidden
        {"TrackPosition", false, true},          // "Disable Track Searching"
        {"BackButton", false, true},             // always hidden
        {"ActionPanel", false, true},            // always hidden
        {"QueueDeleteButton", true, true},       // "Disable Other Functions" off
        {"MiniQueueMoveUpButton", false, true},  // "Disable Move Functions"
        {"ChangeViewButton", false, true},       // "Hide Change View Button"
        {"ExitButton", false, true},             // "Disable Application Close"
        {"MenuButton", true, true},
    };
    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    for (const Row& r : rows) EXPECT_EQ(j.Shown(r.widget), r.locked) << r.widget << " locked";
    // The touch layer remembers that BackButton was shown before locking, which is how unlocking
    // knows to show it again.
    EXPECT_EQ(frm.TouchRemembered().Shown.at(QStringLiteral("BackButton")), true);
    ASSERT_TRUE(frm.SetPartyPlay(false, true));
    for (const Row& r : rows) EXPECT_EQ(j.Shown(r.widget), r.unlocked) << r.widget << " unlocked";
}

// Five wrong entries start a lockout, so the sixth entry, though correct, is refused with a
// countdown; one second later the same password in upper case is accepted.
TEST(PartyPlayWindow, AfterFiveWrongPasswordsTheWindowCountsDownAndIgnoresEvenTheRightOne) {
    LockedJukebox j;
    TfrmMain& frm = *j.Frm;
    ASSERT_TRUE(frm.SetPartyPlay(true, true));
    qint64 now = 1000;
    // The password checker reads time from this clock, which starts at 1000 ms.
    frm.PartyPlay().Passwords().Clock = [&now] { return now; };
    j.TapEnabled({"a", "b", "c", "d", "e", "Door Key"});
    EXPECT_TRUE(frm.PartyPlayOn());
    // Five boxes report the wrong entries, and the sixth reports the lockout with 1 s left.
    ASSERT_EQ(j.Dialogs.Dialogs.Boxes.size(), 6u);
    EXPECT_EQ(j.Dialogs.Dialogs.Boxes.back().Text,
              QStringLiteral("Too many wrong passwords. Try again in 1 s."));
    now += 1000;
    j.TapEnabled({"DOOR KEY"});
    EXPECT_FALSE(frm.PartyPlayOn());
}

// Party play's hidden videos and radio leave the guest's place in the library tree alone: the
// same nodes stay selected, open and scrolled to, the track list keeps its rows, and the top
// level reads as a fresh build with the same node kinds.
class PartyPlayTree : public vjtest::RealMainWindow {
protected:
    // Shown at a fixed size so the tree has a real viewport in which scrolling and TopIndex mean
    // something, and processEvents lets the layout settle before any test reads it.
    void SetUp() override {
        MakeLibrary(400, false);
        WriteSettings("[View]\nJukeboxList=" + QByteArray::number(TjukeboxSettings::kJukeboxListBits) + "\n");
        Frm = Start();
        ASSERT_TRUE(Frm && Frm->Ready());
        Frm->resize(1024, 400);
        Frm->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        if (Frm) Frm->CloseForTermination();
    }
    TyorvTreeView& Tree() const { return *Frm->Layout()->Tree(); }
    // Captions of the tree's top-level nodes, in order.
    QStringList TopCaptions() const {
        QStringList out;
        for (int i = 0; i < Tree().Items().Count(); ++i) out << Tree().Items().Items(i)->Caption();
        return out;
    }
    // The first top-level node whose caption contains the text, or nullptr when none does.
    TmyNode* Top(const QString& caption) const {
        for (int i = 0; i < Tree().Items().Count(); ++i)
            if (Tree().Items().Items(i)->Caption().contains(caption)) return Tree().Items().Items(i);
        return nullptr;
    }
    // The top-level captions a build of the window's present node kinds gives, in another layout
    // state: the tree is built again, so call it last.
    QStringList FreshTopCaptions() {
        // Rebuilds the tree from the node bits now in force and returns its captions; since this
        // replaces the nodes, pointers taken earlier may no longer be valid.
        Frm->Layout()->RebuildTree(static_cast<quint32>(Frm->Settings().View.JukeboxList));
        return TopCaptions();
    }
    std::unique_ptr<TfrmMain> Frm;
};

TEST_F(PartyPlayTree, HiddenVideoAndRadioRowsKeepTheGuestsPlace) {
    const QStringList owner = TopCaptions();
    ASSERT_TRUE(Top(QStringLiteral("[Videos]")) && Top(QStringLiteral("[Internet Radio]")));
    // An album deep in the tree, chosen and scrolled to.
    TmyNode* artists = Top(QStringLiteral("[Tracks/Artists]"));
    ASSERT_TRUE(artists);
    Tree().SelectNode(artists, true);
    // The artist halfway down the list; selecting it with true leaves it expanded, as the
    // assertion below checks.
    TmyNode* artist = artists->Children().Items(artists->Children().Count() / 2);
    Tree().SelectNode(artist, true);
    ASSERT_TRUE(artist->Expanded() && artist->ChildList() && artist->ChildList()->Count() > 0);
    TmyNode* album = artist->Children().Items(0);
    Tree().SelectNode(album, false);
    // Scrolls so the row above the artist is at the top, giving a nonzero TopIndex to compare
    // against.
    Tree().SetTopIndex(Tree().RowOf(artist) - 1);
    const int top = Tree().TopIndex();
    ASSERT_GT(top, 0);
    const int rows = Frm->Layout()->TrackList()->Items().Count();
    ASSERT_GT(rows, 0);
    const QString firstRow = Frm->Layout()->TrackList()->Items().Items(0)->Caption();

    // The same checks run once locked and once unlocked again.
    for (const bool on : {true, false}) {
        ASSERT_TRUE(Frm->SetPartyPlay(on, true));
        EXPECT_EQ(Top(QStringLiteral("[Videos]")) == nullptr, on);
        EXPECT_EQ(Top(QStringLiteral("[Internet Radio]")) == nullptr, on);
        // The same node pointer shows that the artists node was kept rather than built again.
        EXPECT_EQ(Top(QStringLiteral("[Tracks/Artists]")), artists) << on;  // not built again
        EXPECT_EQ(Tree().SelectedNode(), album) << on;
        EXPECT_TRUE(artist->Expanded()) << on;
        EXPECT_EQ(Tree().TopIndex(), top) << on;
        EXPECT_EQ(Frm->Layout()->TrackList()->Items().Count(), rows) << on;
        EXPECT_EQ(Frm->Layout()->TrackList()->Items().Items(0)->Caption(), firstRow) << on;
    }
    EXPECT_EQ(TopCaptions(), owner);

    // The rows shown in party play read as a build of its node kinds, captions and all.
    ASSERT_TRUE(Frm->SetPartyPlay(true, true));
    const QStringList locked = TopCaptions();
    // Locked captions must equal those that a rebuild with the locked bits gives.
    EXPECT_EQ(locked, FreshTopCaptions());
    ASSERT_TRUE(Frm->SetPartyPlay(false, true));
    EXPECT_EQ(TopCaptions(), owner);
}

// When the selected node is one of those party play hides, locking clears the selection and fills
// the track list as a fresh build does.
TEST_F(PartyPlayTree, AChosenVideosRowThatGoesLeavesTheTreeAsABuildDoes) {
    TmyNode* videos = Top(QStringLiteral("[Videos]"));
    ASSERT_TRUE(videos);
    Tree().SelectNode(videos, false);
    ASSERT_EQ(Tree().SelectedNode(), videos);
    // The generated library has no videos, so this row shows an empty track list.
    ASSERT_EQ(Frm->Layout()->TrackList()->Items().Count(), 0);  // no videos in this library
    ASSERT_TRUE(Frm->SetPartyPlay(true, true));
    EXPECT_EQ(Tree().SelectedNode(), nullptr);
    // As after a build: the first node with tracks fills the track list.
    EXPECT_GT(Frm->Layout()->TrackList()->Items().Count(), 0);
}

}  // namespace
