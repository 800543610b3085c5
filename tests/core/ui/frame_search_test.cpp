// The search frame in the real main window: typed on its on-screen keyboard, its results queue or
// play by tap as the queue mode says, Add All, and party play's limits and credits still hold.
#include "core/ui/frame_search.h"

#include "common/global_prefs.h"
#include "common/markup_escape.h"
#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "core/ui/main_window_queue.h"
#include "core/ui/touch_layout.h"
#include "skin/keyboard.h"
#include "skin/my_skin_button.h"
#include "skin/touch_list_box.h"
#include "skin/touch_tree_view.h"
#include "support/media_fixtures.h"
#include "support/test_support.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const char* const kTitles[] = {"Love Me Do",  "All My Loving", "Hello",
                               "Lonely Café", "Yesterday",     "<b>Bold</b>"};

class SearchFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        vjtest::ForceTestSinks();
        ASSERT_TRUE(FDir.isValid());
        QDir().mkpath(Root() + QStringLiteral("Data"));
        QDir().mkpath(Music());
        TaudioTagList library;
        int i = 0;
        for (const char* title : kTitles) {
            const QString file = Music() + QStringLiteral("t%1.wav").arg(i++);
            vjtest::MakeWav(file, 0.4);
            library.Add(vjtest::Track(file, QStringLiteral("Band %1").arg(i), QString::fromUtf8(title)));
        }
        ASSERT_TRUE(library.SaveToFile(Root() + QStringLiteral("Data/jukebox.dat")));
        for (const char* skin : {"Default", "Dark"}) {
            const QString folder = Root() + QStringLiteral("Skins/") + QString::fromLatin1(skin);
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(QFile::copy(QStringLiteral(VJ_SHIPPED_SKINS "/") + QString::fromLatin1(skin) +
                                        QStringLiteral("/skin.usk"),
                                    folder + QStringLiteral("/skin.usk")));
        }
    }
    QString Root() const { return FDir.path() + QStringLiteral("/prog/"); }
    QString Music() const { return FDir.path() + QStringLiteral("/music/"); }

    TfrmMain& Start(const QByteArray& extra = {}) {
        vjtest::WriteFile(Root() + QStringLiteral("Settings/settings.ini"),
                          "[Jukebox]\nCSVChar=,\nAudioFolders=" + Music().toUtf8() +
                              "\n[Geometry]\nFullScreen=0\n[Preferences]\nAutoPlay=0\n" + extra);
        const TcommandLine cl;
        FFrm = std::make_unique<TfrmMain>(cl, TjukeboxFolders(cl, Tregistry(QString(), QString()), Root(),
                                                              FDir.path() + QStringLiteral("/home")));
        EXPECT_TRUE(FFrm->FormCreate());
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(*FFrm, FDialogs.Dialogs, hooks);
        FFrm->resize(1280, 900);
        FFrm->show();
        QCoreApplication::processEvents();
        return *FFrm;
    }
    void TearDown() override {
        if (FFrm && !FFrm->Closing()) FFrm->CloseForTermination();
    }

    TframeSearch& Frame() { return *FFrm->SearchFrame(); }
    void OpenByButton() {
        auto* button = FFrm->findChild<TmySkinButton*>(QStringLiteral("SearchButton"));
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(Frame().IsOpen());
    }
    // Taps the key of that code on the frame's keyboard.
    void Tap(quint16 code) {
        TmyKeyboard& keys = *Frame().Keyboard();
        const TmyKeyboardKey* key = keys.FindKey(code);
        ASSERT_TRUE(key) << code;
        QTest::mouseClick(&keys, Qt::LeftButton, {}, key->Rect.center());
    }
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) Tap(static_cast<quint16>(*c));
    }
    QPoint Row(int i) {
        const int h = Frame().Results()->ItemHeight();
        return {20, i * h + h / 2};
    }
    void TapRow(int i) { QTest::mouseClick(Frame().Results(), Qt::LeftButton, {}, Row(i)); }
    // What a finger's double tap delivers: press, release, the second press as a double click,
    // release.
    void DoubleTapRow(int i) {
        TapRow(i);
        QTest::mouseDClick(Frame().Results(), Qt::LeftButton, {}, Row(i));
        QTest::mouseRelease(Frame().Results(), Qt::LeftButton, {}, Row(i));
    }
    QStringList Found() {
        QStringList titles;
        for (const TaudioTagPtr& tag : Frame().Search().Results()) titles << tag->Title();
        return titles;
    }
    QStringList Queued() {
        QStringList titles;
        for (const TaudioTagPtr& tag : FFrm->Core().JukeboxList().Jukebox().Queue()) titles << tag->Title();
        return titles;
    }

    QTemporaryDir FDir;
    TscopedDialogs FDialogs;
    std::unique_ptr<TfrmMain> FFrm;
};

TEST_F(SearchFrameTest, TypingFindsTracksAndTapsQueueOrPlayAsTheQueueModeSays) {
    TfrmMain& frm = Start("KeyboardLayout=1\n");
    OpenByButton();
    // It lies over the browsing lists and leaves the queue in sight.
    EXPECT_EQ(Frame().geometry(), frm.Layout()->BrowseArea());
    EXPECT_FALSE(Frame().geometry().intersects(frm.Layout()->QueueList()->parentWidget()->geometry()));
    EXPECT_EQ(Frame().Keyboard()->KeyboardLayout(), mkl6);

    Type("LO");
    EXPECT_EQ(Frame().Text(), QStringLiteral("LO"));
    EXPECT_EQ(Found(), (QStringList{"Love Me Do", "All My Loving", "Lonely Café"}));
    EXPECT_EQ(Frame().Results()->Count(), 3);
    EXPECT_TRUE(Frame().RowMarkup(0).contains(QStringLiteral("Love Me Do")));
    Tap(8);                                                                           // Back
    EXPECT_EQ(Found(), (QStringList{"Love Me Do", "All My Loving", "Lonely Café"}));  // "L"
    Type("ONELY CAFE");  // no accent on the keyboard, none needed
    EXPECT_EQ(Found(), QStringList{"Lonely Café"});
    Tap(12);  // Clear
    EXPECT_EQ(Frame().Text(), QString());
    EXPECT_EQ(Frame().Results()->Count(), 0);

    // A typed "<" (Ctrl is sticky on this layout) is a character of the text, not mark-up.
    Tap(17);
    Tap('1');  // its ctrl character is "<"
    Tap(17);
    EXPECT_EQ(Frame().Text(), QStringLiteral("<"));
    ASSERT_EQ(Found(), QStringList{"<b>Bold</b>"});
    EXPECT_TRUE(Frame().RowMarkup(0).contains(EscapeMarkup(QStringLiteral("<b>Bold</b>"))));
    Tap(12);

    // Queue mode: a single tap selects, a double tap queues.
    Type("LO");
    TapRow(0);
    EXPECT_TRUE(Queued().isEmpty());
    DoubleTapRow(1);
    EXPECT_EQ(Queued(), QStringList{"All My Loving"});
    EXPECT_FALSE(Frame().Results()->Selected(1));  // taken rows are unselected

    // Single taps queue when the setting says so.
    frm.Settings().Prefs.SingleClickQueue = true;
    frm.QueueControls()->ApplySettings();
    TapRow(2);
    EXPECT_EQ(Queued(), (QStringList{"All My Loving", "Lonely Café"}));

    // Add All takes every result.
    QTest::mouseClick(Frame().AddAllButton(), Qt::LeftButton);
    EXPECT_EQ(Queued(),
              (QStringList{"All My Loving", "Lonely Café", "Love Me Do", "All My Loving", "Lonely Café"}));

    // Instant play: a tap plays the result at once.
    frm.QueueControls()->Actions().Action(QStringLiteral("actnSettingsPMInstantPlay"))->trigger();
    Tap(12);
    Type("YES");
    ASSERT_EQ(Found(), QStringList{"Yesterday"});
    TapRow(0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return frm.Core().CurrentTrack() &&
                   frm.Core().CurrentTrack()->Title() == QStringLiteral("Yesterday");
        },
        10000));

    // With the on-screen keyboards switched off the owner's own keyboard types.
    TglobalPrefs::Instance().SetKeyboardsEnabled(false);
    QTest::mouseClick(Frame().CloseButton(), Qt::LeftButton);
    OpenByButton();
    TglobalPrefs::Instance().SetKeyboardsEnabled(true);
    EXPECT_TRUE(Frame().Keyboard()->isHidden());
    QTest::keyClicks(&Frame(), QStringLiteral("hel"));
    EXPECT_EQ(Found(), QStringList{"Hello"});
    QTest::keyClick(&Frame(), Qt::Key_Backspace);
    EXPECT_EQ(Frame().Text(), QStringLiteral("he"));

    // Closing goes back to browsing: Add Selected takes the track list's rows again.
    QTest::mouseClick(Frame().CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(Frame().IsOpen());
    EXPECT_EQ(frm.Core().QueueOperations().Hooks.SearchFrameView(), nullptr);
}

TEST_F(SearchFrameTest, PartyPlaysQueueLimitAndCreditsHoldForSearchResults) {
    TfrmMain& frm = Start("[PartyPlay]\nStartInPartyPlay=1\nQueueLimit=2\nEnableCreditMode=1\n");
    ASSERT_TRUE(frm.PartyPlayOn());
    frm.PartyPlay().SetCredits(10);
    OpenByButton();
    Type("L");
    // Party play locks Add All unless the owner allows it.
    EXPECT_TRUE(Frame().AddAllButton()->isHidden());
    frm.PartyPlay().Options().Set(TpartyPlaySetting::DisableQueueAddAll, false);
    EXPECT_FALSE(Frame().AddAllButton()->isHidden());
    ASSERT_EQ(Found().size(), 3);
    // Add All stops at the queue limit, and only the tracks that went in cost a credit.
    QTest::mouseClick(Frame().AddAllButton(), Qt::LeftButton);
    EXPECT_EQ(Queued(), (QStringList{"Love Me Do", "All My Loving"}));
    EXPECT_EQ(frm.Core().PartyPlayGate().Credits(), 8);

    // Out of credits: a double tap queues nothing and says why.
    frm.Core().JukeboxList().ClearQueue();
    frm.PartyPlay().SetCredits(0);
    FDialogs.Dialogs.Boxes.clear();
    DoubleTapRow(2);
    EXPECT_TRUE(Queued().isEmpty());
    ASSERT_EQ(FDialogs.Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(FDialogs.Dialogs.Boxes[0].Text, TqueueOperations::NoCreditsText);
    EXPECT_TRUE(Frame().Results()->Selected(2));  // left selected for when credits arrive
}

// The owner's keyboard layout and line count shape the frame; values out of range fall back to
// the first layout and are held to a line count the list can show.
TEST_F(SearchFrameTest, KeyboardLayoutAndLineCountFollowThePreferences) {
    struct Case {
        const char* prefs;
        TmyKeyboardLayout layout;
        int lines;  // -1: as many readable rows as fit, fewer than asked for
    };
    const Case cases[] = {
        {"", mkl5, 8},
        {"KeyboardLayout=1\nSearchLineCount=4\n", mkl6, 4},
        {"KeyboardLayout=2\nSearchLineCount=6\n", mkl7, 6},
        {"KeyboardLayout=9\nSearchLineCount=0\n", mkl5, 1},
        {"KeyboardLayout=-3\nSearchLineCount=100000\n", mkl5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefs);
        Start(c.prefs);
        FFrm->resize(1024, 768);
        QCoreApplication::processEvents();
        OpenByButton();
        QCoreApplication::processEvents();
        TmyKeyboard& keys = *Frame().Keyboard();
        EXPECT_EQ(keys.KeyboardLayout(), c.layout);
        // Keys a finger can hit, the keyboard no taller than its layout's rows of them.
        for (int i = 0; i < keys.KeyCount(); ++i) {
            EXPECT_TRUE(keys.rect().contains(keys.Keys(i).Rect)) << keys.Keys(i).Caption.toStdString();
            EXPECT_GE(keys.Keys(i).Rect.height(), 40);
        }
        EXPECT_LE(keys.height(), (keys.Keys(0).Rect.height() + 2) * KeyboardLayoutTable(c.layout).Rows);
        TyorvListBox& results = *Frame().Results();
        EXPECT_GE(results.ItemHeight(), results.fontMetrics().height());
        if (c.lines > 0)
            EXPECT_EQ(results.VisibleRows(), c.lines);
        else
            EXPECT_LT(results.VisibleRows(), TframeSearch::kMaxSearchLines);
        // Typing still finds on every layout.
        Frame().TypeKey('H');
        EXPECT_EQ(Found(), QStringList{"Hello"});
        FFrm->CloseForTermination();
        FFrm.reset();
    }
}

// The frame at the window sizes of a bar's screens, in both shipped skins: every key has its
// place on the keyboard, the buttons and a few result rows fit. With VJ_SHOTS_DIR set the window
// is also saved there as a picture for a person to look at.
TEST_F(SearchFrameTest, FitsTheScreenWithEveryKeyInBothSkins) {
    TfrmMain& frm = Start();
    for (const char* skin : {"Default", "Dark"}) {
        frm.LoadSkin(Root() + QStringLiteral("Skins/") + QString::fromLatin1(skin) +
                     QStringLiteral("/skin.usk"));
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(std::string(skin) + " " + std::to_string(size.width()));
            frm.resize(size);
            QCoreApplication::processEvents();
            OpenByButton();
            Type("LO");
            QCoreApplication::processEvents();
            const QRect frame = Frame().rect();
            TmyKeyboard& keys = *Frame().Keyboard();
            EXPECT_TRUE(frame.contains(keys.geometry()));
            for (int i = 0; i < keys.KeyCount(); ++i) {
                const QRect key = keys.Keys(i).Rect;
                EXPECT_FALSE(key.isEmpty()) << keys.Keys(i).Caption.toStdString();
                EXPECT_TRUE(keys.rect().contains(key)) << keys.Keys(i).Caption.toStdString();
                EXPECT_GE(key.height(), 40);  // a finger's width
            }
            for (QWidget* button :
                 {static_cast<QWidget*>(Frame().ModeButton()), static_cast<QWidget*>(Frame().MediaButton()),
                  static_cast<QWidget*>(Frame().AddAllButton()),
                  static_cast<QWidget*>(Frame().CloseButton())})
                EXPECT_TRUE(frame.contains(button->geometry())) << button->objectName().toStdString();
            EXPECT_GE(Frame().Results()->VisibleRows(), 3);
            const QString folder = qEnvironmentVariable("VJ_SHOTS_DIR");
            if (!folder.isEmpty())
                frm.grab().save(folder + QStringLiteral("/search-%1-%2x%3.png")
                                             .arg(QString::fromLatin1(skin).toLower())
                                             .arg(size.width())
                                             .arg(size.height()));
            QTest::mouseClick(Frame().CloseButton(), Qt::LeftButton);
        }
    }
}

}  // namespace
