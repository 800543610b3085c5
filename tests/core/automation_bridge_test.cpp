/*
 * Checks that TautomationBridge reports the jukebox's queue, current track, state, volume, library
 * and party-play credit values as playback moves. It checks that the bridge turns a position that
 * jumps between time-change events into an OnSeeked event. It also checks that it answers whether
 * a remote command may run from the party-play gate's locks. StartBridge must follow Start so the
 * fixture's list and sequencer exist, and its handlers write what they hear into Heard in order.
 */
#include "core/automation_bridge.h"

#include "core/party_play_remote_gate.h"
#include "core/playback_fixture.h"
#include "remote/string_commander.h"

#include <gtest/gtest.h>

namespace {

class AutomationBridge : public PlaybackFixture {
public:
    TmyStringCommander Commander;
    // The gate reads the fixture's Party state, so tests change Party fields directly and the
    // bridge sees the change through the gate.
    TpartyPlayGate Gate{Party};
    std::unique_ptr<TautomationBridge> Bridge;
    QStringList Heard;

    void StartBridge() {
        Start();
        Bridge = std::make_unique<TautomationBridge>(*List, *Seq, Party, Gate, Commander);
        Bridge->OnStateChange.Add(this, [this] { Heard << "state"; });
        Bridge->OnSeeked.Add(this, [this](std::int64_t ms) { Heard << QStringLiteral("seek %1").arg(ms); });
    }
};

TEST_F(AutomationBridge, ReadsTheJukeboxAsItPlays) {
    StartBridge();
    Queue({1, 2, 3});
    EXPECT_EQ(Bridge->Queue().size(), 3u);
    EXPECT_EQ(Bridge->State(), psStopped);
    EXPECT_FALSE(Bridge->CurrentTrack());

    // Play takes the first queued track out of the queue and makes it current, so the queue drops
    // from 3 to 2.
    Player->Play();
    ASSERT_TRUE(Bridge->CurrentTrack());
    EXPECT_EQ(Bridge->CurrentTrack()->Filename(), File(1));
    EXPECT_EQ(Bridge->Queue().size(), 2u);
    EXPECT_EQ(Bridge->State(), psPlaying);
    EXPECT_EQ(Bridge->Volume(), 128);
    EXPECT_TRUE(Heard.contains("state"));
    EXPECT_EQ(Bridge->Library()->Count(), List->GlobalList().Count());
    EXPECT_FALSE(Bridge->Artists().isEmpty());

    Party.On = true;
    Party.CreditMode = true;
    Party.CreditCount = 3;
    EXPECT_TRUE(Bridge->PartyPlay());
    EXPECT_TRUE(Bridge->CreditMode());
    EXPECT_EQ(Bridge->Credits(), 3);
}

TEST_F(AutomationBridge, APositionThatJumpsIsASeek) {
    StartBridge();
    Queue({1});
    Player->Play();
    Heard.clear();
    // Steps of 500 ms are ordinary progress; the expected list shows only the leap from 1500 to
    // 60000 and the drop from 60500 to 2000 count as seeks.
    for (std::uint32_t ms : {500u, 1000u, 1500u, 60000u, 60500u, 2000u}) {
        Player->Pos = ms;
        Seq->OnTimeChange(ms, 200000);
    }
    EXPECT_EQ(Heard, QStringList({"seek 60000", "seek 2000"}));
}

TEST_F(AutomationBridge, RemoteControlsAreToldWhatTheLocksAllow) {
    StartBridge();
    Party.On = true;
    Party.Options = {TpartyPlayOption::DisableNextControl};
    // With party play on and DisableNextControl set, next is refused while pause is still allowed;
    // turning party play off lifts the lock.
    EXPECT_FALSE(Bridge->MayRun("TRACKNEXT", TcommandCaller::Mpris()));
    EXPECT_TRUE(Bridge->MayRun("TRACKPAUSE", TcommandCaller::Mpris()));
    Party.On = false;
    EXPECT_TRUE(Bridge->MayRun("TRACKNEXT", TcommandCaller::Mpris()));
}

}  // namespace
