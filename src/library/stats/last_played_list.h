// When each artist was last played, for holding back an artist that has just been heard. Kept by
// the statistics list; names compare without regard to letter case. UI thread only.
#pragma once

#include "common/date_time.h"
#include "common/tobject.h"

#include <QString>

#include <optional>
#include <vector>

class TlastPlayedObject : public TObject {
public:
    QString Artist;
    TDateTime LastPlayed = 0;
};

class TlastPlayedList : public TObject {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // In artist order; out of range throws.
    const TlastPlayedObject& Items(int index) const;
    std::optional<TDateTime> LastPlayed(const QString& artist) const;
    // Creates the artist's entry when missing.
    void SetLastPlayed(const QString& artist, TDateTime when);
    void Clear() noexcept { FItems.clear(); }

private:
    // The first entry not ordered before artist.
    std::vector<TlastPlayedObject>::const_iterator LowerBound(const QString& artist) const;

    std::vector<TlastPlayedObject> FItems;
};
