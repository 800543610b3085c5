// The play statistics of one file, linked from its track record. The statistics list owns these
// records; a track only shares the link, so neither side can dangle. UI thread only.
#pragma once

#include "common/date_time.h"
#include "common/tobject.h"

#include <QString>

#include <algorithm>
#include <memory>

class TaudioTag;

class TdynamicTagInfo : public TObject {
public:
    int Rating() const noexcept { return FRating; }
    // -1 means not rated; every assignment is held to -1..5.
    void SetRating(int value) noexcept { FRating = std::clamp(value, -1, 5); }
    // "Not Rated", or the rating's number.
    QString RatingText() const {
        return FRating < 0 ? QStringLiteral("Not Rated") : QString::number(FRating);
    }

    // Dates, link and counts grouped by size, so the record has no holes: the library holds one
    // per track.
    TDateTime LastPlayed = 0;
    TDateTime LastQueued = 0;
    TDateTime DateAdded = 0;
    std::weak_ptr<TaudioTag> Track;  // the library record of the file, when known
    int TimesPlayed = 0;
    int TimesQueued = 0;
    int TimesPlayedSession = 0;  // plays since the program started; never stored

    // Also run when the linked track is cleared; DateAdded and the session count stay.
    void Reset() noexcept {
        FRating = -1;
        TimesPlayed = 0;
        TimesQueued = 0;
        LastPlayed = 0;
        LastQueued = 0;
    }

private:
    int FRating = -1;
};
