/*
 * Drives TqueueActions on a fake playback setup and checks what a user sees: each action's object
 * name, caption and shortcut, and row actions that read and set the queue selection through
 * callbacks. It also covers enabled and ticked states that track the controllers, party play
 * locks, and numbered window messages that fire the bound actions. The fixture routes the track
 * list and queue row through lambdas over its own fields. Status messages from a TplaybackMenus
 * land in Messages, so each test sets a field and then triggers an action by name.
 */
#include "core/ui/queue_actions.h"

#include "core/message_bindings.h"
#include "core/playback_fixture.h"
#include "core/playback_menus.h"
#include "core/ui/action_shortcuts.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

class QueueActions : public PlaybackFixture {
public:
    QObject Window;
    int QueueRow = -1;
    // Selected starts at -2, which differs from every row and from the -1 this file uses for no
    // selection, so any selection call shows up.
    int Selected = -2;
    std::unique_ptr<TplaybackMenus> Menus;
    std::unique_ptr<TqueueActions> Actions;

    // Start runs first because everything after it dereferences List, Seq or Ops or reads Party.
    // Menus is built before Actions because the actions are given *Menus.
    void Make() {
        Start();
        TqueueActions::Tlists lists;
        // These lambdas read the fixture fields when they are called, so a test can change
        // QueueRow between triggers without rebuilding the actions.
        lists.TrackList = [this] { return &View; };
        lists.QueueRow = [this] { return QueueRow; };
        lists.SelectQueueRow = [this](int row) { Selected = row; };
        Menus = std::make_unique<TplaybackMenus>(*List, *Seq, Party);
        Menus->Hooks.ShowStatusMessage = [this](const QString& m) { Messages << m; };
        Actions = std::make_unique<TqueueActions>(&Window, *Ops, *Seq, *Menus, lists);
    }
    void Trigger(const char* name) { Actions->Action(QString::fromLatin1(name))->trigger(); }
};

TEST_F(QueueActions, ActionsCarryTheirNamesCaptionsAndShortcut) {
    Make();
    const std::pair<const char*, const char*> cases[] = {
        {"actnQueueAddSelected", "Add &Selected"},
        {"actnQueueClearNoConfirm", "&Clear"},
        {"actnQueuepreviousTrackAtTop", "Previous Track at Top"},
        {"actnFileQueueFile", "&Queue File..."},
        {"actnControlNextShortcut", "&Next"},
        {"actnSlotActivate12", "Activate Slot 12"},
        {"actnRandomPlayFilters", "&Configure"},
        {"actnStackerEnabled", "&Enabled"},
        {"actnStackerRandom", "Random"},
        {"actnStackerConfigure", "&Configure"},
        {"actnPlaylistsActivate", "Choose Playlist"},
        {"actnPlaylistsActivateSelected", "Activate Playlist"},
        {"actnPlaylistsAddCurrentTrackToPlaylist", "Add Current Track to Playlist"},
        {"actnSongScrollerClick", "Song Scroller Options"},
        {"actnActivateSlot", "Activate Slot"},
    };
    for (const auto& [name, caption] : cases) {
        QAction* a = Actions->Action(QString::fromLatin1(name));
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->text(), QString::fromLatin1(caption)) << name;
    }
    EXPECT_EQ(Actions->Action(QStringLiteral("actnFileQueueFile"))->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+Q")));
    // The window's shortcut settings find them as its own.
    EXPECT_TRUE(MainActions(&Window).contains(Actions->Action(QStringLiteral("actnQueueDelete"))));
}

// Worked trace: the queue is 000,001,002 with row 2 selected, and moving up gives 000,002,001 with
// the selection following the track to row 1. Deleting row 1 removes 002 and selects row 0. With
// QueueRow at -1 the delete leaves the queue as it was.
TEST_F(QueueActions, RowActionsActOnTheSelectedRowAndKeepItSelected) {
    Make();
    Queue({0, 1, 2});
    QueueRow = 2;
    Trigger("actnQueueMoveUp");
    EXPECT_EQ(QueueNames(), QStringLiteral("000,002,001"));
    EXPECT_EQ(Selected, 1);
    QueueRow = 1;
    Trigger("actnQueueDelete");
    EXPECT_EQ(QueueNames(), QStringLiteral("000,001"));
    EXPECT_EQ(Selected, 0);
    QueueRow = -1;  // nothing selected: nothing happens
    Trigger("actnQueueDelete");
    EXPECT_EQ(QueueNames(), QStringLiteral("000,001"));
}

// Cancel editing becomes enabled only once an edit target exists and Update runs. Its own trigger
// then clears the target and disables it with no further Update. The double-click actions act as
// one choice, so picking play now unticks none.
TEST_F(QueueActions, TicksAndEnabledStatesFollowTheControllers) {
    Make();
    QAction* cancel = Actions->Action(QStringLiteral("actnPlaylistsCancelEditing"));
    EXPECT_FALSE(cancel->isEnabled());
    auto playlist = std::make_shared<TaudioTagList>();
    List->Playlists().AddList(playlist);
    Ops->SetEditTarget(playlist);
    Actions->Update();
    EXPECT_TRUE(cancel->isEnabled());
    cancel->trigger();
    EXPECT_FALSE(Ops->EditTarget());
    EXPECT_FALSE(cancel->isEnabled());

    Trigger("actnQueueLoop");
    EXPECT_TRUE(Ops->LoopQueue());
    EXPECT_TRUE(Actions->Action(QStringLiteral("actnQueueLoop"))->isChecked());
    Trigger("actnQueueDCPlayNow");
    EXPECT_EQ(Ops->QueueDoubleClick, qdcPlayNow);
    EXPECT_FALSE(Actions->Action(QStringLiteral("actnQueueDCNone"))->isChecked());
}

// With party play on and both locks set, raise and lower leave the volume at 100. The shortcut
// flavour of next is blocked while the plain Next action still plays next. The final stop runs
// with no player, so the test only needs the trigger to return.
TEST_F(QueueActions, VolumeAndNextActionsKeepTheirPartyPlayLocks) {
    Make();
    Party.On = true;
    Party.Options = {TpartyPlayOption::DisableVolumeChange, TpartyPlayOption::DisablePlayControlShortcuts};
    Player->Volume = 100;
    Trigger("actnControlRaiseVolume");
    Trigger("actnControlLowerVolume");
    EXPECT_EQ(Player->Volume, 100);
    Queue({1});
    Trigger("actnControlNextShortcut");
    EXPECT_EQ(Player->PlayNexts, 0);
    Trigger("actnControlNext");
    EXPECT_EQ(Player->PlayNexts, 1);
    // Without an engine the action says so in the log and the window goes on.
    Jukebox().SetPlayer(nullptr);
    Player = nullptr;
    Trigger("actnControlStop");
}

// Add current track follows the player's start and stop with no Update call in between. The
// stacker random action flips the stacker and its tick together. Under the stacker control lock, a
// second trigger of enabled leaves the stacker active and the action ticked.
TEST_F(QueueActions, MenusNeedWhatTheyActOnAndTickFromTheStacker) {
    Make();
    QAction* addCurrent = Actions->Action(QStringLiteral("actnPlaylistsAddCurrentTrackToPlaylist"));
    EXPECT_FALSE(addCurrent->isEnabled());
    Queue({1});
    Player->Play();  // the start enables it, the stop disables it again
    EXPECT_TRUE(addCurrent->isEnabled());
    Player->Stop();
    EXPECT_FALSE(addCurrent->isEnabled());
    // Without a rules window or a stacker window there is nothing to configure.
    EXPECT_FALSE(Actions->Action(QStringLiteral("actnRandomPlayFilters"))->isEnabled());
    EXPECT_FALSE(Actions->Action(QStringLiteral("actnStackerConfigure"))->isEnabled());

    const bool random = Jukebox().Stacker().Random();
    EXPECT_EQ(Actions->Action(QStringLiteral("actnStackerRandom"))->isChecked(), random);
    Trigger("actnStackerRandom");
    EXPECT_EQ(Jukebox().Stacker().Random(), !random);
    EXPECT_EQ(Actions->Action(QStringLiteral("actnStackerRandom"))->isChecked(), !random);
    Trigger("actnStackerEnabled");
    EXPECT_TRUE(Jukebox().Stacker().Active());
    Party.On = true;
    Party.Options = {TpartyPlayOption::DisableStackerControl};
    Trigger("actnStackerEnabled");
    EXPECT_TRUE(Jukebox().Stacker().Active());
    EXPECT_TRUE(Actions->Action(QStringLiteral("actnStackerEnabled"))->isChecked());
}

// Dialogs.Choices grows by one for each choice box shown. The first trigger shows only the options
// box; the second shows it again and then a playlist chooser, which is why the third entry lists
// the playlist titles.
TEST_F(QueueActions, SongScrollerOptionsRunTheChosenEntry) {
    Make();
    Queue({1});
    Player->Play();
    Dialogs.Dialogs.ChoiceAnswer = TplaybackMenus::ToggleScrollingText;
    ASSERT_TRUE(Seq->ScrollSongTitle);
    Trigger("actnSongScrollerClick");
    ASSERT_EQ(Dialogs.Dialogs.Choices.size(), 1u);
    EXPECT_EQ(Dialogs.Dialogs.Choices[0].CaptionLine, QStringLiteral("What do you want to do?"));
    EXPECT_FALSE(Seq->ScrollSongTitle);
    EXPECT_FALSE(Actions->Action(QStringLiteral("actnSettingsScrollSongTitle"))->isChecked());

    // Adding the playing track to a playlist from the banner.
    auto playlist = std::make_shared<TaudioTagList>();
    playlist->SetTitle(QStringLiteral("Favourites"));
    List->Playlists().AddList(playlist);
    Dialogs.Dialogs.ChoiceAnswer = TplaybackMenus::AddToPlaylistText;
    Trigger("actnSongScrollerClick");
    ASSERT_EQ(Dialogs.Dialogs.Choices.size(), 3u);
    EXPECT_EQ(Dialogs.Dialogs.Choices[2].CaptionLine, QStringLiteral("Select a playlist..."));
    EXPECT_EQ(Dialogs.Dialogs.Choices[2].Items, QStringList{QStringLiteral("Favourites")});
}

// The exit action is a child of Window, so MainActions finds it beside the queue actions. Each
// Dispatch passes WmUser with a number and an lParam. 500 with 3 asks for slot 3, which fails here
// and leaves a status message; 100 runs exit; 311 turns on queue loop; 1003 matches no action and
// returns false.
TEST_F(QueueActions, WindowMessagesRunTheBoundActionsWithTheirLParam) {
    Make();
    auto* exit = new QAction(&Window);  // one of the window's own actions
    exit->setObjectName(QStringLiteral("actnFileExit"));
    int exits = 0;
    QObject::connect(exit, &QAction::triggered, [&] { ++exits; });
    TmessageDispatcher dispatcher;
    BindMessageActions(dispatcher, MainActions(&Window));
    EXPECT_TRUE(dispatcher.Dispatch(WmUser, 500, 3));
    EXPECT_EQ(Messages.value(0), QStringLiteral("Couldn't Activate Slot 3"));
    EXPECT_TRUE(dispatcher.Dispatch(WmUser, 100, 0));
    EXPECT_EQ(exits, 1);
    Queue({0, 1, 2});
    EXPECT_TRUE(dispatcher.Dispatch(WmUser, 311, 0));
    EXPECT_TRUE(Ops->LoopQueue());
    // A message of an action the window does not have is not taken.
    EXPECT_FALSE(dispatcher.Dispatch(WmUser, 1003, 0));
}

}  // namespace
