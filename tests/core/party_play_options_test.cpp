/*
 * Tests TpartyPlayOptions: reading the PartyPlay ini section with defaults and clamps, writing it
 * back, the rules for offering and enabling settings, and password storage and change. It also
 * tests TpartyPlayState, which reads the options live to decide refusals and whether credit mode
 * is in force. IniFrom builds an in-memory ini from text.
 */
#include "core/party_play_options.h"

#include "common/ini_file.h"
#include "common/password_hash.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vjtest::ReadFile;
using vjtest::WriteFile;

using S = TpartyPlaySetting;

TiniFile IniFrom(const char* text) {
    TiniFile ini;
    ini.LoadFromText(QString::fromUtf8(text));
    return ini;
}

// Each case reads one ini text, then checks one setting and the queue limit. A missing or
// unparsable value gives the default: 15 for the limit, clamped to 0 to 100.
TEST(TpartyPlayOptions, ReadsKeysWithDefaultsAndClamps) {
    struct Case {
        const char* name;
        const char* ini;
        S setting;
        bool want;
        int wantLimit;
    };
    const Case cases[] = {
        {"empty section: designed defaults", "", S::DisableStopControl, true, 15},
        {"empty section: off by default", "", S::HidePlayControls, false, 15},
        {"saved off", "[PartyPlay]\nDisableStopControl=0\n", S::DisableStopControl, false, 15},
        {"garbage gives the default", "[PartyPlay]\nDisableStopControl=yes please\nQueueLimit=many\n",
         S::DisableStopControl, true, 15},
        {"limit above 100", "[PartyPlay]\nQueueLimit=250\n", S::DisableNextControl, true, 100},
        {"limit below 0", "[PartyPlay]\nQueueLimit=-3\n", S::DisableNextControl, true, 0},
        {"keyboard shortcuts forced on", "[PartyPlay]\nDisableKeyboardShortcuts=0\n",
         S::DisableKeyboardShortcuts, true, 15},
        {"the key name differs from the caption", "[PartyPlay]\nDisabledApplicationClose=0\n",
         S::DisabledApplicationClose, false, 15},
    };
    for (const auto& c : cases) {
        TpartyPlayOptions options;
        options.Read(IniFrom(c.ini));
        EXPECT_EQ(options.Get(c.setting), c.want) << c.name;
        EXPECT_EQ(options.QueueLimit(), c.wantLimit) << c.name;
    }
}

// Setting a forced setting to false does nothing, and it is not offered. An unoffered setting
// becomes Enabled once Offer is called. OnlyAllowShutdown is enabled only after application close
// stops being disabled.
TEST(TpartyPlayOptions, OfferingAndEnablingRules) {
    TpartyPlayOptions options;
    options.Set(S::DisableKeyboardShortcuts, false);
    EXPECT_TRUE(options.Get(S::DisableKeyboardShortcuts));
    EXPECT_FALSE(options.Offered(S::DisableKeyboardShortcuts));
    EXPECT_FALSE(options.Offered(S::DisableVolumeChanging));
    options.Offer(S::DisableVolumeChanging);
    EXPECT_TRUE(options.Enabled(S::DisableVolumeChanging));

    EXPECT_FALSE(options.Enabled(S::OnlyAllowShutdown));  // application close is disabled by default
    options.Set(S::DisabledApplicationClose, false);
    EXPECT_TRUE(options.Enabled(S::OnlyAllowShutdown));

    // SetQueueLimit clamps like Read: 101 becomes 100.
    options.SetQueueLimit(101);
    EXPECT_EQ(options.QueueLimit(), 100);
}

// A value read for credit mode is held back: Get reports false and Write leaves the key out. After
// Offer, the held value shows and is written.
TEST(TpartyPlayOptions, CreditModeWaitsUntilOfferedAndIsSavedOnlyThen) {
    TpartyPlayOptions options;
    options.Read(IniFrom("[PartyPlay]\nEnableCreditMode=1\n"));
    EXPECT_FALSE(options.Get(S::EnableCreditMode));
    TiniFile before;
    options.Write(before);
    EXPECT_FALSE(before.ValueExists(QStringLiteral("PartyPlay"), QStringLiteral("EnableCreditMode")));

    options.Offer(S::EnableCreditMode);
    EXPECT_TRUE(options.Get(S::EnableCreditMode));
    TiniFile after;
    options.Write(after);
    EXPECT_TRUE(after.ReadBool(QStringLiteral("PartyPlay"), QStringLiteral("EnableCreditMode"), false));
}

// Every key is written except DisablePlaylistEditor, so a reader gets its default of ticked
// whatever was set before.
TEST(TpartyPlayOptions, WritesEveryKeyButThePlaylistEditorAndReadsThemBack) {
    TpartyPlayOptions options;
    options.Set(S::DisableQueueMove, true);
    options.Set(S::DisablePlaylistEditor, false);
    options.SetQueueLimit(42);
    TiniFile ini;
    options.Write(ini);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("PartyPlay"), QStringLiteral("DisablePlaylistEditor")));

    TpartyPlayOptions back;
    back.Read(ini);
    EXPECT_TRUE(back.Get(S::DisableQueueMove));
    EXPECT_TRUE(back.Get(S::DisablePlaylistEditor));  // starts ticked with every run
    EXPECT_EQ(back.QueueLimit(), 42);
}

// A plain Password value is accepted on read and matched regardless of case. Write replaces it
// with a hash, so the file no longer holds the plain text. After a reread the hash matches the
// original spelling exactly.
TEST(TpartyPlayOptions, OldClearPasswordWorksAndIsSavedHashed) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    WriteFile(file, "[PartyPlay]\nPassword=Disco\n");
    TpartyPlayOptions options;
    options.SetHashIterations(10);
    // Ten iterations are set before Read, and hashing the plain password on read uses them.
    options.Read(TiniFile(file));
    EXPECT_TRUE(PasswordHash::Verify(options.StoredPassword(), QStringLiteral("disco"), Qt::CaseInsensitive));

    TiniFile ini(file);
    options.Write(ini);
    ini.UpdateFile();
    EXPECT_FALSE(ReadFile(file).contains("Disco"));
    EXPECT_TRUE(PasswordHash::IsHashed(options.StoredPassword()));
    TpartyPlayOptions back;
    back.Read(TiniFile(file));
    EXPECT_TRUE(PasswordHash::Verify(back.StoredPassword(), QStringLiteral("Disco"), Qt::CaseSensitive));
}

// Each case starts with the password Disco set, then tries one change. A failed change leaves the
// stored hash as it was. A successful one stores the new password, or removes it when the new
// value is empty.
TEST(TpartyPlayOptions, PasswordPageRules) {
    struct Case {
        const char* name;
        const char* current;
        const char* next;
        const char* confirm;
        TpasswordChangeResult want;
    };
    const Case cases[] = {
        {"current in another case is wrong", "disco", "x", "x", TpasswordChangeResult::CurrentWrong},
        {"new ones differ", "Disco", "Samba", "samba", TpasswordChangeResult::Mismatch},
        {"changed", "Disco", "Samba", "Samba", TpasswordChangeResult::Changed},
        {"empty removes it", "Disco", "", "", TpasswordChangeResult::Changed},
    };
    for (const auto& c : cases) {
        TpartyPlayOptions options;
        options.SetHashIterations(10);
        ASSERT_EQ(options.ChangePassword({}, QStringLiteral("Disco"), QStringLiteral("Disco")),
                  TpasswordChangeResult::Changed);
        const QString before = options.StoredPassword();
        EXPECT_EQ(options.ChangePassword(QString::fromUtf8(c.current), QString::fromUtf8(c.next),
                                         QString::fromUtf8(c.confirm)),
                  c.want)
            << c.name;
        if (c.want != TpasswordChangeResult::Changed) {
            EXPECT_EQ(options.StoredPassword(), before) << c.name;
        } else if (*c.next) {
            EXPECT_TRUE(
                PasswordHash::Verify(options.StoredPassword(), QString::fromUtf8(c.next), Qt::CaseSensitive))
                << c.name;
        } else {
            EXPECT_FALSE(options.HasPassword()) << c.name;
        }
    }
    // A 257-character password is refused as too long, with no password set before.
    TpartyPlayOptions options;
    EXPECT_EQ(options.ChangePassword({}, QString(257, u'a'), QString(257, u'a')),
              TpasswordChangeResult::TooLong);
}

// TpartyPlayState keeps a reference to the options, so the options set after it is built take
// effect at once. Refuses is false while party play is off, and false when forced.
TEST(TpartyPlayState, GatesReadTheOptionsLiveAndCreditModeNeedsPartyPlay) {
    TpartyPlayOptions options;
    TpartyPlayState state(options);
    EXPECT_FALSE(state.Refuses(TpartyPlayOption::DisableStopControl, false));
    state.SetOn(true);
    EXPECT_TRUE(state.Refuses(TpartyPlayOption::DisableStopControl, false));
    EXPECT_FALSE(state.Refuses(TpartyPlayOption::DisableStopControl, true));
    // Unticking the option on the options object, not on the state, lifts the refusal.
    options.Set(S::DisableStopControl, false);
    EXPECT_FALSE(state.Refuses(TpartyPlayOption::DisableStopControl, false));
    EXPECT_TRUE(state.Option(TpartyPlayOption::DisableVolumeChange));

    options.Offer(S::EnableCreditMode);
    options.Set(S::EnableCreditMode, true);
    // Credit mode has to be both offered and set, and counts only while party play is on.
    EXPECT_TRUE(state.CreditModeInForce());
    state.SetOn(false);
    EXPECT_FALSE(state.CreditModeInForce());
}

}  // namespace
