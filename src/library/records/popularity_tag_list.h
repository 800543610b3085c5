// The popularity list: copies of requested tracks, one per file, counting the requests in Data
// and keeping the time of the last request in ModDate. Owns its records; sorted by file name
// (exact comparison). Owned by the jukebox list; UI thread only.
#pragma once

#include "common/date_time.h"
#include "common/tobject.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TaudioTag;
class TaudioTagList;

class TpopularityTagList : public TObject {
public:
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Out of range: no track.
    std::shared_ptr<TaudioTag> Items(int index) const;
    std::shared_ptr<TaudioTag> Find(const QString& fileName) const;
    // Out-of-range indexes do nothing.
    void Delete(int index);
    void Clear() noexcept { FItems.clear(); }

    // A first request adds a copy of the track with Data one above the track's; a repeated one
    // raises the stored copy's Data. Either way ModDate becomes now.
    void TrackRequested(const TaudioTag& tag);
    void TracksRequested(const TaudioTagList& list);

    // Replaces the records with those of the list (a repeated file keeps its last record).
    void TakeRecords(const TaudioTagList& list);
    // Every record, in file-name order, into list (shared, not copied).
    void FillList(TaudioTagList& list) const;
    // A track-list file ("poplist.dat"). Loading replaces the records with what the file holds
    // (false when it is missing or not a track list); saving replaces the file as a whole and
    // returns false when that failed, the old file staying.
    bool LoadFromFile(const QString& fileName);
    bool SaveToFile(const QString& fileName) const;

    std::function<TDateTime()> Clock;

private:
    std::vector<std::shared_ptr<TaudioTag>>::const_iterator LowerBound(const QString& fileName) const;

    std::vector<std::shared_ptr<TaudioTag>> FItems;
};
