// The window side of party play: its own actions ("&Enabled", "&Configure", "Password Protect
// Main Menu"), the shown and enabled states of the gated actions, the widgets each layer hides,
// and the credit keys of the numeric keypad. The main window's layers call these from
// ApplyPartyPlay; the decisions are in core/party_play_mode.h. UI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;
class TpartyPlayOptions;

// Makes the party-play actions as children of the window (so its shortcut settings find them).
void CreatePartyPlayActions(QWidget* window);
// The window's action of that name; null when it has none.
QAction* FindWindowAction(const QObject* window, const QString& name);
// Shows, hides, enables and disables every gated action the window has.
void ApplyPartyPlayActions(const QObject* window, const TpartyPlayOptions& options, bool on);
// Shows or hides the window's widget of that object name, when it has one.
void SetWidgetShown(const QObject* window, const QString& name, bool shown);

// The numeric keypad's credit keys, seen before any widget gets them: 1 to 9 add that many
// credits, 0 adds 10, "+" adds one, "-" takes one away, "." clears the count.
class TcreditKeypadFilter : public QObject {
public:
    // Whether the keys count now (credit mode in force); outside it they type as usual.
    std::function<bool()> Active;
    std::function<void(int n)> ChangeCredits;
    std::function<void()> ClearCredits;
    // Whether a key press is one of the credit keys; runs it when it is.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
