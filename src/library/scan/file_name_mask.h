// File-name masks: fields of a track taken from its file name and folder names ("%t - %a - %n",
// "%a\%b\%t"), and the rule that decides when a scanned track gets them. UI thread or a scan's
// worker, on records no other thread sees.
#pragma once

#include <QString>

#include <cstdint>

class TaudioTag;
class TaudioTagList;

namespace FileNameMask {

// Placeholders: %t title, %a artist, %b album, %n track number, %g genre. A mask with k folder
// separators ("\" or "/") reads the last k+1 parts of the path. After the mask, albumFromParent
// makes the file's folder the album (the genre on a video-only level 2), and artistFromParent
// makes the folder above it (or, without albumFromParent, the file's folder) the artist. GenreID
// then follows GenreString through the genre table (255 for a name not in it).
void Apply(TaudioTag& tag, const QString& mask, bool albumFromParent, std::uint32_t mediaSupportLevel,
           bool artistFromParent);

// Applies the list's audio or video mask when its settings call for it: audio when the title is
// empty, or the artist is empty and UseAudioFileMask is on, or OverrideTagInfo is on; video when
// UseVideoFileMask is on.
void ApplyListMasks(const TaudioTagList& settings, TaudioTag& tag);

}  // namespace FileNameMask
