#include "core/ui/queue_actions.h"

#include "core/playback_fixture.h"
#include "core/ui/action_shortcuts.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

class QueueActions : public PlaybackFixture {
public:
    QObject Window;
    int QueueRow = -1;
    int Selected = -2;
    std::unique_ptr<TqueueActions> Actions;

    void Make() {
        Start();
        TqueueActions::Tlists lists;
        lists.TrackList = [this] { return &View; };
        lists.QueueRow = [this] { return QueueRow; };
        lists.SelectQueueRow = [this](int row) { Selected = row; };
        Actions = std::make_unique<TqueueActions>(&Window, *Ops, *Seq, lists);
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

}  // namespace
