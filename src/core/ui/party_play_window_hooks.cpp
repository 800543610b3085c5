/*
 * Creates the window's party-play actions as its direct children, finds them again by object name,
 * applies the visible and enabled state that PartyPlayActionState decides for each gated name, and
 * turns numeric-keypad presses into credit changes. Action lookups reach only direct children of
 * the window, while widget lookups search the whole tree. The keypad filter consumes a key press
 * only when Active is unset or returns true and the key carries the keypad modifier.
 */
#include "core/ui/party_play_window_hooks.h"

#include "core/party_play_mode.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

void CreatePartyPlayActions(QWidget* window) {
    // Each action is parented to the window and also added to it, so FindWindowAction (direct
    // children only) finds it by the object name set here.
    auto make = [window](const char* name, const QString& caption, const QString& hint, bool checkable) {
        auto* action = new QAction(caption, window);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        action->setStatusTip(hint);
        action->setCheckable(checkable);
        window->addAction(action);
    };
    make("actnPartyPlayEnabled", QStringLiteral("&Enabled"),
         QStringLiteral("Enabled/Disable Party Play Mode"), true);
    make("actnPartyPlayConfigure", QStringLiteral("&Configure"), QStringLiteral("Configure Party Play Mode"),
         false);
    // This action has no hint, so its tool tip and status tip are both empty.
    make("actnSettingsMenuByPassword", QStringLiteral("Password Protect Main Menu"), QString(), true);
}

QAction* FindWindowAction(const QObject* window, const QString& name) {
    // An action parented to a child widget rather than to the window itself is not found and gives
    // null.
    return window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void ApplyPartyPlayActions(const QObject* window, const TpartyPlayOptions& options, bool on) {
    for (const QString& name : PartyPlayGatedActions()) {
        QAction* action = FindWindowAction(window, name);
        // Names in the gated list that this window never created are skipped.
        if (!action) continue;
        const TpartyPlayActionState state = PartyPlayActionState(name, options, on);
        action->setVisible(state.Visible);
        action->setEnabled(state.Enabled);
    }
    // The "&Enabled" tick follows the mode on every call, not only when the user clicks it.
    if (QAction* enabled = FindWindowAction(window, QStringLiteral("actnPartyPlayEnabled"))) {
        enabled->setChecked(on);
    }
}

void SetWidgetShown(const QObject* window, const QString& name, bool shown) {
    // Unlike FindWindowAction, this search is recursive, so a widget nested anywhere under the
    // window is found; no match does nothing.
    if (auto* w = window->findChild<QWidget*>(name)) w->setVisible(shown);
}

bool TcreditKeypadFilter::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
    if (Active && !Active()) return false;
    if (!modifiers.testFlag(Qt::KeypadModifier)) return false;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const int digit = key - Qt::Key_0;
        // Keypad 7 passes 7, and keypad 0 passes 10. A credit key counts as handled even when the
        // callback is unset, so the key is still swallowed.
        if (ChangeCredits) ChangeCredits(digit == 0 ? 10 : digit);
        return true;
    }
    switch (key) {
        case Qt::Key_Plus:
            if (ChangeCredits) ChangeCredits(1);
            return true;
        case Qt::Key_Minus:
            if (ChangeCredits) ChangeCredits(-1);
            return true;
        case Qt::Key_Period:
        case Qt::Key_Comma:  // the keypad's decimal key on a keyboard with a comma locale
            if (ClearCredits) ClearCredits();
            return true;
        default:
            return false;
    }
}

bool TcreditKeypadFilter::eventFilter(QObject* watched, QEvent* event) {
    // Taken at the first widget it reaches, so it never travels on to a parent.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && (!Active || Active())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (HandleKey(key->key(), key->modifiers())) return true;
    }
    return QObject::eventFilter(watched, event);
}
