/*
 * Keeps every file's play statistics in one vector sorted by file name, so look-ups are binary
 * searches and an insert lands at its sorted place. Once linked, a record is shared with the
 * library's track record: the track holds the pointer and the record a weak link back, found
 * through the index given to AttachLibrary. LoadFromFile and SaveToFile move the list to and from
 * the statistics file line by line, and the popularity list is saved beside it. TrackPlayed,
 * TrackQueued and the rating setters update records, creating them on demand. WeightedOrder and
 * HoldBackRecent build and adjust random play orders from ratings and recent plays.
 */
#include "library/stats/dynamic_tag_info_list.h"

#include "common/errors.h"
#include "common/ini_file.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/save_file.h"
#include "common/text_codec.h"
#include "common/update_scope.h"
#include "library/files/statistics_lines.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"
#include "library/records/popularity_tag_list.h"
#include "library/records/random_pointer_list.h"
#include "library/stats/dynamic_random_rules.h"

#include <QFile>

#include <algorithm>
#include <random>

TdynamicTagInfoList::TdynamicTagInfoList() = default;
TdynamicTagInfoList::~TdynamicTagInfoList() = default;

// Both accessors throw EvjError, rather than return a default, for an index outside 0..Count()-1.
const QString& TdynamicTagInfoList::Names(int index) const {
    if (index < 0 || index >= Count())
        throw EvjError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[static_cast<std::size_t>(index)].Name;
}

const TdynamicTagInfoPtr& TdynamicTagInfoList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EvjError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FItems[static_cast<std::size_t>(index)].Info;
}

// Relies on FItems staying sorted by QString's case-sensitive operator<: every insert must go at
// this position, and LoadFromFile sorts before filling the list.
std::vector<TdynamicTagInfoList::Tentry>::const_iterator TdynamicTagInfoList::LowerBound(
    const QString& fileName) const {
    return std::lower_bound(FItems.begin(), FItems.end(), fileName,
                            [](const Tentry& e, const QString& name) { return e.Name < name; });
}

TdynamicTagInfoPtr TdynamicTagInfoList::Find(const QString& fileName) const {
    const auto it = LowerBound(fileName);
    return it != FItems.end() && it->Name == fileName ? it->Info : nullptr;
}

void TdynamicTagInfoList::Clear() { FItems.clear(); }

// Links both ways only when an index is attached, holds the name and its object is a TaudioTag;
// otherwise the record stays unlinked and nothing is reported.
void TdynamicTagInfoList::LinkFromIndex(const QString& fileName, const TdynamicTagInfoPtr& info) const {
    if (!FLibraryIndex) return;
    int index = -1;
    if (!FLibraryIndex->Find(fileName, &index)) return;
    auto tag = std::dynamic_pointer_cast<TaudioTag>(FLibraryIndex->Objects(index));
    if (!tag) return;
    tag->SetStatistics(info);
    info->Track = tag;
}

TdynamicTagInfoPtr TdynamicTagInfoList::StatisticsFor(const QString& fileName) {
    const auto it = LowerBound(fileName);
    if (it != FItems.end() && it->Name == fileName) return it->Info;
    // A file first met here counts as added now; inserting at the lower bound keeps the order.
    auto info = std::make_shared<TdynamicTagInfo>();
    info->DateAdded = Now();
    FItems.insert(it, Tentry{fileName, info});
    LinkFromIndex(fileName, info);
    return info;
}

// Links an existing record only; no statistics are created for a track that has none.
void TdynamicTagInfoList::LinkTrack(const std::shared_ptr<TaudioTag>& tag) {
    if (!tag) return;
    const TdynamicTagInfoPtr info = Find(tag->Filename());
    if (!info) return;
    tag->SetStatistics(info);
    info->Track = tag;
}

void TdynamicTagInfoList::LinkTracks(const TaudioTagList& list) {
    for (const auto& tag : list) LinkTrack(tag);
}

void TdynamicTagInfoList::LinkLists(const TaudioTagListList& lists) {
    for (int i = 0; i < lists.Count(); ++i)
        if (const auto list = lists.Lists(i)) LinkTracks(*list);
}

void TdynamicTagInfoList::AttachLibrary(std::shared_ptr<TmyStringList> index) {
    FLibraryIndex = std::move(index);
    if (!FLibraryIndex) return;
    const TmyStringList& names = *FLibraryIndex;
    // The entries are in file-name order, and so is a case-sensitive sorted index: one walk
    // pairs them instead of a search per entry.
    const bool sameOrder = names.Sorted() && names.CaseSensitive();
    // Never reset: both sides rise, so each entry's search starts where the last one stopped, one
    // pass over each list in all.
    int at = 0;
    for (Tentry& e : FItems) {
        if (sameOrder) {
            while (at < names.Count() && names.Strings(at) < e.Name) ++at;
            if (at < names.Count() && names.Strings(at) == e.Name) {
                if (auto tag = std::dynamic_pointer_cast<TaudioTag>(names.Objects(at))) {
                    tag->SetStatistics(e.Info);
                    e.Info->Track = tag;
                }
            }
        } else {
            // Any other index order falls back to one search per entry.
            LinkFromIndex(e.Name, e.Info);
        }
        // The entry keeps the record's own copy of the file name rather than the one read from
        // the statistics file: one copy of every name instead of two.
        if (const auto track = e.Info->Track.lock(); track && track->Filename() == e.Name)
            e.Name = track->Filename();
    }
}

void TdynamicTagInfoList::TrackPlayed(const QString& fileName) {
    const TdynamicTagInfoPtr info = StatisticsFor(fileName);
    info->LastPlayed = Now();
    ++info->TimesPlayed;
    ++info->TimesPlayedSession;
    // The artist's last play is kept only when the record is linked, since the artist comes from
    // the track.
    if (const auto track = info->Track.lock()) FLastPlayed.SetLastPlayed(track->Artist(), info->LastPlayed);
}

void TdynamicTagInfoList::TrackPlayed(const TaudioTag& tag) { TrackPlayed(tag.Filename()); }

void TdynamicTagInfoList::AutoRate(TdynamicTagInfo& info) const {
    if (!AutoRatingsEnabled) return;
    // Example with level 3 and increment 3: an unrated track queued once becomes 3; it becomes 4
    // on its third queue and 5 on its sixth; later multiples ask for 6, which SetRating clamps to
    // 5. An increment of 0 or less never raises a rating.
    if (info.Rating() < 0 || info.Rating() < AutoRatingsLevel) {
        info.SetRating(AutoRatingsLevel);
    } else if (AutoRatingsIncCount > 0 && info.TimesQueued % AutoRatingsIncCount == 0) {
        info.SetRating(info.Rating() + 1);
    }
}

void TdynamicTagInfoList::TrackQueued(const QString& fileName) {
    const TdynamicTagInfoPtr info = StatisticsFor(fileName);
    info->LastQueued = Now();
    // Counted before AutoRate, which tests the new count.
    ++info->TimesQueued;
    AutoRate(*info);
}

void TdynamicTagInfoList::TrackQueued(const TaudioTag& tag) { TrackQueued(tag.Filename()); }

void TdynamicTagInfoList::TracksQueued(const TaudioTagList& list) {
    for (const auto& tag : list) TrackQueued(*tag);
}

void TdynamicTagInfoList::SetRating(const QString& fileName, int rating) {
    StatisticsFor(fileName)->SetRating(rating);
}

void TdynamicTagInfoList::SetRatings(const TaudioTagList& tracks, int rating) {
    for (const auto& tag : tracks) SetRating(tag->Filename(), rating);
}

bool TdynamicTagInfoList::LoadFromFile(const QString& fileName) {
    // Cleared and renamed before opening, so a file that cannot be opened leaves an empty list
    // under the new name and returns false.
    FItems.clear();
    FFileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Mapped rather than read: a large file then costs no copy of its own.
    QByteArray read;
    QByteArray bytes;
    // An empty file cannot be mapped and is read instead. fromRawData does not copy, so bytes is
    // valid only while the mapping lives.
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size());
    } else {
        read = file.readAll();
        bytes = read;
    }
    // One test for the whole file: either every line is parsed as UTF-8 or none is.
    const bool utf8 = TextCodec::IsValidUtf8(bytes);

    // The records of one load share one block (each pointer keeps the block alive), which saves
    // an allocation per record.
    const auto lines = static_cast<std::size_t>(std::count(bytes.cbegin(), bytes.cend(), '\n')) + 1;
    // One more than the newline count bounds the records, so the block is sized once and never
    // reallocates, which keeps valid the address each aliasing pointer takes. Example: three lines
    // ending in a newline give four slots, three of them used.
    auto block = std::make_shared<std::vector<TdynamicTagInfo>>(lines);
    std::vector<Tentry> entries;
    entries.reserve(lines);
    QString name;
    TdynamicTagInfo parsed;
    const QByteArrayView all(bytes);
    qsizetype pos = all.startsWith("\xEF\xBB\xBF") ? 3 : 0;  // a byte-order mark
    while (pos < all.size()) {
        qsizetype end = all.indexOf('\n', pos);
        if (end < 0) end = all.size();
        const QByteArrayView line = all.sliced(pos, end - pos);
        pos = end + 1;
        if (StatisticsLines::ParseBytes(line, utf8, &name, &parsed) == StatisticsLines::TlineResult::Ignored)
            continue;
        // Slots are taken only for kept lines, so entries.size() is always the next free one.
        TdynamicTagInfo& record = (*block)[entries.size()];
        record = parsed;
        entries.push_back(Tentry{name, TdynamicTagInfoPtr(block, &record)});
    }
    bytes.clear();  // before the mapping goes with the file
    file.close();

    // The file is written in order; sort only what is not. A file named twice keeps its last line.
    const auto byName = [](const Tentry& a, const Tentry& b) { return a.Name < b.Name; };
    if (!std::is_sorted(entries.begin(), entries.end(), byName))
        std::stable_sort(entries.begin(), entries.end(), byName);
    FItems.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 < entries.size() && entries[i + 1].Name == entries[i].Name) continue;
        FItems.push_back(std::move(entries[i]));
    }
    // Linking runs after duplicates are dropped, so each track gets the record that survives.
    if (FLibraryIndex)
        for (const Tentry& e : FItems) LinkFromIndex(e.Name, e.Info);
    return true;
}

void TdynamicTagInfoList::TakeRecords(TdynamicTagInfoList& loaded) {
    if (&loaded == this) return;
    FItems = std::move(loaded.FItems);
    // A moved-from vector has no guaranteed contents; clearing leaves loaded empty. Its file name
    // stays as it was.
    loaded.FItems.clear();
    FFileName = loaded.FFileName;
    if (FLibraryIndex)
        for (const Tentry& e : FItems) LinkFromIndex(e.Name, e.Info);
}

void TdynamicTagInfoList::SaveToFile(const QString& fileName) const {
    QByteArray bytes;
    qsizetype size = 0;
    // Only a hint for reserve: three 14-digit dates and six bars take 48 bytes, the newline one
    // more, leaving 31 of the 80 for the three numbers; a name's UTF-16 length can undercount its
    // UTF-8 bytes.
    for (const Tentry& e : FItems) size += e.Name.size() + 80;
    bytes.reserve(size);
    for (const Tentry& e : FItems) StatisticsLines::AppendUtf8(bytes, e.Name, *e.Info);
    SaveWholeFile(fileName, bytes);
    if (Popularity) {
        // The popularity list goes into the statistics file's folder; its failure throws after the
        // statistics are already saved.
        const QString popularityFile = Paths::ExtractFilePath(fileName) + QStringLiteral("poplist.dat");
        if (!Popularity->SaveToFile(popularityFile))
            throw EvjError(QStringLiteral("Cannot write the popularity list \"%1\"").arg(popularityFile));
    }
}

const TdynamicTagInfo* TdynamicTagInfoList::StatisticsOf(const TaudioTag& tag) const {
    // The linked record when there is one, otherwise a search by file name; null when the file has
    // no statistics.
    if (const auto& linked = tag.Statistics()) return linked.get();
    return Find(tag.Filename()).get();
}

void TdynamicTagInfoList::WeightedOrder(TaudioTagList& target, const TratingWeights& weights,
                                        const TaudioTagList& candidates,
                                        std::optional<std::uint64_t> seed) const {
    // A given seed makes the order repeatable; otherwise 64 bits come from two random_device
    // draws.
    std::mt19937_64 rng(
        seed ? *seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}());
    std::array<std::vector<std::shared_ptr<TaudioTag>>, 6> buckets;
    for (const auto& tag : candidates) {
        const TdynamicTagInfo* info = StatisticsOf(*tag);
        // Unrated tracks, and ratings whose weight is 0 or less, never enter the result.
        if (!info || info->Rating() < 0) continue;
        const auto rating = static_cast<std::size_t>(info->Rating());
        if (weights.Weights[rating] > 0) buckets[rating].push_back(tag);
    }
    auto shuffle = [&rng](auto& items) {
        for (std::size_t i = 0; i + 1 < items.size(); ++i)
            std::swap(items[i], items[std::uniform_int_distribution<std::size_t>(i, items.size() - 1)(rng)]);
    };
    std::vector<int> tickets;
    for (int rating = 0; rating < 6; ++rating) {
        const int weight = weights.Weights[static_cast<std::size_t>(rating)];
        // weight+1 tickets per rating whose weight is not negative. Example: weight 4 for rating 5
        // and 1 for rating 3 give five and two tickets, so each draw picks a 5 with odds 5/7 until
        // one bucket runs out.
        if (weight >= 0) tickets.insert(tickets.end(), static_cast<std::size_t>(weight) + 1, rating);
    }
    shuffle(tickets);
    // A drawn ticket stays in the lottery, and a ticket of an empty bucket draws nothing; so once
    // a bucket is empty its tickets go, which leaves every other draw's odds as they were.
    std::array<std::size_t, 6> next{};
    auto empty = [&](int rating) {
        return next[static_cast<std::size_t>(rating)] >= buckets[static_cast<std::size_t>(rating)].size();
    };
    // Drops the tickets of buckets empty from the start, such as weight 0, whose tracks never
    // joined a bucket.
    std::erase_if(tickets, empty);
    for (auto& bucket : buckets) shuffle(bucket);
    const TupdateScope targetUpdating(target);
    // Each draw takes the next track of a shuffled bucket, so every bucketed track is appended
    // exactly once; target is not cleared first.
    while (!tickets.empty()) {
        const int rating = tickets[std::uniform_int_distribution<std::size_t>(0, tickets.size() - 1)(rng)];
        auto& bucket = buckets[static_cast<std::size_t>(rating)];
        target.Add(bucket[next[static_cast<std::size_t>(rating)]++]);
        if (empty(rating)) std::erase(tickets, rating);
    }
}

bool TdynamicTagInfoList::HoldBackRecent(TrandomPointerList& order, const TdynamicRandomRules& rules) const {
    if (order.IsEmpty()) return false;
    const TDateTime now = Now();
    // Dates count days, so minutes are divided by 1440: the default 480 minutes is a third of a
    // day.
    const double trackLimit = rules.TrackMinutes / 1440.0;
    const double artistLimit = rules.ArtistMinutes / 1440.0;
    int rejected = 0;
    for (int i = 0; i < order.Count(); ++i) {
        const auto tag = order.Items(i);
        bool held = false;
        // A track never played has LastPlayed 0, far in the past, so its own record does not hold
        // it back; the artist is checked only when the track itself passes.
        if (const TdynamicTagInfo* info = StatisticsOf(*tag); info && now - info->LastPlayed < trackLimit) {
            held = true;
        } else if (const auto artistPlayed = FLastPlayed.LastPlayed(tag->Artist());
                   artistPlayed && now - *artistPlayed < artistLimit) {
            held = true;
        }
        if (!held) {
            // The front track may play, so the order is left as it is.
            if (rejected == 0) return false;
            // The first playable track goes to the front, ahead of the held-back ones.
            order.Move(i, 0);
            return true;
        }
        // Gives up, leaving the order unchanged, once more than MaxSearchDepth tracks were held
        // back; when every track is held the loop ends with false too.
        if (++rejected > rules.MaxSearchDepth) return false;
    }
    return false;
}

void TdynamicTagInfoList::ReadSettings(const TiniFile& ini, const QString& section, const QString& prefix) {
    AutoRatingsEnabled = ini.ReadBool(section, prefix + QStringLiteral("AutoRatingsEnabled"), false);
    // Missing keys give auto ratings off, level 3 and a step up every third queue.
    AutoRatingsLevel = ini.ReadInteger(section, prefix + QStringLiteral("AutoRatingsLevel"), 3);
    AutoRatingsIncCount = ini.ReadInteger(section, prefix + QStringLiteral("AutoRatingsIncCount"), 3);
}

void TdynamicTagInfoList::WriteSettings(TiniFile& ini, const QString& section, const QString& prefix) const {
    ini.WriteBool(section, prefix + QStringLiteral("AutoRatingsEnabled"), AutoRatingsEnabled);
    ini.WriteInteger(section, prefix + QStringLiteral("AutoRatingsLevel"), AutoRatingsLevel);
    ini.WriteInteger(section, prefix + QStringLiteral("AutoRatingsIncCount"), AutoRatingsIncCount);
}
