// The generator of the benchmarks' synthetic track records: random words, a typical record, a
// library in the order a folder scan delivers it, and a library with statistics for the
// statistics and rules benchmarks. The grouping benchmark shapes its albums and compilations
// itself from the same words.
#pragma once

#include "common/my_string_list.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/stats/dynamic_tag_info_list.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace benchdata {

inline QString Word(std::mt19937& rng, int length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    QString s(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) s[i] = QLatin1Char(letters[rng() % 26]);
    s[0] = s[0].toUpper();
    return s;
}

// Text as a file loader leaves it: allocated to its exact length.
inline QString Exact(QString s) {
    s.squeeze();
    return s;
}

// One typical record, the i-th of a library: an 80-character path under root, artist and album,
// a 25-character title, a year, a genre, track number, duration, bit rate. Path and title are new
// text for every record (the worst case); years and genres repeat as they do in a library.
inline std::shared_ptr<TaudioTag> TypicalTrack(std::mt19937& rng, int i, const QString& artist,
                                               const QString& album,
                                               const QString& root = QStringLiteral("/srv/music/library/")) {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetArtist(artist);
    tag->SetTitle(Exact(Word(rng, 12) + QLatin1Char(' ') + Word(rng, 12)));
    tag->SetAlbum(album);
    tag->SetFilename(Exact(
        (root + artist + QLatin1Char('/') + album + QLatin1Char('/') + Word(rng, 21) + QStringLiteral(".mp3"))
            .left(80)));
    tag->SetDate(QString::number(1960 + i % 60));
    tag->SetGenreString(QStringLiteral("Genre ") + QString::number(i % 40));
    tag->SetTrackNo(static_cast<std::uint32_t>(1 + i % 14));
    tag->SetDuration(120 + i % 300);
    tag->SetBitRate(128 + i % 5 * 32);
    tag->SetSampleRate(44100);
    tag->SetChannels(2);
    tag->SetMediaType(mtAudio);
    tag->SetModDate(45000.5 + i);
    return tag;
}

// n typical records in the order a folder scan delivers them: albums of ten tracks, an artist's
// two albums one after another (n/20 artists of 15 letters, n/10 albums of 20 letters).
inline std::vector<std::shared_ptr<TaudioTag>> ScanOrderTracks(
    int n, unsigned seed = 42, const QString& root = QStringLiteral("/srv/music/library/")) {
    std::mt19937 rng(seed);
    std::vector<std::shared_ptr<TaudioTag>> tags;
    QString artist, album;
    for (int i = 0; i < n; ++i) {
        if (i % 20 == 0) artist = Word(rng, 15);
        if (i % 10 == 0) album = Word(rng, 20);
        tags.push_back(TypicalTrack(rng, i, artist, album, root));
    }
    return tags;
}

// A library for the statistics and rules benchmarks: n typical records with about n/10 artists,
// under 40 top folders ("/srv/music/Folder00/" ...), and statistics for every track (ratings
// -1..5, some plays) linked through the file-name index. Made once per size.
struct Library {
    TaudioTagList List;
    std::shared_ptr<TmyStringList> Index = std::make_shared<TmyStringList>();
    TdynamicTagInfoList Stats;

    explicit Library(int n) {
        std::mt19937 rng(42);
        Index->SetSorted(true);
        Index->SetCaseSensitive(true);
        List.SetFileNameIndex(Index);
        List.SetOwnsObjects(true);
        List.BeginUpdate();
        QString artist;
        for (int i = 0; i < n; ++i) {
            if (i % 10 == 0) artist = Word(rng, 15);
            const QString album = Word(rng, 20);
            List.Add(
                TypicalTrack(rng, i, artist, album,
                             QStringLiteral("/srv/music/Folder%1/").arg(i % 40, 2, 10, QLatin1Char('0'))));
        }
        List.EndUpdate();
        const TDateTime base = DateTimeUtil::EncodeDateTime(2026, 1, 1, 0, 0, 0);
        TDateTime now = base;
        Stats.Clock = [&now] { return now; };
        for (int i = 0; i < n; ++i) {
            const QString& file = List.Items(i)->Filename();
            now = base + (rng() % 300000) / 1000.0;
            Stats.SetRating(file, static_cast<int>(rng() % 7) - 1);
            if (i % 3 == 0) Stats.TrackPlayed(file);
            if (i % 5 == 0) Stats.TrackQueued(file);
        }
        Stats.Clock = nullptr;
        Stats.AttachLibrary(Index);
    }
};

}  // namespace benchdata
