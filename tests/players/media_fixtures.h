// Media made at test time: short WAV files written byte by byte and a small video encoded by a
// GStreamer pipeline, so the tests ship no sample files and need no device.
#pragma once

#include <QString>

#include <ostream>

namespace vjtest {

// A mono 16-bit WAV of a 440 Hz tone.
void MakeWav(const QString& path, double seconds, int sampleRate = 8000);
// A Motion-JPEG AVI of the given size (25 frames a second) with no sound; false when it could not
// be encoded.
bool MakeVideo(const QString& path, int width, int height, int frames);
// Makes sure the engine plays into sinks that need no device unless the caller chose sinks.
void ForceTestSinks();

}  // namespace vjtest

// Readable failure messages for QString comparisons.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
