// The bodies of the fuzz targets, one per reader of outside data. Each feeds one input to its
// reader and aborts when the reader breaks one of its promises; a crash or a sanitizer report is
// a fault as well. The libFuzzer mains (fuzz_main.cpp) and the corpus test of the normal test
// suite call the same functions, so every kept input is checked on every build.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

using TfuzzEntry = int (*)(const std::uint8_t* data, std::size_t size);

struct TfuzzTarget {
    const char* Name;  // the target's name: vj_fuzz_<Name>, corpus folder fuzz/corpus/<Name>/
    TfuzzEntry Run;
};

// Every target, by name.
std::span<const TfuzzTarget> FuzzTargets();
// The target of that name, or nullptr.
const TfuzzTarget* FindFuzzTarget(const char* name);

// A folder of this process for the files a target writes, removed when the process ends.
QString FuzzScratchFolder();

int FuzzGroupingIndex(const std::uint8_t* data, std::size_t size);
int FuzzHistory(const std::uint8_t* data, std::size_t size);
int FuzzIniFile(const std::uint8_t* data, std::size_t size);
int FuzzM3u(const std::uint8_t* data, std::size_t size);
// Needs a QApplication: the skin is applied to a window of skinned controls.
int FuzzSkinFile(const std::uint8_t* data, std::size_t size);
int FuzzStatisticsLines(const std::uint8_t* data, std::size_t size);
int FuzzTrackList(const std::uint8_t* data, std::size_t size);
