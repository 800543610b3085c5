/*
 * Holds a collection of track lists as shared members, in the order they were added or, with
 * sorted names, by case-folded title. Each member is attached with this object as one of its
 * owners, so the member reports its own changes here through MemberChanged. Three caches are
 * rebuilt only on the next query after MembersMoved or a member change marks them stale: the title
 * index, the position map and the file-name track index. While an update is open, touched members
 * are held open, titles added out of order are flagged, and Changed stays silent. The outermost
 * EndUpdate closes the touched members, sorts if needed and reports once.
 */
#include "library/records/audio_tag_list_list.h"

#include "common/my_string_list.h"
#include "common/update_scope.h"

#include <algorithm>

TaudioTagListList::TaudioTagListList() = default;

// Case-insensitive less-than used for every sorted placement. For example, "Abc" against "abD"
// compares a=a, b=b, then c<d, so it returns true. When one text is a prefix of the other, as with
// "ab" and "abc", the shorter one is less.
bool TaudioTagListList::FoldedLess(const QString& a, const QString& b) {
    // Nearly every title is plain ASCII, whose folding is lower case: compared unit by unit
    // without a folded copy. Text beyond ASCII is folded whole, as QString::toCaseFolded does.
    const char16_t* x = reinterpret_cast<const char16_t*>(a.constData());
    const char16_t* y = reinterpret_cast<const char16_t*>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = x[i];
        char16_t d = y[i];
        if (c >= 128 || d >= 128) return a.toCaseFolded() < b.toCaseFolded();
        // Adding 32 turns ASCII upper case into lower case, for example 'Q' (81) becomes 'q'
        // (113).
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        if (d >= u'A' && d <= u'Z') d = static_cast<char16_t>(d + 32);
        if (c != d) return c < d;
    }
    // Texts that are equal once folded are neither less nor greater. upper_bound and stable_sort
    // rely on this to keep members with the same title in their existing order.
    if (a.size() == b.size()) return false;
    // A longer text whose rest is not ASCII may fold to other lengths: fold whole.
    const QString& longer = a.size() > b.size() ? a : b;
    for (qsizetype i = n; i < longer.size(); ++i)
        if (longer.at(i).unicode() >= 128) return a.toCaseFolded() < b.toCaseFolded();
    return a.size() < b.size();
}

// FDestroying is set first, so Detach skips CloseMember and Changed reports nothing while the
// members are let go.
TaudioTagListList::~TaudioTagListList() {
    FDestroying = true;
    // Members may outlive this list through other holders: they must not call back into it.
    for (Tmember& m : FMembers) Detach(m);
}

TaudioTagListPtr TaudioTagListList::Lists(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FMembers[static_cast<std::size_t>(index)].List;
}

// Returns the members filed under the title's key, in member order, or null when there are none.
// The pointer points into FByKey, so the next clear or rebuild of that map makes it invalid.
const std::vector<TaudioTagListPtr>* TaudioTagListList::SameTitle(const QString& title) const {
    // Text shared with the last title is that title: shared text is never changed in place.
    if (FLastValid && title.size() == FLastTitle.size() && title.constData() == FLastTitle.constData())
        return FLastSame;
    if (FByKeyStale) {
        FByKey.clear();
        FByKey.reserve(Count());
        // The members are walked in order, so each title's vector is in member order and its
        // front() is the first matching member.
        for (const Tmember& m : FMembers) FByKey[TtitleKey{m.List->Title()}].push_back(m.List);
        FByKeyStale = false;
    }
    const auto it = FByKey.constFind(TtitleKey{title});
    // An empty vector found in the map counts as no match.
    FLastSame = it == FByKey.cend() || it->empty() ? nullptr : &*it;
    FLastTitle = title;
    FLastValid = true;
    return FLastSame;
}

TaudioTagListPtr TaudioTagListList::FindList(const QString& title) const {
    const auto* same = SameTitle(title);
    return same ? same->front() : nullptr;
}

int TaudioTagListList::IndexOfList(const TaudioTagList* list) const {
    if (!list) return -1;
    // Rebuilt only after a change that shifts positions. AddList keeps the map current by itself
    // when it appends at the end.
    if (FPositionsStale) {
        FPositions.clear();
        FPositions.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            FPositions.insert(FMembers[static_cast<std::size_t>(i)].List.get(), i);
        FPositionsStale = false;
    }
    return FPositions.value(list, -1);
}

TaudioTagListPtr TaudioTagListList::ListOfTrack(const TaudioTag* tag) const {
    if (!tag) return nullptr;
    // Searches every member in turn, so the cost grows with the total number of tracks.
    for (const Tmember& m : FMembers)
        if (m.List->IndexOf(tag) >= 0) return m.List;
    return nullptr;
}

TaudioTagPtr TaudioTagListList::TrackByFilename(const QString& fileName) const {
    if (FIndexStale) BuildTrackIndex();
    return FTrackIndex.value(fileName);
}

void TaudioTagListList::BuildTrackIndex() const {
    FTrackIndex.clear();
    // The first member holding a file name wins, as a walk in index order would find it.
    for (auto m = FMembers.crbegin(); m != FMembers.crend(); ++m)
        for (const TaudioTagPtr& tag : *m->List) FTrackIndex.insert(tag->Filename(), tag);
    FIndexStale = false;
}

// The member takes over this object's ownership setting and library index, and registers this
// object as an owner so that its changes are reported here.
void TaudioTagListList::Attach(Tmember& member) {
    TaudioTagList& list = *member.List;
    list.SetOwnsObjects(FListsOwnObjects);
    list.SetLibraryIndex(FLibraryIndex);
    list.FOwners.Add(this);
}

void TaudioTagListList::Detach(Tmember& member) {
    TaudioTagList& list = *member.List;
    list.FOwners.Remove(this);
    // remove() returns true only when Touch opened an update on this member. That update is closed
    // here unless this object is being destroyed.
    if (FTouched.remove(&list) && !FDestroying) CloseMember(list);
}

// Marks every cache as stale and forgets the last title looked up.
void TaudioTagListList::MembersMoved() {
    ForgetLastTitle();
    FByKey.clear();
    FByKeyStale = true;
    FIndexStale = true;
    FPositionsStale = true;
}

// A non-negative index places the list there, clamped to Count, whatever the sort setting. A
// negative index with sorted names places it after members of an equal title: with members "a" and
// "c", adding "B" lands at 1. Inside an update it is appended at the end and flagged for sorting
// at EndUpdate. Returns the position used.
int TaudioTagListList::AddList(const TaudioTagListPtr& list, int index) {
    if (!list) return -1;
    Tmember member{list};
    int at = Count();
    if (index >= 0) {
        at = std::min(index, Count());
    } else if (FSortedNames && FUpdateCount > 0) {
        // Many lists arrive inside an update: they are put in order once at its end.
        FMembersUnsorted = FMembersUnsorted ||
                           (!FMembers.empty() && FoldedLess(list->Title(), FMembers.back().List->Title()));
    } else if (FSortedNames) {
        const auto it = std::upper_bound(
            FMembers.begin(), FMembers.end(), list->Title(),
            [](const QString& k, const Tmember& m) { return FoldedLess(k, m.List->Title()); });
        at = static_cast<int>(it - FMembers.begin());
    }
    Attach(member);
    const bool atEnd = at == Count();
    FMembers.insert(FMembers.begin() + at, std::move(member));
    if (atEnd || index < 0) {
        // At the end, or at its sorted place (after every member of the same title): the title
        // index keeps its order by appending.
        ForgetLastTitle();
        // Only a current title index is extended; a stale one is rebuilt in full on the next
        // lookup.
        if (!FByKeyStale) FByKey[TtitleKey{list->Title()}].push_back(list);
        // An insertion before the end shifts the positions of later members, so the position map
        // must be rebuilt.
        if (atEnd && !FPositionsStale)
            FPositions.insert(list.get(), at);
        else
            FPositionsStale = true;
        FIndexStale = true;
    } else {
        MembersMoved();
    }
    Changed();
    return at;
}

TaudioTagListPtr TaudioTagListList::AddCopyOfList(const TaudioTagList& list, const QString& title,
                                                  int index) {
    auto copy = std::make_shared<TaudioTagList>();
    copy->AddList(list, true, false);
    copy->SetTitle(title);
    copy->SetFilename(list.Filename());
    AddList(copy, index);
    return copy;
}

// The member is moved out before erase, so it stays alive through Detach and ListRemoved.
// ListRemoved receives its former index.
void TaudioTagListList::DeleteList(int index) {
    if (index < 0 || index >= Count()) return;
    Tmember member = std::move(FMembers[static_cast<std::size_t>(index)]);
    FMembers.erase(FMembers.begin() + index);
    Detach(member);
    MembersMoved();
    ListRemoved(member.List.get(), index);
    Changed();
    // The member's last reference may go here; a list held elsewhere lives on there.
}

bool TaudioTagListList::RemoveList(const TaudioTagList* list) {
    const int index = IndexOfList(list);
    if (index < 0) return false;
    DeleteList(index);
    return true;
}

void TaudioTagListList::Clear() {
    std::vector<Tmember> gone;
    // Swapping first means Detach and ListRemoved already see an empty collection. The indexes
    // passed to ListRemoved are the members' former positions.
    gone.swap(FMembers);
    for (Tmember& m : gone) Detach(m);
    MembersMoved();
    FMembersUnsorted = false;
    for (std::size_t i = 0; i < gone.size(); ++i) ListRemoved(gone[i].List.get(), static_cast<int>(i));
    Changed();
}

void TaudioTagListList::RenameList(TaudioTagList* list, const QString& title) {
    const int index = IndexOfList(list);
    if (index < 0) return;
    // The member is taken out before the search so it is not compared with itself. Without sorted
    // names it goes back to the same index.
    Tmember member = std::move(FMembers[static_cast<std::size_t>(index)]);
    FMembers.erase(FMembers.begin() + index);
    member.List->SetTitle(title);
    int at = index;
    if (FSortedNames) {
        const auto it = std::upper_bound(
            FMembers.begin(), FMembers.end(), title,
            [](const QString& k, const Tmember& m) { return FoldedLess(k, m.List->Title()); });
        at = static_cast<int>(it - FMembers.begin());
    }
    FMembers.insert(FMembers.begin() + at, std::move(member));
    MembersMoved();
    Changed();
}

void TaudioTagListList::MoveList(int from, int to) {
    if (from < 0 || from >= Count()) return;
    // The target is clamped: with three members, MoveList(0, 9) moves the member to 2.
    to = std::clamp(to, 0, Count() - 1);
    if (from == to) return;
    Tmember member = std::move(FMembers[static_cast<std::size_t>(from)]);
    FMembers.erase(FMembers.begin() + from);
    FMembers.insert(FMembers.begin() + to, std::move(member));
    MembersMoved();
    Changed();
}

void TaudioTagListList::MoveListUp(int index) {
    if (index > 0) MoveList(index, index - 1);
}

void TaudioTagListList::MoveListDown(int index) {
    // At the last index, MoveList clamps the target back to the same index, so nothing happens.
    if (index >= 0) MoveList(index, index + 1);
}

void TaudioTagListList::SetSortedNames(bool on) {
    // Switching sorting off keeps the current order and reports nothing.
    if (FSortedNames == on) return;
    FSortedNames = on;
    if (on) {
        SortMembers();
        Changed();
    }
}

void TaudioTagListList::SortMembers() {
    // A stable sort keeps members of one title in the order the title index has them.
    std::stable_sort(FMembers.begin(), FMembers.end(), [](const Tmember& a, const Tmember& b) {
        return FoldedLess(a.List->Title(), b.List->Title());
    });
    FMembersUnsorted = false;
    FIndexStale = true;
    FPositionsStale = true;
}

void TaudioTagListList::ListNames(TmyStringList& strings) const {
    const TupdateScope stringsUpdating(strings);
    strings.Clear();
    for (const Tmember& m : FMembers) {
        QString name = m.List->Title();
        // A list with a non-empty Filename gets " [m3u]" after its title. Each line carries its
        // list as the object.
        if (!m.List->Filename().isEmpty()) name += QStringLiteral(" [m3u]");
        strings.AddObject(name, m.List);
    }
}

int TaudioTagListList::TrackCount() const noexcept {
    int n = 0;
    for (const Tmember& m : FMembers) n += m.List->Count();
    return n;
}

std::int64_t TaudioTagListList::TotalDuration() const noexcept {
    std::int64_t sum = 0;
    for (const Tmember& m : FMembers) sum += m.List->TotalDuration();
    return sum;
}

void TaudioTagListList::Touch(TaudioTagList& list) {
    // Acts only inside an update and at most once per list. OpenMember holds the member's changes
    // back until EndUpdate.
    if (FUpdateCount == 0 || FTouched.contains(&list)) return;
    FTouched.insert(&list);
    OpenMember(list);
}

void TaudioTagListList::CloseTouched() {
    // Members settle while this list still counts as updating, so their changes are not
    // reported one by one.
    const QSet<TaudioTagList*> touched = std::exchange(FTouched, {});
    for (TaudioTagList* list : touched) CloseMember(*list);
}

void TaudioTagListList::EndUpdate() {
    // An EndUpdate without a matching open update is ignored.
    if (FUpdateCount == 0) return;
    if (FUpdateCount == 1) {
        // Closing the touched members and the deferred sort happen while the count is still 1, so
        // their changes stay unreported until the single Changed below.
        CloseTouched();
        if (FMembersUnsorted && FSortedNames) SortMembers();
    }
    if (--FUpdateCount == 0) Changed();
}

void TaudioTagListList::Renumber() {
    FIndexStale = true;
    for (const Tmember& m : FMembers) {
        const QString& title = m.List->Title();
        // Stamps each track with the title of its list as its PlaylistName. A track held by
        // several lists ends up with the title of the last of those lists.
        for (const TaudioTagPtr& tag : *m.List) tag->SetPlaylistName(title);
    }
}

void TaudioTagListList::FireChange() {
    // FNoChange mutes both OnChange and the change observers.
    if (FNoChange) return;
    if (OnChange) OnChange(this);
    FChangeObservers.Fire(this);
}

void TaudioTagListList::Changed() {
    // Inside an update nothing happens; the outermost EndUpdate calls Changed again.
    if (FUpdateCount > 0 || FDestroying) return;
    Renumber();
    FireChange();
}

void TaudioTagListList::MemberChanged(TaudioTagList* list) {
    // The track index is marked stale even when the notice itself is muted, so TrackByFilename
    // never reads an outdated map.
    FIndexStale = true;
    if (!list || FUpdateCount > 0 || FQuiet > 0 || FNoChange || FDestroying) return;
    if (OnPlaylistChange) OnPlaylistChange(this, list);
    FPlaylistObservers.Fire(this, list);
}

void TaudioTagListList::SetListsOwnObjects(bool value) {
    // Applied to the current members here and to later members through Attach.
    FListsOwnObjects = value;
    for (const Tmember& m : FMembers) m.List->SetOwnsObjects(value);
}

void TaudioTagListList::SetActive(bool value) {
    FActive = value;
    // Inside an update the event is not fired, and EndUpdate does not fire it later either.
    if (FUpdateCount == 0 && OnActiveChanged) OnActiveChanged(this);
}

void TaudioTagListList::SetLibraryIndex(std::shared_ptr<TmyStringList> index) {
    FLibraryIndex = std::move(index);
    for (const Tmember& m : FMembers) m.List->SetLibraryIndex(FLibraryIndex);
}
