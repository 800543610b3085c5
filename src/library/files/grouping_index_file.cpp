#include "library/files/grouping_index_file.h"

#include "common/errors.h"
#include "common/save_file.h"
#include "common/update_scope.h"
#include "library/files/audio_tag_stream.h"
#include "library/groupings/album_grouping.h"
#include "library/groupings/artist_grouping.h"
#include "library/groupings/category_grouping.h"
#include "library/groupings/group_names.h"
#include "library/groupings/same_text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace GroupingIndexFile {
namespace {

// --- writing ---

// The shared binary primitives of the library files: the same counted strings and record-number
// blocks as the track-list files.
class Twriter {
public:
    explicit Twriter(const TaudioTagList& master) : FMaster(master.ItemVector()) {}
    void Magic(const char* magic) { FOut.Raw(magic, 4); }
    void I32(qint32 value) { FOut.I32(value); }
    void String(const QString& text) { FOut.CountedString(text); }
    // The "IXTL" block as AudioTagStream::WriteRecordNumbers writes it, filled in place: an
    // index holds every track several times over, and value-by-value appends dominate.
    void Records(const TaudioTagList& list) {
        Records(list.ItemVector(), [](const TaudioTagPtr& tag) { return tag.get(); });
    }
    void Records(const std::vector<TaudioTag*>& tracks) {
        Records(tracks, [](TaudioTag* tag) { return tag; });
    }
    template <class Ttracks, class Tget>
    void Records(const Ttracks& tracks, Tget get) {
        Magic(kRecordsMagic);
        I32(static_cast<qint32>(tracks.size()));
        QByteArray& bytes = FOut.Bytes();
        const qsizetype at = bytes.size();
        bytes.resize(at + 4 * static_cast<qsizetype>(tracks.size()));
        char* out = bytes.data() + at;
        for (const auto& item : tracks) {
            const TaudioTag* tag = get(item);
            const qint32 id = tag->RecordId();
            // A track not at its number in the library was added or moved since the library was
            // saved: its number names another track of the file, or none.
            if (id < 0 || static_cast<std::size_t>(id) >= FMaster.size() ||
                FMaster[static_cast<std::size_t>(id)].get() != tag)
                throw EvjError(QStringLiteral("The grouping index was not written: the library has "
                                              "changed since it was saved (%1)")
                                   .arg(tag->Filename()));
            qToLittleEndian(id, out);
            out += 4;
        }
    }
    void Reserve(qsizetype bytes) { FOut.Bytes().reserve(bytes); }
    QByteArray& Bytes() noexcept { return FOut.Bytes(); }
    // Copies the member's earlier block when it still holds; false when it must be encoded.
    bool Reused(const TreusableBlocks* reuse, const TaudioTagList& member) {
        if (!reuse) return false;
        const QByteArrayView block = reuse->BlockOf(member);
        if (block.isEmpty()) return false;
        FOut.Raw(block.data(), block.size());
        return true;
    }

private:
    const std::vector<TaudioTagPtr>& FMaster;
    TbinaryWriter FOut;
};

void WriteAlbums(Twriter& w, const TaudioTagAlbumList& albums, const TreusableBlocks* reuse = nullptr) {
    w.Magic(kAlbumMagic);
    w.I32(albums.Count());
    for (int i = 0; i < albums.Count(); ++i) {
        const TaudioTagList& list = albums.ListAt(i);
        if (w.Reused(reuse, list)) continue;
        const auto* album = dynamic_cast<const TaudioTagAlbum*>(&list);
        w.String(list.Title());
        w.String(album ? album->AlbumArtist() : QString());
        w.Records(list);
    }
}

void WriteArtists(Twriter& w, const TaudioTagArtistList& artists, const TreusableBlocks* reuse = nullptr) {
    w.Magic(kArtistMagic);
    w.I32(artists.Count());
    for (int i = 0; i < artists.Count(); ++i) {
        const TaudioTagList& list = artists.ListAt(i);
        if (w.Reused(reuse, list)) continue;
        w.String(list.Title());
        w.Records(list);
    }
}

// The inner artists and albums of a genre or year group, as the group's own groupings hold them
// once grouped (TaudioTagCategory::GroupInner), worked out from its tracks without making the
// groupings: the files are rewritten after every scan, and most inner groupings are never opened.
struct TinnerGroup {
    QString Title;
    QString Key;         // the folded title the groupings order their members by
    QString Artist;      // albums: the album artist
    QStringView Folder;  // albums: the folder of the first track
    std::vector<TaudioTag*> Tracks;
};

QString FoldedKey(const QString& title) { return title.toCaseFolded(); }

QStringView FolderOf(const QString& fileName) {
    return QStringView(fileName).left(fileName.lastIndexOf(QLatin1Char('/')) + 1);
}

void WriteInnerGroups(Twriter& w, const char* magic, const std::vector<TinnerGroup>& groups, bool albums) {
    std::vector<const TinnerGroup*> sorted;
    sorted.reserve(groups.size());
    for (const TinnerGroup& g : groups) sorted.push_back(&g);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TinnerGroup* a, const TinnerGroup* b) { return a->Key < b->Key; });
    w.Magic(magic);
    w.I32(static_cast<qint32>(groups.size()));
    for (const TinnerGroup* g : sorted) {
        w.String(g->Title);
        if (albums) w.String(g->Artist);
        w.Records(g->Tracks);
    }
}

void WriteInner(Twriter& w, const TaudioTagCategory& group) {
    std::vector<TinnerGroup> artists, albums;
    if (group.UseArtists()) {
        std::vector<TaudioTag*> tracks;
        tracks.reserve(static_cast<std::size_t>(group.Count()));
        for (const TaudioTagPtr& tag : group) tracks.push_back(tag.get());
        std::stable_sort(tracks.begin(), tracks.end(), [](const TaudioTag* a, const TaudioTag* b) {
            return a->RecordId() < b->RecordId();
        });
        QHash<QString, std::size_t> artistByKey;
        QHash<QString, std::vector<std::size_t>> albumsByKey;
        for (TaudioTag* tag : tracks) {
            // As the artist grouping files a track: untagged ones under "[Not Tagged]", titled
            // by their file name when they have no title.
            QString artist = tag->Artist();
            if (artist.isEmpty()) {
                artist = GroupNames::NotTagged();
                if (tag->Title().isEmpty()) tag->SetTitle(tag->Filename());
            }
            QString key = FoldedKey(artist);
            auto a = artistByKey.constFind(key);
            if (a == artistByKey.cend()) {
                a = artistByKey.insert(key, artists.size());
                artists.push_back({artist, std::move(key), {}, {}, {}});
            }
            artists[*a].Tracks.push_back(tag);
            if (!group.UseAlbums() || tag->Album().isEmpty()) continue;
            // An album of that title whose first track lies in the same folder, or a new one.
            const QStringView folder = FolderOf(tag->Filename());
            QString albumKey = FoldedKey(tag->Album());
            std::vector<std::size_t>& same = albumsByKey[albumKey];
            TinnerGroup* album = nullptr;
            for (const std::size_t i : same)
                if (albums[i].Folder == folder) {
                    album = &albums[i];
                    break;
                }
            if (!album) {
                same.push_back(albums.size());
                albums.push_back({tag->Album(), std::move(albumKey), tag->MainArtist(), folder, {}});
                album = &albums.back();
            }
            if (!album->Artist.isEmpty() && !SameTextIgnoringCase(album->Artist, tag->MainArtist()))
                album->Artist = GroupNames::Compilations();
            album->Tracks.push_back(tag);
        }
        // Linking the albums adds the compilations' artist when no artist bears its name.
        QString compilations = GroupNames::Compilations();
        QString key = FoldedKey(compilations);
        if (!artistByKey.contains(key))
            artists.push_back({std::move(compilations), std::move(key), {}, {}, {}});
        for (TinnerGroup& album : albums)
            std::stable_sort(album.Tracks.begin(), album.Tracks.end(),
                             [](const TaudioTag* a, const TaudioTag* b) {
                                 return TaudioTagList::CompareTags(*a, *b, tstTrackTitle, tsoAscending) < 0;
                             });
    }
    WriteInnerGroups(w, kArtistMagic, artists, false);
    WriteInnerGroups(w, kAlbumMagic, albums, true);
}

// --- reading ---

struct Tindex;

struct Tgroup {
    QString Name;
    QString Artist;  // albums only
    std::vector<qint32> Records;
    std::unique_ptr<Tindex> Artists;  // genre and year groups only, when kept
    std::unique_ptr<Tindex> Albums;
};

struct Tindex {
    QByteArray Magic;
    std::vector<Tgroup> Groups;
    // Off for a loaded file: the inner groupings of its genres and years are read past (their
    // groups are made from the tracks when first used); only their record numbers are kept, in
    // InnerRecords, to be checked with the rest.
    bool KeepInner = true;
    std::vector<qint32> InnerRecords;
    // Set on an inner grouping that is read past: where its record numbers go.
    std::vector<qint32>* SkipInto = nullptr;
};

// The shared reader with what an index needs besides: counts checked against the bytes left,
// and where reading stopped, for the dump tool.
class Treader {
public:
    explicit Treader(const QByteArray& bytes) : FIn(bytes) {}
    qsizetype Left() const noexcept { return FIn.Remaining(); }
    const QString& Error() const noexcept { return FError; }
    bool Fail(const QString& what) {
        FIn.Fail();
        if (FError.isEmpty()) FError = QStringLiteral("%1 at byte %2").arg(what).arg(FIn.Position());
        return false;
    }

    bool Magic(const char* magic) {
        if (Left() < 4 || FIn.View(4) != QByteArrayView(magic, 4))
            return Fail(QStringLiteral("expected \"%1\"").arg(QLatin1String(magic, 4)));
        return true;
    }
    bool I32(qint32* value) {
        *value = FIn.I32();
        return FIn.Ok() || Fail(QStringLiteral("file ends"));
    }
    // A count of items of at least itemBytes bytes each must fit in what is left.
    bool Count(qint32* count, qsizetype itemBytes) {
        if (!I32(count)) return false;
        if (*count < 0 || *count > Left() / itemBytes)
            return Fail(QStringLiteral("count %1 does not fit").arg(*count));
        return true;
    }
    bool String(QString* text) {
        const qsizetype at = FIn.Position();
        *text = FIn.CountedString();
        return FIn.Ok() || Fail(QStringLiteral("string at byte %1 does not fit").arg(at));
    }
    bool SkipString() {
        const qsizetype at = FIn.Position();
        const qint32 n = FIn.I32();
        if (FIn.Ok() && n >= 0 && n <= kMaxStringBytes && n <= Left()) {
            FIn.View(n);
            return true;
        }
        FIn.Fail();
        return Fail(QStringLiteral("string at byte %1 does not fit").arg(at));
    }
    // Appends the block's record numbers to records.
    bool Records(std::vector<qint32>* records) {
        qint32 count = 0;
        if (!Magic(kRecordsMagic) || !Count(&count, 4)) return false;
        const std::size_t at = records->size();
        records->resize(at + static_cast<std::size_t>(count));
        const QByteArrayView block = FIn.View(4 * static_cast<qsizetype>(count));
        if (!FIn.Ok()) return Fail(QStringLiteral("file ends"));
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            (*records)[at + i] = qFromLittleEndian<qint32>(block.data() + 4 * i);
        return true;
    }

private:
    TbinaryReader FIn;
    QString FError;
};

// Smallest group in bytes, for checking counts against what is left.
constexpr qsizetype kMinAlbum = 4 + 4 + 8;
constexpr qsizetype kMinArtist = 4 + 8;
constexpr qsizetype kMinCategory = 4 + 8 + 8 + 8;

bool ReadIndex(Treader& r, const char* magic, Tindex* index);

bool ReadGroups(Treader& r, Tindex* index) {
    const QByteArray& m = index->Magic;
    const bool album = m == kAlbumMagic;
    const bool category = m == kGenreMagic || m == kYearMagic;
    qint32 count = 0;
    if (!r.Count(&count, album ? kMinAlbum : category ? kMinCategory : kMinArtist)) return false;
    if (index->SkipInto) {
        // An inner grouping read past: names skipped, record numbers kept for the check.
        for (qint32 i = 0; i < count; ++i)
            if (!r.SkipString() || (album && !r.SkipString()) || !r.Records(index->SkipInto)) return false;
        return true;
    }
    index->Groups.reserve(static_cast<std::size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        Tgroup g;
        if (!r.String(&g.Name)) return false;
        if (album && !r.String(&g.Artist)) return false;
        if (!r.Records(&g.Records)) return false;
        if (category) {
            g.Artists = std::make_unique<Tindex>();
            g.Albums = std::make_unique<Tindex>();
            if (!index->KeepInner) g.Artists->SkipInto = g.Albums->SkipInto = &index->InnerRecords;
            if (!ReadIndex(r, kArtistMagic, g.Artists.get()) || !ReadIndex(r, kAlbumMagic, g.Albums.get()))
                return false;
            if (!index->KeepInner) {
                g.Artists.reset();
                g.Albums.reset();
            }
        }
        index->Groups.push_back(std::move(g));
    }
    return true;
}

bool ReadIndex(Treader& r, const char* magic, Tindex* index) {
    index->Magic = QByteArray(magic, 4);
    return r.Magic(magic) && ReadGroups(r, index);
}

// Every number must name a record of the master that still holds it: a library sorted in
// another order since it was read holds other tracks at those places.
bool RecordsFit(const std::vector<qint32>& records, const std::vector<TaudioTagPtr>& master) {
    for (const qint32 r : records)
        if (r < 0 || static_cast<std::size_t>(r) >= master.size() ||
            master[static_cast<std::size_t>(r)]->RecordId() != r)
            return false;
    return true;
}

bool RecordsFit(const Tindex& index, const std::vector<TaudioTagPtr>& master) {
    for (const Tgroup& g : index.Groups) {
        if (!RecordsFit(g.Records, master)) return false;
        if (g.Artists && !RecordsFit(*g.Artists, master)) return false;
        if (g.Albums && !RecordsFit(*g.Albums, master)) return false;
    }
    return RecordsFit(index.InnerRecords, master);
}

enum class TloadResult { Read, Empty, Failed };

// Reads the whole file; the record numbers are checked against the library when it is applied.
TloadResult Parse(const QString& fileName, const char* magic, Tindex* index) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return TloadResult::Failed;
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= 8) return TloadResult::Empty;
    Treader r(bytes);
    index->KeepInner = false;
    return ReadIndex(r, magic, index) ? TloadResult::Read : TloadResult::Failed;
}

// The group's name as the text its first track already holds when they are equal, so that a
// library of many small groups keeps one copy of each name.
const QString& SharedName(const QString& name, const std::vector<qint32>& records,
                          const TaudioTagList& master, const QString& (TaudioTag::*field)() const) {
    if (records.empty()) return name;
    const QString& text = (*master.ItemVector()[static_cast<std::size_t>(records.front())].*field)();
    return text == name ? text : name;
}

void AddRecords(TaudioTagList& list, const std::vector<qint32>& records, const TaudioTagList& master) {
    // Record numbers were checked against the master list before anything was applied.
    const auto& tracks = master.ItemVector();
    list.Reserve(list.Count() + static_cast<int>(records.size()));
    for (const qint32 r : records) list.Add(tracks[static_cast<std::size_t>(r)]);
}

void ApplyAlbums(const Tindex& index, TaudioTagAlbumList& albums, const TaudioTagList& master) {
    const TupdateScope albumsUpdating(albums);
    albums.Clear();
    for (const Tgroup& g : index.Groups) {
        // Filled before it joins, so it settles once with no one yet listening.
        auto album = std::make_shared<TaudioTagAlbum>();
        album->SetSortType(tstTrackTitle);
        album->SetSorted(true);
        album->SetTitle(SharedName(g.Name, g.Records, master, &TaudioTag::Album));
        album->SetAlbumArtist(SharedName(g.Artist, g.Records, master, &TaudioTag::Artist));
        album->BeginUpdate();
        AddRecords(*album, g.Records, master);
        album->EndUpdate();
        albums.AddList(album, -1);
    }
}

void ApplyArtists(const Tindex& index, TaudioTagArtistList& artists, const TaudioTagList& master) {
    const TupdateScope artistsUpdating(artists);
    artists.Clear();
    for (const Tgroup& g : index.Groups) {
        const auto artist = artists.NewArtist(SharedName(g.Name, g.Records, master, &TaudioTag::Artist));
        artists.Touch(*artist);
        AddRecords(*artist, g.Records, master);
    }
}

void ApplyCategories(const Tindex& index, TaudioTagCategoryList& groups, const TaudioTagList& master) {
    const TupdateScope groupsUpdating(groups);
    groups.Clear();
    for (const Tgroup& g : index.Groups) {
        const auto group = groups.NewCategory(g.Name);
        groups.Touch(*group);
        // The inner artists and albums were checked with the rest; the group makes them from
        // its tracks when they are first used.
        AddRecords(*group, g.Records, master);
    }
}

}  // namespace

struct TreadIndex {
    TloadResult Result = TloadResult::Failed;
    Tindex Index;
};

namespace {

template <class Tgrouping, class Tapply>
bool Load(const TreadIndex& read, Tgrouping& grouping, const TaudioTagList& master, Tapply apply) {
    switch (read.Result) {
        case TloadResult::Failed:
            return false;
        case TloadResult::Empty:
            grouping.Clear();
            return false;
        case TloadResult::Read:
            break;
    }
    // Nothing is applied unless every number names the record the library holds there.
    if (!RecordsFit(read.Index, master.ItemVector())) return false;
    apply(read.Index, grouping, master);
    return true;
}

void DescribeIndex(const Tindex& index, const QString& indent, QStringList* lines) {
    lines->append(
        indent +
        QStringLiteral("%1 %2 groups").arg(QString::fromLatin1(index.Magic)).arg(index.Groups.size()));
    for (const Tgroup& g : index.Groups) {
        QStringList ids;
        ids.reserve(static_cast<qsizetype>(g.Records.size()));
        for (const qint32 r : g.Records) ids << QString::number(r);
        QString line = indent + QStringLiteral("  \"%1\"").arg(g.Name);
        if (index.Magic == kAlbumMagic) line += QStringLiteral(" by \"%1\"").arg(g.Artist);
        line += QStringLiteral(": %1 tracks [%2]").arg(g.Records.size()).arg(ids.join(QLatin1Char(' ')));
        lines->append(line);
        if (g.Artists) DescribeIndex(*g.Artists, indent + QStringLiteral("    "), lines);
        if (g.Albums) DescribeIndex(*g.Albums, indent + QStringLiteral("    "), lines);
    }
}

}  // namespace

QByteArray EncodeAlbums(const TaudioTagAlbumList& albums, const TaudioTagList& master,
                        const TreusableBlocks* reuse) {
    Twriter w(master);
    w.Reserve(16 + 4 * static_cast<qsizetype>(albums.TrackCount()) + 64 * albums.Count());
    WriteAlbums(w, albums, reuse);
    return w.Bytes();
}

QByteArray EncodeArtists(const TaudioTagArtistList& artists, const TaudioTagList& master,
                         const TreusableBlocks* reuse) {
    Twriter w(master);
    w.Reserve(16 + 4 * static_cast<qsizetype>(artists.TrackCount()) + 48 * artists.Count());
    WriteArtists(w, artists, reuse);
    return w.Bytes();
}

QByteArray EncodeCategories(const TaudioTagCategoryList& groups, const char* magic,
                            const TaudioTagList& master, const TreusableBlocks* reuse) {
    Twriter w(master);
    w.Magic(magic);
    w.I32(groups.Count());
    w.Reserve(16 + 12 * static_cast<qsizetype>(groups.TrackCount()));
    for (int i = 0; i < groups.Count(); ++i) {
        const TaudioTagList& list = groups.ListAt(i);
        if (w.Reused(reuse, list)) continue;
        w.String(list.Title());
        w.Records(list);
        if (const auto* group = dynamic_cast<const TaudioTagCategory*>(&list)) {
            WriteInner(w, *group);
        } else {
            WriteArtists(w, TaudioTagArtistList());
            WriteAlbums(w, TaudioTagAlbumList());
        }
    }
    return w.Bytes();
}

namespace {

// Walks the blocks of a file as the writers above lay them out, checking each length against
// the bytes left; it only finds where blocks end, the readers below decode them.
class TblockWalker {
public:
    explicit TblockWalker(const QByteArray& bytes) : FData(bytes.constData()), FSize(bytes.size()) {}
    qsizetype Position() const noexcept { return FPos; }
    bool Magic(const char* magic) {
        if (FSize - FPos < 4 || std::memcmp(FData + FPos, magic, 4) != 0) return false;
        FPos += 4;
        return true;
    }
    bool I32(qint32* value) {
        if (FSize - FPos < 4) return false;
        *value = qFromLittleEndian<qint32>(FData + FPos);
        FPos += 4;
        return true;
    }
    bool String(QByteArrayView* counted = nullptr) {
        const qsizetype at = FPos;
        qint32 n = 0;
        if (!I32(&n) || n < 0 || n > kMaxStringBytes || n > FSize - FPos) return false;
        FPos += n;
        if (counted) *counted = QByteArrayView(FData + at, FPos - at);
        return true;
    }
    bool Records(qint32* count) {
        if (!Magic(kRecordsMagic) || !I32(count) || *count < 0 || *count > (FSize - FPos) / 4) return false;
        FPos += 4 * static_cast<qsizetype>(*count);
        return true;
    }
    // One group: its name (and an album's artist), its records, and for a genre or year its
    // whole inner artist and album groupings.
    bool Group(const char* magic, QByteArrayView* name, qint32* count) {
        if (!String(name)) return false;
        if (std::memcmp(magic, kAlbumMagic, 4) == 0 && !String()) return false;
        if (!Records(count)) return false;
        if (std::memcmp(magic, kGenreMagic, 4) != 0 && std::memcmp(magic, kYearMagic, 4) != 0) return true;
        return Grouping(kArtistMagic) && Grouping(kAlbumMagic);
    }
    bool Grouping(const char* magic) {
        qint32 groups = 0;
        if (!Magic(magic) || !I32(&groups) || groups < 0) return false;
        QByteArrayView name;
        qint32 count = 0;
        for (qint32 i = 0; i < groups; ++i)
            if (!Group(magic, &name, &count)) return false;
        return true;
    }
    bool AtEnd() const noexcept { return FPos == FSize; }

private:
    const char* FData;
    qsizetype FSize;
    qsizetype FPos = 0;
};

}  // namespace

bool TreusableBlocks::Take(QByteArray bytes, const char* magic, const std::vector<Tmember>& previous) {
    FBytes.clear();
    FBlocks.clear();
    TblockWalker walk(bytes);
    qint32 groups = 0;
    if (!walk.Magic(magic) || !walk.I32(&groups) || groups != static_cast<qint32>(previous.size()))
        return false;
    QHash<const TaudioTagList*, Tblock> blocks;
    blocks.reserve(static_cast<qsizetype>(previous.size()));
    TbinaryWriter name;
    for (const Tmember& member : previous) {
        const qsizetype at = walk.Position();
        QByteArrayView stored;
        qint32 count = 0;
        if (!member.List || !walk.Group(magic, &stored, &count) || count != member.Count) return false;
        name.Bytes().resize(0);
        name.CountedString(member.List->Title());
        if (stored != QByteArrayView(name.Bytes())) return false;
        blocks.insert(member.List, {at, walk.Position() - at, member.Count});
    }
    if (!walk.AtEnd()) return false;
    FBytes = std::move(bytes);
    FBlocks = std::move(blocks);
    return true;
}

QByteArrayView TreusableBlocks::BlockOf(const TaudioTagList& member) const {
    const auto it = FBlocks.constFind(&member);
    if (it == FBlocks.cend() || it->Count != member.Count()) return {};
    return QByteArrayView(FBytes.constData() + it->At, it->Size);
}

bool Save(const QString& fileName, const QByteArray& bytes) {
    if (fileName.isEmpty()) return false;
    return TrySave([&] { SaveWholeFile(fileName, bytes); });
}

TreadIndexPtr Read(const QString& fileName, const char* magic) {
    auto read = std::make_shared<TreadIndex>();
    read->Result = Parse(fileName, magic, &read->Index);
    return read;
}

bool LoadAlbums(const TreadIndex& read, TaudioTagAlbumList& albums, const TaudioTagList& master) {
    return Load(read, albums, master, ApplyAlbums);
}

bool LoadArtists(const TreadIndex& read, TaudioTagArtistList& artists, const TaudioTagList& master) {
    return Load(read, artists, master, ApplyArtists);
}

bool LoadCategories(const TreadIndex& read, TaudioTagCategoryList& groups, const TaudioTagList& master) {
    return Load(read, groups, master, ApplyCategories);
}

bool LoadAlbums(const QString& fileName, TaudioTagAlbumList& albums, const TaudioTagList& master) {
    return LoadAlbums(*Read(fileName, kAlbumMagic), albums, master);
}

bool LoadArtists(const QString& fileName, TaudioTagArtistList& artists, const TaudioTagList& master) {
    return LoadArtists(*Read(fileName, kArtistMagic), artists, master);
}

bool LoadCategories(const QString& fileName, const char* magic, TaudioTagCategoryList& groups,
                    const TaudioTagList& master) {
    return LoadCategories(*Read(fileName, magic), groups, master);
}

QStringList Describe(const QByteArray& bytes) {
    QStringList lines;
    if (bytes.size() <= 8) {
        lines << QStringLiteral("%1 bytes: no groups").arg(bytes.size());
        return lines;
    }
    Treader r(bytes);
    const QByteArray magic = bytes.left(4);
    for (const char* known : {kAlbumMagic, kArtistMagic, kGenreMagic, kYearMagic}) {
        if (magic != known) continue;
        Tindex index;
        const bool ok = ReadIndex(r, known, &index);
        DescribeIndex(index, QString(), &lines);
        if (!ok)
            lines << QStringLiteral("damaged: %1").arg(r.Error());
        else if (r.Left() > 0)
            lines << QStringLiteral("%1 bytes after the end").arg(r.Left());
        return lines;
    }
    lines << QStringLiteral("not a grouping index (magic \"%1\")").arg(QString::fromLatin1(magic.toHex()));
    return lines;
}

}  // namespace GroupingIndexFile
