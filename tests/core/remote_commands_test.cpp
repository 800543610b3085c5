/*
 * Tests the remote command table registered on a string commander, against real party-play
 * options, state and gate, with the playback fixture's fake player. Commands arrive as a bare line
 * or as a web-style list of COMMAND= and VALUE= entries, together with a TcommandCaller naming who
 * sent them. Each command returns a TcommandOutcome whose Kind and Reason are checked. A Snapshot
 * taken before and after shows that refused or bad commands change nothing and that done ones
 * change something.
 */
#include "core/remote_commands.h"

#include "core/party_play_options.h"
#include "core/party_play_remote_gate.h"
#include "core/playback_fixture.h"
#include "remote/string_commander.h"

#include <gtest/gtest.h>

namespace {

// The command table on the real controllers, the real party-play options (their defaults lock
// stop, pause, next, volume, seeking and the queue) and the real gate.
class RemoteCommandTable : public PlaybackFixture {
public:
    // Declaration order matters: State is built from Options and Gate from State, so the members
    // are constructed in that order.
    TpartyPlayOptions Options;
    TpartyPlayState State{Options};
    TpartyPlayGate Gate{State};
    TmyStringCommander Commander;
    QStringList Switches;  // party play and credit mode as the hooks were told
    int Announced = 0;     // changes of party play or credits told to clients

    // Must run before any Run. It sets the password hash iterations to 10, offers credit mode,
    // starts the fixture on this State, and wires the party, credit and announce hooks.
    void StartCommands() {
        Options.SetHashIterations(10);
        Options.Offer(TpartyPlaySetting::EnableCreditMode);
        Start(6, &State);
        RemoteCommands::Register(
            Commander, *Ops, *Seq, State, Gate,
            {[this](bool on) { Switches << QStringLiteral("party %1").arg(on); },
             [this](bool on) { Switches << QStringLiteral("credits %1").arg(on); }, [this] { ++Announced; }});
    }
    // Party play on or off, with credit mode and a count, or (credits < 0) without it.
    void Party(bool on, int credits = -1, bool password = false) {
        // credits < 0 turns credit mode off and stores 0 credits.
        State.SetOn(on);
        Options.Set(TpartyPlaySetting::EnableCreditMode, credits >= 0);
        State.SetCredits(credits >= 0 ? credits : 0);
        const QString word = password ? QStringLiteral("Disco") : QString();
        // The password changes only when it must: it is set from empty to "Disco", or taken back
        // from "Disco", so any set password is always "Disco".
        if (Options.HasPassword() != password)
            Options.ChangePassword(password ? QString() : QStringLiteral("Disco"), word, word);
    }
    TcommandOutcome Run(const QString& line, const TcommandCaller& caller = TcommandCaller::CommandLine()) {
        return Commander.ExecuteLine(line, caller);
    }
    // The list form runs the params exactly as a web client would send them.
    TcommandOutcome Run(const QStringList& params, const TcommandCaller& caller) {
        return *Commander.Execute(params, caller);
    }
    // Queue, volume, play state, skips, seeks, credits and party play at a glance, to compare
    // before and after.
    QString Snapshot() const {
        // One line joins queue names, volume, play state, PlayNext count, seek count, credits,
        // party play and hook switches; any change in these shows as a different string.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(QueueNames())
            .arg(Player->Volume)
            .arg(Player->State)
            .arg(Player->PlayNexts)
            .arg(Player->Seeks.size())
            .arg(State.Credits())
            .arg(State.PartyPlayOn())
            .arg(Switches.join(u','));
    }
    // Each case starts from queue 001,002, volume 100, a stopped player, no seeks and party play
    // off.
    void Reset() {
        List->ClearQueue();
        Queue({1, 2});
        Player->Seeks.clear();
        Player->PlayNexts = 0;
        Player->Volume = 100;
        Player->Stop();
        Switches.clear();
        Seq->SetClosing(true);  // ends a Next wait left by the case before
        Seq->SetClosing(false);
        Party(false);
    }
};

TEST_F(RemoteCommandTable, ActAsTheWindowsActionsDo) {
    StartCommands();
    struct Case {
        const char* what;
        std::function<void(RemoteCommandTable&)> before;
        QStringList params;  // a web-style list; the first line is COMMAND
        std::function<QString(RemoteCommandTable&)> got;
        const char* want;
    };
    const auto volume = [](RemoteCommandTable& f) { return QString::number(f.Player->Volume); };
    const auto lastSeek = [](RemoteCommandTable& f) {
        return f.Player->Seeks.empty() ? QStringLiteral("none") : QString::number(f.Player->Seeks.back());
    };
    const auto credits = [](RemoteCommandTable& f) { return QString::number(f.State.Credits()); };
    const auto queue = [](RemoteCommandTable& f) { return f.QueueNames(); };
    const auto state = [](RemoteCommandTable& f) {
        return f.Player->State == psPaused    ? QStringLiteral("paused")
               : f.Player->State == psStopped ? QStringLiteral("stopped")
                                              : QStringLiteral("other");
    };
    // Traces: volume clamps to 0..255 (240 up gives 255, 10 down gives 0, 300 gives 255, no value
    // gives 0). Seeks step 10 s from 4000 ms (down to 0, up to 14000). Credits never go below 0 (2
    // - 3 = 0).
    const Case cases[] = {
        {"names ignore case",
         [](auto& f) { f.Player->Volume = 10; },
         {"COMMAND=volumeset", "VALUE=77"},
         volume,
         "77"},
        {"VOLUMEINC at 240", [](auto& f) { f.Player->Volume = 240; }, {"COMMAND=VOLUMEINC"}, volume, "255"},
        {"VOLUMEDEC at 10", [](auto& f) { f.Player->Volume = 10; }, {"COMMAND=VOLUMEDEC"}, volume, "0"},
        {"VOLUMESET 300", nullptr, {"COMMAND=VOLUMESET", "VALUE=300"}, volume, "255"},
        {"VOLUMESET without a value", nullptr, {"COMMAND=VOLUMESET"}, volume, "0"},
        {"TRACKPOSBWD at 4 s", [](auto& f) { f.Player->Pos = 4000; }, {"COMMAND=TRACKPOSBWD"}, lastSeek, "0"},
        {"TRACKPOSFWD", [](auto& f) { f.Player->Pos = 4000; }, {"COMMAND=TRACKPOSFWD"}, lastSeek, "14000"},
        {"TRACKPOSSET beyond the track",
         [](auto& f) {
             f.Player->Play();  // the track's length is known once it plays
             // Reports a track length of 200000 ms, which bounds TRACKPOSSET's 999999.
             f.Seq->OnTimeChange(0, 200000);
         },
         {"COMMAND=TRACKPOSSET", "VALUE=999999"},
         lastSeek,
         "200000"},
        {"TRACKPAUSE",
         [](auto& f) { f.Player->SetState(psPlaying); },
         {"COMMAND=TRACKPAUSE"},
         state,
         "paused"},
        {"TRACKSTOP",
         [](auto& f) { f.Player->SetState(psPlaying); },
         {"COMMAND=TRACKSTOP"},
         state,
         "stopped"},
        {"CREDITSADD -3 at 2",
         [](auto& f) { f.Party(true, 2); },
         {"COMMAND=CREDITSADD", "VALUE=-3"},
         credits,
         "0"},
        {"CREDITSADD in credit mode",
         [](auto& f) { f.Party(true, 2); },
         {"COMMAND=CREDITSADD", "VALUE=5"},
         credits,
         "7"},
        {"CREDITSCLEAR", [](auto& f) { f.Party(true, 2); }, {"COMMAND=CREDITSCLEAR"}, credits, "0"},
        {"QUEUEFILE", nullptr, {"COMMAND=QUEUEFILE", "VALUE=/music/t003.mp3"}, queue, "001,002,003"},
        {"QUEUEFILEATTOP",
         nullptr,
         {"COMMAND=QUEUEFILEATTOP", "VALUE=/music/t004.mp3"},
         queue,
         "004,001,002"},
        {"QUEUEMOVEDOWN", nullptr, {"COMMAND=QUEUEMOVEDOWN", "VALUE=0"}, queue, "002,001"},
        {"QUEUEDELETE", nullptr, {"COMMAND=QUEUEDELETE", "VALUE=1"}, queue, "001"},
        {"QUEUECLEAR asks nobody", nullptr, {"COMMAND=QUEUECLEAR"}, queue, ""},
    };
    // Reset runs first, so each case's before hook acts on the same starting state.
    for (const Case& c : cases) {
        Reset();
        if (c.before) c.before(*this);
        const TcommandOutcome outcome = Run(c.params, TcommandCaller::CommandLine());
        EXPECT_TRUE(outcome.Ok()) << c.what << ": " << outcome.Reason.toStdString();
        EXPECT_EQ(c.got(*this), QString::fromLatin1(c.want)) << c.what;
    }

    // An alarm's bare line: every parameter takes its default.
    Reset();
    // The bare line from an alarm takes VALUE's default, which sets volume to 0.
    EXPECT_TRUE(Run(QStringLiteral("VOLUMESET"), TcommandCaller::Alarm()).Ok());
    EXPECT_EQ(Player->Volume, 0);

    Announced = 0;
    // Each switch reaches its own hook once and is announced once, giving a total of 2.
    ASSERT_TRUE(Run(QStringList{"COMMAND=PARTYPLAYENABLE", "VALUE=1"}, TcommandCaller::HandOver()).Ok());
    ASSERT_TRUE(Run(QStringList{"COMMAND=CREDITSENABLE", "VALUE=0"}, TcommandCaller::PlugIn()).Ok());
    EXPECT_EQ(Switches, QStringList({"party 1", "credits 0"}));
    EXPECT_EQ(Announced, 2);
    EXPECT_FALSE(Run(QStringLiteral("CREDITSINC")).Ok());  // outside credit mode: refused, not told
    EXPECT_EQ(Announced, 2);
}

TEST_F(RemoteCommandTable, EveryCommandAsksTheGateWithItsCaller) {
    StartCommands();
    const TcommandCaller owner = TcommandCaller::CommandLine();
    const TcommandCaller dbusOwner = TcommandCaller::DBus(QStringLiteral(":1.5"), true);
    const TcommandCaller guest = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, false);
    const TcommandCaller webOwner = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, true);
    const TcommandCaller keys = TcommandCaller::Mpris();
    using K = TcommandOutcomeKind;
    struct Case {
        const char* what;
        QStringList params;
        TcommandCaller caller;
        bool party;
        int credits;  // -1: credit mode off
        bool password;
        K want;
        bool playing = false;
    };
    // Traces: TRACKNEXT with VALUE=1 overrides the lock for the owner, but a guest's override asks
    // for the password. Media keys may play but not skip or pause during party play. VALUE1=1 is
    // the override for volume and clearing. A guest's PLAYTRACKNOW needs the password only in
    // party play. QUEUEFILE needs a credit.
    const Case cases[] = {
        {"command line skips with VALUE=1", {"COMMAND=TRACKNEXT", "VALUE=1"}, owner, true, -1, true, K::Done},
        {"the owner without override is held", {"COMMAND=TRACKNEXT"}, owner, true, -1, true, K::Refused},
        {"a guest's override needs the password",
         {"COMMAND=TRACKNEXT", "VALUE=1"},
         guest,
         true,
         -1,
         true,
         K::PasswordRequired},
        {"a web client with the password skips",
         {"COMMAND=TRACKNEXT", "VALUE=1"},
         webOwner,
         true,
         -1,
         true,
         K::Done},
        {"media keys in party play", {"COMMAND=TRACKNEXT"}, keys, true, -1, false, K::Refused},
        {"media keys pause in party play", {"COMMAND=TRACKPAUSE"}, keys, true, -1, false, K::Refused},
        {"media keys play in party play", {"COMMAND=TRACKPLAY"}, keys, true, -1, false, K::Done},
        {"media keys without party play", {"COMMAND=TRACKNEXT"}, keys, false, -1, true, K::Done},
        {"the owner stops past the lock",
         {"COMMAND=TRACKSTOP", "VALUE=1"},
         owner,
         true,
         -1,
         true,
         K::Done,
         true},
        {"volume with the owner's override",
         {"COMMAND=VOLUMESET", "VALUE=5", "VALUE1=1"},
         dbusOwner,
         true,
         -1,
         true,
         K::Done},
        {"a guest's volume is locked", {"COMMAND=VOLUMEINC"}, guest, true, -1, true, K::Refused},
        {"a guest's queue change is locked", {"COMMAND=QUEUECLEAR"}, guest, true, -1, true, K::Refused},
        {"the owner clears past the lock",
         {"COMMAND=QUEUECLEAR", "VALUE1=1"},
         owner,
         true,
         -1,
         true,
         K::Done},
        {"a guest jumps the queue",
         {"COMMAND=PLAYTRACKNOW", "VALUE=/music/t005.mp3"},
         guest,
         true,
         -1,
         true,
         K::PasswordRequired},
        {"a guest plays now without party play",
         {"COMMAND=PLAYTRACKNOW", "VALUE=/music/t005.mp3"},
         guest,
         false,
         -1,
         true,
         K::Done},
        {"queuing at 0 credits",
         {"COMMAND=QUEUEFILE", "VALUE=/music/t005.mp3"},
         guest,
         true,
         0,
         true,
         K::Refused},
        {"queuing with a credit",
         {"COMMAND=QUEUEFILE", "VALUE=/music/t005.mp3"},
         guest,
         true,
         1,
         true,
         K::Done},
        {"a guest adds credits",
         {"COMMAND=CREDITSADD", "VALUE=9"},
         guest,
         true,
         0,
         true,
         K::PasswordRequired},
        {"media keys end party play",
         {"COMMAND=PARTYPLAYENABLE", "VALUE=0"},
         keys,
         true,
         -1,
         true,
         K::Refused},
        {"a guest starts party play",
         {"COMMAND=PARTYPLAYENABLE", "VALUE=1"},
         guest,
         false,
         -1,
         true,
         K::Done},
        {"credits outside credit mode stay", {"COMMAND=CREDITSINC"}, owner, false, -1, false, K::Refused},
        {"credits above the counter's bound",
         {"COMMAND=CREDITSADD", "VALUE=999999"},
         owner,
         true,
         5,
         false,
         K::OutOfRange},
        {"a bare line's value is not VALUE",
         {"PARTYPLAYENABLE=1"},
         owner,
         true,
         -1,
         false,
         K::InvalidArgument},
        {"credits without a number",
         {"COMMAND=CREDITSADD", "VALUE=five"},
         owner,
         true,
         0,
         false,
         K::InvalidArgument},
    };
    for (const Case& c : cases) {
        Reset();
        // Reset has already turned party play off; this sets the case's party play, credits and
        // password.
        Party(c.party, c.credits, c.password);
        // Stopping a playing track changes the snapshot, which the Done check below needs.
        if (c.playing) Player->SetState(psPlaying);
        const QString before = Snapshot();
        // Lists starting with COMMAND= run as params; otherwise their first entry runs as a line.
        const TcommandOutcome outcome = c.params.first().startsWith(QLatin1String("COMMAND="))
                                            ? Run(c.params, c.caller)
                                            : Run(c.params.first(), c.caller);
        EXPECT_EQ(outcome.Kind, c.want) << c.what << ": " << outcome.Reason.toStdString();
        // State changes exactly when the command is done, so refusals and errors change nothing.
        EXPECT_EQ(Snapshot() != before, c.want == K::Done) << c.what;
        if (!outcome.Ok()) {
            // Every failure carries a reason to show the caller.
            EXPECT_FALSE(outcome.Reason.isEmpty()) << c.what;
        }
    }
}

TEST_F(RemoteCommandTable, RemoteControlsAreOfferedWhatTheGateAllows) {
    StartCommands();
    const TcommandCaller keys = TcommandCaller::Mpris();
    const auto may = [this](const char* name, const TcommandCaller& caller) {
        // MayRun asks the gate whether the command is offered, without running it.
        return RemoteCommands::MayRun(QString::fromLatin1(name), caller, State, Gate);
    };
    Party(true);
    // Unlocks pause, so the media keys get pause while skip, volume and seek stay locked.
    Options.Set(TpartyPlaySetting::DisablePauseControl, false);
    EXPECT_FALSE(may("TRACKNEXT", keys));
    EXPECT_FALSE(may("volumeset", keys));
    EXPECT_FALSE(may("TRACKPOSSET", keys));
    EXPECT_TRUE(may("TRACKPAUSE", keys));
    EXPECT_TRUE(may("TRACKPLAY", keys));
    EXPECT_FALSE(may("CREDITSADD", keys));
    EXPECT_FALSE(may("PLAYTRACKNOW", keys));
    // Asked without a value: the owner may, though the command itself would want one.
    EXPECT_TRUE(may("CREDITSADD", TcommandCaller::CommandLine()));
    EXPECT_TRUE(may("PLAYTRACKNOW", TcommandCaller::CommandLine()));
    Party(false);
    // Without party play the media keys get everything.
    EXPECT_TRUE(may("TRACKNEXT", keys));
    EXPECT_TRUE(may("TRACKPOSSET", keys));
}

TEST_F(RemoteCommandTable, BadInputIsReportedAndChangesNothing) {
    StartCommands();
    Reset();
    struct Case {
        const char* what;
        const char* line;
        const char* value;
        TcommandOutcomeKind want;
    };
    // Each case is the command name as a line, with its VALUE passed as a separate parameter.
    const Case cases[] = {
        {"index past the queue", "QUEUEDELETE", "VALUE=7", TcommandOutcomeKind::OutOfRange},
        {"no index", "QUEUEMOVEUP", "VALUE=", TcommandOutcomeKind::OutOfRange},
        {"a file not in the library", "QUEUEFILE", "VALUE=/music/none.mp3",
         TcommandOutcomeKind::InvalidArgument},
        {"play now a file not in the library", "PLAYTRACKNOW", "VALUE=/music/none.mp3",
         TcommandOutcomeKind::InvalidArgument},
        {"unknown command", "EJECT", "VALUE=1", TcommandOutcomeKind::UnknownCommand},
    };
    // One snapshot for all cases: no case may change anything, so the same snapshot must hold
    // after every one.
    const QString before = Snapshot();
    for (const Case& c : cases) {
        const QStringList params{QString::fromLatin1(c.line), QString::fromLatin1(c.value)};
        const TcommandOutcome outcome =
            Commander.ExecuteLine(QString::fromLatin1(c.line), TcommandCaller::CommandLine(), &params);
        EXPECT_EQ(outcome.Kind, c.want) << c.what;
        EXPECT_EQ(Snapshot(), before) << c.what;
    }
}

}  // namespace
