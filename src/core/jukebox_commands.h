// The commands of a command line or of a later start's hand-over: slots, playlists, window
// messages, media rescans and media files to queue. What each does is a hook the main window
// fills, so the rules (which lines count, in what order, which scan may be stopped) are tested
// without a window. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

enum class TrescanKind { None, RunScan, RunScanAtStartup, RunScanAndExit };

struct TrescanRequest {
    TrescanKind Kind = TrescanKind::None;
    bool Stoppable = false;
    bool CloseAfterwards = false;
};

struct TjukeboxCommandHooks {
    std::function<void(int number)> ActivateSlot;  // 1-based
    std::function<void(const QString& name)> ActivatePlaylist;
    std::function<void(int wParam, int lParam)> PostMessage;
    // Every line goes on to the string commander.
    std::function<void(const QStringList& lines)> StringCommands;
    // A later start asked for a rescan: the countdown; false when the user skipped it.
    std::function<bool()> ConfirmScheduledScan;
    std::function<void(const TrescanRequest& request)> Rescan;
    std::function<void()> CloseWindow;
    // The existing media files named by lines, in order.
    std::function<void(const QStringList& files)> QueueFiles;
};

// The lines trimmed, command words given with a "/" (as "/RunScan") without it.
QStringList CommandLines(const QStringList& lines);
// Splits "w:l" into its two integers; a missing or bad part is 0.
void ParseMessageValue(const QString& value, int* wParam, int* lParam);
// Whether the line names something that can be queued: an existing regular file (a folder, a
// FIFO or a device is never queued, nor opened to find out).
bool NamesMediaFile(const QString& line);
// The rescan the lines ask for ("RunScan" wins over "RunScanAtStartup", which wins over
// "RunScanAndExit"), as it runs for an own or a handed-over command line.
TrescanRequest RescanRequestOf(const QStringList& lines, bool remoteRequest);

void RunJukeboxCommands(const QStringList& lines, bool remoteRequest, const TjukeboxCommandHooks& hooks);
