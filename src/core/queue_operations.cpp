/*
 * Carries out the queue commands on the jukebox list's queue, or on a playlist set as edit target,
 * which takes the queue's place for adding, moving and deleting. Adding to the queue goes through
 * QueueCharged, which in credit mode takes one credit per track that went in and refuses when none
 * are left; playlist edits are never charged. Adding from a view prefers the search frame's
 * results, and queueing can skip a station that plays directly.
 */
#include "core/queue_operations.h"

#include "common/error_log.h"
#include "common/my_string_list.h"
#include "common/update_scope.h"
#include "core/playback_sequencer.h"
#include "jukebox/jukebox_list.h"
#include "platform/dialog_service.h"
#include "players/custom_media_player.h"

#include <algorithm>

TqueueOperations::TqueueOperations(TcustomlocalJukeboxList& list, TplaybackSequencer& sequencer,
                                   IpartyPlayGate& party)
    : FList(list), FSequencer(sequencer), FParty(party) {}

IdialogService& TqueueOperations::Dialogs() const { return FDialogs ? *FDialogs : DialogService(); }

void TqueueOperations::Status(const QString& text) const {
    if (Hooks.ShowStatusMessage) Hooks.ShowStatusMessage(text);
}

void TqueueOperations::Changed() const {
    if (Hooks.DisplayChanged) Hooks.DisplayChanged();
}

bool TqueueOperations::LoopQueue() const { return FList.Jukebox().LoopQueue(); }
void TqueueOperations::SetLoopQueue(bool on) { FList.SetLoopQueue(on); }
bool TqueueOperations::NoDuplicates() const { return Queue().NoDuplicates(); }
void TqueueOperations::SetNoDuplicates(bool on) { FList.SetQueueNoDuplicates(on); }

TaudioTagList& TqueueOperations::Queue() const { return FList.Jukebox().Queue(); }

TaudioTagList& TqueueOperations::Target() const {
    // A playlist removed while it was being edited ends the editing.
    if (FEditTarget && FList.Playlists().IndexOfList(FEditTarget.get()) < 0) {
        // Target is const, but the stale pointer is dropped here, so every later call sees the
        // queue again; Changed lets the display follow.
        const_cast<TqueueOperations*>(this)->FEditTarget.reset();
        Changed();
    }
    return FEditTarget ? *FEditTarget : Queue();
}

void TqueueOperations::SetEditTarget(const TaudioTagListPtr& playlist) {
    if (playlist == FEditTarget) return;
    FEditTarget = playlist;
    Changed();
}

void TqueueOperations::EditSelectedPlaylist() {
    if (Hooks.SelectedPlaylist)
        if (TaudioTagListPtr list = Hooks.SelectedPlaylist()) SetEditTarget(list);
}

// --- adding ---

void TqueueOperations::NoCredits() const {
    Dialogs().MessageBox(NoCreditsText, QString(), TdialogIcon::Information, TdialogButtons::Ok);
    if (Hooks.CancelDrags) Hooks.CancelDrags();
}

void TqueueOperations::AddedMessage(int count) const {
    Status(QStringLiteral("Added %1 Track%2 to the Queue")
               .arg(count)
               .arg(count == 1 ? QString() : QStringLiteral("s")));
}

int TqueueOperations::QueueCharged(const TaudioTagPtr& tag, bool atTop) {
    const bool charge = CreditMode();
    // Credits are checked before queueing, so -1 means nothing was tried. Example: with 2 credits,
    // a track that goes in leaves 1.
    if (charge && FParty.Credits() <= 0) return -1;
    const int taken = atTop ? FList.QueueTrackNext(tag) : FList.QueueTrack(tag);
    // Only a track that went in costs a credit: a duplicate or a full queue is free.
    if (taken > 0 && charge) FParty.SetCredits(FParty.Credits() - 1);
    return taken;
}

int TqueueOperations::QueueListCharged(const TaudioTagList& list) {
    // Without credit mode, the whole list goes to the jukebox list in one call. Otherwise each
    // track is charged and the loop stops at the first refusal for credits: with 2 credits and
    // five new tracks, two go in, the box shows once and 2 comes back.
    if (!CreditMode()) return FList.QueueList(list);
    int taken = 0;
    TupdateScope<TaudioTagList> hold(Queue());
    for (const auto& tag : list) {
        const int r = QueueCharged(tag, false);
        if (r < 0) {
            NoCredits();
            break;
        }
        taken += r;
    }
    return taken;
}

void TqueueOperations::InterruptStation() {
    // A station playing directly gives way to the queue unless tracks queue behind it.
    if (FSequencer.RadioName().isEmpty() || QueueTracksWithRadio) return;
    FSequencer.Player().PlayNext();
}

ItrackListView& TqueueOperations::Source(ItrackListView& trackList) const {
    ItrackListView* search = Hooks.SearchFrameView ? Hooks.SearchFrameView() : nullptr;
    return search ? *search : trackList;
}

int TqueueOperations::AddSelected(ItrackListView& trackList) {
    int taken = 0;
    try {
        // Target() runs after holdTarget is made, so a playlist removed while being edited is
        // dropped before FEditTarget is tested below.
        TupdateScope<TaudioTagList> holdTarget(FEditTarget.get());
        Target();  // drops an edit target whose playlist is gone
        ItrackListView& view = Source(trackList);
        // Only the first selected station is handled; it is unselected and the loop ends. With
        // QueueRadioStations it is queued as a URL track built from its address and title.
        // Otherwise it plays at once, and its title becomes the radio name only when PlayFile
        // succeeded, leaving taken at 0.
        if (view.ShowsStations()) {
            for (int row = 0; row < view.RowCount(); ++row) {
                if (!view.RowSelected(row)) continue;
                const TaudioTagPtr station = view.RowTrack(row);
                view.UnselectRow(row);
                if (!station) break;
                if (QueueRadioStations) {
                    auto tag = std::make_shared<TaudioTag>();
                    tag->SetFilename(station->Filename());
                    tag->SetMediaType(mtURL);
                    tag->SetTitle(station->Title());
                    TmyStringList tags;
                    tags.AddObject(tag->Filename(), tag);
                    taken = FList.QueueTags(tags, true, true);
                } else if (FSequencer.Player().PlayFile(station->Filename())) {
                    FSequencer.SetRadioName(station->Title());
                }
                break;
            }
            return taken;
        }
        int collected = 0;
        TupdateScope<TaudioTagList> holdQueue(FEditTarget ? nullptr : &Queue());
        for (int row = 0; row < view.RowCount(); ++row) {
            if (!view.RowSelected(row)) continue;
            const TaudioTagPtr tag = view.RowTrack(row);
            // While editing, each selected row is copied into the playlist and unselected. taken
            // counts only the copies AddCopy accepted, and no credit is charged.
            if (FEditTarget) {
                if (tag && FEditTarget->AddCopy(*tag)) ++taken;
                ++collected;
                view.UnselectRow(row);
                continue;
            }
            const int r = QueueCharged(tag, false);
            // On running out of credits, this row and any later selected rows stay selected, while
            // rows already handled stay queued.
            if (r < 0) {
                NoCredits();
                break;
            }
            view.UnselectRow(row);
            taken += r;
            ++collected;
        }
        // InterruptStation runs once any row was handled, even when every track was refused. The
        // status message follows in both modes, also for 0.
        if (!FEditTarget && collected > 0) InterruptStation();
        AddedMessage(taken);
    } catch (...) {
        // An exception ends the loop, and the count of tracks already added is still returned.
        LogCaughtError(QStringLiteral("Adding the selected tracks"));
    }
    return taken;
}

int TqueueOperations::AddAllRows(ItrackListView& rows) {
    int taken = 0;
    // While editing, all rows are copied without a charge and no station is interrupted.
    if (FEditTarget) {
        TupdateScope<TaudioTagList> hold(*FEditTarget);
        for (int row = 0; row < rows.RowCount(); ++row)
            if (const TaudioTagPtr tag = rows.RowTrack(row); tag && FEditTarget->AddCopy(*tag)) ++taken;
        return taken;
    }
    {
        TupdateScope<TaudioTagList> hold(Queue());
        for (int row = 0; row < rows.RowCount(); ++row) {
            const int r = QueueCharged(rows.RowTrack(row), false);
            if (r < 0) {
                NoCredits();
                break;
            }
            taken += r;
        }
    }
    InterruptStation();
    return taken;
}

int TqueueOperations::AddAll(ItrackListView& view) {
    int taken = 0;
    // The search frame's rows take over whenever its hook returns a view, whatever view was passed
    // in.
    if (ItrackListView* search = Hooks.SearchFrameView ? Hooks.SearchFrameView() : nullptr)
        return AddAllRows(*search);
    const TaudioTagList* shown = view.ShownList();
    if (FEditTarget) {
        // A playlist is never added into itself: showing the edit target returns 0.
        if (shown == FEditTarget.get()) return 0;
        TupdateScope<TaudioTagList> hold(*FEditTarget);
        if (!shown) return 0;
        for (const auto& tag : *shown)
            if (FEditTarget->AddCopy(*tag)) ++taken;
        return taken;
    }
    if (!shown) return 0;
    taken = QueueListCharged(*shown);
    InterruptStation();
    return taken;
}

int TqueueOperations::QueueAlbum() {
    if (!Hooks.ChooseAlbum) return 0;
    const TaudioTagListPtr album = Hooks.ChooseAlbum();
    // Without the hook, or when the chooser returns null, nothing is queued. A queued album does
    // not interrupt a station.
    return album ? QueueListCharged(*album) : 0;
}

bool TqueueOperations::AddToTop(ItrackListView& view) {
    const int row = view.FocusedRow();
    if (row < 0 || row >= view.RowCount()) return false;
    const int r = QueueCharged(view.RowTrack(row), true);
    if (r < 0) NoCredits();
    view.ClearFocus();
    return r > 0;
}

bool TqueueOperations::PlayTrackListItemNow(ItrackListView& view) {
    try {
        const int row = view.FocusedRow();
        if (row < 0 || row >= view.RowCount()) return false;
        const int r = QueueCharged(view.RowTrack(row), true);
        if (r < 0) {
            NoCredits();
            return false;
        }
        // The row is unselected once the charge passed, even when the track was refused.
        view.UnselectRow(row);
        // The engine moves on at once: no Next wait, no party-play gate.
        if (r > 0) FSequencer.Player().PlayNext();
        return r > 0;
    } catch (...) {
        LogCaughtError(QStringLiteral("Playing the track-list item now"));
        return false;
    }
}

bool TqueueOperations::PreviousTrack(bool atTop) {
    try {
        if (FParty.PartyPlayOn()) return false;
        const TaudioTagHistoryList& history = FList.Jukebox().History();
        if (history.Count() < 2) return false;
        // The entry before the newest one is queued. Neither path charges a credit, and the plain
        // path appends a copy to the queue directly rather than through the jukebox list.
        const TaudioTagPtr previous = history.Items(history.Count() - 2);
        if (atTop) return FList.QueueTrackNext(previous) > 0;
        return Queue().AddCopy(*previous) != nullptr;
    } catch (...) {
        LogCaughtError(QStringLiteral("Queueing the previous track"));
        return false;
    }
}

bool TqueueOperations::QueueFile() {
    TfileChooser chooser;
    chooser.Caption = QStringLiteral("Queue File");
    chooser.Filter = Hooks.PlayableFilesFilter ? Hooks.PlayableFilesFilter() : QString();
    QString file;
    if (!Dialogs().OpenFileName(chooser, &file) || file.isEmpty()) return false;
    TaudioTagPtr known;
    bool added = false;
    // A library track is copied with its known tag; any other file goes through AddFromFile. A
    // failure is reported on the status line.
    if (FList.FindTrack(file, known))
        added = Queue().AddCopy(*known) != nullptr;
    else
        added = Queue().AddFromFile(file) != nullptr;
    if (!added) Status(QStringLiteral("Could not queue %1").arg(file));
    return added;
}

bool TqueueOperations::QueueFileName(const QString& fileName, bool atTop, bool charged) {
    TaudioTagPtr tag;
    if (!FList.FindTrack(fileName, tag)) return false;
    // Uncharged calls skip the credit check even in credit mode.
    if (charged) return QueueCharged(tag, atTop) > 0;
    return (atTop ? FList.QueueTrackNext(tag) : FList.QueueTrack(tag)) > 0;
}

bool TqueueOperations::PlayTrackNowByName(const QString& fileName) {
    TaudioTagPtr tag;
    // Next is forced only after the track went in at the top. A missing or refused track leaves
    // playback alone.
    if (!FList.FindTrack(fileName, tag) || FList.QueueTrackNext(tag) <= 0) return false;
    FSequencer.NextTrack(true);
    return true;
}

// --- list operations ---

int TqueueOperations::QueueMove(int from, int to, bool force) {
    if (QueueControlsLocked(force)) return -1;
    TaudioTagList& target = Target();
    // Both indices must lie inside the target. A playlist is moved directly, while the queue moves
    // through the jukebox list, whose refusal returns -1.
    if (from < 0 || from >= target.Count() || to < 0 || to >= target.Count()) return -1;
    if (FEditTarget)
        target.Move(from, to);
    else if (!FList.MoveQueueItem(from, to))
        return -1;
    return to;
}

int TqueueOperations::QueueMoveUp(int row, bool force) {
    if (QueueControlsLocked(force)) return -1;
    TaudioTagList& target = Target();
    // Row 0 has nowhere to go and returns -1; any other row returns its new index, row - 1.
    if (row <= 0 || row >= target.Count()) return -1;
    if (FEditTarget)
        target.MoveUp(row);
    else if (!FList.MoveQueueItemUp(row))
        return -1;
    return row - 1;
}

int TqueueOperations::QueueMoveDown(int row, bool force) {
    if (QueueControlsLocked(force)) return -1;
    TaudioTagList& target = Target();
    if (row < 0 || row >= target.Count()) return -1;
    // The last row stays where it is and its own index comes back, so it remains selected.
    if (row == target.Count() - 1) return row;
    if (FEditTarget)
        target.MoveDown(row);
    else if (!FList.MoveQueueItemDown(row))
        return -1;
    return row + 1;
}

int TqueueOperations::QueueDelete(int row, bool force) {
    if (QueueControlsLocked(force) || row < 0) return -1;
    TaudioTagList& target = Target();
    if (FEditTarget) {
        if (row >= target.Count()) return -1;
        target.Delete(row);
    } else if (row < target.Count()) {
        if (!FList.DeleteQueueItem(row)) return -1;
    } else if (ShowRandomUpNext && row < target.Count() + FList.Jukebox().UpNext().Count()) {
        FList.Jukebox().SkipUpNext(row - target.Count());
        Changed();
    } else {
        return -1;
    }
    // Selects the row above, kept inside the remaining rows. Deleting row 0 gives 0, and deleting
    // the only row also gives 0.
    return std::clamp(row - 1, 0, std::max(0, RowCount() - 1));
}

bool TqueueOperations::QueueClear(bool force, bool noConfirm) {
    if (QueueControlsLocked(force)) return false;
    // A playlist being edited is never cleared, and the hint appears only when it has tracks.
    if (FEditTarget) {
        if (!FEditTarget->IsEmpty())
            Dialogs().MessageBox(ClearPlaylistText, QString(), TdialogIcon::Information, TdialogButtons::Ok);
        return false;
    }
    if (Queue().IsEmpty()) return false;
    if (!noConfirm && Dialogs().MessageBox(ClearQuestionText, QString(), TdialogIcon::Question,
                                           TdialogButtons::OkCancel) != TdialogResult::Ok)
        return false;
    Queue().SetAddCounter(0);
    FList.ClearQueue();
    return true;
}

void TqueueOperations::PlayQueueItemNow(int row) {
    // Row 0 is already at the top. A move refused by the party-play lock ends here before the Next
    // action.
    if (row > 0 && MoveToTop(row) < 0) return;
    if (row < 0 || row >= Queue().Count()) return;
    FSequencer.NextAction(false);
}

void TqueueOperations::Randomize() { FList.ShuffleQueue(); }

bool TqueueOperations::MakePlaylist() {
    QString name;
    // The name is trimmed and a blank one cancels. The playlist is a copy of the queue, not of the
    // edit target.
    if (!Dialogs().InputText(PlaylistNamePrompt, &name) || name.trimmed().isEmpty()) return false;
    FList.Playlists().AddCopyOfList(Queue(), name.trimmed());
    FList.PlaylistsChanged();
    return true;
}

// --- list events ---

void TqueueOperations::TrackListClicked(ItrackListView& view, bool doubleClick) {
    // In instant-play mode, a single click plays the row and a double click does nothing.
    if (QueueMode == qmInstantPlay) {
        if (!doubleClick) PlayTrackListItemNow(view);
        return;
    }
    // Adds on a double click normally, and on a single click when SingleClickQueue is set.
    if (doubleClick != SingleClickQueue) AddSelected(view);
}

void TqueueOperations::QueueDoubleClicked(int row) {
    if (QueueDoubleClick == qdcMoveToTop)
        MoveToTop(row);
    else if (QueueDoubleClick == qdcPlayNow)
        PlayQueueItemNow(row);
}

bool TqueueOperations::AcceptsDrop(TdropSource source, const ItrackListView& view) const {
    return source == dsTrackList || (source == dsJukeboxList && view.RowCount() > 0);
}

bool TqueueOperations::Drop(TdropSource source, ItrackListView& view) {
    if (!AcceptsDrop(source, view)) return false;
    if (source == dsTrackList)
        AddSelected(view);
    else
        AddAll(view);
    return true;
}

// --- display ---

int TqueueOperations::UpNextRows() const {
    // Up-next rows are hidden while a playlist is edited or when the option is off.
    return FEditTarget || !ShowRandomUpNext ? 0 : FList.Jukebox().UpNext().Count();
}

int TqueueOperations::RowCount() const { return Target().Count() + UpNextRows(); }

bool TqueueOperations::IsUpNextRow(int row) const {
    const int queued = Target().Count();
    return row >= queued && row < queued + UpNextRows();
}

TaudioTagPtr TqueueOperations::RowTrack(int row) const {
    const TaudioTagList& target = Target();
    if (row < 0) return nullptr;
    if (row < target.Count()) return target.Items(row);
    if (IsUpNextRow(row)) return FList.Jukebox().UpNext().Items(row - target.Count());
    return nullptr;
}

void TqueueOperations::NumberRows() const {
    // Numbers run from 1 in target order; with KeepTrackCount, the tags keep the numbers they
    // already have.
    if (KeepTrackCount) return;
    int n = 0;
    for (const auto& tag : Target()) tag->SetDisplayTrackNo(++n);
}
