// The concrete main window of the jukebox: its titles and name, the about window that doubles as
// the start-up progress window, and (with later parts) the automation object and the extra
// track-detail panels.
#pragma once

#include "core/ui/frm_custom_kestrune.h"
#include "skin/skin_file.h"

#include <memory>

class TframeSearch;
class TmainMenu;
class TmainWindowQueue;
class TstackerPanel;
class TtouchLayout;

class TfrmMain : public TfrmCustomKestrune {
    Q_OBJECT
public:
    TfrmMain(const TcommandLine& commandLine, TjukeboxFolders folders, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The name other programs and the window manager know the main window by.
    static QString MainWindowName() { return QStringLiteral("Velmora Jukebox Main"); }

    bool FormCreate() override;
    void FormDestroy() override;
    TfrmVJAbout* ProgressWindow() const override { return FAbout.get(); }
    void ReadSettings(const TiniFile& ini) override;
    void ReadLateSettings(const TiniFile& ini) override;
    void WriteSettings(TiniFile& ini) override;
    void RunCreationStep(TcreationStep step) override;
    void RunInitialiseStep(TinitialiseStep step) override;
    void AfterPostInitialise() override;
    TtouchLayout* Layout() const noexcept { return FLayout; }
    // The queue and playback controls; null before the jukebox's events are connected.
    TmainWindowQueue* QueueControls() const noexcept { return FQueueControls.get(); }
    // The song search over the browsing lists (hidden until the Search button opens it).
    TframeSearch* SearchFrame() const noexcept { return FSearch; }
    // The stacker's strip under the touch layout; null before the jukebox's events are connected.
    TstackerPanel* StackerPanel() const noexcept { return FStackerPanel; }
    void ApplyPartyPlay() override;
    // The main menu, its Menu button and the lists' pop-up menus; owned by the window.
    TmainMenu* MainMenu() const noexcept { return FMainMenu; }
    // The skin of the main window and its font containers; saved with the settings.
    TskinFile& Skin() noexcept { return FSkin; }
    // Applies a skin file from the designed fonts up (a skin names only what it changes).
    void LoadSkin(const QString& fileName);
    // View/Kind: the layout shows the style (a stored 3 or 4 shows the tree and stays stored) and
    // the style actions are ticked to match.
    void SetViewStyle(int style);
    // The shipped dark skin, when the skins folder has it.
    QString DarkSkinFile() const;

protected:
    QWidget* VideoPanelParent() const override;
    void CurrentTrackChanged() override;
    void PlayerStateChanged() override;
    void JukeboxListBitsChanged() override;
    void ShowPartyPlayOptions() override;
    void ShowMainMenu(bool on) override;
    void DescribeWindow(TsettingsContext& context) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The stacker panel and the stacker actions' ticks follow the stacker and party play.
    void RefreshStacker();

    TskinFile FSkin;
    std::unique_ptr<TfrmVJAbout> FAbout;
    TtouchLayout* FLayout = nullptr;  // owned by the window as its central widget
    std::unique_ptr<TmainWindowQueue> FQueueControls;
    TframeSearch* FSearch = nullptr;         // owned by the layout as its child
    TmainMenu* FMainMenu = nullptr;          // a child of the window
    TstackerPanel* FStackerPanel = nullptr;  // owned by the central widget
};
