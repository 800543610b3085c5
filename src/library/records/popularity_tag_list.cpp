/*
 * Keeps play counts as clones of track records in a vector sorted by file name, so lookups and
 * inserts use binary search. TrackRequested counts a track up in Data and stamps ModDate, cloning
 * an unseen track in at its sorted place. Loading goes through a TaudioTagList into TakeRecords,
 * and saving goes back out through FillList.
 */
#include "library/records/popularity_tag_list.h"

#include "common/update_scope.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"

#include <algorithm>

std::shared_ptr<TaudioTag> TpopularityTagList::Items(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(index)];
}

std::vector<std::shared_ptr<TaudioTag>>::const_iterator TpopularityTagList::LowerBound(
    const QString& fileName) const {
    // The ordering is QString's operator< on Filename, the same one TakeRecords sorts by, so the
    // vector stays ordered for lower_bound.
    return std::lower_bound(
        FItems.begin(), FItems.end(), fileName,
        [](const std::shared_ptr<TaudioTag>& t, const QString& name) { return t->Filename() < name; });
}

std::shared_ptr<TaudioTag> TpopularityTagList::Find(const QString& fileName) const {
    const auto it = LowerBound(fileName);
    return it != FItems.end() && (*it)->Filename() == fileName ? *it : nullptr;
}

void TpopularityTagList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    FItems.erase(FItems.begin() + index);
}

void TpopularityTagList::TrackRequested(const TaudioTag& tag) {
    // A set Clock supplies the time instead of the system clock.
    const TDateTime now = Clock ? Clock() : DateTimeUtil::Now();
    const auto it = LowerBound(tag.Filename());
    if (it != FItems.end() && (*it)->Filename() == tag.Filename()) {
        (*it)->SetData((*it)->Data() + 1);
        (*it)->SetModDate(now);
        return;
    }
    auto copy = tag.Clone();
    // A new track starts from the tag's own count: a tag with Data 4 enters with 5. Inserting at
    // the lower bound keeps the order.
    copy->SetData(tag.Data() + 1);
    copy->SetModDate(now);
    FItems.insert(it, std::move(copy));
}

void TpopularityTagList::TracksRequested(const TaudioTagList& list) {
    for (const auto& tag : list) TrackRequested(*tag);
}

void TpopularityTagList::TakeRecords(const TaudioTagList& list) {
    FItems.assign(list.begin(), list.end());
    // stable_sort keeps the read order among equal names, so the last record of each run is the
    // last one read: a(1), b, a(2) sorts to a(1), a(2), b and keeps a(2) and b.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto& a, const auto& b) { return a->Filename() < b->Filename(); });
    // Of records sharing a file name the last one read stays.
    std::vector<std::shared_ptr<TaudioTag>> unique;
    unique.reserve(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (i + 1 == FItems.size() || FItems[i + 1]->Filename() != FItems[i]->Filename())
            unique.push_back(FItems[i]);
    FItems = std::move(unique);
}

void TpopularityTagList::FillList(TaudioTagList& list) const {
    // The scope lets the target list settle once after all records are added.
    const TupdateScope listUpdating(list);
    list.Clear();
    for (const auto& tag : FItems) list.Add(tag);
}

bool TpopularityTagList::LoadFromFile(const QString& fileName) {
    TaudioTagList read;
    read.SetOwnsObjects(true);
    const bool ok = read.LoadFromFile(fileName);
    TakeRecords(read);  // a damaged file still gives what was read before the damage
    return ok;
}

bool TpopularityTagList::SaveToFile(const QString& fileName) const {
    TaudioTagList list;
    FillList(list);
    return list.SaveToFile(fileName);
}
