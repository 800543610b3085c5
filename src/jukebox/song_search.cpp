/*
 * Finds library and video tracks whose title, artist name or album name contains a word starting
 * with the query, or whose track index equals a number. Names and queries are folded to upper case
 * without accents so that they compare equal. TsongSearch copies what it needs from the lists on
 * the UI thread (Take), folds it into a TsongSearchIndex on a worker thread (Make), and waits for
 * the result only when a search needs it. A change to the library or video list marks the index
 * stale, and the next Prepare or Index call starts a new build.
 */
#include "jukebox/song_search.h"

#include "common/error_log.h"
#include "jukebox/jukebox_list.h"
#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"

#include <QHash>

#include <unordered_set>

QString SongSearchModeText(TsongSearchMode mode) {
    switch (mode) {
        case ssmArtist:
            return QStringLiteral("Artist");
        case ssmAlbum:
            return QStringLiteral("Album");
        case ssmIndex:
            return QStringLiteral("Index");
        case ssmTitle:
            break;
    }
    return QStringLiteral("Title");
}

QString SongSearchMediaText(TsongSearchMediaMode mode) {
    switch (mode) {
        case ssmAudio:
            return QStringLiteral("Audio");
        case ssmKaraoke:
            return QStringLiteral("Karaoke");
        case ssmVideo:
            return QStringLiteral("Video");
        case ssmAnyType:
            break;
    }
    return QStringLiteral("Any Type");
}

QString SongSearchMediaCaption(TsongSearchMediaMode mode) {
    return QStringLiteral("Search\n") +
           (mode == ssmAnyType ? QStringLiteral("All") : SongSearchMediaText(mode));
}

// ssmAnyType sets every bit of the mask.
std::uint32_t SongSearchMediaMask(TsongSearchMediaMode mode) noexcept {
    switch (mode) {
        case ssmAudio:
            return mtAudio;
        case ssmKaraoke:
            return mtKaraoke;
        case ssmVideo:
            return mtVideo;
        case ssmAnyType:
            break;
    }
    return 0xFFFFFFFFu;
}

namespace {

// Drops combining marks, which NFKD decomposition splits off their base letters: "é" becomes "e"
// plus a mark, which leaves "e".
QString StripMarks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isMark()) out.append(c);
    return out;
}

bool IsAscii(QStringView text) noexcept {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

// The ASCII path only raises a-z ("Beatles" gives "BEATLES"); other text goes through NFKD (which
// also splits ligatures), loses its marks and is upper-cased ("Émile" gives "EMILE").
QString SongSearchFold(QStringView text) {
    if (IsAscii(text)) {
        // Most names are plain ASCII: no decomposition needed.
        QString out(text.size(), Qt::Uninitialized);
        QChar* d = out.data();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            *d++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
        }
        return out;
    }
    // Accents come off after compatibility decomposition; upper-casing may make new ones
    // ("ǰ" has no precomposed capital), so those come off too.
    QString upper = StripMarks(text.toString().normalized(QString::NormalizationForm_KD)).toUpper();
    // The second decomposition runs only when upper-casing left something outside ASCII.
    if (IsAscii(upper)) return upper;
    return StripMarks(upper.normalized(QString::NormalizationForm_KD));
}

bool SongSearchMatches(QStringView foldedName, QStringView foldedQuery) noexcept {
    // An empty query matches nothing, and a name shorter than the query cannot hold it.
    if (foldedQuery.isEmpty() || foldedName.size() < foldedQuery.size()) return false;
    if (foldedName.startsWith(foldedQuery)) return true;
    // A word of the name: the query right after a space.
    qsizetype from = 0;
    // The search starts past position 0, which startsWith has already checked, and ends when
    // indexOf gives -1. For "THE BEATLES", "BEA" is found at 4 after a space and matches; "EAT" is
    // found at 5 after 'B', and no later hit exists.
    while ((from = foldedName.indexOf(foldedQuery, from + 1)) > 0) {
        if (foldedName[from - 1] == QLatin1Char(' ')) return true;
    }
    return false;
}

// Only pointers to the list's own collections are stored here; nothing is copied.
TsongSearchSource SongSearchSource(TcustomJukeboxList& list) {
    TsongSearchSource source;
    source.Global = &list.GlobalList();
    source.Video = &list.VideoList();
    source.Artists = &list.ArtistList();
    source.Albums = &list.AlbumList();
    return source;
}

// --- the index ---

TsongSearchIndex::Tsnapshot TsongSearchIndex::Take(const TsongSearchSource& source) {
    // Each entry keeps the track pointer with its title, filename and media type, and null tracks
    // are skipped, so every Tag in the index is non-null.
    Tsnapshot s;
    // The worker never reads a record: what it needs is copied here.
    const auto tracks = [](const TaudioTagList* list, std::vector<Tsnapshot::Tentry>& entries) {
        if (!list) return;
        entries.reserve(static_cast<std::size_t>(list->Count()));
        for (const TaudioTagPtr& tag : *list)
            if (tag) entries.push_back({tag, tag->Title(), tag->Filename(), tag->MediaType()});
    };
    tracks(source.Global, s.Global);
    tracks(source.Video, s.Video);
    if (source.Artists) {
        // Every name the artist is listed under (mapped names and "Beatles, The" forms too).
        const TmyStringList& names = source.Artists->DisplayNameIndex();
        // Objects in the name index that are not tag lists are skipped; when the index is empty,
        // each artist grouping is listed under its own title instead.
        if (names.Count() > 0) {
            for (int i = 0; i < names.Count(); ++i)
                if (auto group = std::dynamic_pointer_cast<TaudioTagList>(names.Objects(i)))
                    s.Artists.emplace_back(names.Strings(i), std::move(group));
        } else {
            for (int i = 0; i < source.Artists->Count(); ++i)
                if (TaudioTagListPtr group = source.Artists->Lists(i))
                    s.Artists.emplace_back(group->Title(), group);
        }
    }
    if (source.Albums)
        for (int i = 0; i < source.Albums->Count(); ++i)
            if (TaudioTagListPtr group = source.Albums->Lists(i))
                s.Albums.emplace_back(group->Title(), group);
    return s;
}

// Runs on the worker thread over the snapshot it owns, which is why entries can be moved out of
// it.
std::shared_ptr<const TsongSearchIndex> TsongSearchIndex::Make(Tsnapshot s) {
    auto index = std::make_shared<TsongSearchIndex>();
    QHash<QString, int> audioFiles;
    audioFiles.reserve(static_cast<qsizetype>(s.Global.size()));
    index->Global.reserve(s.Global.size());
    for (std::size_t i = 0; i < s.Global.size(); ++i) {
        Tsnapshot::Tentry& e = s.Global[i];
        // A filename maps to the position of its library track, and a video whose file is there
        // gets that position as Twin, else -1. If two library tracks share a file, the later
        // position wins.
        audioFiles.insert(e.File, static_cast<int>(i));
        index->Global.push_back(Ttrack{std::move(e.Tag), SongSearchFold(e.Title), e.MediaType, -1});
    }
    index->Video.reserve(s.Video.size());
    for (Tsnapshot::Tentry& e : s.Video)
        index->Video.push_back(
            Ttrack{std::move(e.Tag), SongSearchFold(e.Title), e.MediaType, audioFiles.value(e.File, -1)});
    const auto groups = [](auto& from, std::vector<Tgroup>& to) {
        to.reserve(from.size());
        for (auto& [name, list] : from) to.push_back(Tgroup{SongSearchFold(name), std::move(list)});
    };
    groups(s.Artists, index->Artists);
    groups(s.Albums, index->Albums);
    return index;
}

// --- the search ---

TsongSearch::~TsongSearch() {
    // Observers are removed first so that no list calls back into a destroyed search, and a
    // running build is waited for.
    Unsubscribe();
    if (FPending.valid()) FPending.wait();
}

void TsongSearch::Unsubscribe() {
    // Only the library and video lists are observed; the artist and album groupings are not.
    for (TaudioTagList* list : {FSource.Global, FSource.Video})
        if (list) list->ChangeObservers().RemoveObject(this);
}

void TsongSearch::SetSource(const TsongSearchSource& source) {
    Unsubscribe();
    FSource = source;
    for (TaudioTagList* list : {FSource.Global, FSource.Video})
        if (list) list->ChangeObservers().Add(this, [this](TObject*) { Invalidate(); });
    // Results from the old source are dropped, and the index is rebuilt at the next Prepare.
    Clear();
    Invalidate();
}

void TsongSearch::Invalidate() noexcept { FStale = true; }

void TsongSearch::Prepare() {
    if (!FStale) return;
    // The flag is cleared before the build starts, so a change made during the build marks the
    // index stale again.
    FStale = false;
    // A previous build is waited for first, so only one build runs at a time.
    if (FPending.valid()) FPending.wait();
    // Copies are taken here, on the UI thread; the worker only folds them.
    FPending = std::async(std::launch::async, &TsongSearchIndex::Make, TsongSearchIndex::Take(FSource));
}

// Reports readiness without starting or waiting for a build.
bool TsongSearch::IndexReady() const {
    return !FStale &&
           (!FPending.valid() || FPending.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

const TsongSearchIndex& TsongSearch::Index() {
    Prepare();
    if (FPending.valid()) {
        try {
            // get() blocks until the build finishes and leaves the future empty, so later calls
            // reuse FIndex until the next change.
            FIndex = FPending.get();
        } catch (const std::exception&) {
            // Out of memory on the worker: search without names rather than not at all.
            LogCaughtError(QStringLiteral("Making the song search index"));
            FIndex = std::make_shared<TsongSearchIndex>();
        }
    }
    // An empty index stands in when no build has produced one yet.
    if (!FIndex) FIndex = std::make_shared<TsongSearchIndex>();
    return *FIndex;
}

TaudioTagPtr TsongSearch::Track(int i) const {
    return i >= 0 && i < Count() ? FResults[static_cast<std::size_t>(i)] : nullptr;
}

QString TsongSearch::EntryText(int i) const {
    const TaudioTagPtr tag = Track(i);
    // "Title - Artist", or empty for an index out of range.
    return tag ? tag->Title() + QStringLiteral(" - ") + tag->Artist() : QString();
}

void TsongSearch::Clear() {
    FText.clear();
    FResults.clear();
}

void TsongSearch::Search(const QString& text) {
    FText = text;
    FResults.clear();
    // Empty text leaves no results and does not build the index.
    if (text.isEmpty()) return;
    const TsongSearchIndex& index = Index();
    const std::uint32_t mask = SongSearchMediaMask(MediaMode);
    switch (Mode) {
        case ssmTitle:
            SearchTitles(index, SongSearchFold(text), mask);
            break;
        case ssmArtist:
            SearchGroups(index.Artists, SongSearchFold(text), mask);
            break;
        case ssmAlbum:
            SearchGroups(index.Albums, SongSearchFold(text), mask);
            break;
        case ssmIndex:
            // The index number is matched against the raw text, not the folded one.
            SearchIndexNumber(index, text, mask);
            break;
    }
}

void TsongSearch::SearchTitles(const TsongSearchIndex& index, const QString& query, std::uint32_t mask) {
    // One flag per library track, by position, so that a video's Twin can be checked directly.
    FMatched.assign(index.Global.size(), 0);
    for (std::size_t i = 0; i < index.Global.size(); ++i) {
        const TsongSearchIndex::Ttrack& t = index.Global[i];
        if (!SongSearchPasses(t.MediaType, mask) || !SongSearchMatches(t.Folded, query)) continue;
        FMatched[i] = 1;
        FResults.push_back(t.Tag);
    }
    // A video that is also in the library was listed with it.
    for (const TsongSearchIndex::Ttrack& t : index.Video) {
        // Skips a video whose library twin has already been listed.
        if (t.Twin >= 0 && FMatched[static_cast<std::size_t>(t.Twin)]) continue;
        if (SongSearchPasses(t.MediaType, mask) && SongSearchMatches(t.Folded, query))
            FResults.push_back(t.Tag);
    }
}

void TsongSearch::SearchGroups(const std::vector<TsongSearchIndex::Tgroup>& groups, const QString& query,
                               std::uint32_t mask) {
    // An artist listed under two names adds its tracks once.
    std::unordered_set<const TaudioTagList*> seen;
    for (const TsongSearchIndex::Tgroup& g : groups) {
        // The name is checked before the list is recorded as seen; insert reports false for a list
        // already added under another name.
        if (!SongSearchMatches(g.Folded, query) || !seen.insert(g.List.get()).second) continue;
        for (const TaudioTagPtr& tag : *g.List)
            if (tag && SongSearchPasses(tag->MediaType(), mask)) FResults.push_back(tag);
    }
}

void TsongSearch::SearchIndexNumber(const TsongSearchIndex& index, const QString& text, std::uint32_t mask) {
    // Not a number: index 0.
    bool ok = false;
    // "  7 " gives 7; text that is not a number gives 0, which lists every track whose index is 0.
    int number = text.trimmed().toInt(&ok);
    if (!ok) number = 0;
    for (const TsongSearchIndex::Ttrack& t : index.Global)
        if (t.Tag->TrackIndex() == number && SongSearchPasses(t.MediaType, mask)) FResults.push_back(t.Tag);
}
