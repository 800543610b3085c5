// A synthetic library for the statistics and rules benchmarks: n tracks with 80-character paths
// under 40 top folders, about n/10 artists, 40 genres and 60 years, and statistics for every
// track (ratings -1..5, some plays). Made once per size.
#pragma once

#include "common/my_string_list.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/stats/dynamic_tag_info_list.h"

#include <QString>

#include <memory>
#include <random>

namespace benchdata {

inline QString Word(std::mt19937& rng, int length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    QString s(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) s[i] = QLatin1Char(letters[rng() % 26]);
    s[0] = s[0].toUpper();
    return s;
}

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
            auto tag = std::make_shared<TaudioTag>();
            tag->SetArtist(artist);
            tag->SetTitle(Word(rng, 12) + QLatin1Char(' ') + Word(rng, 12));
            tag->SetAlbum(Word(rng, 20));
            tag->SetFilename((QStringLiteral("/srv/music/Folder%1/").arg(i % 40, 2, 10, QLatin1Char('0')) +
                              artist + QLatin1Char('/') + tag->Album() + QLatin1Char('/') + Word(rng, 40) +
                              QStringLiteral(".mp3"))
                                 .left(80));
            tag->SetDate(QString::number(1960 + i % 60));
            tag->SetGenreString(QStringLiteral("Genre %1").arg(i % 40));
            tag->SetMediaType(mtAudio);
            List.Add(tag);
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
