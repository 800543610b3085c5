// The play statistics of every known file ("dyninfo.dat"): counts, times, ratings and the
// auto-rating rule, the link between statistics and library records, the last play of each
// artist, weighted random order and the hold-back of recent plays. Owned by the jukebox list;
// UI thread only.
//
// Records are kept sorted by file name. File names are identities and compare exactly, letter
// case included (Linux file systems).
#pragma once

#include "common/date_time.h"
#include "common/tobject.h"
#include "library/stats/dynamic_tag_info.h"
#include "library/stats/last_played_list.h"
#include "library/stats/rating_weights.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TaudioTag;
class TaudioTagList;
class TaudioTagListList;
class TdynamicRandomRules;
class TiniFile;
class TmyStringList;
class TpopularityTagList;
class TrandomPointerList;

using TdynamicTagInfoPtr = std::shared_ptr<TdynamicTagInfo>;

class TdynamicTagInfoList : public TObject {
public:
    TdynamicTagInfoList();
    ~TdynamicTagInfoList() override;
    TdynamicTagInfoList(const TdynamicTagInfoList&) = delete;
    TdynamicTagInfoList& operator=(const TdynamicTagInfoList&) = delete;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // In file-name order; out of range throws.
    const QString& Names(int index) const;
    const TdynamicTagInfoPtr& Items(int index) const;
    // The record of the file, or nothing.
    TdynamicTagInfoPtr Find(const QString& fileName) const;
    void Clear();

    // The record of the file, created with DateAdded = now when missing; a new record is linked
    // both ways to the library record of the file when the library index knows it.
    TdynamicTagInfoPtr StatisticsFor(const QString& fileName);
    // Links a track and the existing record of its file both ways; nothing when there is none.
    void LinkTrack(const std::shared_ptr<TaudioTag>& tag);
    void LinkTracks(const TaudioTagList& list);
    void LinkLists(const TaudioTagListList& lists);
    // Remembers the library's file-name index and links every record whose file it knows.
    void AttachLibrary(std::shared_ptr<TmyStringList> index);
    const std::shared_ptr<TmyStringList>& LibraryIndex() const noexcept { return FLibraryIndex; }

    // A play: LastPlayed now, both play counts up; the artist of the record's track is noted as
    // played now.
    void TrackPlayed(const QString& fileName);
    void TrackPlayed(const TaudioTag& tag);
    // A queue request: LastQueued now, TimesQueued up, then the auto-rating rule.
    void TrackQueued(const QString& fileName);
    void TrackQueued(const TaudioTag& tag);
    void TracksQueued(const TaudioTagList& list);
    void SetRating(const QString& fileName, int rating);
    void SetRatings(const TaudioTagList& tracks, int rating);

    // Replaces the records with those of the file; a missing file leaves the list empty and
    // returns false. Records of the attached library are linked.
    bool LoadFromFile(const QString& fileName);
    // Replaces the records with those another list loaded (on a worker thread, say), as
    // LoadFromFile would have left them, records of the attached library linked; the other list
    // is left empty.
    void TakeRecords(TdynamicTagInfoList& loaded);
    // Writes every record atomically, then the attached popularity list as "poplist.dat" in the
    // same folder, so the requests of a night are kept with the plays. Throws EvjError naming
    // the file that could not be written; that file stays as it was.
    void SaveToFile(const QString& fileName) const;
    // The popularity list saved along with the statistics; not owned.
    TpopularityTagList* Popularity = nullptr;
    const QString& FileName() const noexcept { return FFileName; }

    // Appends the candidates to target drawn by the weights: each rated track (0..5) whose
    // rating weighs above 0 joins its rating's shuffled bucket; draws from a lottery of weight + 1
    // tickets per rating then take the buckets' tracks in turn. Unrated tracks are left out.
    // With a seed, the order is repeatable.
    void WeightedOrder(TaudioTagList& target, const TratingWeights& weights, const TaudioTagList& candidates,
                       std::optional<std::uint64_t> seed = std::nullopt) const;
    // Moves the first entry of a random order that was neither played within TrackMinutes nor is
    // by an artist played within ArtistMinutes to the front, searching past at most
    // MaxSearchDepth held-back entries. True when an entry was moved.
    bool HoldBackRecent(TrandomPointerList& order, const TdynamicRandomRules& rules) const;

    TratingWeights DefaultWeights;
    TlastPlayedList& LastPlayedByArtist() noexcept { return FLastPlayed; }
    const TlastPlayedList& LastPlayedByArtist() const noexcept { return FLastPlayed; }

    bool AutoRatingsEnabled = false;
    int AutoRatingsLevel = 3;
    int AutoRatingsIncCount = 3;
    // Keys prefix + "AutoRatingsEnabled", "AutoRatingsLevel" and "AutoRatingsIncCount".
    void ReadSettings(const TiniFile& ini, const QString& section, const QString& prefix = QString());
    void WriteSettings(TiniFile& ini, const QString& section, const QString& prefix = QString()) const;

    // The clock of every "now" above; tests set their own.
    std::function<TDateTime()> Clock;

private:
    struct Tentry {
        QString Name;
        TdynamicTagInfoPtr Info;
    };
    std::vector<Tentry>::const_iterator LowerBound(const QString& fileName) const;
    // The statistics of a track: its own link, else the record of its file.
    const TdynamicTagInfo* StatisticsOf(const TaudioTag& tag) const;
    void LinkFromIndex(const QString& fileName, const TdynamicTagInfoPtr& info) const;
    void AutoRate(TdynamicTagInfo& info) const;
    TDateTime Now() const { return Clock ? Clock() : DateTimeUtil::Now(); }

    std::vector<Tentry> FItems;
    std::shared_ptr<TmyStringList> FLibraryIndex;
    TlastPlayedList FLastPlayed;
    QString FFileName;
};
