// The main window's queue and transport actions ("actnQueue…", "actnControl…", the random-play,
// stacker, playlist and slot menus and their settings twins) with their captions, shortcuts, ticks
// and enabled states, wired to the queue operations, the playback sequencer and its menus. The window places
// them in its menus and buttons; the actions are children of the window, so its shortcut settings find them.
// UI thread only.
#pragma once

#include <QAction>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class ItrackListView;
class TmessageDispatcher;
class TplaybackMenus;
class TplaybackSequencer;
class TqueueOperations;

class TqueueActions {
public:
    // What the window's lists hold: the track list, and the queue list's selected row (-1 none)
    // and the row to select after an operation.
    struct Tlists {
        std::function<ItrackListView*()> TrackList;
        std::function<int()> QueueRow;
        std::function<void(int row)> SelectQueueRow;
    };

    TqueueActions(QObject* window, TqueueOperations& queue, TplaybackSequencer& playback,
                  TplaybackMenus& menus, Tlists lists);
    ~TqueueActions();
    TqueueActions(const TqueueActions&) = delete;
    TqueueActions& operator=(const TqueueActions&) = delete;

    // The action of that name ("actnQueueDelete"); null when there is none.
    QAction* Action(const QString& name) const;
    // Ticks and enabled states from the controllers' state (after a setting or the edit target
    // changed).
    void Update();
    // Runs after every action of this set (a setting may have changed); the window saves them.
    std::function<void()> OnChanged;
    // Binds every window message of the dispatcher's table to the window's action of that name
    // (these and the window's own); "Activate Slot" reads the message's lParam.
    void BindMessages(TmessageDispatcher& dispatcher);

private:
    QAction* Add(const char* name, const QString& caption, std::function<void()> run, bool checkable = false);
    // Runs an action's work: an error is logged, never passed to the event loop.
    void Guard(const QString& name, const std::function<void()>& run);
    void RowOperation(const std::function<int(int row)>& op);
    // "Song Scroller Options": the chosen entry runs its action.
    void SongScrollerOptions();

    QObject* FWindow;
    TqueueOperations& FQueue;
    TplaybackSequencer& FPlayback;
    TplaybackMenus& FMenus;
    Tlists FLists;
    int FMessageLParam = 0;  // of the window message whose action runs
    std::map<QString, QAction*> FActions;
};
