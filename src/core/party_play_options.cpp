/*
 * Keeps the party-play check boxes in arrays indexed by TpartyPlaySetting, with key, caption and
 * default taken from one table, and tracks whether the options window offers each box. Set,
 * SetQueueLimit and Offer fire OnChange only on a real change, while ChangePassword and Read fire
 * it on every success. The credit-mode value read from the file waits in FSavedCreditMode until
 * Offer shows the box. TpartyPlayState joins these options with the on/off flag and the credit
 * counter, and answers the gates by mapping each TpartyPlayOption onto one setting.
 */
#include "core/party_play_options.h"

#include "common/ini_file.h"

#include <algorithm>

namespace {

using S = TpartyPlaySetting;

// Rows are found by the enum's value, so they must follow TpartyPlaySetting's order. The
// static_assert below checks only the count. The row with a null key is skipped by Read and Write,
// so it always keeps its default.
constexpr TpartyPlaySettingInfo kInfo[] = {
    {"StartInPartyPlay", "Start in Party Play Mode", false},
    {"DisableStopControl", "Disable Stop Control", true},
    {"DisablePauseControl", "Disable Pause Control", true},
    {"DisableNextControl", "Disable Next Control", true},
    {"DisablePlayControlShortcuts", "Disable Play Control Shortcuts", true},
    {"HidePlayControls", "Hide Play Controls", false},
    {"DisableVolumeChanging", "Disable Volume Change", true},
    {"DisableTrackSearching", "Disable Track Searching", true},
    {"DisabledApplicationClose", "Disable Application Close", true},
    {"OnlyAllowShutdown", "Only Allow Shutdown", true},
    {"DisableMinimize", "Disable Minimize", true},
    {"HideMenuButton", "Hide Menu Button", false},
    {"DisableStackerControl", "Disable Stacker Control", true},
    {nullptr, "Disable Playlist Editor", true},
    {"DisableQueueAddAll", "Disable Queue Add All", true},
    {"DisableQueueControls", "Disable All Queue Controls", true},
    {"DisableQueueMove", "Disable Move Functions", false},
    {"DisableQueueOther", "Disable Other Functions", false},
    {"EnableCreditMode", "Enable Credit Mode", false},
    {"HideVideosNode", "Hide Videos Node", true},
    {"HideRadioNode", "Hide Internet Radio Node", true},
    {"HideSelectViewButton", "Hide Change View Button", false},
    {"DisableKeyboardShortcuts", "Disable Keyboard Shortcuts", true},
};
static_assert(std::size(kInfo) == static_cast<std::size_t>(S::Count));

constexpr qsizetype kMaxPasswordLength = 256;

}  // namespace

const TpartyPlaySettingInfo& PartyPlaySettingInfo(TpartyPlaySetting setting) noexcept {
    return kInfo[static_cast<std::size_t>(setting)];
}

// Every box starts with its table default, and four start unoffered. Their values still count
// through Get.
TpartyPlayOptions::TpartyPlayOptions() {
    for (std::size_t i = 0; i < FValues.size(); ++i) {
        FValues[i] = kInfo[i].Default;
        FOffered[i] = true;
    }
    FOffered[Index(S::DisableVolumeChanging)] = false;
    FOffered[Index(S::DisableTrackSearching)] = false;
    FOffered[Index(S::EnableCreditMode)] = false;
    FOffered[Index(S::DisableKeyboardShortcuts)] = false;
}

void TpartyPlayOptions::Set(TpartyPlaySetting setting, bool on) {
    // "Disable Keyboard Shortcuts" is forced on. Asking to clear it compares true with true, so
    // nothing changes and no event fires.
    if (setting == S::DisableKeyboardShortcuts) on = true;
    if (FValues[Index(setting)] == on) return;
    FValues[Index(setting)] = on;
    OnChange.Fire();
}

void TpartyPlayOptions::SetQueueLimit(int limit) {
    // For example, -5 becomes 0 (no limit) and 250 becomes 100.
    limit = std::clamp(limit, 0, kMaxQueueLimit);
    if (limit == FQueueLimit) return;
    FQueueLimit = limit;
    OnChange.Fire();
}

bool TpartyPlayOptions::Offered(TpartyPlaySetting setting) const noexcept { return FOffered[Index(setting)]; }

void TpartyPlayOptions::Offer(TpartyPlaySetting setting) {
    // Offering a box twice does nothing, and "Disable Keyboard Shortcuts" can never be offered.
    if (setting == S::DisableKeyboardShortcuts || FOffered[Index(setting)]) return;
    FOffered[Index(setting)] = true;
    // This goes through Set, so OnChange fires only when the saved value differs from the current
    // one.
    if (setting == S::EnableCreditMode) Set(S::EnableCreditMode, FSavedCreditMode);
}

bool TpartyPlayOptions::Enabled(TpartyPlaySetting setting) const noexcept {
    if (!Offered(setting)) return false;
    // "Only Allow Shutdown" can be changed only while "Disable Application Close" is unticked.
    if (setting == S::OnlyAllowShutdown) return !Get(S::DisabledApplicationClose);
    return true;
}

TpasswordChangeResult TpartyPlayOptions::ChangePassword(const QString& current, const QString& newPassword,
                                                        const QString& confirm) {
    // No password: the current-password entry is disabled and empty, so it always passes.
    if (HasPassword() &&
        (current.size() > kMaxPasswordLength || !PasswordHash::Verify(FPassword, current, Qt::CaseSensitive)))
        return TpasswordChangeResult::CurrentWrong;
    // Mismatch is tested before length, so a long new password that does not match its
    // confirmation reports Mismatch. A current entry over 256 characters is refused before Verify
    // runs.
    if (newPassword != confirm) return TpasswordChangeResult::Mismatch;
    if (newPassword.size() > kMaxPasswordLength) return TpasswordChangeResult::TooLong;
    // OnChange fires even when the new password equals the old one.
    FPassword = PasswordHash::Hash(newPassword, FIterations);
    OnChange.Fire();
    return TpasswordChangeResult::Changed;
}

void TpartyPlayOptions::Read(const TiniFile& ini) {
    for (std::size_t i = 0; i < FValues.size(); ++i) {
        const auto setting = static_cast<S>(i);
        if (!kInfo[i].Key) continue;
        // A key missing from the file takes the table default.
        const bool value = ini.ReadBool(kSection, QLatin1String(kInfo[i].Key), kInfo[i].Default);
        if (setting == S::EnableCreditMode) {
            // Until the check box is offered the read value waits; see Offer.
            FSavedCreditMode = value;
            if (!Offered(setting)) continue;
        }
        FValues[i] = value;
    }
    // Whatever the file holds, this setting is on after a read.
    FValues[Index(S::DisableKeyboardShortcuts)] = true;
    // Clamped the same way as SetQueueLimit.
    FQueueLimit = std::clamp(ini.ReadInteger(kSection, QStringLiteral("QueueLimit"), kDefaultQueueLimit), 0,
                             kMaxQueueLimit);
    // Taken as it stands in the file, with no check of its form. Write rehashes it when needed.
    FPassword = ini.ReadString(kSection, QStringLiteral("Password"));
    // Fires even when nothing read differs from the current values.
    OnChange.Fire();
}

void TpartyPlayOptions::Write(TiniFile& ini) {
    for (std::size_t i = 0; i < FValues.size(); ++i) {
        const auto setting = static_cast<S>(i);
        if (!kInfo[i].Key) continue;
        // Until the box is offered, credit mode is not written, so the value in the file survives
        // a session in which the box never appeared.
        if (setting == S::EnableCreditMode && !Offered(setting)) continue;
        ini.WriteBool(kSection, QLatin1String(kInfo[i].Key), FValues[i]);
    }
    ini.WriteInteger(kSection, QStringLiteral("QueueLimit"), FQueueLimit);
    // When NeedsRehash reports the stored form, that form is hashed as entered text and the
    // in-memory copy is replaced, so later checks see the new form.
    if (PasswordHash::NeedsRehash(FPassword)) FPassword = PasswordHash::Hash(FPassword, FIterations);
    ini.WriteString(kSection, QStringLiteral("Password"), FPassword);
}

// The counter's callback reads FOn and the option each time it runs, not once at construction.
TpartyPlayState::TpartyPlayState(TpartyPlayOptions& options)
    : FOptions(options), FCredits([this] { return CreditModeInForce(); }) {}

// Each gate option maps to exactly one setting. A value not listed falls through to false.
bool TpartyPlayState::Option(TpartyPlayOption option) const {
    switch (option) {
        case TpartyPlayOption::DisableAllQueueControls:
            return FOptions.Get(S::DisableQueueControls);
        case TpartyPlayOption::DisablePlayControlShortcuts:
            return FOptions.Get(S::DisablePlayControlShortcuts);
        case TpartyPlayOption::DisableNextControl:
            return FOptions.Get(S::DisableNextControl);
        case TpartyPlayOption::DisableStopControl:
            return FOptions.Get(S::DisableStopControl);
        case TpartyPlayOption::DisablePauseControl:
            return FOptions.Get(S::DisablePauseControl);
        case TpartyPlayOption::DisableVolumeChange:
            return FOptions.Get(S::DisableVolumeChanging);
        case TpartyPlayOption::DisableTrackSearching:
            return FOptions.Get(S::DisableTrackSearching);
        case TpartyPlayOption::DisableStackerControl:
            return FOptions.Get(S::DisableStackerControl);
    }
    return false;
}

// Credit mode counts only while party play is on, whatever the check box says.
bool TpartyPlayState::CreditModeInForce() const { return FOn && FOptions.Get(S::EnableCreditMode); }
