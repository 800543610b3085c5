/*
 * Writes album, artist and category groupings in the binary index format, and reads that format
 * back into groupings. Writing goes through Twriter, which appends little-endian integers, counted
 * UTF-8 strings and record blocks. Reading goes through Treader, which fills a Tindex tree;
 * category groups nest a whole artist index and a whole album index. Load runs Parse, which reads
 * the whole file and checks every record number against the master count before anything is
 * applied. It then runs an Apply function that clears the grouping and rebuilds it from the tree.
 * Describe reuses the reader to list a file's content.
 */
#include "library/grouping_index_file.h"

#include "common/text_codec.h"
#include "library/album_grouping.h"
#include "library/artist_grouping.h"
#include "library/category_grouping.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <memory>
#include <optional>
#include <vector>

namespace GroupingIndexFile {
namespace {

// --- writing ---

class Twriter {
public:
    // Exactly four bytes are written, with no terminating zero.
    void Magic(const char* magic) { FBytes.append(magic, 4); }
    void I32(qint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        FBytes.append(raw, 4);
    }
    void String(const QString& text) {
        QByteArray utf8 = text.toUtf8();
        if (utf8.size() > kMaxStringBytes) {
            // Cut at a character boundary: never in the middle of a UTF-8 sequence.
            qsizetype cut = kMaxStringBytes;
            while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
            utf8.truncate(cut);
        }
        I32(static_cast<qint32>(utf8.size()));
        FBytes.append(utf8);
    }
    void Records(const TaudioTagList& list) {
        Magic(kRecordsMagic);
        I32(list.Count());
        const qsizetype at = FBytes.size();
        // The buffer is grown once for all ids, which are then stored in place. Each id is the
        // track's RecordId, not its position in this list.
        FBytes.resize(at + 4 * static_cast<qsizetype>(list.Count()));
        char* out = FBytes.data() + at;
        for (const TaudioTagPtr& tag : list) {
            qToLittleEndian(tag->RecordId(), out);
            out += 4;
        }
    }
    void Reserve(qsizetype bytes) { FBytes.reserve(bytes); }
    QByteArray& Bytes() noexcept { return FBytes; }

private:
    QByteArray FBytes;
};

void WriteAlbums(Twriter& w, const TaudioTagAlbumList& albums) {
    w.Magic(kAlbumMagic);
    w.I32(albums.Count());
    for (int i = 0; i < albums.Count(); ++i) {
        const TaudioTagList& list = albums.ListAt(i);
        const auto* album = dynamic_cast<const TaudioTagAlbum*>(&list);
        w.String(list.Title());
        // A list that is not an album still gets an empty artist string, so the reader always
        // finds two strings per album.
        w.String(album ? album->AlbumArtist() : QString());
        w.Records(list);
    }
}

void WriteArtists(Twriter& w, const TaudioTagArtistList& artists) {
    w.Magic(kArtistMagic);
    w.I32(artists.Count());
    for (int i = 0; i < artists.Count(); ++i) {
        const TaudioTagList& list = artists.ListAt(i);
        w.String(list.Title());
        w.Records(list);
    }
}

// --- reading ---

struct Tindex;

struct Tgroup {
    QString Name;
    QString Artist;  // albums only
    std::vector<qint32> Records;
    // Set only by ReadGroups for genre and year magics. ApplyCategories dereferences both of them.
    std::unique_ptr<Tindex> Artists;  // genre and year groups only
    std::unique_ptr<Tindex> Albums;
};

struct Tindex {
    QByteArray Magic;
    std::vector<Tgroup> Groups;
};

class Treader {
public:
    // Only a reference is kept, so the byte array must outlive the reader.
    explicit Treader(const QByteArray& bytes) : FBytes(bytes) {}
    qsizetype Position() const noexcept { return FPos; }
    qsizetype Left() const noexcept { return FBytes.size() - FPos; }
    const QString& Error() const noexcept { return FError; }
    bool Fail(const QString& what) {
        // Only the first failure is kept, with the position reached when it happened. Later
        // failures that unwind the recursion do not overwrite it.
        if (FError.isEmpty()) FError = QStringLiteral("%1 at byte %2").arg(what).arg(FPos);
        return false;
    }

    bool Magic(const char* magic) {
        if (Left() < 4 || FBytes.mid(FPos, 4) != QByteArray(magic, 4))
            return Fail(QStringLiteral("expected \"%1\"").arg(QLatin1String(magic, 4)));
        FPos += 4;
        return true;
    }
    bool PeekMagic(QByteArray* magic) const {
        if (Left() < 4) return false;
        *magic = FBytes.mid(FPos, 4);
        return true;
    }
    bool I32(qint32* value) {
        if (Left() < 4) return Fail(QStringLiteral("file ends"));
        *value = qFromLittleEndian<qint32>(FBytes.constData() + FPos);
        FPos += 4;
        return true;
    }
    // A count of items of at least itemBytes bytes each must fit in what is left.
    bool Count(qint32* count, qsizetype itemBytes) {
        if (!I32(count)) return false;
        // The check divides instead of multiplying, so a huge count cannot overflow. For example,
        // 100 bytes left with 16-byte items allows at most 6.
        if (*count < 0 || *count > Left() / itemBytes) return Fail(QStringLiteral("count %1 does not fit").arg(*count));
        return true;
    }
    bool String(QString* text) {
        qint32 length = 0;
        if (!I32(&length)) return false;
        if (length < 0 || length > kMaxStringBytes || length > Left())
            return Fail(QStringLiteral("string length %1 does not fit").arg(length));
        *text = TextCodec::Decode(FBytes.mid(FPos, length));
        FPos += length;
        return true;
    }
    bool Records(std::vector<qint32>* records) {
        qint32 count = 0;
        if (!Magic(kRecordsMagic) || !Count(&count, 4)) return false;
        records->resize(static_cast<std::size_t>(count));
        // The I32 results can be ignored because Count has already made sure that 4 * count bytes
        // remain.
        for (qint32& r : *records) I32(&r);
        return true;
    }

private:
    const QByteArray& FBytes;
    qsizetype FPos = 0;
    QString FError;
};

// Smallest group in bytes, for checking counts against what is left.
constexpr qsizetype kMinAlbum = 4 + 4 + 8;
// An album needs two string lengths plus a record block's magic and count. An artist needs one
// length plus that block header.
constexpr qsizetype kMinArtist = 4 + 8;
// A category needs its name length and record block header, plus the magic and count of its nested
// IXAR and IXAL.
constexpr qsizetype kMinCategory = 4 + 8 + 8 + 8;

// Declared ahead because ReadGroups and ReadIndex call each other for nested category indexes.
bool ReadIndex(Treader& r, const char* magic, Tindex* index);

bool ReadGroups(Treader& r, Tindex* index) {
    const QByteArray& m = index->Magic;
    const bool album = m == kAlbumMagic;
    const bool category = m == kGenreMagic || m == kYearMagic;
    qint32 count = 0;
    if (!r.Count(&count, album ? kMinAlbum : category ? kMinCategory : kMinArtist)) return false;
    index->Groups.reserve(static_cast<std::size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        Tgroup g;
        if (!r.String(&g.Name)) return false;
        if (album && !r.String(&g.Artist)) return false;
        if (!r.Records(&g.Records)) return false;
        if (category) {
            g.Artists = std::make_unique<Tindex>();
            g.Albums = std::make_unique<Tindex>();
            if (!ReadIndex(r, kArtistMagic, g.Artists.get()) || !ReadIndex(r, kAlbumMagic, g.Albums.get())) return false;
        }
        // On a failure, the groups read so far stay in the index. Describe relies on this to list
        // a damaged file up to the damage.
        index->Groups.push_back(std::move(g));
    }
    return true;
}

bool ReadIndex(Treader& r, const char* magic, Tindex* index) {
    index->Magic = QByteArray(magic, 4);
    return r.Magic(magic) && ReadGroups(r, index);
}

// Checks only that each number is a valid position in the master list, including every nested
// index, so that AddRecords can index without bounds checks.
bool RecordsFit(const Tindex& index, int masterCount) {
    for (const Tgroup& g : index.Groups) {
        for (const qint32 r : g.Records)
            if (r < 0 || r >= masterCount) return false;
        if (g.Artists && !RecordsFit(*g.Artists, masterCount)) return false;
        if (g.Albums && !RecordsFit(*g.Albums, masterCount)) return false;
    }
    return true;
}

enum class TloadResult { Read, Empty, Failed };

// Reads and checks the whole file before anything is applied.
TloadResult Parse(const QString& fileName, const char* magic, const TaudioTagList& master, Tindex* index) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return TloadResult::Failed;
    const QByteArray bytes = file.readAll();
    // Eight bytes is just a magic and a count, so such a file holds no groups.
    if (bytes.size() <= 8) return TloadResult::Empty;
    Treader r(bytes);
    if (!ReadIndex(r, magic, index)) return TloadResult::Failed;
    return RecordsFit(*index, master.Count()) ? TloadResult::Read : TloadResult::Failed;
}

void AddRecords(TaudioTagList& list, const std::vector<qint32>& records, const TaudioTagList& master) {
    // Record numbers were checked against the master list before anything was applied.
    const auto& tracks = master.ItemVector();
    for (const qint32 r : records) list.Add(tracks[static_cast<std::size_t>(r)]);
}

void ApplyAlbums(const Tindex& index, TaudioTagAlbumList& albums, const TaudioTagList& master) {
    albums.BeginUpdate();
    // The grouping is cleared first so that it ends up holding only the file's groups.
    albums.Clear();
    for (const Tgroup& g : index.Groups) {
        const auto album = albums.NewAlbum(g.Name, g.Artist);
        albums.Touch(*album);
        AddRecords(*album, g.Records, master);
    }
    albums.EndUpdate();
}

void ApplyArtists(const Tindex& index, TaudioTagArtistList& artists, const TaudioTagList& master) {
    artists.BeginUpdate();
    artists.Clear();
    for (const Tgroup& g : index.Groups) {
        const auto artist = artists.NewArtist(g.Name);
        artists.Touch(*artist);
        AddRecords(*artist, g.Records, master);
    }
    artists.EndUpdate();
}

void ApplyCategories(const Tindex& index, TaudioTagCategoryList& groups, const TaudioTagList& master) {
    groups.BeginUpdate();
    groups.Clear();
    for (const Tgroup& g : index.Groups) {
        const auto group = groups.NewCategory(g.Name);
        groups.Touch(*group);
        group->SetLoading(true);
        AddRecords(*group, g.Records, master);
        group->SetLoading(false);
        // The category's nested artist and album groupings are rebuilt by the same apply
        // functions, from the sub-indexes read with it.
        ApplyArtists(*g.Artists, group->Artists(), master);
        ApplyAlbums(*g.Albums, group->Albums(), master);
    }
    groups.EndUpdate();
}

template <class Tgrouping, class Tapply>
bool Load(const QString& fileName, const char* magic, Tgrouping& grouping, const TaudioTagList& master, Tapply apply) {
    Tindex index;
    switch (Parse(fileName, magic, master, &index)) {
        // Apply runs only after a complete, checked read, so a failed read leaves the grouping
        // exactly as it was.
        case TloadResult::Failed: return false;
        case TloadResult::Empty: grouping.Clear(); return false;
        case TloadResult::Read: break;
    }
    apply(index, grouping, master);
    return true;
}

void DescribeIndex(const Tindex& index, const QString& indent, QStringList* lines) {
    lines->append(indent + QStringLiteral("%1 %2 groups").arg(QString::fromLatin1(index.Magic)).arg(index.Groups.size()));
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

QByteArray EncodeAlbums(const TaudioTagAlbumList& albums) {
    Twriter w;
    // The size is an estimate: 16 bytes of header, 4 bytes per track id and 64 bytes per album for
    // strings and block headers. A larger output still grows the buffer.
    w.Reserve(16 + 4 * static_cast<qsizetype>(albums.TrackCount()) + 64 * albums.Count());
    WriteAlbums(w, albums);
    return w.Bytes();
}

QByteArray EncodeArtists(const TaudioTagArtistList& artists) {
    Twriter w;
    w.Reserve(16 + 4 * static_cast<qsizetype>(artists.TrackCount()) + 48 * artists.Count());
    WriteArtists(w, artists);
    return w.Bytes();
}

QByteArray EncodeCategories(const TaudioTagCategoryList& groups, const char* magic) {
    Twriter w;
    w.Magic(magic);
    w.I32(groups.Count());
    // 12 bytes per track, because a track's id can appear three times: in the group's own block,
    // in its artist block and in its album block.
    w.Reserve(16 + 12 * static_cast<qsizetype>(groups.TrackCount()));
    for (int i = 0; i < groups.Count(); ++i) {
        const TaudioTagList& list = groups.ListAt(i);
        w.String(list.Title());
        w.Records(list);
        if (const auto* group = dynamic_cast<const TaudioTagCategory*>(&list)) {
            WriteArtists(w, group->Artists());
            WriteAlbums(w, group->Albums());
        } else {
            // A list that is not a category gets an empty IXAR and IXAL, so the reader always
            // finds both sub-indexes.
            WriteArtists(w, TaudioTagArtistList());
            WriteAlbums(w, TaudioTagAlbumList());
        }
    }
    return w.Bytes();
}

bool Save(const QString& fileName, const QByteArray& bytes) {
    if (fileName.isEmpty()) return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        // Discards the temporary file so that the existing file is kept.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool LoadAlbums(const QString& fileName, TaudioTagAlbumList& albums, const TaudioTagList& master) {
    return Load(fileName, kAlbumMagic, albums, master, ApplyAlbums);
}

bool LoadArtists(const QString& fileName, TaudioTagArtistList& artists, const TaudioTagList& master) {
    return Load(fileName, kArtistMagic, artists, master, ApplyArtists);
}

bool LoadCategories(const QString& fileName, const char* magic, TaudioTagCategoryList& groups,
                    const TaudioTagList& master) {
    return Load(fileName, magic, groups, master, ApplyCategories);
}

QStringList Describe(const QByteArray& bytes) {
    QStringList lines;
    if (bytes.size() <= 8) {
        lines << QStringLiteral("%1 bytes: no groups").arg(bytes.size());
        return lines;
    }
    Treader r(bytes);
    QByteArray magic;
    // If the file is too short to peek, magic stays empty, no known magic matches, and it is
    // printed as empty hex below.
    r.PeekMagic(&magic);
    for (const char* known : {kAlbumMagic, kArtistMagic, kGenreMagic, kYearMagic}) {
        if (magic != known) continue;
        Tindex index;
        const bool ok = ReadIndex(r, known, &index);
        // Even a failed read is listed, with the groups read before the damage.
        DescribeIndex(index, QString(), &lines);
        if (!ok) lines << QStringLiteral("damaged: %1").arg(r.Error());
        else if (r.Left() > 0) lines << QStringLiteral("%1 bytes after the end").arg(r.Left());
        return lines;
    }
    lines << QStringLiteral("not a grouping index (magic \"%1\")").arg(QString::fromLatin1(magic.toHex()));
    return lines;
}

}  // namespace GroupingIndexFile
