// Video files that no tag reader handles (Matroska, WebM, AVI, MPEG program and transport streams,
// Flash video) read through GStreamer's discoverer: duration, frame size, audio format and the
// tags the container holds. A discovery waits on GStreamer's own threads for up to a few seconds,
// so the scanner runs it on its worker thread; every call makes its own discoverer, so any thread
// may call at any time.
#pragma once

#include "library/scan/tagger_loader.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace MediaProbe {

// The extensions read this way, lower case, without dot.
const QStringList& VideoExtensions();
bool IsVideoFile(const QString& fileName);

// The file's values as a tag reader would give them, media type video; the extra field
// "FRAMESIZE" holds the picture's width and height ("640x480"). Nothing when the file cannot be
// read or holds no video stream.
std::optional<TtagReadResult> ReadVideo(const QString& fileName);

}  // namespace MediaProbe
