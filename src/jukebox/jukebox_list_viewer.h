// The jukebox list viewers: non-visual builders of the library tree (letter groups of artists and
// their albums, compilations, untagged tracks, playlists, genres, years, videos, radio) from the
// groupings of a jukebox list, into a tree sink. Owned by the window that shows the tree; UI thread.
#pragma once

#include "common/tobject.h"
#include "jukebox/jukebox_tree_sink.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <unordered_map>

class TcustomJukeboxList;
class TaudioTagList;
class TaudioTagArtist;
class TaudioTagCategory;
class TaudioTagCategoryList;

enum TtreeviewDisplayModes : int {
    dmArtists,
    dmTitles,
    dmAlbums,
    dmPlaylists,
    dmCompilations,
    dmInvalid,
    dmGenres,
    dmVideo,
    dmNumbers,
    dmArtistsInSubNode,
    dmGenreArtists,
    dmGenreAlbums,
    dmRadioStations,
    dmYears,
    dmYearArtists,
    dmYearAlbums,
    dmNoLetters,
    dmKaraoke,
};

// A set of display modes; bit n is mode n, as the setting View/JukeboxList stores it.
class TtreeViewDisplayMode {
public:
    constexpr TtreeViewDisplayMode() = default;
    constexpr explicit TtreeViewDisplayMode(std::uint32_t bits) : FBits(bits & kAll) {}
    constexpr TtreeViewDisplayMode(std::initializer_list<TtreeviewDisplayModes> modes) {
        for (auto m : modes) FBits |= 1u << m;
    }
    constexpr bool Has(TtreeviewDisplayModes m) const noexcept { return (FBits >> m) & 1u; }
    constexpr void Set(TtreeviewDisplayModes m, bool on) noexcept {
        FBits = on ? FBits | (1u << m) : FBits & ~(1u << m);
    }
    constexpr bool IsEmpty() const noexcept { return FBits == 0; }
    constexpr std::uint32_t Bits() const noexcept { return FBits; }
    friend constexpr bool operator==(TtreeViewDisplayMode a, TtreeViewDisplayMode b) {
        return a.FBits == b.FBits;
    }

private:
    static constexpr std::uint32_t kAll = (1u << (dmKaraoke + 1)) - 1;
    std::uint32_t FBits = 0;
};

// The fixed nodes of a build.
enum TjukeboxTreeSlot : int {
    jtsLetterA = 0,  // 0..25: A..Z
    jtsDigit0 = 26,  // 26..35: 0..9
    jtsOther = 36,
    jtsNoArtist = 37,
    jtsCompilations = 38,
    jtsPlaylists = 39,
    jtsGenres = 40,
    jtsYears = 41,
    jtsTracksArtists = 42,
    jtsVideos = 43,
    jtsRadioStations = 44,
    jtsSlotCount = 50,
};

// (sender, index, count, comment): progress while building.
using TviewerProcessEvent =
    std::function<void(TObject* Sender, int index, int count, const QString& comment)>;

class TcustomJukeboxListViewer : public TObject {
public:
    explicit TcustomJukeboxListViewer(IjukeboxTreeSink& sink) : FSink(&sink) {}

    TtreeViewDisplayMode DisplayMode;
    // Create every letter, digit and "[Other]" group, even empty ones.
    bool ShowEmptyAlphas = true;
    // Also show lists whose tracks all lie on optical discs.
    bool ShowCDLists = true;
    // Genre, year and video groups get their artists and albums when first opened (FillDeferred)
    // instead of at Build, where the sink can show a branch before its children exist: grouping
    // the inside of every group of a big library is most of a build, and few groups are opened.
    bool DeferCategoryChildren = false;
    TviewerProcessEvent OnProcess;

    // Not owned; the owner clears it before the jukebox list goes.
    TcustomJukeboxList* JukeboxList() const noexcept { return FJukeboxList; }
    void SetJukeboxList(TcustomJukeboxList* list) noexcept {
        if (list != FJukeboxList) FBuilt = {};
        FJukeboxList = list;
    }
    // The data of the "[Internet Radio]" node (the station list); not owned.
    void SetStationList(TObject* stations) noexcept { FStationList = stations; }
    TObject* StationList() const noexcept { return FStationList; }
    IjukeboxTreeSink& Sink() const noexcept { return *FSink; }

    // Rebuilds the whole tree and every slot; nothing without a jukebox list.
    void Build();
    // Shows the node kinds of mode. When the last build was of the same jukebox list and options
    // and mode differs from it only in groups that stand apart from the rest (playlists, genres,
    // years, videos, radio), only those top-level nodes are added or dropped, where a build
    // would put them, and the rest of the tree stays as it is (open branches, groups already
    // filled); dropping is told of each top-level node before it goes. Otherwise the tree is
    // built again. The library must not have changed since the last build. True when the tree
    // kept its other nodes.
    bool ChangeDisplayMode(TtreeViewDisplayMode mode,
                           const std::function<void(TtreeSinkNode* node)>& dropping = {});
    // Whether ChangeDisplayMode(mode) would keep the tree's other nodes.
    bool CanChangeInPlace(TtreeViewDisplayMode mode) const noexcept;
    // Adds the children of a group the last build deferred, as Build would have; false when
    // node has none waiting.
    bool FillDeferred(TtreeSinkNode* node);
    // "[A]", "[0]", "[Other]", "[Not Tagged]", "[Compilations]", "[Years]" or "[Decades]", ...
    // for a fixed node of the last build; empty for any other node.
    QString NodeCaption(const TtreeSinkNode* node) const;
    // The slot a node fills, or -1.
    int SlotOf(const TtreeSinkNode* node) const noexcept;
    TtreeSinkNode* SpecialNode(int slot) const noexcept;
    // A-Z (either case) and 0-9 give their group, Enter (13) "[Other]"; null otherwise and
    // without a jukebox list.
    TtreeSinkNode* NodeForKey(char32_t key) const noexcept;
    bool HasMode(TtreeviewDisplayModes mode) const noexcept { return DisplayMode.Has(mode); }
    void SetMode(TtreeviewDisplayModes mode, bool on) noexcept { DisplayMode.Set(mode, on); }

    // The group an artist name is filed under: its first code point upper-cased when that is A-Z
    // or 0-9, else "[Other]" ("Émile", "ßeta" and "😀" all go there).
    static int LetterSlotOf(const QString& name) noexcept;
    static QString SlotCaption(int slot, bool decades);

private:
    // Fills the node of a stand-alone group (playlists, genres, years, videos, radio).
    void FillGroupSlot(int slot);
    // Where a build puts the top-level node of a stand-alone group among the nodes there now.
    int TopIndexFor(int slot) const;
    void ForgetDeferredBelow(const TtreeSinkNode* node);
    void PlaceArtist(const QString& name, TaudioTagArtist* group, TtreeViewDisplayMode flags);
    void AddArtistNode(TaudioTagArtist* group, TtreeSinkNode* parent, bool withAlbums,
                       const QString& caption);
    void PlaceCategories(TaudioTagCategoryList& grouping, TtreeSinkNode* parent,
                         TtreeviewDisplayModes albumsMode, const QString& deferred, const QString& progress);
    // The artists (and their albums) of a genre, year or video group under its node.
    struct TcategoryChildren {
        TaudioTagCategory* Category = nullptr;
        bool CompilationsShown = false;  // the group's albums mode was on at the build
        bool WithAlbums = false;
        bool IsDeferredGroup = false;  // "[Undefined]" or "[No Year]", placed last
    };
    void AddCategoryChildren(TtreeSinkNode* node, const TcategoryChildren& what);
    bool IsDiscList(const TaudioTagList& list) const;
    void Progress(int index, int count, const QString& comment);

    IjukeboxTreeSink* FSink;
    TcustomJukeboxList* FJukeboxList = nullptr;
    TObject* FStationList = nullptr;
    std::array<TtreeSinkNode*, jtsSlotCount> FSlots{};
    std::unordered_map<TtreeSinkNode*, TcategoryChildren> FDeferred;
    bool FDecades = false;
    // What the tree in the sink was made from: list, options and mode (mode changes in place).
    struct TbuiltWith {
        const TcustomJukeboxList* List = nullptr;
        TtreeViewDisplayMode Mode;
        bool ShowEmptyAlphas = true;
        bool ShowCDLists = true;
        bool Letters = false;  // every letter group made up front, before the other groups
    } FBuilt;
};

// The viewer of the touch-screen windows (tree in a TyorvTreeView); it builds as the other does.
class TcustomJukeboxListViewer2 : public TcustomJukeboxListViewer {
public:
    using TcustomJukeboxListViewer::TcustomJukeboxListViewer;
};
