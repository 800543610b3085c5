// The string commander: lookup by name, the parameter accessors and their defaults, outcomes
// for unknown commands and failing procedures, the input limits, and no re-entry.
#include "remote/string_commander.h"
#include "remote/command_params.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>
#include <vector>

namespace {

// The command line caller, which the caller test shows is always the owner.
const TcommandCaller kOwner = TcommandCaller::CommandLine();

// A commander whose commands record what they saw: "NAME lineValue".
struct Trecorder {
    TmyStringCommander Commander;
    std::vector<QString> Seen;
    Trecorder() {
        for (const char* name : {"TRACKPLAY", "VOLUMESET"})
            Commander.RegisterStringCommand(QString::fromLatin1(name), [this](TmyStringCommandObject& c) {
                // Name() gives the name as registered, so a call as "trackplay" is recorded as
                // "TRACKPLAY".
                Seen.push_back(c.ProcObject()->Name() + u' ' + c.LineValue());
                return TcommandOutcome::Done();
            });
    }
};

}  // namespace

TEST(TmyStringCommander, NamesCompareWithoutCaseAndTheLineValueIsAfterTheFirstEquals) {
    Trecorder r;
    // With no equals sign the line value is empty; with several, only the first splits, so
    // "VolumeSet=a=b" gives "a=b".
    EXPECT_TRUE(r.Commander.ExecuteLine(QStringLiteral("trackplay"), kOwner).Ok());
    EXPECT_TRUE(r.Commander.ExecuteLine(QStringLiteral("VolumeSet=a=b"), kOwner).Ok());
    EXPECT_TRUE(r.Commander.ExecuteLine(QStringLiteral("VOLUMESET="), kOwner).Ok());
    EXPECT_EQ(r.Seen, (std::vector<QString>{QStringLiteral("TRACKPLAY "), QStringLiteral("VOLUMESET a=b"),
                                            QStringLiteral("VOLUMESET ")}));
}

TEST(TmyStringCommander, AnUnknownCommandIsReportedUnlessACatchAllIsRegistered) {
    Trecorder r;
    // An unknown name runs nothing and returns UnknownCommand with the name in its reason.
    const TcommandOutcome unknown = r.Commander.ExecuteLine(QStringLiteral("TRACKJUMP=3"), kOwner);
    EXPECT_EQ(unknown.Kind, TcommandOutcomeKind::UnknownCommand);
    EXPECT_TRUE(unknown.Reason.contains(QStringLiteral("TRACKJUMP"))) << unknown.Reason.toStdString();
    EXPECT_TRUE(r.Seen.empty());

    QString caught;
    // A procedure registered under DefaultCommandName receives any unknown line, here with line
    // value "3".
    r.Commander.RegisterStringCommand(TmyStringCommander::DefaultCommandName(),
                                      [&](TmyStringCommandObject& c) {
                                          caught = c.LineValue();
                                          return TcommandOutcome::Done();
                                      });
    EXPECT_TRUE(r.Commander.ExecuteLine(QStringLiteral("TRACKJUMP=3"), kOwner).Ok());
    EXPECT_EQ(caught, QStringLiteral("3"));
    // A registered name still goes to its own procedure, so Seen grows by one while the catch-all
    // is untouched.
    EXPECT_TRUE(r.Commander.ExecuteLine(QStringLiteral("trackplay"), kOwner).Ok());
    EXPECT_EQ(r.Seen.size(), 1u) << "a registered name never reaches the catch-all";
}

TEST(TmyStringCommander, ANameIsRegisteredOnce) {
    Trecorder r;
    // Names clash without case, so "trackPlay" duplicates TRACKPLAY; an empty name is refused too,
    // and both leave the count at 2.
    EXPECT_THROW(
        r.Commander.RegisterStringCommand(QStringLiteral("trackPlay"),
                                          [](TmyStringCommandObject&) { return TcommandOutcome::Done(); }),
        EvjError);
    EXPECT_THROW(r.Commander.RegisterStringCommand(
                     QString(), [](TmyStringCommandObject&) { return TcommandOutcome::Done(); }),
                 EvjError);
    EXPECT_EQ(r.Commander.Procs().Count(), 2);
}

TEST(TmyStringCommander, ExecuteRunsTheListsCommandWithTheWholeList) {
    TmyStringCommander commander;
    QStringList seenParams;
    // The list's "command" entry is found whatever its case, its value "TrackNext" selects
    // TRACKNEXT and is the line value, and IntValue reads VALUE=1 from the same list.
    commander.RegisterStringCommand(QStringLiteral("TRACKNEXT"), [&](TmyStringCommandObject& c) {
        seenParams = c.Params();
        EXPECT_EQ(c.IntValue(0), 1);
        EXPECT_EQ(c.LineValue(), QStringLiteral("TrackNext"));
        return TcommandOutcome::Done();
    });
    const QStringList params{QStringLiteral("command=TrackNext"), QStringLiteral("VALUE=1")};
    // Execute returns an outcome only when the list names a command; "COMMANDS" is not "COMMAND",
    // so the second call yields none and runs nothing.
    const std::optional<TcommandOutcome> outcome = commander.Execute(params, kOwner);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->Ok());
    EXPECT_EQ(seenParams, params);

    seenParams.clear();
    EXPECT_FALSE(
        commander.Execute({QStringLiteral("VALUE=1"), QStringLiteral("COMMANDS=TRACKNEXT")}, kOwner));
    EXPECT_TRUE(seenParams.isEmpty()) << "a list without COMMAND is no command";
}

TEST(TmyStringCommandObject, AccessorsTakeTheDefaultForMissingEmptyOrNonNumericValues) {
    struct AccessorCase {
        QStringList params;
        // IntValue reads VALUE and IntValueN(1, ...) reads VALUE1, each falling back to -7.
        int value;   // IntValue(-7)
        int value1;  // IntValueN(1, -7)
        const char* text;
    };
    // A bare "VALUE1" counts as empty, " 5 " parses as 5 while Value keeps the spaces, "12abc" and
    // a number beyond int take the default, "VALUE12" is not VALUE1, and the first of two VALUE
    // entries wins.
    const AccessorCase cases[] = {
        {{}, -7, -7, ""},
        {{QStringLiteral("VALUE=12"), QStringLiteral("VALUE1=3")}, 12, 3, "12"},
        {{QStringLiteral("value=12"), QStringLiteral("Value1=3")}, 12, 3, "12"},  // names ignore case
        {{QStringLiteral("VALUE="), QStringLiteral("VALUE1")}, -7, -7, ""},       // empty values
        {{QStringLiteral("VALUE=abc"), QStringLiteral("VALUE1=12abc")}, -7, -7, "abc"},
        {{QStringLiteral("VALUE= 5 "), QStringLiteral("VALUE1=-3")}, 5, -3, " 5 "},
        {{QStringLiteral("VALUE=+4"), QStringLiteral("VALUE1=99999999999")}, 4, -7, "+4"},  // beyond int
        {{QStringLiteral("VALUE12=9"), QStringLiteral("VALUEX=1")}, -7, -7, ""},  // VALUE12 is not VALUE1
        {{QStringLiteral("VALUE=1"), QStringLiteral("VALUE=2")}, 1, -7, "1"},     // the first one counts
    };
    // A procedure object with no procedure, only to build command objects on; nothing is run here.
    TmyStringCommandProcObject proc(QStringLiteral("TEST"), nullptr);
    for (const AccessorCase& c : cases) {
        const TmyStringCommandObject object(&proc, {}, c.params, kOwner);
        const QString label = c.params.join(u'&');
        EXPECT_EQ(object.IntValue(-7), c.value) << label.toStdString();
        EXPECT_EQ(object.IntValueN(1, -7), c.value1) << label.toStdString();
        // Value returns the text as given, or "def" when VALUE is missing or empty.
        EXPECT_EQ(object.Value(QStringLiteral("def")),
                  *c.text ? QString::fromLatin1(c.text) : QStringLiteral("def"))
            << label.toStdString();
    }
}

TEST(TmyStringCommander, ABareLineSeesOnlyItselfSoEveryValueTakesItsDefault) {
    // A stored alarm "VOLUMESET" or "VOLUMESET=100": the line is the whole list.
    TmyStringCommander commander;
    std::vector<int> volumes;
    commander.RegisterStringCommand(QStringLiteral("VOLUMESET"), [&](TmyStringCommandObject& c) {
        volumes.push_back(c.IntValue(0));
        return TcommandOutcome::Done();
    });
    commander.ExecuteLine(QStringLiteral("VOLUMESET"), TcommandCaller::Alarm());
    commander.ExecuteLine(QStringLiteral("VOLUMESET=100"), TcommandCaller::Alarm());
    // The list is just ["VOLUMESET=100"], which has no VALUE entry, so IntValue(0) gives 0 both
    // times; the 100 is only the line value.
    EXPECT_EQ(volumes, (std::vector<int>{0, 0}));
}

TEST(TmyStringCommander, WhatAProcedureThrowsBecomesItsOutcomeAndReply) {
    TmyStringCommander commander;
    commander.RegisterStringCommand(
        QStringLiteral("QUEUEDELETE"), [](TmyStringCommandObject&) -> TcommandOutcome {
            throw EcommandError(TcommandOutcomeKind::OutOfRange, QStringLiteral("The queue has no entry 9"));
        });
    commander.RegisterStringCommand(QStringLiteral("QUEUECLEAR"),
                                    [](TmyStringCommandObject&) -> TcommandOutcome {
                                        throw EvjError("The queue file cannot be written");
                                    });
    commander.RegisterStringCommand(QStringLiteral("TRACKSTOP"), [](TmyStringCommandObject&) {
        return TcommandOutcome::Error(TcommandOutcomeKind::Refused, QStringLiteral("Party play is on"));
    });
    struct ThrowCase {
        const char* line;
        TcommandOutcomeKind kind;
        const char* reason;
    };
    const ThrowCase cases[] = {
        {"QUEUEDELETE", TcommandOutcomeKind::OutOfRange, "The queue has no entry 9"},
        {"QUEUECLEAR", TcommandOutcomeKind::Failed, "The queue file cannot be written"},
        {"TRACKSTOP", TcommandOutcomeKind::Refused, "Party play is on"},
    };
    for (const ThrowCase& c : cases) {
        std::optional<TcommandOutcome> replied;
        // No parameter list is passed, and the reply callback records the outcome so the test can
        // check the caller was told in every case.
        const TcommandOutcome outcome = commander.ExecuteLine(QString::fromLatin1(c.line), kOwner, nullptr,
                                                              [&](const TcommandOutcome& o) { replied = o; });
        EXPECT_EQ(outcome.Kind, c.kind) << c.line;
        EXPECT_TRUE(outcome.Reason.contains(QString::fromLatin1(c.reason))) << outcome.Reason.toStdString();
        ASSERT_TRUE(replied.has_value()) << c.line;
        EXPECT_EQ(replied->Kind, c.kind) << c.line;
        // Running is false again even after a throw.
        EXPECT_FALSE(commander.Running());
    }
}

TEST(TmyStringCommander, InputBeyondTheLimitsIsRefusedBeforeAnythingRuns) {
    Trecorder r;
    // One character beyond the limit, used for the line and cut to fit in the last case.
    const QString big(CommandParams::kMaxText + 1, u'x');
    // 40,000 characters of two UTF-8 bytes each: within the limit in characters, not in bytes.
    const QString wide(40000, QChar(0xE9));
    QStringList many;
    // P0 to P64 make 65 entries; enough keeps the first 64 and turns the first into
    // COMMAND=TRACKPLAY so that list still names a command.
    for (int i = 0; i < 65; ++i) many << QStringLiteral("P%1=1").arg(i);
    QStringList enough = many.mid(0, 64);
    enough[0] = QStringLiteral("COMMAND=TRACKPLAY");

    struct LimitCase {
        const char* label;
        QString line;
        QStringList params;
        const char* fault;  // empty: accepted
    };
    // In the last case the parameter is "VALUE=" plus kMaxText - 6 characters, exactly kMaxText,
    // and the line of x's names no command, so it comes back UnknownCommand, not InvalidArgument.
    const LimitCase cases[] = {
        {"line over 64 KB", QStringLiteral("VOLUMESET=") + big, {}, "longer than 64 KB"},
        {"parameter over 64 KB",
         QStringLiteral("VOLUMESET"),
         {QStringLiteral("VALUE=") + wide},
         "\"VALUE\" is longer"},
        {"65 parameters", QStringLiteral("VOLUMESET"), many, "Too many parameters: 65"},
        {"64 parameters", QStringLiteral("TRACKPLAY"), enough, ""},
        {"exactly 64 KB",
         QString(CommandParams::kMaxText - 10, u'x'),
         {QStringLiteral("VALUE=") + big.left(CommandParams::kMaxText - 6)},
         ""},
    };
    for (const LimitCase& c : cases) {
        r.Seen.clear();
        const TcommandOutcome outcome =
            r.Commander.ExecuteLine(c.line, kOwner, c.params.isEmpty() ? nullptr : &c.params);
        // An accepted case only has to avoid InvalidArgument, since its outcome may be
        // UnknownCommand.
        if (!*c.fault) {
            EXPECT_NE(outcome.Kind, TcommandOutcomeKind::InvalidArgument) << c.label;
            continue;
        }
        EXPECT_EQ(outcome.Kind, TcommandOutcomeKind::InvalidArgument) << c.label;
        EXPECT_TRUE(outcome.Reason.contains(QString::fromLatin1(c.fault)))
            << c.label << ": " << outcome.Reason.toStdString();
        // A refused case never reaches a procedure, so the recorder stays empty.
        EXPECT_TRUE(r.Seen.empty()) << c.label;
    }
}

TEST(TmyStringCommander, ACommandArrivingWhileOneRunsWaitsItsTurn) {
    // TRACKNEXT waits for the player and lets events in; commands sent meanwhile run after it,
    // in the order they came, and each caller gets its own outcome.
    TmyStringCommander commander;
    std::vector<QString> log;
    std::vector<TcommandOutcomeKind> nestedReturns;
    commander.RegisterStringCommand(QStringLiteral("TRACKNEXT"), [&](TmyStringCommandObject&) {
        log.push_back(QStringLiteral("next starts"));
        // Each call made while TRACKNEXT runs returns Queued at once; its reply callback fires
        // later, when the command runs.
        for (const char* line : {"VOLUMESET", "BOGUS", "TRACKPLAY"})
            nestedReturns.push_back(commander
                                        .ExecuteLine(QString::fromLatin1(line), TcommandCaller::Mpris(),
                                                     nullptr,
                                                     [&, line](const TcommandOutcome& o) {
                                                         log.push_back(QString::fromLatin1(line) + u' ' +
                                                                       TcommandOutcome::KindName(o.Kind));
                                                     })
                                        .Kind);
        log.push_back(QStringLiteral("next ends"));
        return TcommandOutcome::Done();
    });
    commander.RegisterStringCommand(QStringLiteral("VOLUMESET"), [&](TmyStringCommandObject& c) {
        log.push_back(QStringLiteral("volume runs"));
        // A command queued by a queued one runs last.
        commander.ExecuteLine(QStringLiteral("TRACKPLAY=late"), c.Caller());
        return TcommandOutcome::Done();
    });
    commander.RegisterStringCommand(QStringLiteral("TRACKPLAY"), [&](TmyStringCommandObject& c) {
        log.push_back(QStringLiteral("play runs ") + c.LineValue());
        EXPECT_EQ(c.Caller().Source, TcommandSource::Mpris);
        return TcommandOutcome::Done();
    });

    commander.ExecuteLine(QStringLiteral("TRACKNEXT"), kOwner, nullptr,
                          [&](const TcommandOutcome&) { log.push_back(QStringLiteral("next replied")); });

    EXPECT_EQ(nestedReturns, std::vector<TcommandOutcomeKind>(3, TcommandOutcomeKind::Queued));
    // Trace: TRACKNEXT finishes and replies first, then the queue runs in arrival order, VOLUMESET
    // adding TRACKPLAY=late to the end, BOGUS replying UnknownCommand, and each queued command
    // keeping its Mpris caller.
    EXPECT_EQ(log,
              (std::vector<QString>{QStringLiteral("next starts"), QStringLiteral("next ends"),
                                    QStringLiteral("next replied"), QStringLiteral("volume runs"),
                                    QStringLiteral("VOLUMESET Done"), QStringLiteral("BOGUS UnknownCommand"),
                                    QStringLiteral("play runs "), QStringLiteral("TRACKPLAY Done"),
                                    QStringLiteral("play runs late")}));
    EXPECT_FALSE(commander.Running());
    // Everything queued has run: nothing is running and nothing waits.
    EXPECT_EQ(commander.Waiting(), 0);
}

TEST(TcommandCaller, TheOwnerIsEveryLocalSourceAndAWebRequestWithThePassword) {
    struct CallerCase {
        const char* label;
        TcommandCaller caller;
        bool owner;
    };
    const CallerCase cases[] = {
        {"command line", TcommandCaller::CommandLine(), true},
        {"hand-over", TcommandCaller::HandOver(), true},
        {"alarm", TcommandCaller::Alarm(), true},
        {"plug-in", TcommandCaller::PlugIn(), true},
        {"D-Bus of our user", TcommandCaller::DBus(QStringLiteral(":1.42"), true), true},
        {"D-Bus of another user", TcommandCaller::DBus(QStringLiteral(":1.43"), false), false},
        {"media-player interface", TcommandCaller::Mpris(), false},
        {"web", TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, false), false},
        {"web on this machine", TcommandCaller::Web(QStringLiteral("127.0.0.1"), true, false), false},
        {"web with the password", TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, true), true},
    };
    // Every local source is the owner; D-Bus only for the same user, and the web only with the
    // password, even from 127.0.0.1.
    for (const CallerCase& c : cases) EXPECT_EQ(c.caller.Owner, c.owner) << c.label;
    // Describe gives "web" followed by the client address.
    EXPECT_EQ(TcommandCaller::Web(QStringLiteral("10.0.0.5"), false, false).Describe(),
              QStringLiteral("web 10.0.0.5"));
}
