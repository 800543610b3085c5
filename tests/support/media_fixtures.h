// Media made at test time, so the tests ship no sample files and need no device: WAV tones
// written byte by byte, files encoded by GStreamer pipelines, tags written with TagLib, and the
// shipped tag reader loaded from the build tree. Its own library (vj_test_media), linked only by
// the suites that play or tag media.
#pragma once

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

class QImage;
class TtaggerLoader;

namespace vjtest {

// A mono 16-bit WAV of a 440 Hz tone.
void MakeWav(const QString& path, double seconds, int sampleRate = 8000);
// A Motion-JPEG AVI of the given size (25 frames a second) with no sound; false when it could not
// be encoded.
bool MakeVideo(const QString& path, int width, int height, int frames);
// Makes sure the engine plays into sinks that need no device unless the caller chose sinks.
void ForceTestSinks();

// A player test: sinks that need no device and a two-second tone, FWav, in a folder of its own.
class TtoneTest : public ::testing::Test {
protected:
    void SetUp() override;

    QTemporaryDir FDir;
    QString FWav;
};

// Encodes about `seconds` of a tone into path; the format follows the extension (mp3, ogg, opus,
// flac, m4a, wma, wav, aiff; mp4, mkv, webm, avi, flv, mpg, ts for a small video). False when
// this machine lacks the encoder.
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
// A JPEG of the image as cameras and phones write them: an Exif (APP1) segment where encoders
// put JFIF's APP0.
QByteArray ExifJpeg(const QImage& image);
// Embeds a JPEG as the front cover in a file's tags, the way taggers do for its format (ID3v2
// APIC, FLAC picture block, Ogg METADATA_BLOCK_PICTURE, MP4 covr, ASF WM/Picture).
bool EmbedPicture(const QString& path, const QByteArray& jpeg);
// Makes a file's modification time the given number of seconds since the epoch.
void SetFileTime(const QString& path, qint64 secondsSinceEpoch);

// A loader over the build tree's readers with audio and video wanted for every player.
void LoadShippedReaders(TtaggerLoader& loader);

}  // namespace vjtest
