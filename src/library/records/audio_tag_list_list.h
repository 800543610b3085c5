// The list of lists: named track lists kept in a title index (playlists, stacker CDs, and the
// groupings by album, artist, genre and year built on it). Member lists are shared; the list of
// lists routes their change notifications to its own playlist-change event. UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "library/groupings/same_text.h"
#include "library/records/audio_tag_list.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TmyStringList;

using TaudioTagListPtr = std::shared_ptr<TaudioTagList>;
using TlistPlaylistChangeEvent = std::function<void(TObject* Sender, TaudioTagList* list)>;

class TaudioTagListList : public TObject {
public:
    TaudioTagListList();
    ~TaudioTagListList() override;
    TaudioTagListList(const TaudioTagListList&) = delete;
    TaudioTagListList& operator=(const TaudioTagListList&) = delete;

    // --- members ---
    int Count() const noexcept { return static_cast<int>(FMembers.size()); }
    // Out of range: no list.
    TaudioTagListPtr Lists(int index) const;
    // The member at an index known to be in range, without taking a reference to it.
    TaudioTagList& ListAt(int index) const { return *FMembers[static_cast<std::size_t>(index)].List; }
    // The first member of that title, letter case ignored.
    TaudioTagListPtr FindList(const QString& title) const;
    int IndexOfList(const TaudioTagList* list) const;
    // The first member holding the track.
    TaudioTagListPtr ListOfTrack(const TaudioTag* tag) const;
    // The track of that file name among all members (file names compare exactly).
    TaudioTagPtr TrackByFilename(const QString& fileName) const;

    // index -1 inserts in title order (at the end when the names are not sorted), otherwise at
    // the index, clamped to the list. Returns the member's index.
    int AddList(const TaudioTagListPtr& list, int index = -1);
    // A new member holding copies of the tracks of list, mirroring the same playlist file.
    TaudioTagListPtr AddCopyOfList(const TaudioTagList& list, const QString& title, int index = -1);
    void DeleteList(int index);
    bool RemoveList(const TaudioTagList* list);
    virtual void Clear();
    void RenameList(TaudioTagList* list, const QString& title);
    // Targets above the end go to the last place, below 0 to the first.
    void MoveList(int from, int to);
    void MoveListUp(int index);
    void MoveListDown(int index);
    bool SortedNames() const noexcept { return FSortedNames; }
    void SetSortedNames(bool on);
    // The titles in index order; a member mirroring a playlist file gets " [m3u]".
    void ListNames(TmyStringList& strings) const;
    int TrackCount() const noexcept;
    std::int64_t TotalDuration() const noexcept;

    // --- changes ---
    void BeginUpdate() noexcept { ++FUpdateCount; }
    // The outermost end settles the members touched during the update, then runs Changed.
    void EndUpdate();
    int UpdateCount() const noexcept { return FUpdateCount; }
    // Numbers the members, stamps every track's PlaylistName with its member's title and, unless
    // NoChange, fires OnChange and the change observers. Does nothing while updating.
    virtual void Changed();

    // --- properties ---
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool value) noexcept { FOwnsObjects = value; }
    bool ListsOwnObjects() const noexcept { return FListsOwnObjects; }
    void SetListsOwnObjects(bool value);
    bool Active() const noexcept { return FActive; }
    void SetActive(bool value);
    bool NoChange() const noexcept { return FNoChange; }
    void SetNoChange(bool value) noexcept { FNoChange = value; }
    const std::shared_ptr<TmyStringList>& LibraryIndex() const noexcept { return FLibraryIndex; }
    void SetLibraryIndex(std::shared_ptr<TmyStringList> index);

    TnotifyEventList& ChangeObservers() noexcept { return FChangeObservers; }
    TlistPlaylistChangeEventList& PlaylistObservers() noexcept { return FPlaylistObservers; }

    TnotifyEvent OnChange;
    TnotifyEvent OnActiveChanged;
    TlistPlaylistChangeEvent OnPlaylistChange;

    // Inside an update, a member about to receive many tracks is held in an update of its own
    // until the outermost EndUpdate, so it settles (and sorts) once. Outside one: nothing.
    void Touch(TaudioTagList& list);

protected:
    virtual void OpenMember(TaudioTagList& list) { list.BeginUpdate(); }
    virtual void CloseMember(TaudioTagList& list) { list.EndUpdate(); }
    // The members of that title (letter case ignored) in index order.
    const std::vector<TaudioTagListPtr>* SameTitle(const QString& title) const;
    // The bookkeeping of Changed without its notification, for groupings that notify otherwise.
    void Renumber();
    void FireChange();
    void MemberChanged(TaudioTagList* list);
    // A member left the list of lists (deleted, removed or cleared); index is where it stood, and
    // the members have already closed up over its place.
    virtual void ListRemoved(TaudioTagList* list, int index) {}
    // Set while a grouping settles its members, so their changes are not reported one by one.
    int FQuiet = 0;
    bool FDestroying = false;

private:
    friend class TaudioTagList;  // tells its owners of its changes

    struct Tmember {
        TaudioTagListPtr List;
    };
    // Members are kept in the order of their case-folded titles (as QString::toCaseFolded gives
    // them), compared without making the folded copies.
    static bool FoldedLess(const QString& a, const QString& b);
    // A title as a hash key that matches without regard to letter case, so a lookup needs no
    // folded copy of the title.
    struct TtitleKey {
        QString Text;
        friend bool operator==(const TtitleKey& a, const TtitleKey& b) noexcept {
            return SameTextIgnoringCase(a.Text, b.Text);
        }
        // Plain ASCII letters are folded here; a library call per unit would cost more than the
        // rest of a lookup.
        friend size_t qHash(const TtitleKey& key, size_t seed = 0) noexcept {
            size_t h = seed;
            for (const QChar c : key.Text) {
                const char16_t u = c.unicode();
                const char32_t folded = u < 128 ? char32_t(u >= u'A' && u <= u'Z' ? u + 32 : u)
                                                : QChar::toCaseFolded(char32_t(u));
                h = h * 31 + folded;
            }
            return h;
        }
    };
    void Attach(Tmember& member);
    void Detach(Tmember& member);
    // After members were inserted, removed or reordered: rebuild the title index, renumber.
    void MembersMoved();
    void SortMembers();
    void CloseTouched();
    void BuildTrackIndex() const;

    std::vector<Tmember> FMembers;
    // Title key -> members of that title in index order. Made on the first lookup after the
    // members were rebuilt (a grouping read from its index file may never be looked up), then
    // kept up to date by every add.
    mutable QHash<TtitleKey, std::vector<TaudioTagListPtr>> FByKey;
    mutable bool FByKeyStale = true;
    // The last title looked up (the very text, not an equal one) and its answer: tracks arrive
    // folder by folder, so lookups repeat the same title. Forgotten whenever FByKey changes.
    void ForgetLastTitle() noexcept {
        FLastValid = false;
        FLastTitle = QString();
        FLastSame = nullptr;
    }
    mutable QString FLastTitle;
    mutable const std::vector<TaudioTagListPtr>* FLastSame = nullptr;
    mutable bool FLastValid = false;
    QSet<TaudioTagList*> FTouched;
    mutable QHash<QString, TaudioTagPtr> FTrackIndex;
    mutable QHash<const TaudioTagList*, int> FPositions;
    mutable bool FIndexStale = true;
    // Positions are made on the first IndexOfList, not on every add.
    mutable bool FPositionsStale = true;
    bool FSortedNames = true;
    bool FMembersUnsorted = false;
    bool FOwnsObjects = true;
    bool FListsOwnObjects = false;
    bool FActive = false;
    bool FNoChange = false;
    int FUpdateCount = 0;
    std::shared_ptr<TmyStringList> FLibraryIndex;
    TnotifyEventList FChangeObservers;
    TlistPlaylistChangeEventList FPlaylistObservers;
};

enum TplaylistListMode : int { plmNormal, plmStacker };

// The user's playlists (or the stacker's CDs): a current list that is forgotten when removed.
class TaudioTagPlaylistList : public TaudioTagListList {
public:
    TplaylistListMode Mode() const noexcept { return FMode; }
    void SetMode(TplaylistListMode value) noexcept { FMode = value; }
    const TaudioTagListPtr& CurrentList() const noexcept { return FCurrentList; }
    void SetCurrentList(TaudioTagListPtr list) noexcept { FCurrentList = std::move(list); }

protected:
    void ListRemoved(TaudioTagList* list, int index) override {
        if (FCurrentList.get() == list) FCurrentList.reset();
    }

private:
    TplaylistListMode FMode = plmNormal;
    TaudioTagListPtr FCurrentList;
};
