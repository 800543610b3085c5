/*
 * Keeps a stack of CDs (track lists) with one current CD, plus a sorted, case-sensitive index from
 * file name to track over every CD. The index is rebuilt on each change made outside an update
 * scope and whenever a CD's tracks change. Play order starts at the current CD and wraps round the
 * stack, or in random mode takes every CD shuffled with no CD current. TrackStarted takes the play
 * list's next record and, when it lies on another CD, makes that CD current and refills the play
 * list to go on after it. Loading reads into a separate list before touching the stack.
 */
#include "jukebox/audio_tag_stacker.h"

#include "common/my_string_list.h"
#include "common/update_scope.h"
#include "library/files/audio_tag_list_files.h"
#include "library/files/damaged_copy.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

TaudioTagStacker::TaudioTagStacker() : FFileNames(std::make_shared<TmyStringList>()) {
    SetMode(plmStacker);
    SetSortedNames(false);
    SetListsOwnObjects(true);
    FFileNames->SetCaseSensitive(true);
    FFileNames->SetSorted(true);
    // A file that lies on several CDs gets one entry in the index.
    FFileNames->SetDuplicates(dupIgnore);
    // A CD whose tracks changed changes the index and the names stamped on its tracks.
    PlaylistObservers().Add(this, [this](TObject*, TaudioTagList*) {
        Renumber();
        RebuildFileNameIndex();
    });
}

TaudioTagStacker::~TaudioTagStacker() = default;

int TaudioTagStacker::AddCD(const TaudioTagListPtr& list, int index) {
    // A negative index appends; a too-large one is clamped: with 3 CDs, index 7 becomes 3.
    return AddList(list, index < 0 ? Count() : std::min(index, Count()));
}

void TaudioTagStacker::DeleteCD(int index) { DeleteList(index); }

bool TaudioTagStacker::RemoveCD(const TaudioTagList* list) { return RemoveList(list); }

void TaudioTagStacker::MoveCD(int from, int to) {
    // Both ends are clamped into the stack; an empty stack is left alone.
    if (Count() == 0) return;
    MoveList(std::clamp(from, 0, Count() - 1), std::clamp(to, 0, Count() - 1));
}

TaudioTagListPtr TaudioTagStacker::FindCD(const TaudioTag* tag) const {
    if (!tag) return nullptr;
    // Matched by object, not file name, so the CD that owns that very record is found.
    for (int i = 0; i < Count(); ++i) {
        const auto& items = ListAt(i).ItemVector();
        if (std::any_of(items.begin(), items.end(), [tag](const TaudioTagPtr& t) { return t.get() == tag; }))
            return Lists(i);
    }
    return nullptr;
}

int TaudioTagStacker::CurrentCDIndex() const {
    if (const int i = IndexOfList(CurrentCD().get()); i >= 0) return i;
    // With no current CD, or one not in the stack, the first counts as current; -1 only when
    // empty.
    return Count() > 0 ? 0 : -1;
}

QString TaudioTagStacker::NextCDName() const {
    if (Count() == 0) return {};
    // Wraps round: with 3 CDs and current 2 the next is 0, and PreviousCDName of 0 is (0+3-1)%3 =
    // 2.
    return ListAt((CurrentCDIndex() + 1) % Count()).Title();
}

QString TaudioTagStacker::PreviousCDName() const {
    if (Count() == 0) return {};
    return ListAt((CurrentCDIndex() + Count() - 1) % Count()).Title();
}

void TaudioTagStacker::SelectCD(int index) {
    // Random mode has no current CD, so selection is ignored there.
    if (FRandomCDs) return;
    if (index >= Count()) index = 0;
    if (index < 0) index = Count() - 1;
    SetCurrentCD(Lists(index));
    // Outside an update scope the change is announced at once.
    if (UpdateCount() == 0) FireChange();
}

void TaudioTagStacker::SetCurrentCD(TaudioTagListPtr cd) {
    if (cd == CurrentCD()) return;
    SetCurrentList(std::move(cd));
    if (OnCurrentCDChanged) OnCurrentCDChanged(this);
}

void TaudioTagStacker::SetRandom(bool on) {
    if (FRandomCDs == on) return;
    FRandomCDs = on;
    if (on) {
        // Going random drops the current CD; leaving it selects the first.
        SetCurrentCD(nullptr);
        if (UpdateCount() == 0) FireChange();
    } else {
        SelectCD(0);
    }
}

void TaudioTagStacker::FillPlayOrder(TaudioTagList& list, bool copy) const {
    const TupdateScope scope(list);
    list.Clear();
    // Random mode has no current CD: every track from the first CD on, then shuffled.
    const int first = FRandomCDs ? (Count() > 0 ? 0 : -1) : CurrentCDIndex();
    if (first >= 0) {
        list.Reserve(TrackCount());
        for (int k = 0; k < Count(); ++k)
            for (const TaudioTagPtr& tag : ListAt((first + k) % Count())) {
                if (copy)
                    list.AddCopy(*tag);
                else
                    list.Add(tag);
            }
        if (FRandomCDs) list.Shuffle();
    }
}

bool TaudioTagStacker::TrackStarted(TaudioTagList& playList) {
    const TaudioTagPtr record = playList.TakeNext();
    // The head record is removed even when false is returned; random mode never switches CDs.
    if (!record || FRandomCDs) return false;
    // The play list's own record names its CD even when the same file lies on several CDs.
    const TaudioTagListPtr cd = FindCD(record.get());
    if (!cd || IndexOfList(cd.get()) == CurrentCDIndex()) return false;
    // The caller's NoChange value is put back after the selection.
    const bool quiet = NoChange();
    SetNoChange(true);
    SelectCD(IndexOfList(cd.get()));
    SetNoChange(quiet);
    // Refilled from the CD that holds the started track, the play list goes on right after it.
    FillPlayOrder(playList, false);
    // The refilled list starts with this CD, so taking IndexOf+1 records drops the tracks up to
    // and including the started one: started at 2, records 0, 1 and 2 go and track 3 is next.
    for (int n = cd->IndexOf(record.get()); n >= 0; --n) playList.TakeNext();
    return true;
}

TstackerLoad TaudioTagStacker::LoadFromFile(const QString& fileName, bool append, QString* damage) {
    if (damage) damage->clear();
    if (!QFileInfo(fileName).isFile()) return TstackerLoad::Missing;
    // Read aside first, so that a file that cannot be read at all changes nothing.
    TaudioTagListList read;
    read.SetSortedNames(false);
    QString why;
    const bool whole = AudioTagListFiles::LoadLists(fileName, read, LibraryIndex(), &why);
    // Nothing read and no reason given: the file is kept aside as damaged and the stack is left
    // unchanged; a reason given means a partial read that still loads.
    if (!whole && why.isEmpty()) {
        const QString report = DamagedCopy::KeepAndReport(fileName, QStringLiteral("not a stacker file"));
        if (damage) *damage = report;
        return TstackerLoad::Unreadable;
    }
    std::vector<TaudioTagListPtr> cds;
    cds.reserve(static_cast<std::size_t>(read.Count()));
    // The shared pointers keep the CDs alive after the read list is cleared.
    for (int i = 0; i < read.Count(); ++i) cds.push_back(read.Lists(i));
    read.Clear();
    {
        // Changed does nothing while the scope is open, so adding CD by CD does not rebuild the
        // index each time.
        const TupdateScope scope(*this);
        if (!append) Clear();
        for (const TaudioTagListPtr& cd : cds) AddCD(cd);
    }
    if (damage) *damage = why;
    return whole ? TstackerLoad::Loaded : TstackerLoad::Damaged;
}

bool TaudioTagStacker::SaveToFile(const QString& fileName) const {
    return AudioTagListFiles::SaveLists(fileName, *this);
}

void TaudioTagStacker::Changed() {
    // Also skipped while the stacker is being destroyed.
    if (UpdateCount() > 0 || FDestroying) return;
    RebuildFileNameIndex();
    TaudioTagPlaylistList::Changed();
}

void TaudioTagStacker::ListRemoved(TaudioTagList* list, int index) {
    if (CurrentCD().get() != list) return;
    // The CD that moved up into its place goes on playing; past the end, the first.
    SetCurrentCD(Count() == 0 ? nullptr : Lists(index < Count() ? index : 0));
}

void TaudioTagStacker::RebuildFileNameIndex() {
    // Collected in one pass, then the index is cleared and refilled inside its own update scope.
    std::vector<std::pair<QString, std::shared_ptr<TObject>>> entries;
    entries.reserve(static_cast<std::size_t>(TrackCount()));
    for (int i = 0; i < Count(); ++i)
        for (const TaudioTagPtr& tag : ListAt(i)) entries.emplace_back(tag->Filename(), tag);
    const TupdateScope scope(*FFileNames);
    FFileNames->Clear();
    FFileNames->AddObjects(std::move(entries));
}
