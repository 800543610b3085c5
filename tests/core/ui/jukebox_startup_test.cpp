// The real main window on a library made at test time, playing through the in-process engine
// into fake sinks.
#include "core/ui/frm_main.h"

#include "core/ui/main_window_queue.h"
#include "core/ui/touch_layout.h"
#include "skin/touch_tree_view.h"

#include "common/ini_file.h"
#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "support/media_fixtures.h"
#include "synthetic_tracks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

class JukeboxStartup : public ::testing::Test {
protected:
    void SetUp() override {
        vjtest::ForceTestSinks();
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Root() + QStringLiteral("Data"));
        TaudioTagList library;
        for (const auto& tag : benchdata::ScanOrderTracks(kTracks, 7, Music())) {
            vjtest::MakeWav(tag->Filename(), 0.4);
            library.Add(tag);
        }
        ASSERT_TRUE(library.SaveToFile(Root() + QStringLiteral("Data/jukebox.dat")));
    }
    QString Root() const { return FDir.path() + QStringLiteral("/prog/"); }
    QString Music() const { return FDir.path() + QStringLiteral("/music/"); }
    void WriteSettings(const QByteArray& extra) {
        vjtest::WriteFile(Root() + QStringLiteral("Settings/settings.ini"),
                          "[Jukebox]\nCSVChar=,\nAudioFolders=" + Music().toUtf8() +
                              "\n[Geometry]\nFullScreen=0\n[Preferences]\nAutoPlay=1\n" + extra);
    }
    std::unique_ptr<TfrmMain> Start(const QStringList& params = {}) {
        const TcommandLine cl(params);
        auto frm = std::make_unique<TfrmMain>(cl, TjukeboxFolders(cl, Tregistry(QString(), QString()), Root(),
                                                                  FDir.path() + QStringLiteral("/home")));
        EXPECT_TRUE(frm->FormCreate());
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(*frm, FDialogs.Dialogs, hooks);
        return frm;
    }
    static constexpr int kTracks = 30;
    QTemporaryDir FDir;
    TscopedDialogs FDialogs;
};

TEST_F(JukeboxStartup, LoadsTheLibraryAndPlaysTrackAfterTrackByItself) {
    WriteSettings({});
    auto frm = Start();
    EXPECT_TRUE(FDialogs.Dialogs.Boxes.empty()) << FDialogs.Dialogs.Boxes[0].Text.toStdString();
    ASSERT_TRUE(frm->Ready());
    EXPECT_EQ(frm->Core().JukeboxList().GlobalList().Count(), kTracks);
    QSet<QString> played;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (const TaudioTagPtr& t = frm->Core().CurrentTrack()) played.insert(t->Filename());
            return played.size() >= 2;  // the first ended and the next one started
        },
        10000));
    frm->CloseForTermination();
    EXPECT_TRUE(frm->Closing());
}

TEST_F(JukeboxStartup, CommandLineFilesQueueAndALoopingQueueIsSavedWithThePlayingTrackOnce) {
    WriteSettings("RestoreAtStartup=1\n");
    TaudioTagList library;
    ASSERT_TRUE(library.LoadFromFile(Root() + QStringLiteral("Data/jukebox.dat")));
    const QString first = library.Items(3)->Filename(), second = library.Items(9)->Filename();
    // Long enough to still be playing when the window closes on a busy machine.
    vjtest::MakeWav(first, 5.0);
    auto frm = Start({first, second});
    TlocalJukeboxList& list = frm->Core().JukeboxList();
    list.SetLoopQueue(true);
    // Either the queued files are waiting or the first of them already plays.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frm->Core().CurrentTrack() && frm->Core().CurrentTrack()->Filename() == first; },
        10000));
    ASSERT_GE(list.Jukebox().Queue().Count(), 1);
    frm->CloseForTermination();

    TaudioTagList saved;
    ASSERT_TRUE(saved.LoadFromFile(Root() + QStringLiteral("Data/queue.dat")));
    QStringList files;
    for (int i = 0; i < saved.Count(); ++i) files << saved.Items(i)->Filename();
    EXPECT_EQ(files.first(), first);
    EXPECT_EQ(files.count(first), 1) << files.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(files.contains(second));
}

// The first node below the list (depth first) whose data is a track list with at least that many
// tracks.
TmyNode* FirstTrackNode(const TmyNodeList& nodes, int atLeast = 1) {
    for (int i = 0; i < nodes.Count(); ++i) {
        TmyNode* node = nodes.Items(i);
        if (auto* list = dynamic_cast<TaudioTagList*>(node->Data()); list && list->Count() >= atLeast)
            return node;
        if (node->ChildList())
            if (TmyNode* found = FirstTrackNode(*node->ChildList(), atLeast)) return found;
    }
    return nullptr;
}

TEST_F(JukeboxStartup, TheTreeShowsTheLibraryAndADoubleTapQueuesATrack) {
    WriteSettings("AutoPlay=0\n");
    auto frm = Start();
    TtouchLayout& layout = *frm->Layout();
    ASSERT_GT(layout.Tree()->Items().Count(), 0);
    EXPECT_GT(layout.TrackList()->Items().Count(), 0);  // the first node's tracks, before any tap
    TmyNode* node = FirstTrackNode(layout.Tree()->Items());
    ASSERT_TRUE(node);
    layout.Tree()->SelectNode(node, true);
    const auto* shown = dynamic_cast<TaudioTagList*>(node->Data());
    ASSERT_EQ(layout.TrackList()->Items().Count(), shown->Count());
    // A row gets its mark-up as it is painted: the first shows its track's title.
    const TmyNode* row = layout.TrackList()->NodeAt(0);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->CaptionPending());
    layout.TrackList()->resize(400, 300);
    layout.TrackList()->grab();
    EXPECT_FALSE(row->CaptionPending());
    EXPECT_TRUE(row->Caption().contains(layout.ShownTracks().Tracks[0]->Title()))
        << row->Caption().toStdString();
    EXPECT_FALSE(layout.QueueTrackAt(shown->Count()));  // past the end: nothing
    ASSERT_TRUE(layout.QueueTrackAt(0));
    TaudioTagList& queue = frm->Core().JukeboxList().Jukebox().Queue();
    ASSERT_EQ(queue.Count(), 1);
    EXPECT_EQ(queue.Items(0)->Filename(), shown->Items(0)->Filename());
    EXPECT_EQ(layout.QueueList()->Items().Count(), 1);
    frm->CloseForTermination();
}

// A burst of queue changes rebuilds the queue list once, at the next turn of the event loop; the
// list is up to date before it paints and whenever the window asks for it.
TEST_F(JukeboxStartup, TheQueueListFollowsABurstOfChangesAtTheNextTurn) {
    WriteSettings("AutoPlay=0\n");
    auto frm = Start();
    // The widget itself: asking the layout for it would bring it up to date.
    auto* shown = frm->Layout()->findChild<TyorvTreeView*>(QStringLiteral("QueueList"));
    ASSERT_TRUE(shown);
    TlocalJukeboxList& list = frm->Core().JukeboxList();
    const TaudioTagList& queue = list.Jukebox().Queue();
    const TaudioTagList& library = list.GlobalList();
    auto rowsMatch = [&] {
        if (shown->Items().Count() != queue.Count()) return false;
        for (int i = 0; i < queue.Count(); ++i)
            if (shown->Items().Items(i)->Data() != queue.Items(i).get()) return false;
        return true;
    };
    for (int i = 0; i < 100; ++i) {
        list.QueueTrack(library.Items(i % library.Count()));
        if (i % 2) list.DeleteQueueItem(0);
    }
    ASSERT_GE(queue.Count(), 10);
    EXPECT_EQ(shown->Items().Count(), 0);  // not rebuilt change by change
    QCoreApplication::processEvents();
    EXPECT_TRUE(rowsMatch());
    // Deleted entries are never drawn: the list catches up before its next frame.
    list.DeleteQueueItem(0);
    list.DeleteQueueItem(0);
    shown->grab();
    EXPECT_TRUE(rowsMatch());
    list.ClearQueue();
    EXPECT_EQ(frm->Layout()->QueueList()->Items().Count(), 0);
    frm->CloseForTermination();
}

// Taps on the track list do what the queue mode says, in the real window: in queue mode a double
// tap queues (a single tap only selects) unless single taps queue; in instant play a tap plays.
TEST_F(JukeboxStartup, TapsOnTheTrackListQueueOrPlayAsTheQueueModeSays) {
    WriteSettings("AutoPlay=0\n");
    auto frm = Start();
    frm->resize(1280, 900);
    QCoreApplication::processEvents();
    TtouchLayout& layout = *frm->Layout();
    TmyNode* node = FirstTrackNode(layout.Tree()->Items(), 5);
    ASSERT_TRUE(node);
    layout.ShowTracksOf(node);
    const TnodeTrackList& shown = layout.ShownTracks();
    ASSERT_GE(shown.Count(), 5);
    TyorvTreeView& tracks = *layout.TrackList();
    ASSERT_GE(tracks.height(), 5 * tracks.ItemHeight());
    auto row = [&](int i) { return QPoint(20, i * tracks.ItemHeight() + tracks.ItemHeight() / 2); };
    TaudioTagList& queue = frm->Core().JukeboxList().Jukebox().Queue();
    auto queued = [&] {
        QStringList files;
        for (const auto& tag : queue) files << tag->Filename();
        return files;
    };
    auto file = [&](int i) { return shown.Tracks[static_cast<std::size_t>(i)]->Filename(); };
    // What a finger's double tap delivers: press, release, the second press as a double click,
    // release.
    auto doubleTap = [&](int i) {
        QTest::mouseClick(&tracks, Qt::LeftButton, {}, row(i));
        QTest::mouseDClick(&tracks, Qt::LeftButton, {}, row(i));
        QTest::mouseRelease(&tracks, Qt::LeftButton, {}, row(i));
    };

    QTest::mouseClick(&tracks, Qt::LeftButton, {}, row(0));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(tracks.Selected(0));
    doubleTap(1);
    EXPECT_EQ(queued(), QStringList{file(1)});
    EXPECT_EQ(layout.QueueList()->Items().Count(), 1);

    frm->Settings().Prefs.SingleClickQueue = true;
    frm->QueueControls()->ApplySettings();
    QTest::mouseClick(&tracks, Qt::LeftButton, {}, row(2));
    doubleTap(3);  // its first tap queues, the second nothing
    EXPECT_EQ(queued(), QStringList({file(1), file(2), file(3)}));

    frm->QueueControls()->Actions().Action(QStringLiteral("actnSettingsPMInstantPlay"))->trigger();
    EXPECT_FALSE(tracks.MultiSelect());
    QTest::mouseClick(&tracks, Qt::LeftButton, {}, row(4));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return frm->Core().CurrentTrack() && frm->Core().CurrentTrack()->Filename() == file(4); },
        10000));

    // A window message runs its action: 311 is "Loop Queue".
    frm->ProcessCommands({QStringLiteral("Message=311:0")});
    EXPECT_TRUE(frm->Core().JukeboxList().Jukebox().LoopQueue());
    frm->CloseForTermination();
    const TiniFile saved(Root() + QStringLiteral("Settings/settings.ini"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Preferences"), QStringLiteral("QueueMode")),
              QStringLiteral("1"));
    EXPECT_EQ(saved.ReadString(QStringLiteral("Preferences"), QStringLiteral("SingleClickQueue")),
              QStringLiteral("1"));
}

TEST_F(JukeboxStartup, AnEmptyOrDamagedLibraryStartsWithoutPlayingAndWithoutHanging) {
    const struct {
        QByteArray library;
    } cases[] = {{QByteArray()}, {QByteArray("not a library file at all")}};
    for (const auto& c : cases) {
        vjtest::WriteFile(Root() + QStringLiteral("Data/jukebox.dat"), c.library);
        WriteSettings({});
        auto frm = Start();
        EXPECT_TRUE(frm->Ready());
        EXPECT_EQ(frm->Core().JukeboxList().GlobalList().Count(), 0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(frm->Core().CurrentTrack());
        frm->CloseForTermination();
        FDialogs.Dialogs.Boxes.clear();
    }
}

}  // namespace
