// The grouping index files ("albums.idx", "artists.idx", "titles.idx", "genres.idx",
// "years.idx"): each group's name and its tracks as record numbers of the master library file,
// so the groupings come back at start-up without regrouping the library.
//
// Little-endian i32 counts, counted strings (i32 byte length, at most 8192 bytes, UTF-8; text
// that is not UTF-8 reads as Windows-1252) and record-number blocks ("IXTL", count, RecordIds).
//   "IXAL": count, per album: title, album artist, record block
//   "IXAR": count, per artist: name, record block
//   "IXGR"/"IXYR": count, per group: name, record block, a whole "IXAR", a whole "IXAL"
// A record's number is its RecordId: its position in the master library file, given when the
// library was read or saved (TaudioTagList::SaveToFile). Index files are written only from a
// library whose tracks still sit at their numbers, that is, saved since it last changed.
// A file is read whole or not at all: a short or damaged file, or one naming a record the
// master list does not hold at that number, leaves the grouping untouched and the caller regroups.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TaudioTagList;
class TaudioTagAlbumList;
class TaudioTagArtistList;
class TaudioTagCategoryList;

namespace GroupingIndexFile {

inline constexpr char kRecordsMagic[] = "IXTL";
inline constexpr char kAlbumMagic[] = "IXAL";
inline constexpr char kArtistMagic[] = "IXAR";
inline constexpr char kGenreMagic[] = "IXGR";
inline constexpr char kYearMagic[] = "IXYR";
// The five index files of a library's folder.
inline constexpr const char* kFileNames[] = {"albums.idx", "artists.idx", "titles.idx", "genres.idx",
                                             "years.idx"};
// Longest counted string a reader accepts; writers cut longer text at a character boundary.
inline constexpr int kMaxStringBytes = 8192;

// The blocks of an index file as last written, one per group in the grouping's order, kept so
// that a rewrite after tracks were only added encodes just the groups that took tracks: a group
// whose number of tracks is what it was then holds the same tracks at the same numbers.
class TreusableBlocks {
public:
    struct Tmember {
        const TaudioTagList* List;
        int Count;
    };
    // Takes the file's bytes when they split into one block per member of previous, in that
    // order, each naming that member and holding as many records as it had; false (and nothing
    // kept) otherwise, and the file is then encoded whole.
    bool Take(QByteArray bytes, const char* magic, const std::vector<Tmember>& previous);
    // The member's block when it is one of those taken and still holds as many tracks; else empty.
    QByteArrayView BlockOf(const TaudioTagList& member) const;

private:
    struct Tblock {
        qsizetype At = 0;
        qsizetype Size = 0;
        int Count = 0;
    };
    QByteArray FBytes;
    QHash<const TaudioTagList*, Tblock> FBlocks;
};

// Each throws EvjError when a grouped track is not at its number in master: the library changed
// since it was saved, and the index would point groups at other tracks after a restart. With
// reuse, a group whose earlier block still holds is copied from it, not encoded again.
QByteArray EncodeAlbums(const TaudioTagAlbumList& albums, const TaudioTagList& master,
                        const TreusableBlocks* reuse = nullptr);
QByteArray EncodeArtists(const TaudioTagArtistList& artists, const TaudioTagList& master,
                         const TreusableBlocks* reuse = nullptr);
QByteArray EncodeCategories(const TaudioTagCategoryList& groups, const char* magic,
                            const TaudioTagList& master, const TreusableBlocks* reuse = nullptr);

// Replaces the file as a whole (temporary file, then rename); false when that failed, and the
// old file stays.
bool Save(const QString& fileName, const QByteArray& bytes);

// Each returns true when the grouping now holds what the file says. A file of 8 bytes or less
// holds no groups: the grouping is emptied and the result is false.
bool LoadAlbums(const QString& fileName, TaudioTagAlbumList& albums, const TaudioTagList& master);
bool LoadArtists(const QString& fileName, TaudioTagArtistList& artists, const TaudioTagList& master);
bool LoadCategories(const QString& fileName, const char* magic, TaudioTagCategoryList& groups,
                    const TaudioTagList& master);

// A file read and decoded but not yet checked against the library nor applied: reading is the
// part that may run on a worker thread while the library itself loads. Load* then check and
// apply it on the grouping's thread, with the same results as the loads from a file name.
struct TreadIndex;
using TreadIndexPtr = std::shared_ptr<const TreadIndex>;
TreadIndexPtr Read(const QString& fileName, const char* magic);
bool LoadAlbums(const TreadIndex& read, TaudioTagAlbumList& albums, const TaudioTagList& master);
bool LoadArtists(const TreadIndex& read, TaudioTagArtistList& artists, const TaudioTagList& master);
bool LoadCategories(const TreadIndex& read, TaudioTagCategoryList& groups, const TaudioTagList& master);

// A readable listing of an index file's content for the dump tool; a damaged file gives the
// groups read up to the damage and a line saying where it stopped.
QStringList Describe(const QByteArray& bytes);

}  // namespace GroupingIndexFile
