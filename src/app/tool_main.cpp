// velmora-tool: command-line jobs on a jukebox's files without starting the jukebox.
#include "tool/tool_commands.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

// One row per sub-command: the name matched against the first argument, the help line, and the
// function that gets the remaining arguments and returns the exit code.
struct ToolCommand {
    const char* Name;
    const char* Usage;
    int (*Run)(const QStringList& args);
};

const ToolCommand kCommands[] = {
    {"make-demo",
     "make-demo [--seconds S] DIR [N]  write N short tagged tracks (default 24) into DIR/<artist>/<album>/",
     VelmoraTool::MakeDemo},
    {"scan",
     "scan [--data DIR] [--video] [--keep-missing] FOLDER...  scan folders into the data folder's library",
     VelmoraTool::Scan},
    {"dump",
     "dump [--covers] FILE  print a library data file (track list, list of lists, index, statistics) as "
     "JSON; --covers adds each track's cover",
     VelmoraTool::Dump},
    {"next",
     "next --data DIR [--count N] [--seed S] [--settings FILE]  print the next N tracks the jukebox would "
     "play",
     VelmoraTool::Next},
    {"setting",
     "setting [--if-empty] FILE SECTION KEY [VALUE]  print or write one key of a settings file; --if-empty "
     "keeps a value already there",
     VelmoraTool::Setting},
};

// Exit 0 when the listing was asked for on standard output; 2 when it is shown on standard error
// for a missing or unknown command.
int Usage(FILE* out) {
    std::fprintf(out, "usage: velmora-tool COMMAND [ARGS]\n\ncommands:\n");
    for (const auto& c : kCommands) std::fprintf(out, "  %s\n", c.Usage);
    return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-tool"));
    // The program name is dropped; the first remaining argument names the command, and the rest
    // are passed to it.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) return Usage(stderr);
    const QString name = args.takeFirst();
    if (name == QLatin1String("help") || name == QLatin1String("--help") || name == QLatin1String("-h"))
        return Usage(stdout);
    // The first row whose name matches runs; when none matches, control falls through to the error
    // below.
    for (const auto& c : kCommands) {
        if (name != QLatin1String(c.Name)) continue;
        // A std::exception that escapes a command is reported with the command's name and gives
        // exit 1 instead of ending the process.
        try {
            return c.Run(args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmora-tool %s: %s\n", c.Name, e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "velmora-tool: unknown command \"%s\"\n\n", qPrintable(name));
    return Usage(stderr);
}
