// The main window's skin: the shipped skins reach the touch layout's controls and fonts, a
// missing skin leaves the built-in look, the choice is saved with the settings, and a first run
// offers the dark skin.
#include "core/ui/frm_main.h"

#include "core/fake_dialogs.h"
#include "core/process_start.h"
#include "core/ui/touch_layout.h"
#include "skin/my_skin_button.h"
#include "skin/touch_tree_view.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace {

// Each test gets its own program folder in a temporary directory, with the Default and Dark skins
// copied from the shipped skins, so every skin path the window sees points inside that folder.
class MainWindowSkin : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* skin : {"Default", "Dark"}) {
            const QString folder = Root() + QStringLiteral("Skins/") + QString::fromLatin1(skin);
            ASSERT_TRUE(QDir().mkpath(folder));
            // VJ_SHIPPED_SKINS is pasted as a string literal; a failed copy stops the test before
            // any window is made, so later skin checks never run on a missing file.
            ASSERT_TRUE(QFile::copy(QStringLiteral(VJ_SHIPPED_SKINS "/") + QString::fromLatin1(skin) +
                                        QStringLiteral("/skin.usk"),
                                    folder + QStringLiteral("/skin.usk")));
        }
    }
    QString Root() const { return FDir.path() + QStringLiteral("/prog/"); }
    QString SettingsFile() const { return Root() + QStringLiteral("Settings/settings.ini"); }
    // The same path form the window stores, so it can be compared directly with Skin().SkinFile()
    // and with what settings.ini holds after a save.
    QString SkinFile(const char* name) const {
        return Root() + QStringLiteral("Skins/") + QString::fromLatin1(name) + QStringLiteral("/skin.usk");
    }
    // The value gets a blank on each side, so the window must trim it before loading: the Dark
    // test compares the loaded path with the untrimmed SkinFile result.
    void WriteSettings(const QString& skinFile) {
        vjtest::WriteFile(SettingsFile(),
                          "[Jukebox]\nCSVChar=,\n[Geometry]\nFullScreen=0\n[Preferences]\n"
                          "AutoPlay=0\n[Skins]\nSkinFile = " +
                              skinFile.toUtf8() + " \n");
    }
    // Only constructs the window and runs FormCreate; settings and skin come later, from
    // LoadSettings or from StartUp, so each test chooses how far startup goes.
    std::unique_ptr<TfrmMain> Create() {
        const TcommandLine cl;
        auto frm = std::make_unique<TfrmMain>(cl, TjukeboxFolders(cl, Tregistry(QString(), QString()), Root(),
                                                                  FDir.path() + QStringLiteral("/home")));
        EXPECT_TRUE(frm->FormCreate());
        return frm;
    }
    // Runs the startup phases with real event processing and up to 100 turns of waiting for Ready;
    // any message box they raise is recorded in FDialogs.
    void StartUp(TfrmMain& frm) {
        TstartupHooks hooks;
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        hooks.ReadyWaitTurns = 100;
        RunStartupPhases(frm, FDialogs.Dialogs, hooks);
    }
    QTemporaryDir FDir;
    TscopedDialogs FDialogs;
};

// The dark skin changes colours, fonts and row heights; going back to the default skin, which
// names no fonts, brings back the designed ones instead of keeping the dark ones.
TEST_F(MainWindowSkin, TheShippedSkinsReachTheControlsAndSwitchingBackRestoresTheDesignedLook) {
    WriteSettings(SkinFile("Dark"));  // with blanks round the value, as an owner may edit it
    auto frm = Create();
    // LoadSettings alone applies the skin, without the startup phases or showing the window.
    frm->LoadSettings();
    TtouchLayout& layout = *frm->Layout();
    EXPECT_EQ(frm->Skin().SkinFile(), SkinFile("Dark"));
    EXPECT_TRUE(frm->Skin().Problems.isEmpty()) << frm->Skin().Problems.join(QLatin1Char('\n')).toStdString();
    // The dark tree colour and a row height of 64 on both the layout and the track list; the
    // Default checks below rely on this 64 to show the height really changed back.
    EXPECT_EQ(layout.Tree()->Color(), QColor(0x18, 0x1B, 0x22));
    EXPECT_EQ(layout.ItemHeight(), 64);
    EXPECT_EQ(layout.TrackList()->ItemHeight(), 64);
    EXPECT_EQ(layout.TrackList()->font().pointSize(), 18);
    auto* play = frm->findChild<TmySkinButton*>(QStringLiteral("PlayPause"));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->FontColor(), QColor(Qt::white));  // readable on the dark buttons
    auto* credits = frm->findChild<QLabel*>(QStringLiteral("TitleCreditsCount"));
    ASSERT_TRUE(credits);
    // The credits label takes both colour and point size from the skin; after switching, the
    // Default skin must set them back to black and 20 points.
    EXPECT_EQ(credits->palette().color(QPalette::WindowText), QColor(0xFF, 0xC2, 0x4A));
    EXPECT_EQ(credits->font().pointSize(), 24);

    // Another skin is loaded on the same window, so the same widget pointers are checked again:
    // whatever Dark set must be reset, not left behind.
    frm->LoadSkin(SkinFile("Default"));
    EXPECT_EQ(layout.Tree()->Color(), QColor(Qt::white));
    EXPECT_EQ(layout.TrackList()->font().pointSize(), 13);
    EXPECT_EQ(play->FontColor(), QColor(Qt::black));  // readable on the light buttons
    EXPECT_EQ(credits->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(credits->font().pointSize(), 20);
    // UseFontHeightForItemHeight: the row follows the font, with room for a finger.
    EXPECT_GE(layout.ItemHeight(), 30);
    EXPECT_LT(layout.ItemHeight(), 64);
}

TEST_F(MainWindowSkin, AMissingSkinLeavesTheBuiltInLookAndTheChoiceIsSavedWithTheSettings) {
    // A skin path whose folder was never made.
    WriteSettings(Root() + QStringLiteral("Skins/Gone/skin.usk"));
    auto frm = Create();
    StartUp(*frm);
    EXPECT_TRUE(frm->Ready());
    // No message box: the missing skin falls back quietly to the Default skin in the program
    // folder.
    EXPECT_TRUE(FDialogs.Dialogs.Boxes.empty());
    EXPECT_EQ(frm->Skin().SkinFile(), SkinFile("Default"));
    // The white tree is the Default look.
    EXPECT_EQ(frm->Layout()->Tree()->Color(), QColor(Qt::white));

    // Switching skins after startup: the path written at close is the one loaded last, not the one
    // read at start.
    frm->LoadSkin(SkinFile("Dark"));
    frm->CloseForTermination();
    const TiniFile saved(SettingsFile());
    EXPECT_EQ(saved.ReadString(QStringLiteral("Skins"), QStringLiteral("SkinFile")), SkinFile("Dark"));
}

TEST_F(MainWindowSkin, AFirstRunOffersTheDarkSkin) {
    // Removing settings.ini each round makes every start a first run; only the answer to the skin
    // question changes between the rounds.
    for (const TdialogResult answer : {TdialogResult::Yes, TdialogResult::No}) {
        QFile::remove(SettingsFile());
        FDialogs.Dialogs.Boxes.clear();
        // One queued answer, taken by the first box, which is the skin question.
        FDialogs.Dialogs.BoxAnswers = {answer};
        auto frm = Create();
        StartUp(*frm);
        ASSERT_TRUE(frm->FirstRun());
        // At least two boxes: the skin question comes first, then the first-run configuration box.
        ASSERT_GE(FDialogs.Dialogs.Boxes.size(), 2u);
        EXPECT_EQ(FDialogs.Dialogs.Boxes[0].Caption, QStringLiteral("Choose a Skin"));
        EXPECT_EQ(FDialogs.Dialogs.Boxes[1].Caption, QStringLiteral("First Run Configuration"));
        // Yes to the skin question loads Dark; No leaves Default.
        EXPECT_EQ(frm->Skin().SkinFile(),
                  answer == TdialogResult::Yes ? SkinFile("Dark") : SkinFile("Default"));
        frm->CloseForTermination();
    }
}

}  // namespace
