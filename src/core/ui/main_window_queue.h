// The main window's queue and playback controls on its touch layout: the queue and transport
// actions (placed on the window so their shortcuts work; window messages find them by name), the
// playback menus, the taps on the track list and the queue list under the queue-mode settings,
// and the settings these keep. The window owns one from the moment the jukebox's events are connected;
// it goes before the layout and the core. UI thread only.
#pragma once

#include "core/jukebox_browsing.h"
#include "core/playback_menus.h"
#include "core/queue_operations.h"
#include "core/ui/queue_actions.h"

#include <QObject>

#include <memory>

class TcustomYorvListBox;
class TstackerCommands;
class TfrmBaseJukebox;
class TtouchLayout;

// The track list as the queue operations see it: the rows of the touch list over the tracks it
// shows.
class TtouchTrackListView : public ItrackListView {
public:
    TtouchTrackListView(TcustomYorvListBox& box, std::function<const TnodeTrackList&()> shown)
        : FBox(box), FShown(std::move(shown)) {}
    int RowCount() const override;
    bool RowSelected(int row) const override;
    TaudioTagPtr RowTrack(int row) const override;
    void UnselectRow(int row) override;
    int FocusedRow() const override;
    void ClearFocus() override;
    const TaudioTagList* ShownList() const override { return FShown().List; }
    bool ShowsStations() const override { return FShown().Kind == TnodeTrackList::nkStations; }

private:
    TcustomYorvListBox& FBox;
    std::function<const TnodeTrackList&()> FShown;
};

class TmainWindowQueue : public QObject {
    Q_OBJECT
public:
    TmainWindowQueue(TfrmBaseJukebox& window, TtouchLayout& layout);
    ~TmainWindowQueue() override;

    TqueueActions& Actions() noexcept { return *FActions; }
    TplaybackMenus& Menus() noexcept { return FMenus; }
    TtouchTrackListView& TrackListView() noexcept { return FTrackView; }
    // The stacker window's commands (cartridges, CD steps), on the jukebox list.
    TstackerCommands& StackerCommands() noexcept { return *FStackerCommands; }

    // The queue settings of the window's preferences into the controllers, and back before they
    // are saved.
    void ApplySettings();
    void StoreSettings();
    // The track list's selection rule follows the queue mode (one row in instant play).
    void Rewire();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TaudioTagListPtr SelectedPlaylist() const;
    // "&Configure" (stacker): the stacker window, modal, with its settings kept in settings.ini.
    void ShowStackerWindow();
    void TrackListTapped();
    void QueueListTapped();

    TfrmBaseJukebox& FWindow;
    TtouchLayout& FLayout;
    TqueueOperations& FQueue;
    TplaybackMenus FMenus;
    TtouchTrackListView FTrackView;
    std::unique_ptr<TstackerCommands> FStackerCommands;
    std::unique_ptr<TqueueActions> FActions;
    bool FTrackDoubleTap = false;  // the press being released was the second of a double tap
    bool FQueueDoubleTap = false;
    bool FOwnsSequencerStatus = false;
};
