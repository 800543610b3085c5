/*
 * Tests the Qt windows around the video player against real GStreamer playback into test sinks.
 * The fixture selects those sinks, installs the player windows and shows a 400 by 300 parent.
 * MakeVideo attaches a player to that parent with settings loaded from an empty ini. The tests
 * cover where full screen goes, when the panel is shown, cursor hiding, double-click handling, and
 * ownership of a panel whose window is destroyed. They also cover the settings dialog, the filters
 * window, and the native window handle given to the sink.
 */
#include "players/ui/player_windows.h"
#include "common/ini_file.h"
#include "players/dshow_player.h"
#include "players/ui/dshow_player_dialog.h"
#include "players/ui/filter_graph_panel.h"
#include "players/ui/filters_window.h"
#include "support/media_fixtures.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PlayerWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vjtest::ForceTestSinks();
        InstallPlayerWindows();
        ASSERT_TRUE(FDir.isValid());
        FParent.resize(400, 300);
        FParent.show();
    }
    void TearDown() override {
        // These hooks are static, so they are cleared after each test to keep one test's setup
        // from reaching the next.
        TVideoPlayer::PanelFactory = nullptr;
        TdshowPlayer::ConfigureDialog = nullptr;
    }

    // A video player drawing into FParent, ready to play.
    std::unique_ptr<TVideoPlayer> MakeVideo() {
        auto video = std::make_unique<TVideoPlayer>();
        // An empty ini means default settings, which allow full screen on double-click.
        TiniFile ini;
        video->LoadSettings(ini, "Player");
        video->SetParent(&FParent);
        return video;
    }
    TmyFilterGraphPanel& PanelOf(TVideoPlayer& video) {
        // The reference cast throws std::bad_cast if the installed factory made a different panel
        // type.
        return dynamic_cast<TmyFilterGraphPanel&>(video.Panel());
    }

    QTemporaryDir FDir;
    QWidget FParent;
};

TEST_F(PlayerWindowsTest, MonitorOutsideTheScreensBecomesTheFirst) {
    auto video = MakeVideo();
    auto& panel = PanelOf(*video);
    const QRect first = QGuiApplication::screens().first()->geometry();
    // Out-of-range indices (5 and -1) and 0 all select the first screen. Its full-screen window is
    // expected to cover that screen plus one extra pixel of height.
    for (const int index : {5, -1, 0}) {
        video->SetFullScreenMonitor(index);
        EXPECT_EQ(video->GetFullScreenMonitor(), 0) << index;
        EXPECT_EQ(panel.FullScreenWindow()->geometry(),
                  QRect(first.topLeft(), QSize(first.width(), first.height() + 1)));
    }
}

TEST_F(PlayerWindowsTest, VideoShowsThePanelAndGoesFullScreenByItself) {
    const QString clip = FDir.filePath("clip.avi");
    ASSERT_TRUE(vjtest::MakeVideo(clip, 320, 180, 50));
    const QString tone = FDir.filePath("tone.wav");
    vjtest::MakeWav(tone, 1.0);

    auto video = MakeVideo();
    auto& panel = PanelOf(*video);
    EXPECT_EQ(panel.parentWidget(), &FParent);
    EXPECT_EQ(panel.geometry(), FParent.rect());  // fills its parent

    // A tone has no picture, so the panel stays hidden. A clip shows the panel, and stopping hides
    // it again.
    ASSERT_TRUE(video->OpenAndPlay(tone));
    EXPECT_FALSE(panel.isVisible());  // no picture: auto-hidden
    ASSERT_TRUE(video->OpenAndPlay(clip));
    EXPECT_TRUE(panel.isVisible());
    EXPECT_FALSE(video->GetFullScreen());
    video->Stop();
    EXPECT_FALSE(panel.isVisible());  // stopped and auto-hidden

    TvideoPlayerEvents events;
    QStringList fullScreen;
    events.OnFullScreenEnable = [&](TObject*) { fullScreen << "on"; };
    events.OnFullScreenDisable = [&](TObject*) { fullScreen << "off"; };
    video->SetEvents(&events);
    // With auto full screen on, playing the clip enters full screen by itself. The panel moves
    // into the full-screen window and the enable event fires once. Leaving full screen puts the
    // panel back in FParent and fires the disable event.
    video->SetAutoFullScreen(true);
    ASSERT_TRUE(video->OpenAndPlay(clip));
    EXPECT_TRUE(video->GetFullScreen());
    EXPECT_EQ(fullScreen.join(","), "on");
    EXPECT_EQ(panel.parentWidget(), panel.FullScreenWindow());
    EXPECT_TRUE(panel.FullScreenWindow()->isVisible());
    video->SetFullScreen(false);
    EXPECT_EQ(panel.parentWidget(), &FParent);
    EXPECT_FALSE(panel.FullScreenWindow()->isVisible());
    EXPECT_EQ(fullScreen.join(","), "on,off");
}

TEST_F(PlayerWindowsTest, CursorHidesAfterFiveIdleSecondsInFullScreen) {
    auto video = MakeVideo();
    auto& panel = PanelOf(*video);
    video->SetFullScreen(true);
    ASSERT_TRUE(video->GetFullScreen());
    // Entering full screen hides the cursor at once.
    EXPECT_TRUE(panel.CursorHidden());  // hidden on entering

    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers synchronously, so the move has been handled before the next check.
    QCoreApplication::sendEvent(&panel, &move);
    EXPECT_FALSE(panel.CursorHidden());
    // Ten ticks of 500 ms add up to exactly 5000 ms, and the cursor must still show. The eleventh
    // tick goes past 5 s, so the cursor must be hidden only after strictly more than five idle
    // seconds.
    for (int i = 0; i < 10; ++i) panel.GraphTimerTick(500);  // exactly 5 s: not yet
    EXPECT_FALSE(panel.CursorHidden());
    panel.GraphTimerTick(500);
    EXPECT_TRUE(panel.CursorHidden());
}

TEST_F(PlayerWindowsTest, DoubleClickTogglesFullScreenWhenAllowed) {
    auto video = MakeVideo();
    auto& panel = PanelOf(*video);
    auto doubleClick = [&panel] {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&panel, &click);
    };
    // With the default settings, each double-click toggles full screen.
    doubleClick();
    EXPECT_TRUE(video->GetFullScreen());
    doubleClick();
    EXPECT_FALSE(video->GetFullScreen());

    TiniFile ini;
    ini.WriteBool("Player", "DoubleClickFullScreen", false);
    // After reloading with the option off, a double-click leaves the player windowed.
    video->LoadSettings(ini, "Player");
    doubleClick();
    EXPECT_FALSE(video->GetFullScreen());
}

TEST_F(PlayerWindowsTest, APanelFreedWithItsWindowIsNotFreedAgain) {
    auto parent = std::make_unique<QWidget>();
    auto video = std::make_unique<TVideoPlayer>();
    video->SetParent(parent.get());
    video->SetAutoFullScreen(true);
    // Qt deletes child widgets with their parent, so the panel is already gone. The player must
    // still answer, reload its settings and be destroyed without deleting the panel a second time.
    parent.reset();  // takes the panel with it
    EXPECT_TRUE(video->GetAutoFullScreen());
    TiniFile ini;
    video->LoadSettings(ini, "Player");
    video.reset();
}

TEST_F(PlayerWindowsTest, SettingsWindowShowsAndAppliesTheEngineSettings) {
    TdshowPlayer player;
    TiniFile ini;
    ini.WriteString("Player", "VideoSoundCard", "USB Speakers");
    ini.WriteInteger("Player", "FullScreenMonitor", 0);
    player.LoadSettings(ini, "Player");
    const QStringList cards = {DefaultSoundDeviceName, "USB Speakers"};
    const std::vector<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};

    {
        // The dialog is built from fixed card names and monitor rectangles rather than the real
        // system. Each monitor is listed as its number, then left, top, right and bottom. For
        // example, the second one at x 1920 and 1280 wide ends at 3200.
        TfrmDShowPlayer dialog(player, nullptr, cards, monitors);
        EXPECT_EQ(dialog.windowTitle(), "DirectShow Configuration");
        ASSERT_EQ(dialog.Monitors()->count(), 2);
        EXPECT_EQ(dialog.Monitors()->itemText(0), "1: (0, 0, 1920, 1080)");
        EXPECT_EQ(dialog.Monitors()->itemText(1), "2: (1920, 0, 3200, 1024)");
        EXPECT_EQ(dialog.Monitors()->currentIndex(), 0);
        EXPECT_EQ(dialog.SoundCards()->currentText(), "USB Speakers");
        EXPECT_FALSE(dialog.AutoFullScreen()->isChecked());
        dialog.AutoFullScreen()->setChecked(true);
        dialog.SoundCards()->setCurrentIndex(0);
        // Rejecting is the Cancel path. The dialog is destroyed at the end of the block and
        // nothing it showed is applied.
        dialog.reject();
    }
    EXPECT_FALSE(player.Video().GetAutoFullScreen());  // Cancel changes nothing
    EXPECT_EQ(player.Video().VideoSoundCard(), "USB Speakers");

    TfrmDShowPlayer dialog(player, nullptr, cards, monitors);
    dialog.AutoFullScreen()->setChecked(true);
    dialog.SoundCards()->setCurrentIndex(0);
    // Accepting applies both the checkbox and the selected sound card to the player.
    dialog.accept();
    EXPECT_TRUE(player.Video().GetAutoFullScreen());
    EXPECT_EQ(player.Video().VideoSoundCard(), DefaultSoundDeviceName);
}

TEST_F(PlayerWindowsTest, FiltersWindowListsTheGraphsElements) {
    const QString tone = FDir.filePath("tone.wav");
    vjtest::MakeWav(tone, 1.0);
    auto video = MakeVideo();
    ASSERT_TRUE(video->Open(tone));
    // The window lists the open graph's elements with the graph's top element first, and includes
    // the WAV parser among the others.
    TfrmFilters window(video->Graph(), &FParent);
    EXPECT_EQ(window.windowTitle(), "DirectShow Filters");
    ASSERT_GT(window.List()->count(), 2);
    EXPECT_EQ(window.List()->item(0)->text(), "Velmora graph");
    EXPECT_FALSE(window.List()->findItems("wavparse", Qt::MatchStartsWith).isEmpty());

    // PropertyLines renders an element's properties as name = value lines, with strings in quotes.
    const QStringList properties = TfrmFilters::PropertyLines(video->Graph().Filters().Item(0).Filter.Get());
    EXPECT_TRUE(properties.contains("name = \"Velmora graph\"")) << properties.join("; ").toStdString();
}

// Changing the window's flags (always on top, the frameless full-screen rectangle) may recreate
// the native windows below it; the sink draws into the panel's window as it is afterwards.
TEST_F(PlayerWindowsTest, TheSinkFollowsThePanelsWindowThroughFlagChanges) {
    auto video = MakeVideo();
    auto& panel = PanelOf(*video);
    // The sink is handed the panel's current native window id.
    ASSERT_EQ(video->Graph().WindowHandle(), static_cast<std::uintptr_t>(panel.winId()));
    for (const Qt::WindowType flag : {Qt::WindowStaysOnTopHint, Qt::FramelessWindowHint}) {
        // Each flag change may recreate the native window. The parent is shown again and events
        // are processed so that any new window exists before the handle is compared.
        FParent.setWindowFlag(flag, true);
        FParent.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(video->Graph().WindowHandle(), static_cast<std::uintptr_t>(panel.winId())) << flag;
    }
}

}  // namespace
