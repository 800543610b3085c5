/*
 * Tests TpartyPlayMode switching, PartyPlayActionState and PartyPlayJukeboxListBits.
 * TpartyPlayMode holds options and state; SetPartyPlay asks the CheckPassword callback, unless
 * forced or no password is set, and calls Apply once for each real change. PartyPlayActionState
 * maps an action name, the options and whether party play is on to visibility and enablement.
 * PartyPlayJukeboxListBits clears jukebox-list node bits by the options.
 */
#include "core/party_play_mode.h"

#include "core/jukebox_settings.h"

#include <gtest/gtest.h>

namespace {

using S = TpartyPlaySetting;

// Each case starts from a fresh mode with or without a password and a starting state. It checks
// the return value, the resulting state, the number of Apply calls and the prompt passed to
// CheckPassword.
TEST(TpartyPlayMode, SwitchingAsksThePasswordUnlessForcedOrUnset) {
    struct Case {
        const char* name;
        bool startOn, on, force, hasPassword, answer;
        bool changed;
        const char* prompt;  // "" when nothing was asked
    };
    const Case cases[] = {
        {"already on", true, true, false, true, true, false, ""},
        {"on with the password", false, true, false, true, true, true,
         "Enter the password to Enable Party Play Mode..."},
        {"on, password refused", false, true, false, true, false, false,
         "Enter the password to Enable Party Play Mode..."},
        {"off with the password", true, false, false, true, true, true,
         "Enter the password to Disable Party Play Mode..."},
        {"off, password refused", true, false, false, true, false, false,
         "Enter the password to Disable Party Play Mode..."},
        {"forced off", true, false, true, true, false, true, ""},
        {"forced on", false, true, true, true, false, true, ""},
        {"no password: never asked", true, false, false, false, false, true, ""},
    };
    for (const Case& c : cases) {
        TpartyPlayMode mode;
        // A low iteration count for the password hash used in the test.
        mode.Options().SetHashIterations(1000);
        if (c.hasPassword) {
            // An empty current password is accepted when none is set yet.
            ASSERT_EQ(mode.Options().ChangePassword({}, "pw", "pw"), TpasswordChangeResult::Changed);
        }
        mode.State().SetOn(c.startOn);
        QString asked;
        int applied = 0;
        mode.CheckPassword = [&](const QString& prompt) {
            asked = prompt;
            return c.answer;
        };
        mode.Apply = [&] { ++applied; };
        EXPECT_EQ(mode.SetPartyPlay(c.on, c.force), c.changed) << c.name;
        // A refused password or an unchanged state leaves party play as it started.
        EXPECT_EQ(mode.On(), c.changed ? c.on : c.startOn) << c.name;
        EXPECT_EQ(applied, c.changed ? 1 : 0) << c.name;
        EXPECT_EQ(asked, QString::fromUtf8(c.prompt)) << c.name;
    }
}

// Each case sets the listed options on top of the defaults. With party play off every action is
// visible and enabled. With it on, the case's own values hold.
TEST(PartyPlayActionState, FollowsTheOptionsOnlyWhileOn) {
    struct Case {
        const char* action;
        std::initializer_list<std::pair<S, bool>> set;
        bool visible, enabled;
    };
    const Case cases[] = {
        {"actnFileExit", {}, false, false},
        {"actnFileExit", {{S::DisabledApplicationClose, false}}, true, true},
        {"actnQueueAddAll", {}, false, false},
        {"actnControlStop", {}, false, false},
        // Hidden, but its keyboard shortcut may still be used.
        {"actnControlStop", {{S::DisablePlayControlShortcuts, false}}, false, true},
        {"actnControlStopShortcut", {}, true, false},
        {"actnControlNext", {{S::DisableNextControl, false}}, true, true},
        {"actnQueueMoveUp", {{S::DisableQueueMove, true}, {S::DisableQueueControls, false}}, false, false},
        // All queue controls off: move and other functions stay visible, their operations refuse.
        {"actnQueueMoveUp", {{S::DisableQueueMove, true}}, true, true},
        {"actnQueueRandomize", {{S::DisableQueueOther, true}}, true, true},
        {"actnQueueDelete", {{S::DisableQueueOther, true}, {S::DisableQueueControls, false}}, false, false},
        {"actnViewFullScreen", {}, false, false},
        {"actnPartyPlayEnabled", {}, true, true},
        {"actnPartyPlayEnabled", {{S::HideMenuButton, true}}, false, true},
        {"actnQueueAddSelected", {}, true, true},  // not gated here: credit mode charges it
    };
    for (const Case& c : cases) {
        TpartyPlayOptions o;
        for (auto [setting, on] : c.set) o.Set(setting, on);
        const QString name = QString::fromLatin1(c.action);
        // Party play off: the options are ignored.
        EXPECT_EQ(PartyPlayActionState(name, o, false), (TpartyPlayActionState{true, true})) << c.action;
        const TpartyPlayActionState state = PartyPlayActionState(name, o, true);
        EXPECT_EQ(state.Visible, c.visible) << c.action;
        EXPECT_EQ(state.Enabled, c.enabled) << c.action;
    }
}

// With default options, both the video and the radio node bits are cleared. Unticking each option
// keeps its bit.
TEST(PartyPlayJukeboxListBits, HidesVideoAndRadioNodesAsTicked) {
    const qint64 all = TjukeboxSettings::kJukeboxListBits;
    const qint64 video = qint64(1) << TjukeboxSettings::kVideoNodeBit;
    const qint64 radio = qint64(1) << TjukeboxSettings::kRadioNodeBit;
    TpartyPlayOptions o;
    EXPECT_EQ(PartyPlayJukeboxListBits(all, o), all & ~video & ~radio);
    o.Set(S::HideRadioNode, false);
    EXPECT_EQ(PartyPlayJukeboxListBits(all, o), all & ~video);
    o.Set(S::HideVideosNode, false);
    EXPECT_EQ(PartyPlayJukeboxListBits(all, o), all);
}

}  // namespace
