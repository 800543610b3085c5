// The window messages the main window reacts to: WM_USER (1024) with a wParam that names an
// action, reached through "Message=w:l" on the command line and socket and through D-Bus. The
// table of the main window's bindings, the check for two actions on one message, and the
// dispatcher that runs the bound action with the message's lParam. UI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

constexpr int WmUser = 1024;

struct TmessageBinding {
    QString Action;  // the action's name ("actnControlPlayShortcut")
    int Message = WmUser;
    std::optional<int> WParam;  // matched when set
    std::optional<int> LParam;
};

// The main window's bindings, wParam 1 to 1003.
const std::vector<TmessageBinding>& MainWindowBindings();

// Every pair of bindings on the same message (same number and, as far as matched, the same
// wParam and lParam): "first, second (1024, W:4)".
QStringList DuplicateBindings(const std::vector<TmessageBinding>& bindings);

// "Got Message - w:%d, l:%d".
QString GotMessageText(int wParam, int lParam);

class TmessageDispatcher {
public:
    explicit TmessageDispatcher(std::vector<TmessageBinding> bindings = MainWindowBindings())
        : FBindings(std::move(bindings)) {}

    // The action handlers by name; a handler reads the lParam of the message that ran it.
    std::map<QString, std::function<void(int lParam)>> Handlers;
    // Shows "Got Message - ..." for every message when set ("Show Messages").
    std::function<void(const QString&)> ShowMessage;

    // Runs the action bound to the message; false when none is bound or it has no handler.
    // An action's failure is logged, never passed on.
    bool Dispatch(int message, int wParam, int lParam);

private:
    std::vector<TmessageBinding> FBindings;
};
