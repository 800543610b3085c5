/*
 * Checks how TcommandLine reads its arguments. Switches begin with "-" or "/", and names match
 * without regard to case. Quoted values lose their quotes, and a "/" argument is a switch only
 * when a known switch name follows the slash. Unknown "-" switches are listed apart, while
 * CommandText rejoins the arguments with one leading sign removed.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(TcommandLine, SwitchesAndCommands) {
    // "-PlayerType=" counts as present with an empty value; "-bogus=1" is an unknown switch, and
    // "/NoSuchSwitch" is not a switch at all.
    const TcommandLine cl({QStringLiteral("-instance=B"), QStringLiteral("/ROOTFOLDER=\"/srv/my music\""),
                           QStringLiteral("/home/me/song.mp3"), QStringLiteral("-Debug"),
                           QStringLiteral("RunScan"), QStringLiteral("-bogus=1"),
                           QStringLiteral("/NoSuchSwitch"), QStringLiteral("-PlayerType=")});
    EXPECT_EQ(cl.SwitchValue(QStringLiteral("Instance")), QStringLiteral("B"));
    EXPECT_EQ(cl.SwitchValue(QStringLiteral("RootFolder")),
              QStringLiteral("/srv/my music"));  // quotes removed
    EXPECT_TRUE(cl.HasSwitch(QStringLiteral("debug")));
    EXPECT_EQ(cl.SwitchValue(QStringLiteral("debug")), QString());
    EXPECT_TRUE(cl.HasSwitch(QStringLiteral("PlayerType")));
    EXPECT_EQ(cl.SwitchValue(QStringLiteral("PlayerType")), QString());
    EXPECT_FALSE(cl.HasSwitch(QStringLiteral("DataDir")));
    // A "/" path is a command unless a known switch name follows the slash.
    EXPECT_EQ(cl.Commands(), (QStringList{QStringLiteral("/home/me/song.mp3"), QStringLiteral("RunScan"),
                                          QStringLiteral("/NoSuchSwitch")}));
    // An unknown "-" switch is kept whole, value included.
    EXPECT_EQ(cl.UnknownSwitches(), QStringList{QStringLiteral("-bogus=1")});
}

TEST(TcommandLine, CommandTextAsHandedOver) {
    const struct {
        QStringList params;
        const char* want;
    } cases[] = {
        {{}, ""},
        {{QStringLiteral("-RunScan")}, "RunScan"},
        {{QStringLiteral("/RootFolder=/x")}, "RootFolder=/x"},
        {{QStringLiteral("/srv/a.mp3")}, "/srv/a.mp3"},
        {{QStringLiteral("--x")}, "-x"},  // one sign only
        {{QStringLiteral("-instance=B"), QStringLiteral("/srv/a b.mp3"), QStringLiteral("Message=1:2")},
         "instance=B\r\n/srv/a b.mp3\r\nMessage=1:2\r\n"},
    };
    // A single argument comes back bare, but several are each followed by CRLF, as the last case
    // shows.
    for (const auto& c : cases)
        EXPECT_EQ(TcommandLine(c.params).CommandText(), QString::fromUtf8(c.want)) << c.want;
}

}  // namespace
