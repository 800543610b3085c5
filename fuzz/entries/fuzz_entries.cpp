/*
 * Holds the table of fuzz targets by name, finds one by exact, case-sensitive name through a
 * linear scan, and hands out a single scratch folder per process for targets that write files.
 */
#include "fuzz_entries.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>

namespace {

constexpr TfuzzTarget Targets[] = {
    {"grouping_index", FuzzGroupingIndex},
    {"history", FuzzHistory},
    {"ini_file", FuzzIniFile},
    {"m3u", FuzzM3u},
    {"skin_file", FuzzSkinFile},
    {"statistics_lines", FuzzStatisticsLines},
    {"track_list", FuzzTrackList},
};

}  // namespace

std::span<const TfuzzTarget> FuzzTargets() { return Targets; }

const TfuzzTarget* FindFuzzTarget(const char* name) {
    for (const TfuzzTarget& t : Targets)
        if (std::strcmp(t.Name, name) == 0) return &t;
    return nullptr;
}

QString FuzzScratchFolder() {
    // The folder is made on the first call and shared by every later call; if it could not be
    // created, the process aborts rather than run a target without it.
    static QTemporaryDir dir;
    if (!dir.isValid()) std::abort();
    return dir.path();
}
