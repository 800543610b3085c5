#include "library/groupings/category_grouping.h"

TaudioTagCategory::TaudioTagCategory() {
    SetNoRandomOrder(true);
    FArtists.SetUseNoName(false);
}

bool TaudioTagCategory::Add(const TtagPtr& tag) {
    if (!TaudioTagList::Add(tag)) return false;
    if (!FLoading && FUseArtists) {
        FArtists.AddTrack(tag);
        if (FUseAlbums) FAlbums.AddTrack(tag);
    }
    return true;
}

void TaudioTagCategory::LinkAll() {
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

void TaudioTagCategoryList::LinkAll() {
    for (int i = 0; i < Count(); ++i)
        if (auto* group = Categories(i)) group->LinkAll();
}

void TaudioTagCategoryList::OpenMember(TaudioTagList& list) {
    list.BeginUpdate();
    if (auto* group = dynamic_cast<TaudioTagCategory*>(&list)) {
        group->Artists().BeginUpdate();
        group->Albums().BeginUpdate();
    }
}

void TaudioTagCategoryList::CloseMember(TaudioTagList& list) {
    if (auto* group = dynamic_cast<TaudioTagCategory*>(&list)) {
        group->Albums().EndUpdate();
        group->Artists().EndUpdate();
    }
    list.EndUpdate();
}

void TaudioTagCategoryList::Changed() {
    if (UpdateCount() > 0 || FDestroying) return;
    Renumber();
    ++FQuiet;
    for (int i = 0; i < Count(); ++i) Lists(i)->SortOnce(tstTitle);
    --FQuiet;
}
