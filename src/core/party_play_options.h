// The party-play options: the locks the owner ticks for unattended use, the queue limit and the
// party-play password (kept only as a salted hash), read from and written to [PartyPlay] of
// settings.ini. TpartyPlayState adds the on/off state and the credits and is what the queue and
// playback gates read. Both live on the UI thread and are owned by the main window.
#pragma once

#include "common/event_list.h"
#include "common/password_hash.h"
#include "core/credits.h"
#include "core/party_play_gate.h"

#include <QString>

#include <array>

class TiniFile;

enum class TpartyPlaySetting {
    StartInPartyPlay,
    DisableStopControl,
    DisablePauseControl,
    DisableNextControl,
    DisablePlayControlShortcuts,
    HidePlayControls,
    DisableVolumeChanging,
    DisableTrackSearching,
    DisabledApplicationClose,
    OnlyAllowShutdown,
    DisableMinimize,
    HideMenuButton,
    DisableStackerControl,
    DisablePlaylistEditor,
    DisableQueueAddAll,
    DisableQueueControls,
    DisableQueueMove,
    DisableQueueOther,
    EnableCreditMode,
    HideVideosNode,
    HideRadioNode,
    HideSelectViewButton,
    DisableKeyboardShortcuts,
    Count
};

struct TpartyPlaySettingInfo {
    const char* Key;  // null: never saved
    const char* Caption;
    bool Default;
};

const TpartyPlaySettingInfo& PartyPlaySettingInfo(TpartyPlaySetting setting) noexcept;

enum class TpasswordChangeResult { Changed, CurrentWrong, Mismatch, TooLong };

class TpartyPlayOptions {
public:
    static constexpr int kDefaultQueueLimit = 15;
    static constexpr int kMaxQueueLimit = 100;
    static inline const QString kSection = QStringLiteral("PartyPlay");

    TpartyPlayOptions();

    bool Get(TpartyPlaySetting setting) const noexcept { return FValues[Index(setting)]; }
    // "Disable Keyboard Shortcuts" cannot be unticked.
    void Set(TpartyPlaySetting setting, bool on);
    int QueueLimit() const noexcept { return FQueueLimit; }
    // 0 is no limit; values outside 0..100 are taken as the nearest end.
    void SetQueueLimit(int limit);

    // Whether the options window shows the check box. "Disable Volume Change" and "Disable Track
    // Searching" are offered by the touch-screen layout, "Enable Credit Mode" once start-up is
    // through; "Disable Keyboard Shortcuts" never is.
    bool Offered(TpartyPlaySetting setting) const noexcept;
    // Offering "Enable Credit Mode" applies the value read from the settings, so a jukebox that
    // charged when it was closed charges again.
    void Offer(TpartyPlaySetting setting);
    // Whether the shown check box can be changed: "Only Allow Shutdown" only while the
    // application may be closed.
    bool Enabled(TpartyPlaySetting setting) const noexcept;

    // The stored form: empty, a salted hash, or (read from an old file, until the next save) the
    // clear text.
    const QString& StoredPassword() const noexcept { return FPassword; }
    bool HasPassword() const noexcept { return !FPassword.isEmpty(); }
    // The Password page: the current password must match exactly; an empty new one removes it.
    TpasswordChangeResult ChangePassword(const QString& current, const QString& newPassword,
                                         const QString& confirm);
    // Iterations for new hashes; tests lower it.
    void SetHashIterations(int iterations) noexcept { FIterations = iterations; }
    int HashIterations() const noexcept { return FIterations; }

    void Read(const TiniFile& ini);
    // Writes every saved option; a clear-text password read from an old file is hashed first.
    void Write(TiniFile& ini);

    // Any option, the queue limit or the password changed.
    TcustomEventList<> OnChange;

private:
    static constexpr std::size_t Index(TpartyPlaySetting s) noexcept { return static_cast<std::size_t>(s); }

    std::array<bool, static_cast<std::size_t>(TpartyPlaySetting::Count)> FValues{};
    std::array<bool, static_cast<std::size_t>(TpartyPlaySetting::Count)> FOffered{};
    bool FSavedCreditMode = false;
    int FQueueLimit = kDefaultQueueLimit;
    QString FPassword;
    int FIterations = PasswordHash::kDefaultIterations;
};

// Party play's state as the gates see it: on or off, the options, the credits.
class TpartyPlayState : public IpartyPlayGate {
public:
    explicit TpartyPlayState(TpartyPlayOptions& options);

    TpartyPlayOptions& Options() noexcept { return FOptions; }
    const TpartyPlayOptions& Options() const noexcept { return FOptions; }
    Tcredits& CreditCounter() noexcept { return FCredits; }

    // Only the switch itself; asking for the password and applying the mode to the window are
    // the caller's.
    void SetOn(bool on) noexcept { FOn = on; }

    bool PartyPlayOn() const override { return FOn; }
    bool Option(TpartyPlayOption option) const override;
    bool CreditModeInForce() const override;
    int Credits() const override { return FCredits.Count(); }
    bool PasswordSet() const override { return FOptions.HasPassword(); }
    void SetCredits(int count) override { FCredits.SetCredits(count); }
    TcommandOutcome ChangeCredits(qint64 n) override { return FCredits.ChangeCredits(n); }

private:
    TpartyPlayOptions& FOptions;
    bool FOn = false;
    Tcredits FCredits;
};
