/*
 * Installs the widget implementations: the factory for each new video player's panel and the
 * engine's settings dialog, which runs modally over the active window.
 */
#include "players/ui/player_windows.h"

#include "players/dshow_player.h"
#include "players/ui/dshow_player_dialog.h"
#include "players/ui/filter_graph_panel.h"
#include "players/video_player.h"

#include <QApplication>

void InstallPlayerWindows() {
    // Each video player created afterwards gets its own panel from this factory.
    TVideoPlayer::PanelFactory = [] { return std::make_unique<TmyFilterGraphPanel>(); };
    TdshowPlayer::ConfigureDialog = [](TdshowPlayer& player) {
        TfrmDShowPlayer dialog(player, QApplication::activeWindow());
        dialog.exec();
    };
}
