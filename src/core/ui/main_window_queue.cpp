/*
 * Connects the window's track and queue lists to the queue controllers. TtouchTrackListView
 * presents the shown tracks and the list box as one track-list view, bounded by whichever is
 * shorter. TmainWindowQueue fills the hooks of the queue operations, menus, stacker commands and
 * sequencer with calls back into the window. It also makes the queue actions and turns taps on the
 * lists into queue commands. Its destructor clears those hooks because the controllers outlive it.
 * ApplySettings and StoreSettings copy the queue preferences between the settings and the
 * controllers.
 */
#include "core/ui/main_window_queue.h"

#include "common/error_log.h"
#include "common/ini_file.h"
#include "core/jukebox_core.h"
#include "core/ui/choose_cd_dialog.h"
#include "core/ui/frm_base_jukebox.h"
#include "core/ui/frm_stacker_list.h"
#include "core/ui/frm_tag_list_rules.h"
#include "core/ui/touch_layout.h"
#include "jukebox/stacker_commands.h"
#include "players/custom_media_player.h"
#include "skin/touch_tree_view.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

// --- the track list ---

int TtouchTrackListView::RowCount() const { return std::min(FShown().Count(), FBox.Count()); }

// Rows past the shown tracks count as unselected even when the box has them: with 10 tracks and 12
// rows, rows 10 and 11 are false.
bool TtouchTrackListView::RowSelected(int row) const {
    return row >= 0 && row < RowCount() && FBox.Selected(row);
}

TaudioTagPtr TtouchTrackListView::RowTrack(int row) const {
    // Out of range, including -1, gives null.
    return row >= 0 && row < RowCount() ? FShown().Tracks[static_cast<std::size_t>(row)] : nullptr;
}

void TtouchTrackListView::UnselectRow(int row) {
    // Checked against the box rather than RowCount, so rows past the shown tracks can still be
    // cleared.
    if (row >= 0 && row < FBox.Count()) FBox.SetSelected(row, false);
}

int TtouchTrackListView::FocusedRow() const {
    // An index past the shown tracks reads as -1, and a box index of -1 passes through as -1.
    const int row = FBox.ItemIndex();
    return row < RowCount() ? row : -1;
}

void TtouchTrackListView::ClearFocus() { FBox.SetItemIndex(-1); }

// --- the window's queue ---

TmainWindowQueue::TmainWindowQueue(TfrmBaseJukebox& window, TtouchLayout& layout)
    : FWindow(window),
      FLayout(layout),
      FQueue(window.Core().QueueOperations()),
      FMenus(window.Core().JukeboxList(), window.Core().Sequencer(), window.Core().PartyPlayGate()),
      FTrackView(*layout.TrackList(), [this]() -> const TnodeTrackList& { return FLayout.ShownTracks(); }) {
    TjukeboxCore& core = FWindow.Core();
    auto status = [this](const QString& text) { FWindow.ShowStatusMessage(text); };
    FQueue.Hooks.ShowStatusMessage = status;
    FQueue.Hooks.SelectedPlaylist = [this] { return SelectedPlaylist(); };
    // FActions is checked because it is made only further down, and the hook may run before then.
    FQueue.Hooks.DisplayChanged = [this] {
        FLayout.RefreshQueue();
        if (FActions) FActions->Update();
    };
    FMenus.Hooks.ShowStatusMessage = status;
    FMenus.Hooks.SelectedPlaylist = [this] { return SelectedPlaylist(); };
    FMenus.Hooks.EditRandomRules = [this](TtagListRules& rules, QString& dbQueryRule) {
        return TfrmTagListRules::Edit(FWindow.Core().JukeboxList(), rules, dbQueryRule, &FWindow);
    };
    FStackerCommands =
        std::make_unique<TstackerCommands>(core.JukeboxList(), FWindow.Folders().CartridgesFolder());
    // With no player at all, this reports not playing.
    FStackerCommands->IsPlaying = [this] {
        TcustomMediaPlayer* player = FWindow.Core().Player();
        return player && player->GetState() == psPlaying;
    };
    FStackerCommands->PlayNext = [this] { FWindow.Core().Sequencer().NextTrack(false); };
    FMenus.Hooks.ShowStackerWindow = [this] { ShowStackerWindow(); };
    FQueue.Hooks.ChooseAlbum = [this] {
        return TfrmChooseCD::Execute(FWindow.Core().JukeboxList(), &FWindow);
    };
    TplaybackSequencer& sequencer = core.Sequencer();
    // The status hook is taken only if nobody set one, and the flag makes the destructor clear
    // only its own.
    if (!sequencer.Hooks.ShowStatusMessage) {
        sequencer.Hooks.ShowStatusMessage = status;
        FOwnsSequencerStatus = true;
    }

    TqueueActions::Tlists lists;
    lists.TrackList = [this]() -> ItrackListView* { return &FTrackView; };
    lists.QueueRow = [this] { return FLayout.QueueList()->ItemIndex(); };
    lists.SelectQueueRow = [this](int row) { FLayout.QueueList()->SetItemIndex(row); };
    // Made after the hooks above, so the actions find them already set.
    FActions = std::make_unique<TqueueActions>(&FWindow, FQueue, sequencer, FMenus, std::move(lists));
    // Any change the actions report runs Rewire, so the track list's selection mode follows the
    // queue mode.
    FActions->OnChanged = [this] { Rewire(); };
    // On the window, so their shortcuts work wherever the focus is.
    for (QAction* action : FWindow.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (FActions->Action(action->objectName()) == action) FWindow.addAction(action);

    TcustomYorvListBox& tracks = *FLayout.TrackList();
    TcustomYorvListBox& queue = *FLayout.QueueList();
    // The filters catch double clicks on both lists and Delete on the queue.
    tracks.installEventFilter(this);
    queue.installEventFilter(this);
    // A tap is settled at its release; a swipe that scrolled the list never reaches these.
    tracks.OnMouseUp = [this](TObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        // Only the left button counts as a tap.
        if (button == Qt::LeftButton) TrackListTapped();
    };
    queue.OnMouseUp = [this](TObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        if (button == Qt::LeftButton) QueueListTapped();
    };
    // A double tap on a cover queues the album its tap put in the track list, as "&Add All" does.
    FLayout.OnTileDoubleTapped = [this](const TcoverTile&) {
        // Runs through the action, so its enabled state and checks apply as for a menu choice.
        FActions->Action(QStringLiteral("actnQueueAddAll"))->trigger();
    };
    // Sets the selection mode for the starting queue mode.
    Rewire();
}

TmainWindowQueue::~TmainWindowQueue() {
    // The layout's lists outlive this object, so their callbacks into it are dropped first.
    FLayout.OnTileDoubleTapped = nullptr;
    if (TcustomYorvListBox* tracks = FLayout.TrackList()) tracks->OnMouseUp = nullptr;
    if (TcustomYorvListBox* queue = FLayout.QueueList()) queue->OnMouseUp = nullptr;
    // The controllers outlive this object: nothing of it may be called any more.
    FQueue.Hooks.ShowStatusMessage = nullptr;
    FQueue.Hooks.SelectedPlaylist = nullptr;
    FQueue.Hooks.DisplayChanged = nullptr;
    FQueue.Hooks.ChooseAlbum = nullptr;
    // The sequencer hook is cleared only when this object set it.
    if (FOwnsSequencerStatus) FWindow.Core().Sequencer().Hooks.ShowStatusMessage = nullptr;
}

void TmainWindowQueue::ApplySettings() {
    const auto& p = FWindow.Settings().Prefs;
    // Any mode other than instant play becomes queue mode. The double-click setting is clamped to
    // 0..2, so 5 becomes 2.
    FQueue.QueueMode = p.QueueMode == qmInstantPlay ? qmInstantPlay : qmQueue;
    FQueue.SingleClickQueue = p.SingleClickQueue;
    FQueue.QueueDoubleClick = TqueueDoubleClick(std::clamp(p.QueueDoubleClick, 0, 2));
    FQueue.KeepTrackCount = p.KeepQueueTrackCount;
    FQueue.ShowRandomUpNext = p.ShowRandomUpNext;
    FQueue.QueueRadioStations = p.QueueRadioStations;
    FQueue.QueueTracksWithRadio = p.QueueTracksWithRadio;
    FQueue.SetNoDuplicates(p.NoQueueDuplications);
    TplaybackSequencer& sequencer = FWindow.Core().Sequencer();
    sequencer.ShowTimeRemaining = p.ShowTimeRemaining;
    sequencer.ShowMessages = p.ShowMessages;
    // Update comes first, then Rewire, so a changed queue mode also resets the selection mode.
    FActions->Update();
    Rewire();
}

void TmainWindowQueue::StoreSettings() {
    auto& p = FWindow.Settings().Prefs;
    p.QueueMode = FQueue.QueueMode;
    p.SingleClickQueue = FQueue.SingleClickQueue;
    p.QueueDoubleClick = FQueue.QueueDoubleClick;
    p.KeepQueueTrackCount = FQueue.KeepTrackCount;
    p.ShowRandomUpNext = FQueue.ShowRandomUpNext;
    p.QueueRadioStations = FQueue.QueueRadioStations;
    p.QueueTracksWithRadio = FQueue.QueueTracksWithRadio;
    p.NoQueueDuplications = FQueue.NoDuplicates();
    // ShowMessages is read by ApplySettings but not stored back here.
    p.ShowTimeRemaining = FWindow.Core().Sequencer().ShowTimeRemaining;
}

void TmainWindowQueue::Rewire() {
    TcustomYorvListBox& tracks = *FLayout.TrackList();
    const bool several = FQueue.QueueMode == qmQueue;
    // Returns early when the mode already fits, so a call with no change keeps the selection.
    if (tracks.MultiSelect() == several) return;
    tracks.SetMultiSelect(several);
    // On leaving multi-select with several rows chosen, only the focused row stays selected, or
    // none if nothing has focus.
    if (!several && tracks.SelCount() > 1) {
        const int row = tracks.ItemIndex();
        tracks.ClearSelection();
        if (row >= 0) tracks.SetSelected(row, true);
    }
}

void TmainWindowQueue::ShowStackerWindow() {
    // The window is modal. Its settings are read from the file first and written back after exec
    // returns.
    TfrmStackerList window(FWindow.Core().JukeboxList(), *FStackerCommands, &FWindow);
    TiniFile settings(FWindow.SettingsFileName());
    window.ReadSettings(settings);
    window.SetPartyPlay(FWindow.PartyPlayOn());
    window.exec();
    // Nothing is written when either the window's settings or this file could not be read, so a
    // file that failed to read is not overwritten.
    if (FWindow.SettingsUnreadable() || settings.ReadFailed()) return;
    window.WriteSettings(settings);
    try {
        // A failed save is logged and not passed on.
        settings.UpdateFile();
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("Saving the stacker window's settings"));
    }
}

TaudioTagListPtr TmainWindowQueue::SelectedPlaylist() const {
    // Gives null unless the selected tree node holds a playlist and a jukebox list exists. The
    // result is looked up by its index in the playlists.
    const TmyNode* node = FLayout.Tree()->SelectedNode();
    const auto* list = node ? dynamic_cast<const TaudioTagList*>(node->Data()) : nullptr;
    if (!list || !FWindow.Core().HasJukeboxList()) return nullptr;
    const TaudioTagPlaylistList& playlists = FWindow.Core().JukeboxList().Playlists();
    return playlists.Lists(playlists.IndexOfList(list));
}

bool TmainWindowQueue::eventFilter(QObject* watched, QEvent* event) {
    const bool tracks = watched == FLayout.TrackList();
    const bool queue = watched == FLayout.QueueList();
    if ((tracks || queue) && event->type() == QEvent::MouseButtonDblClick) {
        // The list takes the second press as a press; its release runs the double tap.
        (tracks ? FTrackDoubleTap : FQueueDoubleTap) = true;
    } else if (queue && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        FActions->Action(QStringLiteral("actnQueueDelete"))->trigger();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TmainWindowQueue::TrackListTapped() {
    // exchange reads and clears the flag together, so one double tap affects one release only.
    const bool doubleTap = std::exchange(FTrackDoubleTap, false);
    try {
        FQueue.TrackListClicked(FTrackView, doubleTap);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("A tap on the track list"));
    }
}

void TmainWindowQueue::QueueListTapped() {
    // A single tap on the queue does nothing; only the release after a double click acts.
    if (!std::exchange(FQueueDoubleTap, false)) return;
    const int row = FLayout.QueueList()->ItemIndex();
    // With no focused row, the double tap is dropped.
    if (row < 0) return;
    try {
        FQueue.QueueDoubleClicked(row);
    } catch (const std::exception&) {
        LogCaughtError(QStringLiteral("A double tap on the queue list"));
    }
    // Runs even after a logged exception. In move-to-top mode the focus goes to the top row,
    // otherwise it stays on the tapped row.
    FLayout.QueueList()->SetItemIndex(FQueue.QueueDoubleClick == qdcMoveToTop ? 0 : row);
}
