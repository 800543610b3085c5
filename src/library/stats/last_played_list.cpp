/*
 * Keeps one entry per artist in a vector sorted by name without regard to letter case. LowerBound
 * does a binary search that both LastPlayed and SetLastPlayed use: the first reads the time it
 * finds, and the second overwrites that time or inserts a new entry in sorted place.
 */
#include "library/stats/last_played_list.h"

#include "common/errors.h"

#include <algorithm>

const TlastPlayedObject& TlastPlayedList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EvjError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[static_cast<std::size_t>(index)];
}

std::vector<TlastPlayedObject>::const_iterator TlastPlayedList::LowerBound(const QString& artist) const {
    return std::lower_bound(FItems.begin(), FItems.end(), artist,
                            [](const TlastPlayedObject& o, const QString& a) {
                                // This ordering must agree with the case-blind equality tests
                                // below, or "abba" and "ABBA" would end up as two entries.
                                return QString::compare(o.Artist, a, Qt::CaseInsensitive) < 0;
                            });
}

std::optional<TDateTime> TlastPlayedList::LastPlayed(const QString& artist) const {
    const auto it = LowerBound(artist);
    if (it == FItems.end() || QString::compare(it->Artist, artist, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return it->LastPlayed;
}

void TlastPlayedList::SetLastPlayed(const QString& artist, TDateTime when) {
    const auto it = LowerBound(artist);
    if (it != FItems.end() && QString::compare(it->Artist, artist, Qt::CaseInsensitive) == 0) {
        // The const iterator is turned into an index so the entry can be written through the
        // non-const vector.
        FItems[static_cast<std::size_t>(it - FItems.begin())].LastPlayed = when;
        return;
    }
    TlastPlayedObject entry;
    entry.Artist = artist;
    entry.LastPlayed = when;
    // Inserting at the lower bound keeps the vector sorted for later binary searches.
    FItems.insert(it, std::move(entry));
}
