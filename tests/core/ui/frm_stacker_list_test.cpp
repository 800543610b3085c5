// The stacker window, the stacker panel and the album chooser in the real main window.
#include "core/ui/frm_stacker_list.h"

#include "common/markup_escape.h"
#include "core/ui/album_tree.h"
#include "core/ui/choose_cd_dialog.h"
#include "core/ui/main_window_queue.h"
#include "core/ui/stacker_panel.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/stacker_commands.h"
#include "library/groupings/album_grouping.h"
#include "real_main_window.h"
#include "skin/markup.h"
#include "skin/my_skin_button.h"
#include "skin/touch_tree_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>

#include <vector>

namespace {

class StackerWindows : public vjtest::RealMainWindow {
protected:
    void Open(const QByteArray& settings = {}) {
        MakeLibrary(60, false);
        WriteSettings(settings);
        Frm = Start();
        ASSERT_TRUE(Frm->Ready());
    }
    void TearDown() override {
        if (Frm) Frm->CloseForTermination();
    }
    TcustomlocalJukeboxList& List() { return Frm->Core().JukeboxList(); }
    TaudioTagStacker& Stacker() { return List().Jukebox().Stacker(); }
    QAction* Action(const char* name) {
        return Frm->QueueControls()->Actions().Action(QString::fromLatin1(name));
    }
    QStringList CDTitles() {
        QStringList titles;
        for (int i = 0; i < Stacker().Count(); ++i) titles << Stacker().ListAt(i).Title();
        return titles;
    }
    // The first n albums of the library, each selected in the window's tree and added.
    QStringList AddAlbums(TfrmStackerList& w, int n) {
        QStringList added;
        for (int i = 0; i < n; ++i) {
            TaudioTagList& album = List().AlbumList().ListAt(i);
            EXPECT_TRUE(w.Tree()->SelectList(&album));
            EXPECT_EQ(w.Tree()->SelectedAlbum(), &album);
            added << album.Title();
            EXPECT_TRUE(w.AddSelected());
        }
        return added;
    }
    std::unique_ptr<TfrmMain> Frm;
};

TEST_F(StackerWindows, TheWindowLoadsEditsAndSavesTheStackerThroughTheJukebox) {
    Open();
    QAction* configure = Action("actnStackerConfigure");
    ASSERT_TRUE(configure->isEnabled());
    QStringList added;
    vjtest::WhenModal<TfrmStackerList>([&](TfrmStackerList* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Stacker"));
        added = AddAlbums(*w, 3);
        vjtest::SaveShot(w, QStringLiteral("stackerui-stacker-window"));
        EXPECT_EQ(w->CDList()->Items().Count(), 3);
        EXPECT_EQ(w->TrackList()->Items().Count(), 10);  // the last added CD is selected
        EXPECT_EQ(w->StatusLabel()->text(), w->StatusText());
        EXPECT_TRUE(w->StatusText().startsWith(QStringLiteral("Albums : 3    Tracks : 30    Duration : ")));

        // One highlighted row, the moved CD's, after each move.
        auto highlighted = [w] {
            std::vector<int> rows;
            for (int i = 0; i < w->CDList()->Items().Count(); ++i)
                if (w->CDList()->Selected(i)) rows.push_back(i);
            return rows;
        };
        w->SelectCD(2);
        EXPECT_TRUE(w->MoveUp());
        EXPECT_EQ(highlighted(), std::vector<int>{1});
        EXPECT_TRUE(w->MoveDown());
        EXPECT_EQ(highlighted(), std::vector<int>{2});
        EXPECT_FALSE(w->MoveDown());  // the last CD moves no further
        w->SelectCD(0);
        EXPECT_FALSE(w->MoveUp());
        EXPECT_TRUE(w->DeleteSelected());
        w->EnabledBox()->setChecked(true);
        w->RandomBox()->setChecked(false);
        w->CDList()->SetItemIndex(-1);
        EXPECT_FALSE(w->DeleteSelected());  // nothing selected
        w->accept();
    });
    configure->trigger();
    ASSERT_EQ(added.size(), 3);
    // A, B, C; C moved up to B's place, down again, then A deleted.
    EXPECT_EQ(CDTitles(), QStringList({added[1], added[2]}));
    EXPECT_TRUE(Stacker().Active());
    EXPECT_FALSE(Stacker().Random());
    EXPECT_TRUE(Action("actnStackerEnabled")->isChecked());
    // The play list starts with the current CD.
    TaudioTagList& order = List().Jukebox().StackerList();
    ASSERT_EQ(order.Count(), 20);
    EXPECT_EQ(order.Items(0)->Album(), added[1]);

    // A cartridge saved from the window's commands is offered by name and loads again.
    TstackerCommands& commands = Frm->QueueControls()->StackerCommands();
    QDir().mkpath(commands.CartridgesFolder());
    ASSERT_TRUE(commands.SaveCartridgeFile(commands.CartridgesFolder() + QStringLiteral("/Two.ctg")));
    vjtest::WhenModal<TfrmStackerList>([&](TfrmStackerList* w) {
        w->EmptyStacker();
        EXPECT_EQ(w->StatusText(), QStringLiteral("Albums : 0    Tracks : 0    Duration : 0:00:00"));
        QComboBox* box = w->CartridgeBox();
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), TfrmStackerList::LoadEntryText);
        EXPECT_EQ(box->itemText(1), QStringLiteral("Two"));
        w->CartridgeChosen(1);
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(w->CDList()->Items().Count(), 2);
        // The first entry asks for a file; a cancel there changes nothing.
        FDialogs.Dialogs.FileAnswer.clear();
        w->CartridgeChosen(0);
        EXPECT_EQ(FDialogs.Dialogs.Files.back().Chooser.Filter, QStringLiteral("Stacker Cartridges (*.ctg)"));
        w->accept();
    });
    configure->trigger();
    EXPECT_EQ(CDTitles(), QStringList({added[1], added[2]}));
}

// On a 1024 x 768 screen and a wide one, in both shipped skins, the library tree has room for a
// long album name with its count and length. With VJ_SHOTS_DIR set the window is saved there
// with three CDs, the second just moved up, and the album chooser beside it.
TEST_F(StackerWindows, TheTreeHasRoomForALongAlbumName) {
    Open();
    TaudioTagList& album = List().AlbumList().ListAt(0);
    album.SetTitle(QStringLiteral("Greatest Hits of the Night"));
    for (int i = 0; i < 3; ++i) List().AddToStacker(List().AlbumList().ListAt(i), -1);
    Stacker().ListAt(2).SetTitle(QStringLiteral("Rhythm & Blues"));
    const QString shots = qEnvironmentVariable("VJ_SHOTS_DIR");
    for (const char* skin : {"Default", "Dark"}) {
        Frm->LoadSkin(QStringLiteral(VJ_SHIPPED_SKINS "/") + QString::fromLatin1(skin) +
                      QStringLiteral("/skin.usk"));
        for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(std::string(skin) + " " + std::to_string(screen.width()));
            TfrmStackerList w(List(), Frm->QueueControls()->StackerCommands(), Frm.get());
            w.resize(QSize(1100, 740).boundedTo(screen));
            w.show();
            QCoreApplication::processEvents();
            ASSERT_TRUE(w.Tree()->SelectList(&album));
            const TmyNode* node = w.Tree()->SelectedNode();
            ASSERT_TRUE(node && node->Caption().contains(album.Title()));
            const int needed = 4 + (node->Level() + 1) * w.Tree()->Indent() +
                               QFontMetrics(w.Tree()->font()).horizontalAdvance(StripTags(node->Caption()));
            EXPECT_LE(needed, w.Tree()->width()) << node->Caption().toStdString();
            if (shots.isEmpty()) continue;
            w.SelectCD(2);
            w.MoveUp();
            auto name = [&](const char* kind) {
                return QStringLiteral("%1/party21-%2-%3-%4x%5.png")
                    .arg(shots, QString::fromLatin1(kind), QString::fromLatin1(skin).toLower())
                    .arg(screen.width())
                    .arg(screen.height());
            };
            QCoreApplication::processEvents();
            w.grab().save(name("stacker"));
            w.MoveDown();
            TfrmChooseCD chooser(List(), Frm.get());
            chooser.resize(QSize(720, 760).boundedTo(screen));
            chooser.show();
            chooser.Tree()->SelectList(&album);
            QCoreApplication::processEvents();
            chooser.grab().save(name("choose-cd"));
        }
    }
}

TEST_F(StackerWindows, PartyPlayLocksTheWindowAndHidesThePanel) {
    Open("[Stacker]\nEnabled=1\n");
    TstackerPanel* panel = Frm->StackerPanel();
    ASSERT_TRUE(panel);
    Frm->show();
    ASSERT_TRUE(Stacker().Active());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Action("actnStackerConfigure")->isEnabled());
    // Party play that leaves the stacker alone leaves the strip shown.
    Frm->PartyPlay().Options().Set(TpartyPlaySetting::DisableStackerControl, false);
    ASSERT_TRUE(Frm->SetPartyPlay(true, true));
    EXPECT_TRUE(panel->isVisible());
    // ... and its window opens without the cartridge file buttons, which come back after.
    const char* fileButtons[] = {"btnLoadCartridge", "btnAddCartridge", "btnSaveCartridge"};
    for (const bool on : {true, false}) {
        if (!on) {
            ASSERT_TRUE(Frm->SetPartyPlay(false, true));
        }
        bool opened = false;
        vjtest::WhenModal<TfrmStackerList>([&](TfrmStackerList* w) {
            opened = true;
            for (const char* name : fileButtons) {
                auto* b = w->findChild<QWidget*>(QString::fromLatin1(name));
                EXPECT_TRUE(b && b->isVisibleTo(w) != on) << name << " party play " << on;
            }
            w->accept();
        });
        Action("actnStackerConfigure")->trigger();
        EXPECT_TRUE(opened);
    }

    Frm->PartyPlay().Options().Set(TpartyPlaySetting::DisableStackerControl, true);
    ASSERT_TRUE(Frm->SetPartyPlay(true, true));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(Action("actnStackerConfigure")->isEnabled());
    EXPECT_FALSE(Frm->QueueControls()->Menus().ConfigureStacker());  // a window message is refused too

    ASSERT_TRUE(Frm->SetPartyPlay(false, true));
    EXPECT_TRUE(panel->isVisible());
    // Switching the stacker off hides the panel.
    Action("actnStackerEnabled")->trigger();
    EXPECT_FALSE(Stacker().Active());
    EXPECT_FALSE(panel->isVisible());
    // ... and party play going on and off, even allowing the stacker, does not bring it back.
    Frm->PartyPlay().Options().Set(TpartyPlaySetting::DisableStackerControl, false);
    for (const bool on : {true, false}) {
        ASSERT_TRUE(Frm->SetPartyPlay(on, true));
        EXPECT_FALSE(panel->isVisible()) << on;
    }
}

TEST_F(StackerWindows, ThePanelShowsTheVirtualCDsAndStepsThroughThem) {
    Open("[Stacker]\nEnabled=1\n");
    TstackerPanel* panel = Frm->StackerPanel();
    for (int i = 0; i < 3; ++i) List().AddToStacker(List().AlbumList().ListAt(i), -1);
    // A name with an "&" shows it on the buttons.
    Stacker().ListAt(1).SetTitle(QStringLiteral("Rock & Roll"));
    const QString a = Stacker().ListAt(0).Title(), b = Stacker().ListAt(1).Title(),
                  c = Stacker().ListAt(2).Title();
    EXPECT_TRUE(panel->CurrentCD()->text().startsWith(QStringLiteral("Random")));
    EXPECT_FALSE(panel->NextCDButton()->isEnabled());  // no steps in random mode
    panel->RandomButton()->OnClick(nullptr);
    ASSERT_FALSE(Stacker().Random());
    EXPECT_EQ(panel->CurrentCD()->text(), QStringLiteral("CD 1: ") + a);
    EXPECT_EQ(StripMnemonic(panel->NextCDButton()->Caption()), QStringLiteral("Rock & Roll >"));
    EXPECT_TRUE(panel->NextCDButton()->isEnabled());
    panel->NextCDButton()->OnClick(nullptr);
    EXPECT_EQ(panel->CurrentCD()->text(), QStringLiteral("CD 2: ") + b);
    panel->PreviousCDButton()->OnClick(nullptr);
    panel->PreviousCDButton()->OnClick(nullptr);  // wraps round to the last
    EXPECT_EQ(panel->CurrentCD()->text(), QStringLiteral("CD 3: ") + c);
    EXPECT_EQ(List().Jukebox().StackerList().Items(0)->Album(), c);
    Frm->resize(Frm->screen()->availableSize());
    Frm->show();
    vjtest::SaveShot(Frm.get(), QStringLiteral("stackerui-main-window"));
}

TEST_F(StackerWindows, QueueAlbumTakesOnlyAnAlbumFromTheChooser) {
    Open();
    QAction* queueAlbum = Action("actnQueueAlbum");
    TaudioTagList& queue = List().Jukebox().Queue();
    // A letter is no album: OK stays off and the chooser cancelled queues nothing.
    vjtest::WhenModal<TfrmChooseCD>([](TfrmChooseCD* w) {
        w->Tree()->SetItemIndex(0);
        EXPECT_FALSE(w->SelectedAlbum());
        EXPECT_FALSE(w->OKButton()->isEnabled());
        w->OKButton()->OnClick(nullptr);  // refused: the chooser stays open
        EXPECT_TRUE(w->isVisible());
        w->CancelButton()->OnClick(nullptr);
    });
    queueAlbum->trigger();
    EXPECT_EQ(queue.Count(), 0);

    // The album of an artist, chosen in the tree, is queued whole.
    TaudioTagList& album = List().AlbumList().ListAt(2);
    const QString title = album.Title();
    vjtest::WhenModal<TfrmChooseCD>([&album](TfrmChooseCD* w) {
        ASSERT_TRUE(w->Tree()->SelectList(&album));
        ASSERT_TRUE(w->SelectedAlbum());
        vjtest::SaveShot(w, QStringLiteral("stackerui-choose-cd"));
        EXPECT_TRUE(w->OKButton()->isEnabled());
        w->OKButton()->OnClick(nullptr);
    });
    queueAlbum->trigger();
    ASSERT_EQ(queue.Count(), 10);
    for (int i = 0; i < queue.Count(); ++i) EXPECT_EQ(queue.Items(i)->Album(), title);

    // An album under a genre is that genre's part of it: one track of each album here.
    queue.Clear();
    vjtest::WhenModal<TfrmChooseCD>([](TfrmChooseCD* w) {
        ASSERT_TRUE(w->Tree()->SelectFirstAlbum());
        w->OKButton()->OnClick(nullptr);
    });
    queueAlbum->trigger();
    EXPECT_EQ(queue.Count(), 1);
}

}  // namespace
