// Tagged media made at test time for the tag reader and scanner tests: short tones encoded by
// GStreamer, tags written with TagLib, and the shipped tag reader loaded from the build tree.
#pragma once

#include <QString>

#include <map>

class TtaggerLoader;

namespace vjtest {

// Encodes about `seconds` of a tone into path; the format follows the extension (mp3, ogg, opus,
// flac, m4a, wma, wav, aiff, mp4 for a small video). False when this machine lacks the encoder.
bool EncodeMedia(const QString& path, double seconds = 1.0);
// An untagged file of that extension encoded once per test run (1 s); empty when the encoder is
// missing. Tests copy it rather than encode again.
QString TemplateMedia(const QString& extension);
// Writes tag properties (TITLE, ARTIST, ALBUM, TRACKNUMBER, DATE, GENRE, COMMENT, LYRICS, ...)
// into a file; false when TagLib cannot write that file.
bool WriteTags(const QString& path, const std::map<QString, QString>& properties);
// A tagged copy of a template file: copies template to path and writes the tags.
bool CopyTagged(const QString& templateFile, const QString& path,
                const std::map<QString, QString>& properties);
// Makes a file's modification time the given number of seconds since the epoch.
void SetFileTime(const QString& path, qint64 secondsSinceEpoch);

// A loader over the build tree's readers with audio and video wanted for every player.
void LoadShippedReaders(TtaggerLoader& loader);

}  // namespace vjtest
