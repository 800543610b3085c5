// The sub-commands of velmora-tool. Each takes the arguments after its name and returns the
// process exit code; tool_main.cpp dispatches by name.
#pragma once

#include <QStringList>

namespace VelmoraTool {

// make-demo DIR [N]: N short tagged tracks in DIR/<artist>/<album>/.
int MakeDemo(const QStringList& args);
// scan [--data DIR] [--video] [--keep-missing] FOLDER...: scans as the jukebox does and writes
// the library file of the data folder.
int Scan(const QStringList& args);
// dump [--covers] FILE: a library data file as JSON on standard output (with --covers each
// track's cover too); a damaged file prints what was read, the error on standard error, and
// exits 1.
int Dump(const QStringList& args);
// next --data DIR [--count N] [--seed S] [--settings FILE]: the next N tracks the jukebox would
// play from the data folder, as JSON lines; writes nothing.
int Next(const QStringList& args);
// setting [--if-empty] FILE SECTION KEY [VALUE]: prints a key (exit 1 when missing) or writes it;
// with --if-empty a key that holds a value is left alone.
int Setting(const QStringList& args);

}  // namespace VelmoraTool
