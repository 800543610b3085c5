#include "core/remote_commands.h"

#include "core/playback_fixture.h"
#include "remote/string_commander.h"

#include <gtest/gtest.h>

namespace {

class RemoteCommandTable : public PlaybackFixture {
public:
    TmyStringCommander Commander;
    QStringList Switches;  // party play and credit mode as the hooks were told

    void StartCommands() {
        Start();
        RemoteCommands::Register(Commander, *Ops, *Seq, Party,
                                 {[this](bool on) { Switches << QStringLiteral("party %1").arg(on); },
                                  [this](bool on) { Switches << QStringLiteral("credits %1").arg(on); }});
    }
    TcommandOutcome Run(const QString& line, const TcommandCaller& caller = TcommandCaller::CommandLine()) {
        return Commander.ExecuteLine(line, caller);
    }
    TcommandOutcome Run(const QStringList& params, const TcommandCaller& caller) {
        return *Commander.Execute(params, caller);
    }
    // Queue, volume, credits and party play at a glance, to compare before and after.
    QString Snapshot() const {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(QueueNames())
            .arg(Player->Volume)
            .arg(Party.CreditCount)
            .arg(Party.On)
            .arg(Switches.join(u','));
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
    const auto credits = [](RemoteCommandTable& f) { return QString::number(f.Party.CreditCount); };
    const auto queue = [](RemoteCommandTable& f) { return f.QueueNames(); };
    const auto creditMode = [](RemoteCommandTable& f) {
        f.Party.On = true;
        f.Party.CreditMode = true;
        f.Party.CreditCount = 2;
    };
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
             f.Seq->OnTimeChange(0, 200000);
         },
         {"COMMAND=TRACKPOSSET", "VALUE=999999"},
         lastSeek,
         "200000"},
        {"CREDITSADD -3 at 2", creditMode, {"COMMAND=CREDITSADD", "VALUE=-3"}, credits, "0"},
        {"CREDITSADD in credit mode", creditMode, {"COMMAND=CREDITSADD", "VALUE=5"}, credits, "7"},
        {"CREDITSINC outside credit mode",
         [](auto& f) { f.Party.CreditCount = 4; },
         {"COMMAND=CREDITSINC"},
         credits,
         "0"},
        {"CREDITSADD does not overflow",
         [&](auto& f) {
             creditMode(f);
             f.Party.CreditCount = 2147483000;
         },
         {"COMMAND=CREDITSADD", "VALUE=2000"},
         credits,
         "2147483647"},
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
    for (const Case& c : cases) {
        List->ClearQueue();
        Queue({1, 2});
        Player->Seeks.clear();
        Party = {};
        if (c.before) c.before(*this);
        const TcommandOutcome outcome = Run(c.params, TcommandCaller::CommandLine());
        EXPECT_TRUE(outcome.Ok()) << c.what << ": " << outcome.Reason.toStdString();
        EXPECT_EQ(c.got(*this), QString::fromLatin1(c.want)) << c.what;
    }

    // An alarm's bare line: every parameter takes its default.
    Player->Volume = 90;
    EXPECT_TRUE(Run(QStringLiteral("VOLUMESET"), TcommandCaller::Alarm()).Ok());
    EXPECT_EQ(Player->Volume, 0);

    // A bare line's own value is not VALUE: the switch takes its default, off.
    ASSERT_TRUE(Run(QStringLiteral("PARTYPLAYENABLE=1")).Ok());
    ASSERT_TRUE(Run(QStringList{"COMMAND=PARTYPLAYENABLE", "VALUE=1"}, TcommandCaller::HandOver()).Ok());
    ASSERT_TRUE(Run(QStringList{"COMMAND=CREDITSENABLE", "VALUE=0"}, TcommandCaller::PlugIn()).Ok());
    EXPECT_EQ(Switches, QStringList({"party 0", "party 1", "credits 0"}));
}

TEST_F(RemoteCommandTable, OnlyTheOwnersOverridePassesPartyPlay) {
    StartCommands();
    Party.On = true;
    Party.Options = {TpartyPlayOption::DisableNextControl, TpartyPlayOption::DisableVolumeChange};
    const TcommandCaller guestWithOverride =
        TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, false);
    struct Case {
        const char* what;
        QStringList params;
        TcommandCaller caller;
        TcommandOutcomeKind want;
        bool changes;
    };
    const Case cases[] = {
        {"command line skips with VALUE=1",
         {"COMMAND=TRACKNEXT", "VALUE=1"},
         TcommandCaller::CommandLine(),
         TcommandOutcomeKind::Done,
         true},
        {"the owner without override is held",
         {"COMMAND=TRACKNEXT"},
         TcommandCaller::CommandLine(),
         TcommandOutcomeKind::Refused,
         false},
        {"a guest's override counts for nothing",
         {"COMMAND=TRACKNEXT", "VALUE=1"},
         guestWithOverride,
         TcommandOutcomeKind::Refused,
         false},
        {"media keys", {"COMMAND=TRACKNEXT"}, TcommandCaller::Mpris(), TcommandOutcomeKind::Refused, false},
        {"volume with the owner's override",
         {"COMMAND=VOLUMESET", "VALUE=5", "VALUE1=1"},
         TcommandCaller::DBus(":1.5", true),
         TcommandOutcomeKind::Done,
         true},
        {"volume by a guest",
         {"COMMAND=VOLUMEINC", "VALUE=1"},
         guestWithOverride,
         TcommandOutcomeKind::Refused,
         false},
        {"a guest adds credits",
         {"COMMAND=CREDITSADD", "VALUE=9"},
         guestWithOverride,
         TcommandOutcomeKind::PasswordRequired,
         false},
        {"a guest ends party play",
         {"COMMAND=PARTYPLAYENABLE", "VALUE=0"},
         TcommandCaller::Mpris(),
         TcommandOutcomeKind::PasswordRequired,
         false},
    };
    for (const Case& c : cases) {
        List->ClearQueue();
        Queue({1, 2});
        Player->PlayNexts = 0;
        Player->Volume = 100;
        Seq->SetClosing(true);  // ends a Next wait left by the case before
        Seq->SetClosing(false);
        const QString before = Snapshot();
        const TcommandOutcome outcome = Run(c.params, c.caller);
        EXPECT_EQ(outcome.Kind, c.want) << c.what << ": " << outcome.Reason.toStdString();
        EXPECT_EQ(Player->PlayNexts > 0 || Snapshot() != before, c.changes) << c.what;
        if (!outcome.Ok()) {
            EXPECT_FALSE(outcome.Reason.isEmpty()) << c.what;
        }
    }

    // What remote controls are told they may do follows the same locks.
    const TcommandCaller keys = TcommandCaller::Mpris();
    EXPECT_FALSE(RemoteCommands::MayRun("TRACKNEXT", keys, Party));
    EXPECT_FALSE(RemoteCommands::MayRun("volumeset", keys, Party));
    EXPECT_TRUE(RemoteCommands::MayRun("TRACKPAUSE", keys, Party));
    EXPECT_TRUE(RemoteCommands::MayRun("TRACKPLAY", keys, Party));
    EXPECT_FALSE(RemoteCommands::MayRun("CREDITSADD", keys, Party));
    EXPECT_TRUE(RemoteCommands::MayRun("CREDITSADD", TcommandCaller::CommandLine(), Party));
    EXPECT_TRUE(RemoteCommands::MayRun("PLAYTRACKNOW", TcommandCaller::CommandLine(), Party));
    Party.On = false;
    EXPECT_TRUE(RemoteCommands::MayRun("TRACKNEXT", keys, Party));
}

TEST_F(RemoteCommandTable, BadInputIsReportedAndChangesNothing) {
    StartCommands();
    struct Case {
        const char* what;
        QString line;
        TcommandOutcomeKind want;
    };
    const Case cases[] = {
        {"index past the queue", "QUEUEDELETE", TcommandOutcomeKind::OutOfRange},
        {"no index", "QUEUEMOVEUP", TcommandOutcomeKind::OutOfRange},
        {"a file not in the library", "QUEUEFILE", TcommandOutcomeKind::InvalidArgument},
        {"play now a file not in the library", "PLAYTRACKNOW", TcommandOutcomeKind::InvalidArgument},
        {"unknown command", "EJECT", TcommandOutcomeKind::UnknownCommand},
    };
    const QStringList values{"VALUE=7", "VALUE=", "VALUE=/music/none.mp3", "VALUE=/music/none.mp3",
                             "VALUE=1"};
    Queue({1, 2});
    const QString before = Snapshot();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QStringList params{cases[i].line, values[static_cast<int>(i)]};
        const TcommandOutcome outcome =
            Commander.ExecuteLine(cases[i].line, TcommandCaller::CommandLine(), &params);
        EXPECT_EQ(outcome.Kind, cases[i].want) << cases[i].what;
        EXPECT_EQ(Snapshot(), before) << cases[i].what;
        EXPECT_EQ(Player->PlayNexts, 0) << cases[i].what;
    }
}

}  // namespace
