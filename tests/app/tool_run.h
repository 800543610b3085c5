// Runs the velmora-tool the build made (VJ_TOOL_PATH) and collects what it printed.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace vjtest {

struct ToolRun {
    int ExitCode = -1;  // -1: it crashed or did not finish in time
    QByteArray Out, Err;
};

inline ToolRun RunTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VJ_TOOL_PATH), args);
    ToolRun run;
    if (!p.waitForFinished(120000)) return run;
    run.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.Out = p.readAllStandardOutput();
    run.Err = p.readAllStandardError();
    return run;
}

}  // namespace vjtest
