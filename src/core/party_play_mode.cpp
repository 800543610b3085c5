/*
 * Decides, per window action object name, whether party play shows and enables it, drops the
 * jukebox list's video and radio node bits, and switches the mode. PartyPlayGatedActions lists
 * every name the four tables below hold, and PartyPlayActionState looks a name up in those same
 * tables, so a window can loop over the list and ask for each state. SetPartyPlay asks
 * CheckPassword unless forced or no password is set. It then flips FState before calling Apply, so
 * the window layers read the new state when they restyle.
 */
#include "core/party_play_mode.h"

#include "core/jukebox_settings.h"

#include <utility>

namespace {

using S = TpartyPlaySetting;

// The rule for one action: shown while the option is not ticked; with "or all queue controls"
// the action also shows while "Disable All Queue Controls" is ticked (its operations refuse
// themselves then).
struct Trule {
    const char* Action;
    S HiddenBy;
    bool OrAllQueueControls;
    bool Transport;
};

// Lookup takes the first row whose name matches. Only the Stop, Next and Pause rows are marked
// Transport.
constexpr Trule kRules[] = {
    {"actnQueueAddAll", S::DisableQueueAddAll, false, false},
    {"actnControlStop", S::DisableStopControl, false, true},
    {"actnControlNext", S::DisableNextControl, false, true},
    {"actnControlPause", S::DisablePauseControl, false, true},
    {"actnViewQueueControls", S::DisableQueueControls, false, false},
    {"actnFileExit", S::DisabledApplicationClose, false, false},
    {"actnViewMinimize", S::DisableMinimize, false, false},
    {"actnQueueRandomize", S::DisableQueueOther, true, false},
    {"actnQueueLoop", S::DisableQueueOther, true, false},
    {"actnQueueDelete", S::DisableQueueOther, true, false},
    {"actnQueueClear", S::DisableQueueOther, true, false},
    {"actnQueueClearNoConfirm", S::DisableQueueOther, true, false},
    {"actnQueueMoveTop", S::DisableQueueMove, true, false},
    {"actnQueueMoveUp", S::DisableQueueMove, true, false},
    {"actnQueueMoveDown", S::DisableQueueMove, true, false},
};

// Shown only while party play is off.
constexpr const char* kNeverInPartyPlay[] = {"actnViewFullScreen", "actnHelpContents"};
// Only their visibility follows "Hide Menu Button": they are the way out of party play.
constexpr const char* kMenuActions[] = {"actnViewMainMenu", "actnPartyPlayEnabled"};
// The keyboard twins of the transport actions: shortcuts only, never shown.
constexpr const char* kShortcutTwins[] = {"actnControlStopShortcut", "actnControlNextShortcut",
                                          "actnControlPauseShortcut"};

}  // namespace

const QStringList& PartyPlayGatedActions() {
    // Built once, on the first call, in the order rules, never-in-party-play, menu, shortcut
    // twins.
    static const QStringList names = [] {
        QStringList list;
        for (const Trule& r : kRules) list << QString::fromLatin1(r.Action);
        for (const char* n : kNeverInPartyPlay) list << QString::fromLatin1(n);
        for (const char* n : kMenuActions) list << QString::fromLatin1(n);
        for (const char* n : kShortcutTwins) list << QString::fromLatin1(n);
        return list;
    }();
    return names;
}

// Example: actnQueueMoveUp with "Disable Move Functions" and "Disable All Queue Controls" both
// ticked gives visible = false || (true && true) = true. Example: actnControlStop with "Disable
// Stop Control" ticked and shortcuts allowed gives hidden but enabled.
TpartyPlayActionState PartyPlayActionState(const QString& action, const TpartyPlayOptions& o, bool on) {
    if (!on) return {};
    // The tables hold Latin-1 C strings, so the name is converted once and compared as bytes.
    const QByteArray name = action.toLatin1();
    for (const Trule& r : kRules) {
        if (name != r.Action) continue;
        const bool visible = !o.Get(r.HiddenBy) || (r.OrAllQueueControls && o.Get(S::DisableQueueControls));
        const bool enabled = visible || (r.Transport && !o.Get(S::DisablePlayControlShortcuts));
        return {visible, enabled};
    }
    for (const char* n : kNeverInPartyPlay)
        if (name == n) return {false, false};
    for (const char* n : kMenuActions)
        if (name == n) return {!o.Get(S::HideMenuButton), true};
    for (const char* n : kShortcutTwins)
        if (name == n) return {true, !o.Get(S::DisablePlayControlShortcuts)};
    // A name in no table keeps the default, visible and enabled, even while party play is on.
    return {};
}

// Only the two node bits can be cleared; every other bit passes through unchanged.
qint64 PartyPlayJukeboxListBits(qint64 bits, const TpartyPlayOptions& o) noexcept {
    if (o.Get(S::HideVideosNode)) bits &= ~(qint64(1) << TjukeboxSettings::kVideoNodeBit);
    if (o.Get(S::HideRadioNode)) bits &= ~(qint64(1) << TjukeboxSettings::kRadioNodeBit);
    return bits;
}

// FState keeps a reference to FOptions, which works because FOptions is declared first and so is
// constructed first.
TpartyPlayMode::TpartyPlayMode() : FState(FOptions) {}

QString TpartyPlayMode::SwitchPrompt(bool on) {
    return QStringLiteral("Enter the password to %1 Party Play Mode...")
        .arg(on ? QStringLiteral("Enable") : QStringLiteral("Disable"));
}

bool TpartyPlayMode::SetPartyPlay(bool on, bool force) {
    // Asking for the mode it is already in returns false without asking for the password or
    // calling Apply.
    if (on == On()) return false;
    if (!force && FOptions.HasPassword()) {
        // A missing CheckPassword hook refuses the switch instead of skipping the question.
        if (!CheckPassword || !CheckPassword(SwitchPrompt(on))) return false;
    }
    FState.SetOn(on);
    if (Apply) Apply();
    return true;
}
