/*
 * Drives the tool's setting command through a table of steps on one ini file: a write with
 * --if-empty, read-backs that print the value and a newline, a missing key answered with code 1,
 * and wrong arguments or a folder answered with code 2. A last check reads the file directly to
 * confirm that the untouched CSVChar key kept its value.
 */
#include "app/tool_run.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using vjtest::RunTool;
using vjtest::ToolRun;

TEST(ToolSetting, WritesReadsAndKeepsAValueAlreadyThere) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Settings/settings.ini"));
    vjtest::WriteFile(file, "[Jukebox]\nCSVChar=;\n[Preferences]\nautoplay=0\n");
    // The file spells the key autoplay and the steps spell it AutoPlay; the expected 0 read-back
    // holds only if the tool matches keys without regard to case.
    const struct {
        QStringList args;
        int exit;
        QByteArray out;
    } steps[] = {
        {{QStringLiteral("--if-empty"), file, QStringLiteral("Preferences"), QStringLiteral("AutoPlay"),
          QStringLiteral("1")},
         0,
         {}},  // "0" is a value: the owner's choice stays
        {{file, QStringLiteral("Preferences"), QStringLiteral("AutoPlay")}, 0, "0\n"},
        {{QStringLiteral("--if-empty"), file, QStringLiteral("Jukebox"), QStringLiteral("AudioFolders"),
          QStringLiteral("/srv/music, live")},
         0,
         {}},
        {{file, QStringLiteral("Jukebox"), QStringLiteral("AudioFolders")}, 0, "/srv/music, live\n"},
        {{file, QStringLiteral("Jukebox"), QStringLiteral("Missing")}, 1, {}},
        {{dir.path(), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 2, {}},  // a folder
        {{file, QStringLiteral("A")}, 2, {}},
    };
    for (const auto& s : steps) {
        const ToolRun run = RunTool(QStringList{QStringLiteral("setting")} << s.args);
        EXPECT_EQ(run.ExitCode, s.exit)
            << s.args.join(QLatin1Char(' ')).toStdString() << run.Err.toStdString();
        EXPECT_EQ(run.Out, s.out);
    }
    const TiniFile ini(file);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Jukebox"), QStringLiteral("CSVChar")), QStringLiteral(";"));
}

}  // namespace
