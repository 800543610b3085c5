// The song search guests type on the search frame: a text matched against the titles, artists,
// albums or track index numbers of the library in memory, without regard to letter case or
// accents. The folded names live in an index made once per library change on a worker thread;
// each search walks the index on the UI thread. TsongSearch is touched on the UI thread only; its
// owner (the search frame) keeps it for the window's life.
#pragma once

#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <future>
#include <memory>
#include <vector>

class TaudioTagArtistList;
class TaudioTagAlbumList;
class TcustomJukeboxList;

enum TsongSearchMode : int { ssmTitle = 0, ssmArtist = 1, ssmAlbum = 2, ssmIndex = 3 };
enum TsongSearchMediaMode : int { ssmAnyType = 0, ssmAudio = 1, ssmKaraoke = 2, ssmVideo = 3 };

// "Title", "Artist", "Album", "Index".
QString SongSearchModeText(TsongSearchMode mode);
// "Any Type", "Audio", "Karaoke", "Video".
QString SongSearchMediaText(TsongSearchMediaMode mode);
// The media button's caption: "Search", a line break and "All", "Audio", "Karaoke" or "Video".
QString SongSearchMediaCaption(TsongSearchMediaMode mode);
// All bits, 1, 8 or 2.
std::uint32_t SongSearchMediaMask(TsongSearchMediaMode mode) noexcept;
// A track passes when its media type shares a bit with the mask. A record without a media type
// (read from an old list) passes every mask rather than being impossible to find.
inline bool SongSearchPasses(std::uint32_t mediaType, std::uint32_t mask) noexcept {
    return mediaType == 0 || (mediaType & mask) != 0;
}

// Upper case without accents and compatibility forms, so "café", "CAFE" and "Cafe\u0301" fold
// alike and "straße" matches "STRASSE".
QString SongSearchFold(QStringView text);
// A folded name matches a folded query when it begins with it or one of its words (after a
// space) does: "LO" finds "LOVE ME" and "ALL OF MY LOVE", not "HELLO".
bool SongSearchMatches(QStringView foldedName, QStringView foldedQuery) noexcept;

// The lists a search looks through; not owned. The search watches the two track lists' changes.
struct TsongSearchSource {
    TaudioTagList* Global = nullptr;
    TaudioTagList* Video = nullptr;
    const TaudioTagArtistList* Artists = nullptr;
    const TaudioTagAlbumList* Albums = nullptr;
};

TsongSearchSource SongSearchSource(TcustomJukeboxList& list);

// The folded names of one library state. Immutable once made, so a worker may make it.
class TsongSearchIndex {
public:
    struct Ttrack {
        TaudioTagPtr Tag;
        QString Folded;  // the title
        std::uint32_t MediaType = 0;
        int Twin = -1;  // a video entry: the audio entry of the same file, -1 when none
    };
    struct Tgroup {
        QString Folded;  // the name
        TaudioTagListPtr List;
    };
    // What the index is made from, copied on the UI thread (the strings are shared, not copied).
    struct Tsnapshot {
        struct Tentry {
            TaudioTagPtr Tag;
            QString Title, File;
            std::uint32_t MediaType = 0;
        };
        std::vector<Tentry> Global, Video;
        std::vector<std::pair<QString, TaudioTagListPtr>> Artists, Albums;
    };

    static Tsnapshot Take(const TsongSearchSource& source);
    static std::shared_ptr<const TsongSearchIndex> Make(Tsnapshot snapshot);

    std::vector<Ttrack> Global, Video;
    std::vector<Tgroup> Artists, Albums;
};

class TsongSearch {
public:
    TsongSearch() = default;
    ~TsongSearch();
    TsongSearch(const TsongSearch&) = delete;
    TsongSearch& operator=(const TsongSearch&) = delete;

    TsongSearchMode Mode = ssmTitle;
    TsongSearchMediaMode MediaMode = ssmAnyType;

    // The lists to search; the index follows their changes until the source is replaced.
    void SetSource(const TsongSearchSource& source);
    const TsongSearchSource& Source() const noexcept { return FSource; }
    // The library changed: the next search works on a fresh index.
    void Invalidate() noexcept;
    // Starts making the index on a worker when it is stale, so the first keystroke finds it made.
    void Prepare();
    bool IndexReady() const;

    // Replaces the results with the matches of text, in the order found: the library's tracks,
    // then the videos (a file in both is listed once); an artist's or album's tracks in its order.
    // An empty text gives no results.
    void Search(const QString& text);
    // Searches again with the current text (after a mode change).
    void Refresh() { Search(FText); }
    const QString& Text() const noexcept { return FText; }
    int Count() const noexcept { return static_cast<int>(FResults.size()); }
    const std::vector<TaudioTagPtr>& Results() const noexcept { return FResults; }
    TaudioTagPtr Track(int i) const;
    // Title, " - " and artist.
    QString EntryText(int i) const;
    void Clear();

private:
    const TsongSearchIndex& Index();
    void Unsubscribe();
    void SearchTitles(const TsongSearchIndex& index, const QString& query, std::uint32_t mask);
    void SearchGroups(const std::vector<TsongSearchIndex::Tgroup>& groups, const QString& query,
                      std::uint32_t mask);
    void SearchIndexNumber(const TsongSearchIndex& index, const QString& text, std::uint32_t mask);

    TsongSearchSource FSource;
    std::shared_ptr<const TsongSearchIndex> FIndex;
    std::future<std::shared_ptr<const TsongSearchIndex>> FPending;
    bool FStale = true;
    QString FText;
    std::vector<TaudioTagPtr> FResults;
    std::vector<char> FMatched;  // per audio entry: listed by this search
};
