// The queue as guests and the owner work it: adding from the track list, the search frame,
// albums, files and the history; moving, deleting, clearing, randomising; the playlist being
// edited in the queue's place; the credit charge of credit mode and the party-play lock; the
// click, double-click and drop rules of the lists. Acts only through the jukebox list's queue
// operations. No widgets: the window hands in what its lists show and hold selected. UI thread
// only; the main window owns one beside its playback sequencer.
#pragma once

#include "core/party_play_gate.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"

#include <QString>

#include <functional>
#include <memory>

class IdialogService;
class TcustomlocalJukeboxList;
class TplaybackSequencer;

// What the track list shows and holds selected. Rows count from 0.
class ItrackListView {
public:
    virtual ~ItrackListView() = default;
    virtual int RowCount() const = 0;
    virtual bool RowSelected(int row) const = 0;
    virtual TaudioTagPtr RowTrack(int row) const = 0;
    virtual void UnselectRow(int row) = 0;
    // -1: none.
    virtual int FocusedRow() const = 0;
    virtual void ClearFocus() = 0;
    // The list shown (null when the list shows something that is no track list).
    virtual const TaudioTagList* ShownList() const = 0;
    // The rows are internet radio stations (title: name, file name: address).
    virtual bool ShowsStations() const { return false; }
};

struct TqueueHooks {
    std::function<void(const QString&)> ShowStatusMessage;
    // Out of credits: a drag under way in the track list or the jukebox list ends.
    std::function<void()> CancelDrags;
    // The search frame's results while the frame is visible: Add Selected and Add All take its
    // rows instead of the track list's, with the same credit charge and rules. Null (or no hook)
    // while it is hidden.
    std::function<ItrackListView*()> SearchFrameView;
    // The album chooser (single selection); null when cancelled or nothing chosen.
    std::function<TaudioTagListPtr()> ChooseAlbum;
    // The playlist selected in the jukebox list; null when none.
    std::function<TaudioTagListPtr()> SelectedPlaylist;
    // The tag loader's filter of playable files, in the file chooser's form.
    std::function<QString()> PlayableFilesFilter;
    // The edit target or a display option changed: the queue list and its heading redraw and
    // the actions update.
    std::function<void()> DisplayChanged;
};

enum TqueueMode : int { qmQueue = 0, qmInstantPlay = 1 };
enum TqueueDoubleClick : int { qdcNone = 0, qdcMoveToTop = 1, qdcPlayNow = 2 };

class TqueueOperations {
public:
    static inline const QString NoCreditsText =
        QStringLiteral("There are no credits left.\n\nPlease add more credits.");
    static inline const QString ClearPlaylistText =
        QStringLiteral("You cannot clear a playlist, delete it instead.");
    static inline const QString ClearQuestionText =
        QStringLiteral("Are you sure you want to clear the queue?");
    static inline const QString PlaylistNamePrompt = QStringLiteral("Enter a name for the playlist...");

    TqueueOperations(TcustomlocalJukeboxList& list, TplaybackSequencer& sequencer, IpartyPlayGate& party);

    TqueueHooks Hooks;
    // The dialog service in use (the installed one unless set).
    void SetDialogs(IdialogService* dialogs) noexcept { FDialogs = dialogs; }

    // --- options ---
    TqueueMode QueueMode = qmQueue;
    bool SingleClickQueue = false;
    TqueueDoubleClick QueueDoubleClick = qdcNone;
    bool KeepTrackCount = false;
    bool ShowRandomUpNext = false;
    bool QueueRadioStations = false;
    bool QueueTracksWithRadio = false;
    bool LoopQueue() const;
    void SetLoopQueue(bool on);
    bool NoDuplicates() const;
    void SetNoDuplicates(bool on);

    // --- the edit target ---
    const TaudioTagListPtr& EditTarget() const noexcept { return FEditTarget; }
    void SetEditTarget(const TaudioTagListPtr& playlist);
    // "Edit Playlist" (the playlist selected in the jukebox list) and "Cancel Editing".
    void EditSelectedPlaylist();
    void CancelEditing() { SetEditTarget(nullptr); }
    // The list the queue-list operations act on: the edit target, else the queue.
    TaudioTagList& Target() const;
    TaudioTagList& Queue() const;

    // --- adding ---
    // "Add &Selected": returns the number of tracks that went in.
    int AddSelected(ItrackListView& view);
    // "&Add All".
    int AddAll(ItrackListView& view);
    // "Queue Al&bum".
    int QueueAlbum();
    // "Add to Top of Queue" and "Play Track List Item Now": the focused row.
    bool AddToTop(ItrackListView& view);
    bool PlayTrackListItemNow(ItrackListView& view);
    // "&Previous Track" and "Previous Track at Top".
    bool PreviousTrack(bool atTop);
    // "&Queue File...": the chosen file appended; false when cancelled or not playable.
    bool QueueFile();
    // The commands' "QUEUEFILE" / "QUEUEFILEATTOP": a library track by its file name. Charged:
    // in credit mode it costs a credit as at the screen (a guest's remote), and without one
    // nothing is queued.
    bool QueueFileName(const QString& fileName, bool atTop, bool charged = false);
    // "PLAYTRACKNOW": a library track at the top, then Next (forced).
    bool PlayTrackNowByName(const QString& fileName);

    // --- the list operations (force: a remote command passing the party-play lock) ---
    // Each returns the row to select afterwards (-1: nothing changed).
    int QueueMove(int from, int to, bool force = false);
    int QueueMoveUp(int row, bool force = false);
    int QueueMoveDown(int row, bool force = false);
    int QueueDelete(int row, bool force = false);
    // False when nothing was cleared.
    bool QueueClear(bool force = false, bool noConfirm = false);
    int MoveToTop(int row) { return row > 0 ? QueueMove(row, 0) : -1; }
    // "Play Queue Item Now": to the top, then the Next action (its gates apply).
    void PlayQueueItemNow(int row);
    // "&Randomize": always the queue.
    void Randomize();
    // "Make &Playlist": false when cancelled or without a name.
    bool MakePlaylist();

    // --- list events ---
    // A click or double click on a track-list row under the queue mode.
    void TrackListClicked(ItrackListView& view, bool doubleClick);
    void QueueDoubleClicked(int row);
    enum TdropSource { dsTrackList, dsJukeboxList, dsOther };
    // A drop on the queue list; false when refused.
    bool AcceptsDrop(TdropSource source, const ItrackListView& view) const;
    bool Drop(TdropSource source, ItrackListView& view);

    // --- display ---
    // Rows: the target's tracks, then (queue only, when shown) the random up-next tracks.
    int RowCount() const;
    int UpNextRows() const;
    // The track of a row (queued or up next); null outside.
    TaudioTagPtr RowTrack(int row) const;
    bool IsUpNextRow(int row) const;
    // Numbers the queue by position unless track counts are kept.
    void NumberRows() const;

private:
    IdialogService& Dialogs() const;
    void Status(const QString& text) const;
    void Changed() const;
    bool QueueControlsLocked(bool force) const {
        return FParty.Refuses(TpartyPlayOption::DisableAllQueueControls, force);
    }
    bool CreditMode() const { return !FEditTarget && FParty.CreditModeInForce(); }
    void NoCredits() const;
    // Appends one track to the queue, charging a credit in credit mode; 1 when it went in, 0
    // when refused, -1 when out of credits.
    int QueueCharged(const TaudioTagPtr& tag, bool atTop);
    // Adds the tracks of list to the queue with the credit charge: the number that went in.
    int QueueListCharged(const TaudioTagList& list);
    // Add All over the rows of a view (the search frame's results).
    int AddAllRows(ItrackListView& rows);
    // The search frame's results when it is visible, else the track list.
    ItrackListView& Source(ItrackListView& trackList) const;
    void InterruptStation();
    void AddedMessage(int count) const;

    TcustomlocalJukeboxList& FList;
    TplaybackSequencer& FSequencer;
    IpartyPlayGate& FParty;
    IdialogService* FDialogs = nullptr;
    TaudioTagListPtr FEditTarget;
};
