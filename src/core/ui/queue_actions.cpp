/*
 * Creates each queue, transport and setting action as a named QAction child of the window and
 * keeps it in a name map. Every trigger goes through one handler: it runs the work under an error
 * guard, refreshes the ticks and enabled states from the queue operations, the playback sequencer
 * and the menus, and then calls OnChanged. Most toggles flip the controller's value, and Update
 * then sets the tick from the controller, so the tick follows the controller rather than the
 * click. Window messages reach actions by object name through BindMessageActions, which hands over
 * the lParam on a property for one trigger. The constructor subscribes to two playback listener
 * lists, and the destructor leaves the same two.
 */
#include "core/ui/queue_actions.h"

#include "common/error_log.h"
#include "core/message_bindings.h"
#include "core/playback_menus.h"
#include "core/playback_sequencer.h"
#include "core/queue_operations.h"
#include "jukebox/jukebox_list.h"

#include "common/update_scope.h"

#include <QKeySequence>

TqueueActions::TqueueActions(QObject* window, TqueueOperations& queue, TplaybackSequencer& playback,
                             TplaybackMenus& menus, Tlists lists)
    : FWindow(window), FQueue(queue), FPlayback(playback), FMenus(menus), FLists(std::move(lists)) {
    // Yields null when the TrackList callback is unset or returns null.
    auto view = [this]() -> ItrackListView* { return FLists.TrackList ? FLists.TrackList() : nullptr; };
    // Wraps a track-list operation so that it is skipped silently when there is no view. The
    // action still refreshes and calls OnChanged afterwards.
    auto withView = [view](const std::function<void(ItrackListView&)>& fn) {
        return [view, fn] {
            if (ItrackListView* v = view()) fn(*v);
        };
    };
    Add("actnQueueAddSelected", QStringLiteral("Add &Selected"),
        withView([this](auto& v) { FQueue.AddSelected(v); }));
    Add("actnQueueAddAll", QStringLiteral("&Add All"), withView([this](auto& v) { FQueue.AddAll(v); }));
    Add("actnQueueAlbum", QStringLiteral("Queue Al&bum"), [this] { FQueue.QueueAlbum(); });
    Add("actnQueueAddToTop", QStringLiteral("Add to Top of Queue"),
        withView([this](auto& v) { FQueue.AddToTop(v); }));
    Add("actnQueueQueueAndPlay", QStringLiteral("Play Track List Item Now"),
        withView([this](auto& v) { FQueue.PlayTrackListItemNow(v); }));
    Add("actnQueuePlayNow", QStringLiteral("Play Queue Item Now"),
        [this] { FQueue.PlayQueueItemNow(FLists.QueueRow ? FLists.QueueRow() : -1); });
    Add("actnQueueMoveTop", QStringLiteral("Move to &Top"),
        [this] { RowOperation([this](int r) { return FQueue.MoveToTop(r); }); });
    Add("actnQueueMoveUp", QStringLiteral("Move &Up"),
        [this] { RowOperation([this](int r) { return FQueue.QueueMoveUp(r); }); });
    Add("actnQueueMoveDown", QStringLiteral("Move &Down"),
        [this] { RowOperation([this](int r) { return FQueue.QueueMoveDown(r); }); });
    Add("actnQueueDelete", QStringLiteral("&Delete"),
        [this] { RowOperation([this](int r) { return FQueue.QueueDelete(r); }); });
    Add("actnQueueClear", QStringLiteral("&Clear"), [this] { FQueue.QueueClear(false, false); });
    // Both "&Clear" actions have the same caption and differ only in the last argument passed to
    // QueueClear: false here, true for this twin.
    Add("actnQueueClearNoConfirm", QStringLiteral("&Clear"), [this] { FQueue.QueueClear(false, true); });
    Add("actnQueueRandomize", QStringLiteral("&Randomize"), [this] { FQueue.Randomize(); });
    // The controller's value is flipped, not read from the action. Update then overwrites the
    // check state Qt toggled on the click with the controller's value.
    Add(
        "actnQueueLoop", QStringLiteral("&Loop Queue"), [this] { FQueue.SetLoopQueue(!FQueue.LoopQueue()); },
        true);
    Add(
        "actnQueueNoDuplicates", QStringLiteral("No Duplicates"),
        [this] { FQueue.SetNoDuplicates(!FQueue.NoDuplicates()); }, true);
    Add(
        "actnQueueKeepTrackCount", QStringLiteral("Keep Track Count"),
        [this] { FQueue.KeepTrackCount = !FQueue.KeepTrackCount; }, true);
    Add("actnQueueMakePlaylist", QStringLiteral("Make &Playlist"), [this] { FQueue.MakePlaylist(); });
    Add("actnQueuePreviousTrack", QStringLiteral("&Previous Track"), [this] { FQueue.PreviousTrack(false); });
    Add("actnQueuepreviousTrackAtTop", QStringLiteral("Previous Track at Top"),
        [this] { FQueue.PreviousTrack(true); });
    // The three double-click choices, and the two queue modes below, assign a value instead of
    // toggling it. Update ticks only the one that matches, so they behave like a radio group, and
    // a value outside them ticks none.
    Add(
        "actnQueueDCNone", QStringLiteral("None"), [this] { FQueue.QueueDoubleClick = qdcNone; }, true);
    Add(
        "actnQueueDCMoveToTop", QStringLiteral("Move To Top"),
        [this] { FQueue.QueueDoubleClick = qdcMoveToTop; }, true);
    Add(
        "actnQueueDCPlayNow", QStringLiteral("Play Now"), [this] { FQueue.QueueDoubleClick = qdcPlayNow; },
        true);
    Add(
        "actnSettingsPMQueue", QStringLiteral("Queue (default)"), [this] { FQueue.QueueMode = qmQueue; },
        true);
    Add(
        "actnSettingsPMInstantPlay", QStringLiteral("Instant Play (no queue)"),
        [this] { FQueue.QueueMode = qmInstantPlay; }, true);
    Add(
        "actnSettingsShowUpNextInQueue", QStringLiteral("Show \"Up Next\" Random Tracks in Queue"),
        [this] { FQueue.ShowRandomUpNext = !FQueue.ShowRandomUpNext; }, true);
    Add(
        "actnSettingsSetQueueRadio", QStringLiteral("Queue Radio Stations"),
        [this] { FQueue.QueueRadioStations = !FQueue.QueueRadioStations; }, true);
    Add(
        "actnSettingsSetQueueTracksWithRadio", QStringLiteral("Queue Tracks if Radio Playing"),
        [this] { FQueue.QueueTracksWithRadio = !FQueue.QueueTracksWithRadio; }, true);
    // Only Queue File gets a default shortcut in this set.
    Add("actnFileQueueFile", QStringLiteral("&Queue File..."), [this] {
        FQueue.QueueFile();
    })->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    Add("actnPlaylistsEditSelected", QStringLiteral("Edit Playlist"),
        [this] { FQueue.EditSelectedPlaylist(); });
    Add("actnPlaylistsCancelEditing", QStringLiteral("Cancel Editing"), [this] { FQueue.CancelEditing(); });

    // Transport. The shortcut twins exist so party play can refuse keyboard shortcuts apart.
    for (const bool twin : {false, true}) {
        const char* suffix = twin ? "Shortcut" : "";
        Add(QStringLiteral("actnControlPlay%1").arg(suffix).toLatin1().constData(), QStringLiteral("&Play"),
            [this] { FPlayback.Play(); });
        Add(QStringLiteral("actnControlStop%1").arg(suffix).toLatin1().constData(), QStringLiteral("&Stop"),
            [this, twin] { FPlayback.StopAction(twin); });
        Add(QStringLiteral("actnControlPause%1").arg(suffix).toLatin1().constData(), QStringLiteral("P&ause"),
            [this, twin] { FPlayback.PauseAction(twin); });
        Add(QStringLiteral("actnControlNext%1").arg(suffix).toLatin1().constData(), QStringLiteral("&Next"),
            [this, twin] { FPlayback.NextAction(twin); })
            ->setToolTip(QStringLiteral("Next/Skip"));
    }
    Add("actnControlRestartTrack", QStringLiteral("Restar&t Track"), [this] { FPlayback.RestartTrack(); });
    // The only toggle that reads its own action: Qt has already flipped the check state when
    // triggered fires. Update never ticks this action, so the click's state stays.
    Add(
        "actnControlRepeatPlay", QStringLiteral("Repea&t Play"),
        [this] { FPlayback.SetRepeatPlay(Action(QStringLiteral("actnControlRepeatPlay"))->isChecked()); },
        true);
    Add(
        "actnControlAutoAdvance", QStringLiteral("Auto Advance"),
        [this] { FPlayback.SetAutoAdvance(!FPlayback.AutoAdvance()); }, true);
    Add("actnControlRaiseVolume", QStringLiteral("&Raise Volume"), [this] { FPlayback.RaiseVolume(); });
    Add("actnControlLowerVolume", QStringLiteral("&Lower Volume"), [this] { FPlayback.LowerVolume(); });
    Add(
        "actnSettingsShowTimeRemaining", QStringLiteral("Show Time &Remaining"),
        [this] { FPlayback.ShowTimeRemaining = !FPlayback.ShowTimeRemaining; }, true);
    Add(
        "actnSettingsScrollSongTitle", QStringLiteral("&Scroll Song Title"),
        [this] { FPlayback.ScrollSongTitle = !FPlayback.ScrollSongTitle; }, true);
    Add(
        "actnRandomPlayEnabled", QStringLiteral("&Enabled"), [this] { FPlayback.ToggleRandomPlay(); }, true);
    Add("actnRandomPlayClearFilters", QStringLiteral("Clea&r Filters"),
        [this] { FPlayback.ClearRandomFilters(); });
    Add("actnStackerNextCD", QStringLiteral("Next CD"), [this] { FPlayback.NextCD(); });
    Add("actnStackerPreviousCD", QStringLiteral("Previous CD"), [this] { FPlayback.PreviousCD(); });
    Add("actnPlaylistEnabled", QStringLiteral("&Deactivate Playlist"),
        [this] { FPlayback.DeactivatePlaylist(); });
    Add("actnRandomPlayFilters", QStringLiteral("&Configure"), [this] { FMenus.ConfigureRandomPlay(); });
    Add(
        "actnStackerEnabled", QStringLiteral("&Enabled"),
        [this] { FPlayback.SetStackerEnabled(!FPlayback.StackerActive()); }, true);
    Add(
        "actnStackerRandom", QStringLiteral("Random"),
        [this] { FPlayback.SetStackerRandom(!FPlayback.StackerRandom()); }, true);
    Add("actnStackerConfigure", QStringLiteral("&Configure"), [this] { FMenus.ConfigureStacker(); });
    Add("actnPlaylistsActivate", QStringLiteral("Choose Playlist"), [this] { FMenus.ChoosePlaylist(); });
    Add("actnPlaylistsActivateSelected", QStringLiteral("Activate Playlist"),
        [this] { FMenus.ActivateSelectedPlaylist(); });
    Add("actnPlaylistsAddCurrentTrackToPlaylist", QStringLiteral("Add Current Track to Playlist"),
        [this] { FMenus.AddCurrentTrackToPlaylist(); });
    Add("actnSongScrollerClick", QStringLiteral("Song Scroller Options"), [this] { SongScrollerOptions(); });
    Add("actnActivateSlot", QStringLiteral("Activate Slot"), [this] {
        // The property holds a value only while a bound window message runs. When the action is
        // triggered from a menu it is empty, and toInt() gives 0.
        const QVariant lParam = Action(QStringLiteral("actnActivateSlot"))->property(MessageLParamProperty);
        FMenus.ActivateSlotFromMessage(lParam.toInt());
    });
    // Makes actnSlotActivate1 to actnSlotActivate12; action n passes index n - 1, so "Activate
    // Slot 1" activates slot 0.
    for (int n = 1; n <= 12; ++n)
        Add(QStringLiteral("actnSlotActivate%1").arg(n).toLatin1().constData(),
            QStringLiteral("Activate Slot %1").arg(n), [this, n] { FPlayback.ActivateSlot(n - 1); });
    // What may be added to a playlist changes with the playing track.
    for (const QString& list : {QStringLiteral("PlaybackStarted"), QStringLiteral("StateChanged")})
        FPlayback.Listeners().Subscribe(list, this, [this](TObject*) { Update(); });
    // Sets every tick and enabled state before the first trigger.
    Update();
}

TqueueActions::~TqueueActions() {
    // Removes the subscriptions keyed on this object, so the lambdas that capture it are dropped
    // before it is destroyed.
    for (const QString& list : {QStringLiteral("PlaybackStarted"), QStringLiteral("StateChanged")})
        FPlayback.Listeners().Unsubscribe(list, this);
}

void TqueueActions::SongScrollerOptions() {
    // The answer is compared with the menus' own texts, and an answer matching none of them does
    // nothing. Scrolling is toggled through its action's trigger, so the guard, Update and
    // OnChanged run for it as well.
    const QString chosen = FMenus.AskSongScrollerOption();
    if (chosen == TplaybackMenus::ToggleScrollingText)
        Action(QStringLiteral("actnSettingsScrollSongTitle"))->trigger();
    else if (chosen == TplaybackMenus::AddToPlaylistText)
        FMenus.AddCurrentTrackToPlaylist();
    else if (chosen == TplaybackMenus::RateTrackText)
        FMenus.RatePlayingTrack();
    else if (chosen == TplaybackMenus::ShowLyricsText)
        FMenus.ShowLyrics();
}

void BindMessageActions(TmessageDispatcher& dispatcher, const QList<QAction*>& actions) {
    for (QAction* action : actions) {
        // Unnamed actions are skipped, and a later action with the same name replaces the earlier
        // handler.
        if (action->objectName().isEmpty()) continue;
        dispatcher.Handlers[action->objectName()] = [action](int lParam) {
            // The scope exit clears the property when the handler leaves, by return or by
            // exception, so "Activate Slot" reads the lParam only during this trigger.
            action->setProperty(MessageLParamProperty, lParam);
            const TscopeExit reset([action] { action->setProperty(MessageLParamProperty, QVariant()); });
            action->trigger();
        };
    }
}

QAction* TqueueActions::Add(const char* name, const QString& caption, std::function<void()> run,
                            bool checkable) {
    // The name becomes both the object name and the map key. If a name is repeated, the map keeps
    // only the later action.
    auto* action = new QAction(caption, FWindow);  // owned by the window
    const QString key = QString::fromLatin1(name);
    action->setObjectName(key);
    action->setCheckable(checkable);
    // The action is the connection's context, so the lambda is dropped along with the action. The
    // work runs first, then Update, then OnChanged, so OnChanged sees the refreshed ticks.
    QObject::connect(action, &QAction::triggered, action, [this, key, run = std::move(run)] {
        Guard(key, run);
        Update();
        if (OnChanged) OnChanged();
    });
    FActions[key] = action;
    return action;
}

void TqueueActions::Guard(const QString& name, const std::function<void()>& run) {
    // Any exception is caught and logged with the action's name, for example "Running
    // actnQueueDelete", so Update and OnChanged still run after a failure.
    try {
        run();
    } catch (...) {
        LogCaughtError(QStringLiteral("Running %1").arg(name));
    }
}

void TqueueActions::RowOperation(const std::function<int(int row)>& op) {
    // For example, with row 3 selected, Move Up returns 2 and row 2 becomes selected. A negative
    // return, or no SelectQueueRow callback, leaves the selection alone.
    const int row = FLists.QueueRow ? FLists.QueueRow() : -1;
    if (row < 0) return;
    const int selected = op(row);
    if (selected >= 0 && FLists.SelectQueueRow) FLists.SelectQueueRow(selected);
}

QAction* TqueueActions::Action(const QString& name) const {
    const auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

void TqueueActions::Update() {
    // Names missing from the map are skipped by both tick and enable.
    auto tick = [this](const char* name, bool on) {
        if (QAction* a = Action(QString::fromLatin1(name))) a->setChecked(on);
    };
    tick("actnQueueLoop", FQueue.LoopQueue());
    tick("actnQueueNoDuplicates", FQueue.NoDuplicates());
    tick("actnQueueKeepTrackCount", FQueue.KeepTrackCount);
    tick("actnQueueDCNone", FQueue.QueueDoubleClick == qdcNone);
    tick("actnQueueDCMoveToTop", FQueue.QueueDoubleClick == qdcMoveToTop);
    tick("actnQueueDCPlayNow", FQueue.QueueDoubleClick == qdcPlayNow);
    tick("actnSettingsPMQueue", FQueue.QueueMode == qmQueue);
    tick("actnSettingsPMInstantPlay", FQueue.QueueMode == qmInstantPlay);
    tick("actnSettingsShowUpNextInQueue", FQueue.ShowRandomUpNext);
    tick("actnSettingsSetQueueRadio", FQueue.QueueRadioStations);
    tick("actnSettingsSetQueueTracksWithRadio", FQueue.QueueTracksWithRadio);
    tick("actnControlAutoAdvance", FPlayback.AutoAdvance());
    tick("actnSettingsShowTimeRemaining", FPlayback.ShowTimeRemaining);
    tick("actnSettingsScrollSongTitle", FPlayback.ScrollSongTitle);
    tick("actnRandomPlayEnabled", FPlayback.RandomPlay());
    tick("actnStackerEnabled", FPlayback.StackerActive());
    tick("actnStackerRandom", FPlayback.StackerRandom());
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(on);
    };
    // Cancel Editing is enabled only while the queue has an edit target.
    enable("actnPlaylistsCancelEditing", FQueue.EditTarget() != nullptr);
    enable("actnPlaylistsAddCurrentTrackToPlaylist", FMenus.CanAddCurrentTrack());
    enable("actnRandomPlayFilters", FMenus.CanConfigureRandomPlay());
    enable("actnStackerConfigure", FMenus.CanConfigureStacker());
}
