/*
 * Groups tracks into genre- or year-style groups keyed by the subclass's GroupKeyOf. Each group
 * builds its inner artist and album groupings lazily: Add and Clear mark them stale, and the
 * Artists or Albums accessors call GroupInner to rebuild them from the group's tracks. Changed
 * renumbers the groups and sorts each once by title, but only when no update is running.
 */
#include "library/groupings/category_grouping.h"

#include "common/update_scope.h"

#include <algorithm>
#include <vector>

TaudioTagCategory::TaudioTagCategory() {
    SetNoRandomOrder(true);
    FArtists.SetUseNoName(false);
}

bool TaudioTagCategory::Add(const TtagPtr& tag) {
    if (!TaudioTagList::Add(tag)) return false;
    // Only an add that succeeded marks the inner groupings stale.
    FInnerStale = true;
    return true;
}

void TaudioTagCategory::Clear() {
    TaudioTagList::Clear();
    FInnerStale = true;
}

void TaudioTagCategory::GroupInner() const {
    if (!FInnerStale) return;
    FInnerStale = false;
    const TupdateScope artists(FArtists);
    const TupdateScope albums(FAlbums);
    FArtists.Clear();
    FAlbums.Clear();
    // The inner groupings are emptied before this check, so with artists off none are left over
    // from earlier.
    if (!FUseArtists) return;
    // Library order, so an album's artist and its same-titled twins come out as when the
    // library itself was grouped track by track.
    std::vector<TtagPtr> tracks = ItemVector();
    // stable_sort keeps tracks with equal RecordId in their current order.
    std::stable_sort(tracks.begin(), tracks.end(),
                     [](const TtagPtr& a, const TtagPtr& b) { return a->RecordId() < b->RecordId(); });
    for (const TtagPtr& tag : tracks) {
        FArtists.AddTrack(tag);
        if (FUseAlbums) FAlbums.AddTrack(tag);
    }
    // Albums are linked only after all tracks are in, so each album already has its final album
    // artist when it is matched to an artist group.
    FArtists.LinkAlbums(FAlbums);
    FArtists.BuildDisplayNames();
}

std::shared_ptr<TaudioTagCategory> TaudioTagCategoryList::NewCategory(const QString& name) {
    auto group = MakeCategory();
    group->SetTitle(name);
    group->SetUseArtists(FUseArtists);
    group->SetUseAlbums(FUseAlbums);
    AddList(group, -1);
    return group;
}

void TaudioTagCategoryList::AddTrack(const TaudioTagPtr& tag) {
    if (!tag) return;
    const QString key = GroupKeyOf(*tag);
    TaudioTagListPtr group = FindList(key);
    if (!group) group = NewCategory(key);
    Touch(*group);
    group->Add(tag);
}

void TaudioTagCategoryList::Changed() {
    // Nothing is done while an update is running or while the list is being destroyed.
    if (UpdateCount() > 0 || FDestroying) return;
    Renumber();
    ++FQuiet;
    for (int i = 0; i < Count(); ++i) Lists(i)->SortOnce(tstTitle);
    --FQuiet;
}
