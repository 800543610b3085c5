// The main window's queue and transport actions ("actnQueue…", "actnControl…", the random-play,
// stacker, playlist and slot menus and their settings twins) with their captions, shortcuts, ticks
// and enabled states, wired to the queue operations, the playback sequencer and its menus. The window places
// them in its menus and buttons; the actions are children of the window, so its shortcut settings find them.
// UI thread only.
#pragma once

#include <QAction>
#include <QList>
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
    // Runs after every action of this set (a setting may have changed).
    std::function<void()> OnChanged;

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
    std::map<QString, QAction*> FActions;
};

// The property of an action that holds the lParam of the window message running it ("Activate
// Slot" reads the slot number there); unset outside such a run.
inline constexpr char MessageLParamProperty[] = "vjMessageLParam";

// Binds the dispatcher's messages to the actions of those names: each runs with the message's
// lParam in its MessageLParamProperty.
void BindMessageActions(TmessageDispatcher& dispatcher, const QList<QAction*>& actions);
