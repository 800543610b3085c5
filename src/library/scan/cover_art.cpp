/*
 * Loads and saves the cover-art mask list and finds a track's cover picture: a file in the track's
 * folder or a cover folder, or a picture embedded in the track's tags. File lookups go through
 * Existing and FirstPicture, which read per-folder listings from FCache. Each find first
 * increments FLookup, so a folder's modification time is checked at most once per lookup, and its
 * entries are listed again only when that time has changed. Embedded pictures come first from a
 * byte scan of the ID3v2 tag, then from the installed tag reader.
 */
#include "library/scan/cover_art.h"

#include "common/paths.h"
#include "common/save_file.h"
#include "common/text_codec.h"
#include "common/update_scope.h"
#include "library/records/audio_tag.h"
#include "library/records/audio_tag_list.h"
#include "library/scan/audio_tag_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

// The extensions tried for every candidate name, in this order, so a .jpg beats a .bmp of the same
// name.
const QString kJpg = QStringLiteral(".jpg");
const QString kBmp = QStringLiteral(".bmp");

// Replaces %a, %b and %f in one pass, so text put in is never read as a mask again.
QString ExpandMask(const QString& mask, const QString& artist, const QString& album, const QString& file) {
    // Example: mask "%a - %b" with artist "A" and album "B" gives "A - B". Placeholder letters
    // match in either case. A "%" before any other letter, including "%d" and "%t", is copied as
    // it is, and so is a "%" at the very end.
    QString out;
    out.reserve(mask.size() + artist.size() + album.size());
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('%') && i + 1 < mask.size()) {
            const QChar k = mask[i + 1].toLower();
            const QString* with = k == QLatin1Char('a')   ? &artist
                                  : k == QLatin1Char('b') ? &album
                                  : k == QLatin1Char('f') ? &file
                                                          : nullptr;
            if (with) {
                out += *with;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool IsFolderDefault(const QString& mask) {
    return mask.compare(QLatin1String("%d"), Qt::CaseInsensitive) == 0;
}

// Where the bytes of a 10-byte window starting at pos read as text (up to a zero byte) equal
// one of the names.
bool WindowIs(const QByteArray& data, qsizetype pos, const char* name) {
    const qsizetype n = qstrlen(name);
    if (pos + n > data.size() || std::memcmp(data.constData() + pos, name, static_cast<std::size_t>(n)) != 0)
        return false;
    // A name of ten bytes or more fills the window, so nothing may follow it. A shorter name must
    // end at a zero byte or at the end of the data: "image/jpg" (9 bytes) does not match
    // "image/jpgx", while "image/jpeg" (10 bytes) needs no terminator.
    return n >= 10 || pos + n == data.size() || data[pos + n] == '\0';
}

// The picture after the first MIME name of that kind and, from there, the first signature.
QImage ScanFor(const QByteArray& tag, std::initializer_list<const char*> mimes, const QByteArray& signature,
               const char* format) {
    // Walks every "image/" in the tag and skips those of another kind. The first one of the wanted
    // kind decides: when no signature follows it, the scan gives up rather than trying a later
    // one.
    for (qsizetype pos = tag.indexOf("image/"); pos >= 0; pos = tag.indexOf("image/", pos + 1)) {
        bool mime = false;
        for (const char* m : mimes) mime = mime || WindowIs(tag, pos, m);
        if (!mime) continue;
        const qsizetype start = tag.indexOf(signature, pos);
        if (start < 0) return QImage();
        QImage picture;
        // fromRawData shares the tag's bytes without copying them, which holds because the tag
        // outlives this call. The decoder gets everything from the signature to the end of the
        // tag, with the format named so it is not guessed.
        picture.loadFromData(QByteArray::fromRawData(tag.constData() + start, tag.size() - start), format);
        return picture;
    }
    return QImage();
}

}  // namespace

// --- masks ---

TcoverArtMaskList::TcoverArtMaskList() { LoadDefaults(); }

// The order is the search order: FindWithMasks tries each mask in turn and returns the first file
// that exists.
QStringList TcoverArtMaskList::DefaultMasks() {
    return {QStringLiteral("%t"),
            QStringLiteral("%a - %b"),
            QStringLiteral("%b - %a"),
            QStringLiteral("%a - (%b)"),
            QStringLiteral("%b - (%a)"),
            QStringLiteral("(%a) - %b"),
            QStringLiteral("(%b) - %a"),
            QStringLiteral("(%a) - (%b)"),
            QStringLiteral("(%b) - (%a)"),
            QStringLiteral("Compilation - %b"),
            QStringLiteral("Compilation - (%b)"),
            QStringLiteral("Soundtrack - %b"),
            QStringLiteral("Soundtrack - (%b)"),
            QStringLiteral("%b"),
            QStringLiteral("Artist - %a"),
            QStringLiteral("Genre - %a"),
            QStringLiteral("Custom - %a"),
            QStringLiteral("%a"),
            QStringLiteral("Folder")};
}

void TcoverArtMaskList::LoadDefaults() {
    const TupdateScope updating(*this);
    Clear();
    AddStrings(DefaultMasks());
}

void TcoverArtMaskList::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // A missing file gets the defaults written out. A file that exists but cannot be opened keeps
    // the defaults in memory only, so that file is never overwritten.
    if (!file.exists()) {
        LoadDefaults();
        SaveToFile(fileName);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LoadDefaults();
        return;
    }
    QStringList masks;
    for (QString line : TextCodec::Decode(file.readAll()).split(QLatin1Char('\n'))) {
        // Lines are split on LF and a trailing CR is dropped, so both line-end styles read alike.
        // Lines are kept untrimmed, so their spaces stay part of the mask. A file holding only
        // blank lines leaves the list empty rather than on the defaults.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!line.trimmed().isEmpty()) masks << line;
    }
    const TupdateScope updating(*this);
    Clear();
    AddStrings(masks);
}

bool TcoverArtMaskList::SaveToFile(const QString& fileName) const {
    return TrySave([&] { SaveWholeFile(fileName, Text().toUtf8()); });
}

// --- lookup ---

QString TcoverArtLookup::SafeName(const QString& text) {
    // Example: "A/B: C?" becomes "A_B_ C_". Empty text stays empty.
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
            case '*':
            case '/':
            case ':':
            case '<':
            case '>':
            case '?':
            case '\\':
            case '|':
            case '"':
                c = QLatin1Char('_');
                break;
            default:
                if (c.unicode() < 32) c = QLatin1Char('_');
        }
    }
    // fill keeps the length, so "." becomes "_" and ".." becomes "__".
    if (out == QLatin1String(".") || out == QLatin1String("..")) out.fill(QLatin1Char('_'));
    return out;
}

const TcoverArtLookup::Tlisting& TcoverArtLookup::Listing(const QString& folder) {
    auto it = FCache.find(folder);
    // Already confirmed during this lookup, so no file-system call is made.
    if (it != FCache.end() && it->CheckedAt == FLookup) return *it;
    const QDateTime modified = QFileInfo(folder).lastModified();
    // The listing is reused while the folder's modification time equals the one recorded. A folder
    // that does not exist gives an invalid time and an empty listing, which is reused the same
    // way.
    if (it != FCache.end() && it->Modified == modified) {
        it->CheckedAt = FLookup;
        return *it;
    }
    Tlisting listing;
    listing.Modified = modified;
    listing.CheckedAt = FLookup;
    // Name order, letter case ignored, decides which picture is "the first".
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    listing.Names.reserve(names.size());
    for (const QString& name : names) {
        // Names that differ only in letter case share one key, so only one of them is kept.
        listing.Names.insert(name.toCaseFolded(), name);
        // The first .jpg and the first .bmp are remembered separately, because FirstPicture
        // prefers any .jpg over every .bmp.
        if (listing.FirstJpg.isEmpty() && Paths::HasExtension(name, kJpg)) listing.FirstJpg = name;
        if (listing.FirstBmp.isEmpty() && Paths::HasExtension(name, kBmp)) listing.FirstBmp = name;
    }
    // insert replaces a stale entry. The returned reference points into FCache and stays valid
    // only until the next insert, so callers use it before calling Listing again.
    return *FCache.insert(folder, std::move(listing));
}

QString TcoverArtLookup::Existing(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return QString();
    QString dir = Paths::IncludeTrailingSlash(folder);
    QString file = name;
    // A name built from a mask may contain a folder part. For example, "covers/A.jpg" under "/m/x"
    // reads the listing of "/m/x/covers/" and looks up "A.jpg" there. Tag text cannot add folders,
    // because SafeName has turned its slashes into underscores.
    if (const qsizetype slash = name.lastIndexOf(QLatin1Char('/')); slash >= 0) {
        dir += name.left(slash + 1);
        file = name.mid(slash + 1);
    }
    const Tlisting& listing = Listing(dir);
    const auto it = listing.Names.constFind(file.toCaseFolded());
    // The result uses the spelling on disk, not the one asked for.
    return it == listing.Names.cend() ? QString() : dir + *it;
}

QString TcoverArtLookup::FirstPicture(const QString& folder) {
    if (folder.isEmpty()) return QString();
    const QString dir = Paths::IncludeTrailingSlash(folder);
    const Tlisting& listing = Listing(dir);
    if (!listing.FirstJpg.isEmpty()) return dir + listing.FirstJpg;
    if (!listing.FirstBmp.isEmpty()) return dir + listing.FirstBmp;
    return QString();
}

QString TcoverArtLookup::FindWithMasks(const TaudioTag& track, const TcoverArtMaskList& masks) {
    // Starts a new lookup, so each folder touched below is checked against the disk once more, and
    // only once.
    ++FLookup;
    const QString artist = SafeName(track.Artist());
    const QString album = SafeName(track.Album());
    const QString trackFolder = Paths::ExtractFilePath(track.Filename());
    // %f stands for the track's file name without its extension: "/m/A/01 Song.mp3" gives "01
    // Song".
    const QString fileName = Paths::ChangeFileExt(Paths::ExtractFileName(track.Filename()), QString());

    auto tryFolder = [&](const QString& folder, bool withTrackMasks) -> QString {
        QStringList list = masks.ToStringList();
        // Only the track's own folder also tries a picture named like the track and then the
        // folder's first picture, after all the user's masks.
        if (withTrackMasks) list << QStringLiteral("%f") << QStringLiteral("%d");
        for (const QString& mask : list) {
            if (IsFolderDefault(mask)) {
                const QString found = FirstPicture(folder);
                if (!found.isEmpty()) return found;
                continue;
            }
            const QString name = ExpandMask(mask, artist, album, fileName);
            for (const QString& ext : {kJpg, kBmp}) {
                const QString found = Existing(folder, name + ext);
                if (!found.isEmpty()) return found;
            }
        }
        return QString();
    };

    // The track folder is tried first unless the masks are restricted to the cover folder; the
    // cover folder, when set, is the fallback. When the masks are restricted and no cover folder
    // is set, nothing is found.
    if (!trackFolder.isEmpty() && !masks.CoverFolderOnly()) {
        const QString found = tryFolder(trackFolder, true);
        if (!found.isEmpty()) return found;
    }
    if (!masks.CoverFolder().isEmpty()) return tryFolder(masks.CoverFolder(), false);
    return QString();
}

QString TcoverArtLookup::FindWithoutMasks(const TaudioTag& track, const QString& coverFolder,
                                          bool coverFolderOnly) {
    ++FLookup;
    const QString artist = SafeName(track.Artist());
    const QString album = SafeName(track.Album());
    const QString trackFolder = Paths::ExtractFilePath(track.Filename());
    const QString dash = QStringLiteral(" - ");
    const QString open = QStringLiteral("(");
    const QString close = QStringLiteral(")");
    // The names follow the default masks in the same order, without %t and without the "Artist",
    // "Genre" and "Custom" masks.
    const QStringList candidates = {
        artist + dash + album,
        album + dash + artist,
        artist + dash + open + album + close,
        album + dash + open + artist + close,
        open + artist + close + dash + album,
        open + album + close + dash + artist,
        open + artist + close + dash + open + album + close,
        open + album + close + dash + open + artist + close,
        QStringLiteral("Compilation - ") + album,
        QStringLiteral("Compilation - (") + album + close,
        QStringLiteral("Soundtrack - ") + album,
        QStringLiteral("Soundtrack - (") + album + close,
        album,
        artist,
        QStringLiteral("Folder"),
    };
    // Each name is tried in the cover folder and then in the track folder before the next name. So
    // an earlier name in the track folder beats a later one in the cover folder. An empty cover
    // folder finds nothing in Existing and is passed over.
    for (const QString& name : candidates) {
        for (const QString& ext : {kJpg, kBmp}) {
            const QString found = Existing(coverFolder, name + ext);
            if (!found.isEmpty()) return found;
        }
        if (coverFolderOnly) continue;
        for (const QString& ext : {kJpg, kBmp}) {
            const QString found = Existing(trackFolder, name + ext);
            if (!found.isEmpty()) return found;
        }
    }
    // The last resort is the first picture in the track folder, whatever coverFolderOnly says.
    return FirstPicture(trackFolder);
}

QString TcoverArtLookup::FindCoverFile(const TaudioTag& track) {
    if (FMasks) return FindWithMasks(track, *FMasks);
    return FindWithoutMasks(track, FCoverFolder, FCoverFolderOnly);
}

QString TcoverArtLookup::AlbumCoverFile(const TaudioTagList& album) {
    const TaudioTagPtr first = album.Items(0);
    return first ? FindCoverFile(*first) : QString();
}

bool TcoverArtLookup::LoadCoverPicture(const TaudioTag& track, QImage& picture, bool preferFile,
                                       bool useEmbedded) {
    // Cleared first, so a false return always leaves a null image.
    picture = QImage();
    auto fromFile = [&] {
        const QString file = FindCoverFile(track);
        // A load that fails is reset to null, so the other source still gets its turn.
        if (!file.isEmpty() && !picture.load(file)) picture = QImage();
    };
    // With preferFile, the cover file is tried first and the embedded picture second; otherwise
    // the order is reversed. Without useEmbedded, only the file is tried.
    if (preferFile) {
        fromFile();
        if (picture.isNull() && useEmbedded) picture = EmbeddedPicture(track.Filename());
    } else {
        if (useEmbedded) picture = EmbeddedPicture(track.Filename());
        if (picture.isNull()) fromFile();
    }
    return !picture.isNull();
}

// --- embedded pictures ---

QImage TcoverArtLookup::EmbeddedPicture(const QString& fileName) {
    if (fileName.isEmpty()) return QImage();
    QImage picture = Id3v2Picture(fileName);
    // Other tag formats (FLAC and Ogg pictures, MP4 covers, ASF pictures) through the tag readers.
    if (picture.isNull()) {
        QByteArray bytes;
        TaudioTagReader* reader = AudioTagReader::Current();
        // With no reader installed, only the ID3v2 scan applies.
        if (reader && reader->ReadPicture(fileName, bytes)) picture.loadFromData(bytes);
    }
    return picture;
}

QImage TcoverArtLookup::Id3v2Picture(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    // The 10-byte ID3v2 header: "ID3", then the version, the flags at byte 5 and the size at bytes
    // 6 to 9.
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !header.startsWith("ID3")) return QImage();
    const auto byte = [&](int i) { return static_cast<qint64>(static_cast<unsigned char>(header[i])); };
    // The size is four 7-bit bytes, high byte first, and excludes the header, hence the 10 added.
    // For example, bytes 00 00 02 01 give 2*128 + 1 = 257, so 267 bytes in all. Flag 0x10 marks a
    // footer of another 10 bytes.
    qint64 size =
        ((byte(6) & 0x7F) << 21 | (byte(7) & 0x7F) << 14 | (byte(8) & 0x7F) << 7 | (byte(9) & 0x7F)) + 10;
    if (byte(5) & 0x10) size += 10;
    // A tag that reaches to or past the end of the file gives no picture.
    if (size >= file.size()) return QImage();
    file.seek(0);
    // Reads from the start so the header is part of the scan. At most kMaxTagBytes are read, so a
    // declared size of up to about 256 MiB never becomes one buffer.
    return PictureFromTag(file.read(std::min(size, kMaxTagBytes)));
}

QImage TcoverArtLookup::PictureFromTag(const QByteArray& tag) {
    // A JPEG starts with its start-of-image marker and the first segment's marker, whatever that
    // segment is (JFIF's APP0, Exif's APP1, ...).
    static const QByteArray jpeg("\xFF\xD8\xFF", 3);
    static const QByteArray png("\x89PNG\r\n\x1A\n", 8);
    // JPEG is searched for over the whole tag before PNG, so a JPEG wins even when a PNG comes
    // first.
    QImage picture = ScanFor(tag, {"image/jpg", "image/jpeg"}, jpeg, "JPEG");
    if (picture.isNull()) picture = ScanFor(tag, {"image/png"}, png, "PNG");
    return picture;
}
