// Track records for tests: one with a few fields set and the rest empty, and one with every
// stored field set. Header only: the suites that include it link the library already.
#pragma once

#include "common/date_time.h"
#include "library/records/audio_tag.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vjtest {

// A record with its file, artist and title; an audio track unless mediaType says otherwise.
inline std::shared_ptr<TaudioTag> Track(const QString& file, const QString& artist, const QString& title,
                                        std::uint32_t mediaType = mtAudio) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename(file);
    tag->SetArtist(artist);
    tag->SetTitle(title);
    tag->SetMediaType(mediaType);
    return tag;
}

// Fills every stored field with a distinct value.
inline void FillAll(TaudioTag& t) {
    t.SetFilename(QStringLiteral("/music/Air/Moon Safari/01 La femme.mp3"));
    t.SetArtist(QStringLiteral("Air feat. Beth"));
    t.SetTitle(QStringLiteral("La femme d'argent"));
    t.SetAlbum(QStringLiteral("Moon Safari"));
    t.SetComment(QStringLiteral("first\ttrack"));
    t.SetTrackNo(1);
    t.SetDate(QStringLiteral("1998"));
    t.SetGenreID(52);
    t.SetGenreString(QStringLiteral("Electronic"));
    t.SetBitRate(320);
    t.SetDuration(428);
    t.SetSampleRate(44100);
    t.SetChannels(2);
    t.SetTagType(QStringLiteral("ID3v2"));
    t.SetModDate(DateTimeUtil::EncodeDateTime(2024, 3, 5, 14, 7, 9, 250));
    t.SetMediaType(mtAudio);
    t.SetData(7);
    t.ExtraFields().Add(QStringLiteral("TPUB=Source"));
    t.ExtraFields().Add(QStringLiteral("USLT=Line one\r\nSays &QUOT;hi&quot;"));
}

}  // namespace vjtest
