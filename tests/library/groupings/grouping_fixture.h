// Small track records for the grouping tests.
#pragma once

#include "library/records/audio_tag.h"
#include "support/tracks.h"

#include <QString>

#include <memory>

namespace groupingtest {

// Describes one track; only file, artist and title must be given, and the defaults leave album,
// genre and date empty and the track number at 0.
struct TrackSpec {
    const char* File;
    const char* Artist;
    const char* Title;
    const char* Album = "";
    const char* Genre = "";
    const char* Date = "";
    int TrackNo = 0;
};

// Builds the record through the shared test helper from file, artist and title, then sets the
// remaining fields from the spec.
inline std::shared_ptr<TaudioTag> MakeTrack(const TrackSpec& s) {
    auto tag =
        vjtest::Track(QString::fromUtf8(s.File), QString::fromUtf8(s.Artist), QString::fromUtf8(s.Title));
    tag->SetAlbum(QString::fromUtf8(s.Album));
    tag->SetGenreString(QString::fromUtf8(s.Genre));
    tag->SetDate(QString::fromUtf8(s.Date));
    tag->SetTrackNo(static_cast<std::uint32_t>(s.TrackNo));
    return tag;
}

}  // namespace groupingtest
