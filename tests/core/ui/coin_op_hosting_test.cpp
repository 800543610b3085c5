// The coin-op controller inside the real main window offscreen: started with the jukebox, its
// coins become the window's credits, an award waits while credit mode is off, and the owner's
// way to the controller window is behind the party-play password.
#include "core/ui/coin_op_hosting.h"
#include "coinop/ui/frm_coin_op_jukebox.h"
#include "common/password_hash.h"
#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "core/ui/credit_displays.h"
#include "core/ui/frm_main.h"
#include "core/ui/main_window_queue.h"
#include "core/ui/party_play_window_hooks.h"
#include "core/ui/queue_actions.h"
#include "core/ui/touch_layout.h"
#include "skin/touch_tree_view.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>

namespace {

struct HostedCoinOp {
    QTemporaryDir dir;
    TscopedDialogs dialogs;
    std::unique_ptr<TfrmMain> frm;

    QString Root() const { return dir.path() + QStringLiteral("/prog/"); }

    // tracks: a library of that many short tracks, not played.
    // paidCredits: the saved credit count found at start, when given.
    explicit HostedCoinOp(int tracks = 0, const QByteArray& paidCredits = {}) {
        const QByteArray hash = PasswordHash::Hash(QStringLiteral("Door Key"), 1000).toUtf8();
        QByteArray settings = "[Geometry]\nFullScreen=0\n[PartyPlay]\nPassword=" + hash + "\n";
        if (tracks > 0) {
            vjtest::ForceTestSinks();
            const QString music = dir.path() + QStringLiteral("/music/");
            TaudioTagList library;  // one artist: the first node of the tree shows them all
            for (int i = 0; i < tracks; ++i) {
                auto tag = vjtest::Track(music + QStringLiteral("%1.wav").arg(i), QStringLiteral("Ada Lumen"),
                                         QStringLiteral("Song %1").arg(i));
                tag->SetAlbum(QStringLiteral("First Light"));
                vjtest::MakeWav(tag->Filename(), 0.2);
                library.Add(tag);
            }
            QDir().mkpath(Root() + QStringLiteral("Data"));
            EXPECT_TRUE(library.SaveToFile(Root() + QStringLiteral("Data/jukebox.dat")));
            settings +=
                "[Jukebox]\nCSVChar=,\nAudioFolders=" + music.toUtf8() + "\n[Preferences]\nAutoPlay=0\n";
        }
        vjtest::WriteFile(Root() + "Settings/settings.ini", settings);
        if (!paidCredits.isEmpty()) vjtest::WriteFile(Root() + "Settings/paidcredits.dat", paidCredits);
        // Started with the jukebox; no bonus offer, so a coin converts at once.
        vjtest::WriteFile(Root() + "Settings/coinopsettings.ini",
                          "[Settings]\nAutoEnable=1\nBonusMultiplier=1\n");
        frm = std::make_unique<TfrmMain>(
            TcommandLine(), TjukeboxFolders(TcommandLine(), Tregistry(QString(), QString()), Root(),
                                            dir.path() + QStringLiteral("/datahome")));
        EXPECT_TRUE(frm->FormCreate());
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(*frm, dialogs.Dialogs, hooks);
    }
    ~HostedCoinOp() {
        if (frm && !frm->Closing()) frm->CloseForTermination();
    }
    TcoinOpController& Controller() const { return frm->CoinOp()->Controller()->Controller(); }
    int Credits() const { return frm->PartyPlay().State().Credits(); }
    // What the three credit displays show: the count, or "" while they are hidden; "differ" when
    // they disagree.
    QString Displayed() const {
        QString seen = QStringLiteral("?");
        for (const TcreditDisplay* d : frm->Layout()->CreditDisplays().All()) {
            const QString text = d->isVisibleTo(frm.get()) ? d->CountText() : QString();
            if (seen != QStringLiteral("?") && seen != text) return QStringLiteral("differ");
            seen = text;
        }
        return seen;
    }
};

}  // namespace

TEST(CoinOpHosted, CoinsBecomeTheWindowsCreditsAndAnAwardWaitsForCreditMode) {
    HostedCoinOp h;
    ASSERT_TRUE(h.frm->Ready());
    ASSERT_TRUE(h.frm->CoinOp() && h.frm->CoinOp()->Controller());
    EXPECT_EQ(h.frm->CoinOp()->Controller()->windowTitle(),
              h.frm->Title() + QStringLiteral(" Credits Controller"));
    // "Enable Credit Functions at Application Start": connected, party play and credit mode on.
    ASSERT_TRUE(h.Controller().Connected());
    EXPECT_TRUE(h.frm->PartyPlayOn());
    EXPECT_TRUE(h.frm->PartyPlay().State().CreditModeInForce());

    EXPECT_EQ(h.Displayed(), QStringLiteral("0"));

    h.Controller().CoinInserted(2, false);  // $1.00: one credit at once
    EXPECT_EQ(h.Credits(), 1);
    EXPECT_EQ(h.Controller().CreditsText(), QStringLiteral("Credits: 1"));
    EXPECT_EQ(h.Displayed(), QStringLiteral("1"));

    h.Controller().DisableCreditMode();
    EXPECT_EQ(h.Displayed(), QString());
    h.Controller().CoinInserted(1, false);  // $2.00 while credit mode is off: the award waits
    EXPECT_EQ(h.Credits(), 1);
    EXPECT_EQ(h.Controller().PendingAward().Credits, 2);
    h.Controller().Tick();
    EXPECT_EQ(h.Credits(), 1);
    h.Controller().EnableCreditMode();  // and arrives once credit mode is back
    EXPECT_EQ(h.Credits(), 3);
    EXPECT_EQ(h.Controller().PendingAward().Credits, 0);
    EXPECT_EQ(h.Controller().CreditsText(), QStringLiteral("Credits: 3"));
    EXPECT_EQ(h.Displayed(), QStringLiteral("3"));
    h.Controller().DisablePartyPlay();  // credit mode goes with party play
    EXPECT_EQ(h.Displayed(), QString());
}

TEST(CoinOpHosted, AddSelectedSpendsOneCreditPerTrackQueuedAndARefusedDuplicateNothing) {
    HostedCoinOp h(3);
    ASSERT_TRUE(h.frm->Ready());
    ASSERT_TRUE(h.frm->PartyPlay().State().CreditModeInForce());
    TtouchLayout& layout = *h.frm->Layout();
    ASSERT_GE(layout.ShownTracks().Count(), 3);
    TyorvTreeView& tracks = *layout.TrackList();
    QAction* addSelected = h.frm->QueueControls()->Actions().Action(QStringLiteral("actnQueueAddSelected"));
    ASSERT_TRUE(addSelected);
    const TaudioTagList& queue = h.frm->Core().JukeboxList().Jukebox().Queue();
    QAction* noDuplicates = h.frm->QueueControls()->Actions().Action(QStringLiteral("actnQueueNoDuplicates"));
    ASSERT_TRUE(noDuplicates);
    if (!queue.NoDuplicates()) noDuplicates->trigger();
    ASSERT_TRUE(queue.NoDuplicates());

    h.Controller().CoinInserted(1, false);  // $2.00: two credits
    ASSERT_EQ(h.Credits(), 2);
    tracks.SetSelected(0, true);
    tracks.SetSelected(1, true);
    addSelected->trigger();
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(h.Credits(), 0);
    EXPECT_EQ(h.Displayed(), QStringLiteral("0"));

    h.Controller().CoinInserted(2, false);  // one more credit
    ASSERT_EQ(h.Credits(), 1);
    tracks.SetSelected(0, true);  // already queued: refused, and free
    addSelected->trigger();
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(h.Credits(), 1);
    EXPECT_EQ(h.Displayed(), QStringLiteral("1"));
    EXPECT_TRUE(h.dialogs.Dialogs.Boxes.empty());

    tracks.SetSelected(2, true);  // a new one takes the credit
    addSelected->trigger();
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(h.Credits(), 0);
    EXPECT_EQ(h.Displayed(), QStringLiteral("0"));
}

TEST(CoinOpHosted, InPartyPlayTheControllerWindowNeedsThePassword) {
    HostedCoinOp h;
    ASSERT_TRUE(h.frm->PartyPlayOn());  // switched on by the controller
    QAction* configure = FindWindowAction(h.frm.get(), QStringLiteral("actnConfigureCoinAcceptor"));
    ASSERT_TRUE(configure);
    EXPECT_TRUE(configure->isVisible());
    TfrmCoinOpJukebox& window = *h.frm->CoinOp()->Controller();

    h.dialogs.Dialogs.PasswordEntries = {QStringLiteral("door")};
    configure->trigger();
    EXPECT_FALSE(window.isVisible());
    h.dialogs.Dialogs.PasswordEntries = {QStringLiteral("DOOR KEY")};
    configure->trigger();
    EXPECT_TRUE(window.isVisible());
    configure->trigger();  // shown: the item hides it again without asking
    EXPECT_FALSE(window.isVisible());

    h.Controller().DisablePartyPlay();
    h.dialogs.Dialogs.Prompts.clear();
    configure->trigger();  // outside party play nothing is asked
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(h.dialogs.Dialogs.Prompts.empty());
}

TEST(CoinOpHosted, ADamagedSavedCreditCountIsToldToTheOwnerAndStartsAtZero) {
    HostedCoinOp h(0, "Velmora credits 1\nCredits=40\nLastPaidAward=3\nCheck=0000\n");
    ASSERT_TRUE(h.frm->Ready());
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Credits(), 0);
    const auto boxes = h.dialogs.Dialogs.Boxes;
    const auto told = std::count_if(boxes.begin(), boxes.end(), [](const auto& b) {
        return b.Caption == QStringLiteral("Credits") &&
               b.Text.contains(QStringLiteral("paidcredits.dat.damaged"));
    });
    EXPECT_EQ(told, 1);
}

// The displays at the window sizes of a bar's screens, in both shipped skins: each fits on the
// window with a six-digit count unclipped, the timer stays left of its display. With
// VJ_SHOTS_DIR set the window is also saved there as a picture for a person to look at.
TEST(CoinOpHosted, CreditDisplaysFitInBothSkins) {
    HostedCoinOp h;
    ASSERT_TRUE(h.frm->PartyPlay().State().CreditModeInForce());
    h.frm->PartyPlay().SetCredits(123456);
    TcreditDisplays& displays = h.frm->Layout()->CreditDisplays();
    auto* timer = h.frm->findChild<QLabel*>(QStringLiteral("Timer"));
    ASSERT_TRUE(timer);
    for (const char* skin : {"Default", "Dark"}) {
        h.frm->LoadSkin(QStringLiteral(VJ_SHIPPED_SKINS "/") + QString::fromLatin1(skin) +
                        QStringLiteral("/skin.usk"));
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(std::string(skin) + " " + std::to_string(size.width()));
            h.frm->resize(size);
            h.frm->show();
            QCoreApplication::processEvents();
            for (const TcreditDisplay* d : displays.All()) {
                ASSERT_TRUE(d->isVisible()) << d->objectName().toStdString();
                const QRect onWindow(d->mapTo(h.frm.get(), QPoint(0, 0)), d->size());
                EXPECT_TRUE(h.frm->rect().contains(onWindow)) << d->objectName().toStdString();
                EXPECT_EQ(d->CountText(), QStringLiteral("123456"));
                EXPECT_GE(d->CountLabel()->width(), d->CountLabel()->sizeHint().width())
                    << d->objectName().toStdString();
                EXPECT_GE(d->Caption()->width(), d->Caption()->sizeHint().width())
                    << d->objectName().toStdString();
            }
            EXPECT_LE(timer->geometry().right(), displays.Timer()->geometry().left());
            const QString folder = qEnvironmentVariable("VJ_SHOTS_DIR");
            if (!folder.isEmpty())
                h.frm->grab().save(folder + QStringLiteral("/coin-credits-%1-%2x%3.png")
                                                .arg(QString::fromLatin1(skin).toLower())
                                                .arg(size.width())
                                                .arg(size.height()));
        }
    }
    const QString folder = qEnvironmentVariable("VJ_SHOTS_DIR");
    if (folder.isEmpty()) return;
    TfrmCoinOpJukebox& controller = *h.frm->CoinOp()->Controller();
    h.Controller().CoinInserted(4, false);  // a coin below the price: the pool and the prompt show
    controller.show();
    QCoreApplication::processEvents();
    controller.grab().save(folder + QStringLiteral("/coin-controller.png"));
    controller.Overlay().grab().save(folder + QStringLiteral("/coin-overlay.png"));
}
