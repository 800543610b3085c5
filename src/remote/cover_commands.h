// The cover-picture commands of the web server: "COVERIMG" (the track now playing) and
// "COVERIMGFILE" (the library track whose file name is VALUE). A JPEG, PNG or BMP cover file is
// sent as its own bytes, streamed from the file by the web server; an embedded picture, a file of another
// format and the "no cover" picture are sent as PNG. No picture at all, or a file that is not in the library,
// is 404.
#pragma once

#include "library/records/audio_tag.h"

#include <QImage>
#include <QString>

#include <functional>

class TcoverArtLookup;
class TmyHTMLCommander;
struct TwebResponse;

// What the cover commands ask the jukebox: the main window's copy of the current track, the
// library track of a file name, and the "no cover" picture. Each may give null.
struct TcoverTrackSource {
    std::function<TaudioTagPtr()> CurrentTrack;
    std::function<TaudioTagPtr(const QString& fileName)> LibraryTrack;
    std::function<QImage()> NoCoverPicture;
};

namespace CoverCommands {

// Cover files larger than this are not sent.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// Registers "COVERIMG" and "COVERIMGFILE"; the lookup and the source must outlive the commander.
void Register(TmyHTMLCommander& commander, TcoverArtLookup& lookup, const TcoverTrackSource& source);

// Writes the cover of the track (null for none) into the response; returns whether a picture
// was sent.
bool WriteCover(const TaudioTag* track, TcoverArtLookup& lookup, const QImage& noCover,
                TwebResponse& response);

}  // namespace CoverCommands
