/*
 * Builds a navigation tree of top-level "slot" nodes (letters, digits, other, no artist,
 * compilations, playlists, genres, years, videos, radio stations) from a jukebox list, writing
 * every node through FSink. Build clears FSlots and FDeferred, adds the fixed slot nodes, places
 * artists and titles under letter or group slots, and fills the stand-alone groups last.
 * ChangeDisplayMode adds or removes only the stand-alone groups in place when the settings
 * recorded in FBuilt allow it, and rebuilds otherwise. Category children can be left pending in
 * FDeferred until FillDeferred is called for their node.
 */
#include "jukebox/jukebox_list_viewer.h"

#include "common/update_scope.h"
#include "jukebox/jukebox_list.h"
#include "library/groupings/category_grouping.h"
#include "library/groupings/group_names.h"

#include <QChar>

#include <utility>

namespace {

// The first code point of a text (a surrogate pair read whole); 0 for an empty text.
char32_t FirstCodePoint(const QString& text) noexcept {
    // An empty text yields 0, which LetterSlotOf maps to jtsOther.
    if (text.isEmpty()) return 0;
    const QChar first = text.front();
    // A pair is read only when a low surrogate follows; a lone high surrogate falls through and
    // returns its own code unit.
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return first.unicode();
}

// A null group counts as having no albums.
bool HasAlbums(const TaudioTagArtist* group) { return group && group->Albums().Count() > 0; }

// Groups whose top-level node and children follow from their own mode alone, with their slots.
constexpr std::pair<TtreeviewDisplayModes, int> kStandAloneGroups[] = {{dmPlaylists, jtsPlaylists},
                                                                       {dmGenres, jtsGenres},
                                                                       {dmYears, jtsYears},
                                                                       {dmVideo, jtsVideos},
                                                                       {dmRadioStations, jtsRadioStations}};

}  // namespace

// Examples: "beatles" gives jtsLetterA + 1, "9 Lives" gives jtsDigit0 + 9, and an empty or
// punctuation-led name gives jtsOther.
int TcustomJukeboxListViewer::LetterSlotOf(const QString& name) noexcept {
    // One code point upper-cased on its own: "ß" stays itself rather than becoming "SS".
    const char32_t c = QChar::toUpper(FirstCodePoint(name));
    // Letters and digits map by offset, so their slots must be contiguous runs starting at
    // jtsLetterA and jtsDigit0.
    if (c >= U'A' && c <= U'Z') return jtsLetterA + int(c - U'A');
    if (c >= U'0' && c <= U'9') return jtsDigit0 + int(c - U'0');
    return jtsOther;
}

// Example: slot jtsLetterA + 2 gives "[C]". Any slot outside the known set gives an empty string.
QString TcustomJukeboxListViewer::SlotCaption(int slot, bool decades) {
    if (slot >= jtsLetterA && slot < jtsDigit0)
        return QStringLiteral("[%1]").arg(QChar(char16_t(u'A' + slot - jtsLetterA)));
    if (slot >= jtsDigit0 && slot < jtsOther)
        return QStringLiteral("[%1]").arg(QChar(char16_t(u'0' + slot - jtsDigit0)));
    switch (slot) {
        case jtsOther:
            return QStringLiteral("[Other]");
        case jtsNoArtist:
            return QStringLiteral("[No Artist]");
        case jtsCompilations:
            return GroupNames::Compilations();
        case jtsPlaylists:
            return QStringLiteral("[Playlists]");
        case jtsGenres:
            return QStringLiteral("[Genres]");
        case jtsYears:
            return decades ? QStringLiteral("[Decades]") : QStringLiteral("[Years]");
        case jtsTracksArtists:
            return QStringLiteral("[Tracks/Artists]");
        case jtsVideos:
            return QStringLiteral("[Videos]");
        case jtsRadioStations:
            return QStringLiteral("[Internet Radio]");
        default:
            return QString();
    }
}

// Progress reports are dropped when no OnProcess handler is set.
void TcustomJukeboxListViewer::Progress(int index, int count, const QString& comment) {
    if (OnProcess) OnProcess(this, index, count, comment);
}

// True only when ShowCDLists is off, a jukebox list exists, the list is non-empty and every tag is
// a disc track by that list; such lists are left out of the tree.
bool TcustomJukeboxListViewer::IsDiscList(const TaudioTagList& list) const {
    if (ShowCDLists || !FJukeboxList || list.IsEmpty()) return false;
    for (const auto& tag : list)
        if (!FJukeboxList->IsDiscTrack(tag.get())) return false;
    return true;
}

void TcustomJukeboxListViewer::Build() {
    if (!FJukeboxList) return;
    TcustomJukeboxList& jl = *FJukeboxList;
    const TtreeViewDisplayMode flags = DisplayMode;
    // The scope guard pairs BeginBuild with EndBuild on every exit, including the early return for
    // an empty mode.
    FSink->BeginBuild();
    TscopeExit endBuild([this] { FSink->EndBuild(); });
    // Nodes and pending children from an earlier build are forgotten, so no stale node pointer
    // survives.
    FSlots.fill(nullptr);
    FDeferred.clear();
    // The decade flag chooses the "[Decades]" caption and the missing-year group name, and is
    // checked again by CanChangeInPlace.
    FDecades = jl.YearList().Mode() == ymDecades;

    const bool artistPart =
        flags.Has(dmArtists) || flags.Has(dmTitles) || flags.Has(dmAlbums) || flags.Has(dmInvalid);
    // Letter, digit and other slots are made up front only with ShowEmptyAlphas set, dmNoLetters
    // clear, and some artist or compilation content shown.
    const bool letters =
        ShowEmptyAlphas && !flags.Has(dmNoLetters) && (artistPart || flags.Has(dmCompilations));
    // This snapshot lets CanChangeInPlace detect changed settings and lets TopIndexFor know
    // whether letters were made up front.
    FBuilt = {&jl, flags, ShowEmptyAlphas, ShowCDLists, letters};
    // With dmNoLetters, artists go straight under "[Tracks/Artists]" instead of letter nodes.
    const bool subNode = (flags.Has(dmArtistsInSubNode) && artistPart) || flags.Has(dmNoLetters);
    if (subNode)
        FSlots[jtsTracksArtists] = FSink->AddNode(nullptr, SlotCaption(jtsTracksArtists, FDecades), nullptr);
    for (int slot = 0; slot < jtsSlotCount; ++slot) {
        bool shown = false;
        // Every slot up to jtsOther shares the single letters decision.
        if (slot <= jtsOther)
            shown = letters;
        else if (slot == jtsNoArtist)
            shown = flags.Has(dmInvalid);
        else if (slot == jtsCompilations)
            shown = flags.Has(dmCompilations);
        else if (slot == jtsPlaylists)
            shown = flags.Has(dmPlaylists);
        else if (slot == jtsGenres)
            shown = flags.Has(dmGenres);
        else if (slot == jtsYears)
            shown = flags.Has(dmYears);
        else if (slot == jtsVideos)
            shown = flags.Has(dmVideo);
        else if (slot == jtsRadioStations)
            shown = flags.Has(dmRadioStations);
        if (!shown) continue;
        // Slots up to compilations nest under "[Tracks/Artists]" when it exists; otherwise the
        // parent is null and they sit at top level.
        TtreeSinkNode* parent = slot <= jtsCompilations ? FSlots[jtsTracksArtists] : nullptr;
        FSlots[static_cast<size_t>(slot)] = FSink->AddNode(parent, SlotCaption(slot, FDecades), nullptr);
    }
    // An empty mode stops after the fixed nodes.
    if (flags.IsEmpty()) return;

    // Titles are removed from the artist pass because they are placed separately below with a
    // titles-only mode.
    TtreeViewDisplayMode artistFlags = flags;
    artistFlags.Set(dmTitles, false);
    const TaudioTagArtistList& artists = jl.ArtistList();
    const TmyStringList& names = artists.DisplayNameIndex();
    const QString adding = QStringLiteral("Adding Artists");
    // The display-name index supplies both the shown name and the artist; without it artists are
    // taken in list order under their own titles.
    if (names.Count() > 0) {
        for (int i = 0; i < names.Count(); ++i) {
            // A stored object that is not an artist casts to null, which PlaceArtist ignores.
            PlaceArtist(names[i], dynamic_cast<TaudioTagArtist*>(names.Objects(i).get()), artistFlags);
            Progress(i, names.Count(), adding);
        }
    } else {
        for (int i = 0; i < artists.Count(); ++i) {
            TaudioTagArtist* group = artists.Artists(i);
            PlaceArtist(group ? group->Title() : QString(), group, artistFlags);
            Progress(i, artists.Count(), adding);
        }
    }
    const TaudioTagArtistList& titles = jl.TitleList();
    if (flags.Has(dmTitles) && ShowEmptyAlphas && titles.Count() > 0) {
        for (int i = 0; i < titles.Count(); ++i) {
            TaudioTagArtist* group = titles.Artists(i);
            // Passing exactly dmTitles sends PlaceArtist down its titles-only path, which sets
            // data on the letter node instead of adding children.
            if (group) PlaceArtist(group->Title(), group, TtreeViewDisplayMode{dmTitles});
            Progress(i, titles.Count(), adding);
        }
    }
    // Stand-alone groups are filled after all artists are placed.
    for (const auto& [mode, slot] : kStandAloneGroups)
        if (flags.Has(mode)) FillGroupSlot(slot);
}

void TcustomJukeboxListViewer::FillGroupSlot(int slot) {
    TtreeSinkNode* node = FSlots[static_cast<size_t>(slot)];
    // Nothing is added for a group whose slot node was not made.
    if (!node || !FJukeboxList) return;
    TcustomJukeboxList& jl = *FJukeboxList;
    switch (slot) {
        case jtsPlaylists: {
            const TaudioTagPlaylistList& lists = jl.Playlists();
            for (int i = 0; i < lists.Count(); ++i) {
                TaudioTagList& list = lists.ListAt(i);
                // Playlists made only of disc tracks are skipped, though progress still counts
                // them.
                if (!IsDiscList(list)) FSink->AddNode(node, list.Title(), &list);
                Progress(i, lists.Count(), QStringLiteral("Adding Playlists"));
            }
            break;
        }
        case jtsGenres:
            PlaceCategories(jl.GenreList(), node, dmGenreAlbums, GroupNames::Undefined(),
                            QStringLiteral("Adding Genres"));
            break;
        case jtsYears:
            PlaceCategories(jl.YearList(), node, dmYearAlbums,
                            FDecades ? GroupNames::NoDecade() : GroupNames::NoYear(),
                            QStringLiteral("Adding Years"));
            break;
        case jtsVideos:
            PlaceCategories(jl.VideoGenreList(), node, dmGenreAlbums, GroupNames::Undefined(),
                            QStringLiteral("Adding Genres"));
            // The videos node also carries the whole video list as its data.
            FSink->SetNodeData(node, &jl.VideoList());
            break;
        case jtsRadioStations:
            // The radio node gets only the station list as data and no children.
            FSink->SetNodeData(node, FStationList);
            break;
        default:
            break;
    }
}

// In-place change needs the same list, the same options, two non-empty modes, an unchanged decade
// setting, and modes that differ only in stand-alone group bits.
bool TcustomJukeboxListViewer::CanChangeInPlace(TtreeViewDisplayMode mode) const noexcept {
    if (!FJukeboxList || FBuilt.List != FJukeboxList) return false;
    if (ShowEmptyAlphas != FBuilt.ShowEmptyAlphas || ShowCDLists != FBuilt.ShowCDLists) return false;
    // An empty mode builds nothing past its fixed nodes.
    if (mode.IsEmpty() || FBuilt.Mode.IsEmpty()) return false;
    if ((FJukeboxList->YearList().Mode() == ymDecades) != FDecades) return false;
    std::uint32_t standAlone = 0;
    for (const auto& group : kStandAloneGroups) standAlone |= 1u << group.first;
    // Example: toggling only dmGenres leaves just that bit in the XOR, the mask clears it, and the
    // result is true; toggling dmArtists gives false.
    return ((mode.Bits() ^ FBuilt.Mode.Bits()) & ~standAlone) == 0;
}

// Returns false after a full rebuild and true after an in-place edit.
bool TcustomJukeboxListViewer::ChangeDisplayMode(TtreeViewDisplayMode mode,
                                                 const std::function<void(TtreeSinkNode* node)>& dropping) {
    if (!CanChangeInPlace(mode)) {
        DisplayMode = mode;
        Build();
        return false;
    }
    DisplayMode = mode;
    FBuilt.Mode = mode;
    FSink->BeginEdit();
    TscopeExit endEdit([this] { FSink->EndEdit(); });
    // Removals run first; the caller's callback sees each node before it goes, and pending
    // children below it are forgotten so FillDeferred cannot reach a removed node.
    for (const auto& [group, slot] : kStandAloneGroups) {
        TtreeSinkNode*& node = FSlots[static_cast<size_t>(slot)];
        if (mode.Has(group) || !node) continue;
        if (dropping) dropping(node);
        ForgetDeferredBelow(node);
        FSink->RemoveTopNode(node);
        node = nullptr;
    }
    for (const auto& [group, slot] : kStandAloneGroups) {
        TtreeSinkNode*& node = FSlots[static_cast<size_t>(slot)];
        if (!mode.Has(group) || node) continue;
        // Each new group is inserted at the position a fresh build would have given it, then
        // filled.
        node = FSink->InsertTopNode(TopIndexFor(slot), SlotCaption(slot, FDecades), nullptr);
        FillGroupSlot(slot);
    }
    return true;
}

// Counts the top-level nodes that would come before the slot and returns that count as the insert
// index.
int TcustomJukeboxListViewer::TopIndexFor(int slot) const {
    // A build makes "[Tracks/Artists]" first, then the fixed groups in slot order (the letters
    // only when all are made up front), then the letters made as artists arrive.
    const int count = FSink->ChildCount(nullptr);
    int index = 0;
    for (; index < count; ++index) {
        const int s = SlotOf(FSink->Child(nullptr, index));
        // Letter slots count as earlier only when they were made up front; letters made as artists
        // arrive follow the fixed groups. An unknown node (slot -1) stops the scan.
        const bool before = s == jtsTracksArtists || (s >= 0 && s < slot && (s > jtsOther || FBuilt.Letters));
        if (!before) break;
    }
    return index;
}

void TcustomJukeboxListViewer::ForgetDeferredBelow(const TtreeSinkNode* node) {
    // Walks each pending node's parent chain, so entries for the node itself and for any node
    // beneath it are erased.
    std::erase_if(FDeferred, [&](const auto& entry) {
        for (const TtreeSinkNode* n = entry.first; n; n = FSink->NodeParent(n))
            if (n == node) return true;
        return false;
    });
}

void TcustomJukeboxListViewer::PlaceArtist(const QString& name, TaudioTagArtist* group,
                                           TtreeViewDisplayMode flags) {
    if (!group) return;
    // Untagged or empty names add no child; the group only becomes data on the No Artist node,
    // when shown.
    if (name.isEmpty() || name == GroupNames::NotTagged()) {
        if (flags.Has(dmInvalid) && FSlots[jtsNoArtist]) FSink->SetNodeData(FSlots[jtsNoArtist], group);
        return;
    }
    const bool titlesOnly = flags == TtreeViewDisplayMode{dmTitles};
    TtreeSinkNode* target = nullptr;
    // Compilations are matched by the group's title, not by the shown name.
    if (group->Title() == GroupNames::Compilations()) {
        target = FSlots[jtsCompilations];
    } else if (flags.Has(dmNoLetters)) {
        target = FSlots[jtsTracksArtists];
    } else {
        const int slot = LetterSlotOf(name);
        if (slot == jtsOther) {
            target = FSlots[jtsOther];
        } else {
            // Example: with ShowEmptyAlphas off and only dmArtists set, no letter is allowed and
            // the artist is not placed.
            const bool allowed = ShowEmptyAlphas ? (flags.Has(dmAlbums) || flags.Has(dmArtists) || titlesOnly)
                                                 : (flags.Has(dmAlbums) && HasAlbums(group));
            if (allowed) {
                auto& node = FSlots[static_cast<size_t>(slot)];
                // Letter nodes are made at top level on first use, after the fixed groups, which
                // TopIndexFor relies on.
                if (!node) node = FSink->AddNode(nullptr, SlotCaption(slot, FDecades), nullptr);
                target = node;
            }
        }
    }
    if (!target) return;
    if (titlesOnly) {
        FSink->SetNodeData(target, group);
        return;
    }
    // Compilation albums are added directly under the compilations node, without the disc-list
    // check.
    if (target == FSlots[jtsCompilations]) {
        const TaudioTagAlbumList& albums = group->Albums();
        for (int i = 0; i < albums.Count(); ++i) {
            TaudioTagList& album = albums.ListAt(i);
            FSink->AddNode(target, album.Title(), &album);
        }
        return;
    }
    // With artists shown, the artist node gets albums only if dmAlbums is set. In albums-only mode
    // the artist node is still added and the target's data is then cleared.
    if (flags.Has(dmArtists)) {
        AddArtistNode(group, target, flags.Has(dmAlbums), name);
    } else if (flags.Has(dmAlbums) && HasAlbums(group)) {
        AddArtistNode(group, target, true, group->Title());
        FSink->SetNodeData(target, nullptr);
    }
}

void TcustomJukeboxListViewer::AddArtistNode(TaudioTagArtist* group, TtreeSinkNode* parent, bool withAlbums,
                                             const QString& caption) {
    // An artist whose tracks are all disc tracks is skipped whole, and so is each such album.
    if (IsDiscList(*group)) return;
    TtreeSinkNode* node = FSink->AddNode(parent, caption, group);
    if (!withAlbums) return;
    const TaudioTagAlbumList& albums = group->Albums();
    for (int i = 0; i < albums.Count(); ++i) {
        TaudioTagList& album = albums.ListAt(i);
        if (!IsDiscList(album)) FSink->AddNode(node, album.Title(), &album);
    }
}

// Categories are added in order, except the one titled like the deferred name, which is held back
// and added last; only the last such match is kept.
void TcustomJukeboxListViewer::PlaceCategories(TaudioTagCategoryList& grouping, TtreeSinkNode* parent,
                                               TtreeviewDisplayModes albumsMode, const QString& deferred,
                                               const QString& progress) {
    // The flag marks the trailing catch-all category; it does not mean its children are pending.
    auto addCategory = [&](TaudioTagCategory& category, bool isDeferred) {
        TtreeSinkNode* node = FSink->AddNode(parent, category.Title(), &category);
        // A grouping that does not use artists gets category nodes with no children.
        if (!grouping.UseArtists()) return;
        const TcategoryChildren what{&category, DisplayMode.Has(albumsMode), grouping.UseAlbums(),
                                     isDeferred};
        // Children stay pending only when deferral is on, the category is non-empty and the sink
        // accepts a deferred node; otherwise they are added now.
        if (DeferCategoryChildren && category.Count() > 0 && FSink->SetChildrenDeferred(node))
            FDeferred.emplace(node, what);
        else
            AddCategoryChildren(node, what);
    };
    TaudioTagCategory* last = nullptr;
    for (int i = 0; i < grouping.Count(); ++i) {
        TaudioTagCategory* category = grouping.Categories(i);
        if (!category) continue;
        if (category->Title() == deferred)
            last = category;
        else
            addCategory(*category, false);
        Progress(i, grouping.Count(), progress);
    }
    if (last) addCategory(*last, true);
}

void TcustomJukeboxListViewer::AddCategoryChildren(TtreeSinkNode* node, const TcategoryChildren& what) {
    const TaudioTagArtistList& artists = what.Category->Artists();
    for (int i = 0; i < artists.Count(); ++i) {
        TaudioTagArtist* artist = artists.Artists(i);
        if (!artist) continue;
        if (artist->Title() == GroupNames::Compilations()) {
            // The compilations artist is skipped unless compilations are shown, and in an ordinary
            // category also when it has no albums; the trailing catch-all category keeps it even
            // then.
            if (!what.CompilationsShown) continue;
            if (!what.IsDeferredGroup && !HasAlbums(artist)) continue;
        }
        AddArtistNode(artist, node, what.WithAlbums, artist->Title());
    }
}

// Returns true only when the node had pending children and they were added.
bool TcustomJukeboxListViewer::FillDeferred(TtreeSinkNode* node) {
    const auto it = FDeferred.find(node);
    if (it == FDeferred.end()) return false;
    if (!FJukeboxList) {
        // The groups went with their list.
        FDeferred.clear();
        return false;
    }
    // The entry is copied and erased before adding, so the iterator is not used after erase and a
    // repeated call adds nothing twice.
    const TcategoryChildren what = it->second;
    FDeferred.erase(it);
    AddCategoryChildren(node, what);
    return true;
}

// Non-slot nodes get an empty caption; the No Artist node uses the not-tagged group name instead
// of "[No Artist]".
QString TcustomJukeboxListViewer::NodeCaption(const TtreeSinkNode* node) const {
    const int slot = SlotOf(node);
    if (slot < 0) return QString();
    if (slot == jtsNoArtist) return GroupNames::NotTagged();
    return SlotCaption(slot, FDecades);
}

// A linear search over all slots; -1 for null or for a node that is not a slot.
int TcustomJukeboxListViewer::SlotOf(const TtreeSinkNode* node) const noexcept {
    if (!node) return -1;
    for (int i = 0; i < jtsSlotCount; ++i)
        if (FSlots[static_cast<size_t>(i)] == node) return i;
    return -1;
}

TtreeSinkNode* TcustomJukeboxListViewer::SpecialNode(int slot) const noexcept {
    if (slot < 0 || slot >= jtsSlotCount) return nullptr;
    return FSlots[static_cast<size_t>(slot)];
}

// Lower-case letters are folded to upper case; code 13 (carriage return) selects the Other slot. A
// slot not yet made returns null.
TtreeSinkNode* TcustomJukeboxListViewer::NodeForKey(char32_t key) const noexcept {
    if (!FJukeboxList) return nullptr;
    if (key >= U'a' && key <= U'z') key -= U'a' - U'A';
    if (key >= U'A' && key <= U'Z') return FSlots[static_cast<size_t>(jtsLetterA + int(key - U'A'))];
    if (key >= U'0' && key <= U'9') return FSlots[static_cast<size_t>(jtsDigit0 + int(key - U'0'))];
    if (key == 13) return FSlots[jtsOther];
    return nullptr;
}
