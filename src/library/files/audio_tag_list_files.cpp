// Loading and saving of track lists: "VATL" files, M3U playlists and the CSV export, plus the
// "VALL" list-of-lists files (audio_tag_list_files.h).
#include "library/files/audio_tag_list_files.h"

#include "common/errors.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/save_file.h"
#include "common/text_codec.h"
#include "common/update_scope.h"
#include "library/files/audio_tag_stream.h"
#include "library/files/damaged_copy.h"
#include "library/records/audio_tag_list.h"
#include "library/records/audio_tag_list_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// False only when the file cannot be opened; bytes is then left as it was. A file that opens but
// is empty gives true and empty bytes.
bool ReadWhole(const QString& fileName, QByteArray* bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    *bytes = file.readAll();
    return true;
}

// A missing file and an empty file both give an empty list. Each "\r\n" becomes "\n" before
// splitting, and one trailing empty piece is dropped. For example "a\r\nb\r\n" becomes "a\nb\n",
// splits into ["a", "b", ""] and returns ["a", "b"]. A lone "\r" stays in its line.
QStringList ReadLines(const QString& fileName) {
    QByteArray bytes;
    if (!ReadWhole(fileName, &bytes)) return {};
    QString text = TextCodec::Decode(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Each line is written as UTF-8 with a "\n" after it, so ReadLines gets the same lines back. The
// whole text is built in memory first, and the result is whether TrySave succeeded.
bool WriteLines(const QString& fileName, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return TrySave([&] { SaveWholeFile(fileName, bytes); });
}

// A catalogue written for a disc mounted elsewhere (or a Windows drive letter) moves under the
// disc's current mount point.
QString RewriteToMount(const QString& fileName, const QString& mountPoint) {
    // The separator after the letter is optional here, so a bare "D:" prefix also counts. For
    // "D:\Music\a.mp3" the match is "D:\". The rest, "Music\a.mp3", goes through
    // Paths::FromWindows and is appended to the mount point, which gets a trailing slash. A path
    // with no drive letter comes back unchanged.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]?"));
    const QRegularExpressionMatch m = drive.match(fileName);
    if (!m.hasMatch()) return fileName;
    return Paths::IncludeTrailingSlash(mountPoint) + Paths::FromWindows(fileName.mid(m.capturedLength()));
}

// What an M3U line names: a path on this machine, a path written on Windows (a drive or a
// network share), or a stream address. A file URL of another machine names nothing.
struct Tm3uEntry {
    // Nothing is the default, so a bare {} in ParseM3uEntry means a line that names nothing and
    // has an empty path.
    enum Tkind { Local, Windows, Stream, Nothing };
    Tkind Kind = Nothing;
    QString Path;
};

Tm3uEntry ParseM3uEntry(const QString& entry, const QString& playlistFolder) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    if (drive.match(entry).hasMatch() || entry.startsWith(QLatin1String("\\\\")))
        return {Tm3uEntry::Windows, Paths::FromWindows(entry)};
    if (scheme.match(entry).hasMatch()) {
        const QUrl url(entry);
        if (!url.isLocalFile()) return {Tm3uEntry::Stream, entry};
        const QString host = url.host();
        if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return {};
        return {Tm3uEntry::Local, QDir::cleanPath(url.path(QUrl::FullyDecoded))};
    }
    QString path = Paths::FromWindows(entry);
    if (!path.startsWith(QLatin1Char('/'))) path = playlistFolder + path;
    return {Tm3uEntry::Local, QDir::cleanPath(path)};
}

// The title of an "#EXTINF:<seconds> [attributes],<title>" line: the text after the first comma
// outside quoted attribute values.
QString ExtInfTitle(const QString& line) {
    // Each double quote flips the quoted state, so in `#EXTINF:123 tvg-name="A, B",Song` the comma
    // inside the quotes is passed over and "Song" is returned. A line with no unquoted comma gives
    // empty text, which the caller treats as no title.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('"')) quoted = !quoted;
        if (line[i] == QLatin1Char(',') && !quoted) return line.mid(i + 1).trimmed();
    }
    return QString();
}

// Finds the library record of a path written on Windows by the trailing folders the two share
// (letter case ignored, as Windows does): the record sharing the most wins, when it shares at
// least the file's own folder and no other record shares as many.
class TwindowsPathLookup {
public:
    // Records are indexed only by their case-folded file name. Index entries that are not
    // TaudioTag objects are skipped. Records with the same file name in different folders share
    // one vector.
    explicit TwindowsPathLookup(const TmyStringList& libraryIndex) {
        for (int i = 0; i < libraryIndex.Count(); ++i) {
            auto tag = std::dynamic_pointer_cast<TaudioTag>(libraryIndex.Objects(i));
            if (tag) FByName[Paths::ExtractFileName(tag->Filename()).toCaseFolded()].push_back(tag);
        }
    }

    // The path is split on '/', so it must already have passed through Paths::FromWindows. One
    // leading part is dropped, or two for "//server/share". For example "//nas/music/Rock/a.mp3"
    // splits into [nas, music, Rock, a.mp3] and leaves [Rock, a.mp3]. "C:/a.mp3" leaves [a.mp3].
    std::shared_ptr<TaudioTag> Find(const QString& windowsPath) const {
        QStringList parts = windowsPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        // The drive, or the server and share of a network path, name nothing here.
        parts.remove(0,
                     std::min<qsizetype>(parts.size(), windowsPath.startsWith(QLatin1String("//")) ? 2 : 1));
        if (parts.isEmpty()) return nullptr;
        const auto it = FByName.find(parts.last().toCaseFolded());
        if (it == FByName.end()) return nullptr;
        // A match must cover the file name plus its folder. When the path holds only a file name,
        // the name alone is enough.
        const qsizetype needed = std::min<qsizetype>(parts.size(), 2);
        std::shared_ptr<TaudioTag> best;
        qsizetype bestShared = 0;
        bool tie = false;
        for (const auto& tag : it->second) {
            const QStringList theirs = tag->Filename().split(QLatin1Char('/'), Qt::SkipEmptyParts);
            qsizetype shared = 0;
            // Parts are compared from the end, ignoring case, until the first difference. For
            // Rock/a.mp3, the record /x/rock/A.mp3 shares 2 and /y/Pop/a.mp3 shares 1.
            while (shared < parts.size() && shared < theirs.size() &&
                   parts[parts.size() - 1 - shared].compare(theirs[theirs.size() - 1 - shared],
                                                            Qt::CaseInsensitive) == 0)
                ++shared;
            // A strictly better count clears any earlier tie. An equal count marks a tie, so two
            // records that each share 2 parts give nullptr, not an arbitrary pick.
            if (shared > bestShared) {
                best = tag;
                bestShared = shared;
                tie = false;
            } else if (shared == bestShared) {
                tie = true;
            }
        }
        return bestShared >= needed && !tie ? best : nullptr;
    }

private:
    // The key is the case-folded file name without its folder. Find narrows candidates through it
    // before comparing folders.
    std::unordered_map<QString, std::vector<std::shared_ptr<TaudioTag>>> FByName;
};

}  // namespace

// The order is: clear old damage, start progress (ended on every return by the scope exit), start
// one update, then clear unless appending. Without the magic, false is returned and no damage is
// reported. Header fields are all read first and then checked once, because a failed read makes
// every later read give zero and Ok false. The result is true whenever the header was read, even
// if records were damaged, so callers must also check LoadDamage. Records read before the damage
// stay in the list.
bool TaudioTagList::ReadBlock(TbinaryReader& in, bool append, const QString& mountPoint) {
    if (FText) FText->LoadDamage.clear();
    DoListProcessStart(QStringLiteral("Loading..."));
    const TscopeExit finished([this] { DoListProcessFinished(); });
    const TupdateScope updating(*this);
    if (!append) Clear();
    bool headerRead = false;
    if (in.Raw(4) == QByteArray(AudioTagStream::kListMagic)) {
        const QString title = in.CountedString();
        const bool active = in.U8() != 0;
        const std::uint8_t mode = in.U8();
        const QString playlist = in.CountedString();
        const std::int32_t count = in.I32();
        if (!in.Ok() || count < 0) {
            EditText().LoadDamage = QStringLiteral("List header damaged at byte %1").arg(in.Position());
        } else {
            headerRead = true;
            SetTitle(title);
            SetActive(active);
            SetPlayMode(TaudioTagListMode::FromByte(mode));
            SetFilename(playlist);
            // When the block names a playlist file that exists and a library index is set, the
            // list is filled from that M3U file and not from the stored records.
            const bool mirror = !playlist.isEmpty() && LibraryIndex() && QFileInfo::exists(playlist);
            if (mirror) LoadFromM3U(playlist, true);
            for (std::int32_t i = 0; i < count; ++i) {
                auto tag = std::make_shared<TaudioTag>();
                QString error;
                if (!AudioTagStream::ReadTag(in, *tag, &error)) {
                    // Records carry no length: the rest of the block cannot be found.
                    EditText().LoadDamage =
                        QStringLiteral("Record %1 of %2: %3").arg(i + 1).arg(count).arg(error);
                    break;
                }
                // The stored records are still parsed, only to move the reader past them, because
                // in a list-of-lists file the next block follows directly.
                if (mirror) continue;  // read past the stored records
                // The record id is the record's position within this block, starting at 0.
                tag->SetRecordId(i);
                if (!mountPoint.isEmpty() && !tag->Filename().isEmpty())
                    tag->SetFilename(RewriteToMount(tag->Filename(), mountPoint));
                Add(tag);
                // Progress is reported at i = 0, 10, 20 and so on, not for every record.
                if (i % 10 == 0) DoListProcess(i, count, tag.get());
            }
            if (mirror) SetFilename(playlist);
        }
    }
    return headerRead;
}

// The whole file is handed to ReadBlock as one block. The size is recorded before reading, even if
// the content then turns out damaged.
bool TaudioTagList::LoadFromFile(const QString& fileName, bool append, const QString& mountPoint) {
    if (FText) FText->LoadDamage.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;  // a missing file is no error: the list stays
    SetLastFileSize(file.size());
    // Read in place from a mapping where the file system allows it; decoded text is copied out.
    QByteArray bytes;
    // fromRawData does not copy, so the bytes stay valid only while the mapping is alive. file
    // outlives ReadBlock here because both end with this function. An empty file is never mapped;
    // it reads as empty, has no magic and returns false.
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size());
    else
        bytes = file.readAll();
    TbinaryReader in(bytes);
    const bool ok = ReadBlock(in, append, mountPoint);
    // Any damage message is replaced by a fuller one. Either the damaged file is kept and its
    // report used, or the message is prefixed with the file name.
    if (!LoadDamage().isEmpty()) {
        // Kept before anything can write the shortened list over it.
        if (FKeepDamagedFiles)
            EditText().LoadDamage = DamagedCopy::KeepAndReport(fileName, LoadDamage());
        else
            EditText().LoadDamage = QStringLiteral("%1 is damaged (%2).").arg(fileName, LoadDamage());
    }
    return ok;
}

// An empty name throws before anything is written. Any other failure inside TrySave gives false.
bool TaudioTagList::SaveToFile(const QString& fileName) {
    if (fileName.isEmpty()) throw EvjError("No File Supplied");
    const bool saved = TrySave([&] {
        TsaveFile file(fileName);
        // Written in pieces so that a large library needs no second copy of itself in memory.
        constexpr qsizetype kPiece = 1 << 20;
        TbinaryWriter out;
        out.Reserve(kPiece + 64 * 1024);
        AudioTagStream::WriteListHeader(out, *this);
        qint64 total = 0;
        // Writes what is buffered, adds it to the running total and empties the buffer for the
        // next piece.
        const auto flush = [&] {
            file.Write(out.Bytes());
            total += out.Bytes().size();
            out.Bytes().resize(0);
        };
        for (const auto& tag : FItems) {
            AudioTagStream::WriteTag(out, *tag);
            if (out.Bytes().size() >= kPiece) flush();
        }
        // The last flush writes the remainder. For an empty list this is just the header.
        flush();
        // Commit follows the last piece, so a failure partway never reaches Commit.
        file.Commit();
        // The recorded size is the sum of all pieces written.
        SetLastFileSize(total);
    });
    if (!saved) return false;
    // Only now do the numbers name places in a file; a failed write leaves the old ones.
    if (FOwnsObjects) {
        std::int32_t position = 0;
        for (const auto& tag : FItems) tag->SetRecordId(position++);
    }
    return true;
}

// A missing file returns false before Clear, so the list is left as it was.
bool TaudioTagList::LoadFromM3U(const QString& fileName, bool append) {
    if (!QFileInfo::exists(fileName)) return false;
    const QStringList lines = ReadLines(fileName);
    const QString folder = Paths::ExtractFilePath(QFileInfo(fileName).absoluteFilePath());
    DoListProcessStart(QStringLiteral("Adding Files..."));
    const TscopeExit finished([this] { DoListProcessFinished(); });
    const TupdateScope updating(*this);
    if (!append) Clear();
    const int count = static_cast<int>(lines.size());
    // Built at most once per load, and only when a Windows path is not found by its exact path.
    std::optional<TwindowsPathLookup> windowsPaths;  // made at the first Windows path
    // An #EXTINF title belongs to the next entry line. Comment and empty lines in between do not
    // clear it; only the end of each entry does.
    QString extInfTitle;
    for (int i = 0; i < count; ++i) {
        const QString entry = lines[i].trimmed();
        if (entry.startsWith(QLatin1String("#EXTINF:"), Qt::CaseInsensitive))
            extInfTitle = ExtInfTitle(entry);
        if (entry.isEmpty() || entry.startsWith(QLatin1Char('#'))) continue;
        const Tm3uEntry parsed = ParseM3uEntry(entry, folder);
        TaudioTag* added = nullptr;
        int at = -1;
        std::shared_ptr<TaudioTag> known;
        // Entries that name nothing are never looked up. The exact path is tried in the library
        // index first, then the folder-matching lookup for Windows paths.
        if (LibraryIndex() && parsed.Kind != Tm3uEntry::Nothing && LibraryIndex()->Find(parsed.Path, &at))
            known = std::dynamic_pointer_cast<TaudioTag>(LibraryIndex()->Objects(at));
        if (!known && LibraryIndex() && parsed.Kind == Tm3uEntry::Windows) {
            if (!windowsPaths) windowsPaths.emplace(*LibraryIndex());
            known = windowsPaths->Find(parsed.Path);
        }
        // Known tracks are added as copies of their library record. Streams become new URL records
        // titled by #EXTINF, or by the address itself. Local paths are added only if the file
        // exists; other entries add nothing, and progress is then reported with null.
        if (known) {
            added = AddCopy(*known).get();
        } else if (parsed.Kind == Tm3uEntry::Stream) {
            auto stream = std::make_shared<TaudioTag>();
            stream->SetFilename(parsed.Path);
            stream->SetTitle(extInfTitle.isEmpty() ? parsed.Path : extInfTitle);
            stream->SetMediaType(mtURL);
            if (Add(stream)) added = stream.get();
        } else if (parsed.Kind == Tm3uEntry::Local && QFileInfo(parsed.Path).isFile()) {
            added = AddFromFile(parsed.Path).get();
        }
        extInfTitle.clear();
        DoListProcess(i, count, added);
    }
    // An append, which is how ReadBlock mirrors a playlist, leaves the list's file name as it was.
    if (!append) SetFilename(fileName);
    return true;
}

// When appending, the existing lines are read and the new ones added after them.
bool TaudioTagList::SaveToM3U(const QString& fileName, bool extended, bool dummyEntry, bool append) {
    QStringList lines = append ? ReadLines(fileName) : QStringList();
    int header = 0;
    // An extended file gets exactly one "#EXTM3U" first line, whether it was already there or is
    // added now. header is then 1, so the dummy entry goes right after it.
    if (extended) {
        if (lines.isEmpty() || lines.first() != QLatin1String("#EXTM3U"))
            lines.prepend(QStringLiteral("#EXTM3U"));
        header = 1;
    }
    // The dummy pair goes at the top, before any lines that were read back when appending.
    if (dummyEntry) {
        lines.insert(header, QStringLiteral("#EXTINF:0,Dummy Entry"));
        lines.insert(header + 1, QStringLiteral("DoesNotExist"));
    }
    for (const auto& tag : FItems) {
        if (extended) {
            // The display name is "Artist - Title", or whichever of the two is non-empty. For
            // example, artist "A" with empty title gives "A", and empty artist with title "T"
            // gives "T".
            QString name = tag->Artist();
            if (!tag->Title().isEmpty())
                name += (name.isEmpty() ? QString() : QStringLiteral(" - ")) + tag->Title();
            lines << QStringLiteral("#EXTINF:%1,%2").arg(tag->Duration()).arg(name);
        }
        lines << tag->Filename();
    }
    // The list takes the file name only after a successful write.
    if (!WriteLines(fileName, lines)) return false;
    SetFilename(fileName);
    return true;
}

// When appending, the file's existing lines are read first.
bool TaudioTagList::ExportCsv(const QString& fileName, QChar separator, bool withStatistics,
                              bool placeholders, bool append, const QString& playlistName) const {
    QStringList lines;
    if (append) lines = ReadLines(fileName);
    // A header row is written only when there are no lines yet, so appending to an existing CSV
    // does not repeat it.
    if (lines.isEmpty()) lines << TaudioTag::CsvLine(TaudioTag::CsvHeader(withStatistics), separator);
    // When placeholders are asked for, a fixed count of 51 identical dummy rows comes before the
    // tracks.
    if (placeholders) {
        TaudioTag dummy;
        dummy.SetTitle(QStringLiteral("[Dummy]"));
        dummy.SetArtist(QStringLiteral("[Dummy]"));
        dummy.SetAlbum(QStringLiteral("[Dummy]"));
        const QString row = TaudioTag::CsvLine(dummy.CsvFields(withStatistics, playlistName), separator);
        for (int i = 0; i < 51; ++i) lines << row;
    }
    for (const auto& tag : FItems)
        lines << TaudioTag::CsvLine(tag->CsvFields(withStatistics, playlistName), separator);
    return WriteLines(fileName, lines);
}

namespace AudioTagListFiles {

// The whole file is built in memory before one save: the magic, the list count, then one full list
// block per list.
bool SaveLists(const QString& fileName, const TaudioTagListList& lists) {
    if (fileName.isEmpty()) throw EvjError("No File Supplied");
    TbinaryWriter out;
    out.Raw(AudioTagStream::kListListMagic, 4);
    out.I32(lists.Count());
    for (int i = 0; i < lists.Count(); ++i) AudioTagStream::WriteList(out, *lists.Lists(i));
    return TrySave([&] { SaveWholeFile(fileName, out.Bytes()); });
}

// A missing file, a wrong magic or a bad count returns false without a damage report and without
// keeping a copy.
bool LoadLists(const QString& fileName, TaudioTagListList& lists,
               const std::shared_ptr<TmyStringList>& libraryIndex, QString* damage) {
    if (damage) damage->clear();
    QByteArray bytes;
    if (!ReadWhole(fileName, &bytes)) return false;
    TbinaryReader in(bytes);
    if (in.Raw(4) != QByteArray(AudioTagStream::kListListMagic)) return false;
    const std::int32_t count = in.I32();
    if (!in.Ok() || count < 0) return false;
    bool ok = true;
    QString why;
    {
        // The update is closed before the damaged file is kept and reported. Lists read before a
        // failure stay added.
        const TupdateScope listsUpdating(lists);
        for (std::int32_t i = 0; i < count; ++i) {
            auto list = std::make_shared<TaudioTagList>();
            // The index must be set before ReadBlock, because it decides whether a block mirrors
            // its playlist file.
            list->SetLibraryIndex(libraryIndex);
            const bool read = list->ReadBlock(in, false);
            // A false read means the header was missing. A true read with damage means one of its
            // records failed.
            if (!read || !list->LoadDamage().isEmpty()) {
                // The first block that fails ends the read; that list is dropped.
                why = read ? list->LoadDamage()
                           : QStringLiteral("List %1 of %2 has no valid header").arg(i + 1).arg(count);
                ok = false;
                break;
            }
            lists.AddList(list, lists.Count());
        }
    }
    if (!ok) {
        const QString report = DamagedCopy::KeepAndReport(fileName, why);
        if (damage) *damage = report;
    }
    return ok;
}

}  // namespace AudioTagListFiles
