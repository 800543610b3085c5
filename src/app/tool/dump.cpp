// velmora-tool dump [--covers] FILE: prints a library data file as JSON on standard output. Track
// lists ("VATL"), lists of lists ("VALL") and record-number blocks ("IXTL") show every stored
// property and the Year a date counts as; with --covers also each track's cover as the jukebox
// finds it. Grouping indexes show their groups; the statistics file shows one object per line.
// A damaged file prints what could be read, then the error on standard error, and exits 1.
#include "tool/tool_commands.h"

#include "common/date_time.h"
#include "common/my_string_list.h"
#include "jukebox/tag_readers_setup.h"
#include "library/files/audio_tag_stream.h"
#include "library/files/grouping_index_file.h"
#include "library/files/statistics_lines.h"
#include "library/records/audio_tag.h"
#include "library/scan/cover_art.h"
#include "library/scan/tagger_loader.h"
#include "library/stats/dynamic_tag_info.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// A stored date of zero comes out as the number 0 instead of being converted; any other value
// becomes ISO text with milliseconds.
QJsonValue DateValue(TDateTime days) {
    if (days == 0) return 0;
    return DateTimeUtil::ToQDateTime(days).toString(Qt::ISODateWithMs);
}

// Set while --covers is given.
TcoverArtLookup* g_covers = nullptr;

// "embedded WxH" for a picture in the file's tags, else the cover file's name, else "".
QString CoverOf(const TaudioTag& t) {
    // Only called while g_covers is set. An embedded picture wins over a cover file, so a track
    // with both gives e.g. "embedded 500x500".
    const QImage embedded = TcoverArtLookup::EmbeddedPicture(t.Filename());
    if (!embedded.isNull())
        return QStringLiteral("embedded %1x%2").arg(embedded.width()).arg(embedded.height());
    return g_covers->FindCoverFile(t);
}

// Builds one object holding every stored tag property. Integer properties are cast to qint64 so
// they take QJsonValue's 64-bit integer form whatever their own type.
QJsonObject TagObject(const TaudioTag& t) {
    QJsonObject o;
    o.insert(QStringLiteral("Filename"), t.Filename());
    o.insert(QStringLiteral("Artist"), t.Artist());
    o.insert(QStringLiteral("Title"), t.Title());
    o.insert(QStringLiteral("Album"), t.Album());
    o.insert(QStringLiteral("Comment"), t.Comment());
    o.insert(QStringLiteral("TrackNo"), static_cast<qint64>(t.TrackNo()));
    o.insert(QStringLiteral("Date"), t.Date());
    o.insert(QStringLiteral("Year"), t.Year());
    o.insert(QStringLiteral("GenreID"), static_cast<qint64>(t.GenreID()));
    o.insert(QStringLiteral("GenreString"), t.GenreString());
    o.insert(QStringLiteral("BitRate"), static_cast<qint64>(t.BitRate()));
    o.insert(QStringLiteral("Duration"), t.Duration());
    o.insert(QStringLiteral("SampleRate"), static_cast<qint64>(t.SampleRate()));
    o.insert(QStringLiteral("Channels"), static_cast<qint64>(t.Channels()));
    o.insert(QStringLiteral("TagType"), t.TagType());
    o.insert(QStringLiteral("ModDate"), DateValue(t.ModDate()));
    o.insert(QStringLiteral("MediaType"), static_cast<qint64>(t.MediaType()));
    o.insert(QStringLiteral("Data"), static_cast<qint64>(t.Data()));
    o.insert(QStringLiteral("ExtraFields"), QJsonArray::fromStringList(t.ExtraFields().ToStringList()));
    o.insert(QStringLiteral("TrackIndex"), t.TrackIndex());
    // The key appears only with --covers, so without it the output has no Cover field at all.
    if (g_covers) o.insert(QStringLiteral("Cover"), CoverOf(t));
    return o;
}

// One "VATL" block; false (with error set) when it could not be read whole.
bool ReadList(TbinaryReader& in, QJsonObject* out, QString* error) {
    // The starting position is kept for the message, since Raw(4) moves the reader past the magic.
    const qsizetype start = in.Position();
    if (in.Raw(4) != QByteArray(AudioTagStream::kListMagic)) {
        *error = QStringLiteral("no track list at byte %1").arg(start);
        return false;
    }
    out->insert(QStringLiteral("kind"), QStringLiteral("VATL"));
    // The header fields are read in stored order (title, active byte, play mode, file name,
    // count); reading them in another order would misread everything after.
    out->insert(QStringLiteral("Title"), in.CountedString());
    out->insert(QStringLiteral("Active"), in.U8() != 0);
    out->insert(QStringLiteral("PlayMode"), in.U8());
    out->insert(QStringLiteral("Filename"), in.CountedString());
    const std::int32_t count = in.I32();
    // A single Ok check after all the header reads catches a short read in any of them; a negative
    // count is rejected rather than looped over.
    if (!in.Ok() || count < 0) {
        *error = QStringLiteral("list header damaged at byte %1").arg(in.Position());
        return false;
    }
    out->insert(QStringLiteral("count"), count);
    QJsonArray records;
    bool ok = true;
    // Stops at the first unreadable record. The records read so far are still output, and "count"
    // keeps the stored value, so the shortfall shows.
    for (std::int32_t i = 0; i < count; ++i) {
        TaudioTag tag;
        QString why;
        if (!AudioTagStream::ReadTag(in, tag, &why)) {
            *error = QStringLiteral("record %1 of %2: %3").arg(i + 1).arg(count).arg(why);
            ok = false;
            break;
        }
        records.append(TagObject(tag));
    }
    out->insert(QStringLiteral("records"), records);
    return ok;
}

// Chooses a format from the first four bytes. If none matches, it returns false with both error
// and out left empty, which Dump takes as the cue to try the statistics format.
bool DumpBinary(const QByteArray& bytes, QJsonObject* out, QString* error) {
    TbinaryReader in(bytes);
    const QByteArray magic = bytes.left(4);
    // ReadList checks the magic itself, so the reader is left at byte 0.
    if (magic == AudioTagStream::kListMagic) return ReadList(in, out, error);
    if (magic == AudioTagStream::kListListMagic) {
        // Skips the magic already compared above.
        in.Raw(4);
        const std::int32_t count = in.I32();
        out->insert(QStringLiteral("kind"), QStringLiteral("VALL"));
        if (!in.Ok() || count < 0) {
            *error = QStringLiteral("list count damaged");
            return false;
        }
        out->insert(QStringLiteral("count"), count);
        QJsonArray lists;
        bool ok = true;
        // Stops after the first list that fails, but that partial list is still appended so what
        // was read gets printed.
        for (std::int32_t i = 0; i < count && ok; ++i) {
            QJsonObject list;
            ok = ReadList(in, &list, error);
            lists.append(list);
        }
        out->insert(QStringLiteral("lists"), lists);
        return ok;
    }
    if (magic == AudioTagStream::kRecordsMagic) {
        in.Raw(4);
        const std::int32_t count = in.I32();
        out->insert(QStringLiteral("kind"), QStringLiteral("IXTL"));
        // Each id takes four bytes, so a count above Remaining() / 4 cannot be present; with 10
        // bytes left, at most 2 ids fit. This check happens before looping over a damaged count.
        if (!in.Ok() || count < 0 || count > in.Remaining() / 4) {
            *error = QStringLiteral("record count %1 does not fit the file").arg(count);
            return false;
        }
        QJsonArray ids;
        for (std::int32_t i = 0; i < count; ++i) ids.append(in.I32());
        out->insert(QStringLiteral("RecordIds"), ids);
        return true;
    }
    for (const char* index : {GroupingIndexFile::kAlbumMagic, GroupingIndexFile::kArtistMagic,
                              GroupingIndexFile::kGenreMagic, GroupingIndexFile::kYearMagic}) {
        if (magic != index) continue;
        const QStringList lines = GroupingIndexFile::Describe(bytes);
        out->insert(QStringLiteral("kind"), QString::fromLatin1(index));
        out->insert(QStringLiteral("groups"), QJsonArray::fromStringList(lines));
        // Describe reports damage through its last line starting with "damaged:"; the groups read
        // before it are still output.
        if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("damaged:"))) {
            *error = lines.last();
            return false;
        }
        return true;
    }
    return false;
}

// The statistics file: one object per statistics line; other lines are not statistics.
bool DumpStatistics(const QByteArray& bytes, QJsonObject* out) {
    QJsonArray entries;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        QString fileName;
        TdynamicTagInfo info;
        // Lines Parse ignores, blank ones included, add no entry.
        if (StatisticsLines::Parse(line, &fileName, &info) == StatisticsLines::TlineResult::Ignored) continue;
        QJsonObject o;
        o.insert(QStringLiteral("Filename"), fileName);
        o.insert(QStringLiteral("DateAdded"), DateValue(info.DateAdded));
        o.insert(QStringLiteral("Rating"), info.Rating());
        o.insert(QStringLiteral("TimesPlayed"), info.TimesPlayed);
        o.insert(QStringLiteral("LastPlayed"), DateValue(info.LastPlayed));
        o.insert(QStringLiteral("TimesQueued"), info.TimesQueued);
        o.insert(QStringLiteral("LastQueued"), DateValue(info.LastQueued));
        entries.append(o);
    }
    // No parsed line means the file is not treated as statistics, so an unknown file does not
    // print as an empty statistics list.
    if (entries.isEmpty()) return false;
    out->insert(QStringLiteral("kind"), QStringLiteral("statistics"));
    out->insert(QStringLiteral("entries"), entries);
    return true;
}

}  // namespace

namespace VelmoraTool {

int Dump(const QStringList& arguments) {
    QStringList args = arguments;
    // removeAll takes out every "--covers", wherever it appears, so exactly one file argument must
    // remain.
    const bool covers = args.removeAll(QStringLiteral("--covers")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velmora-tool dump [--covers] FILE\n");
        return 2;
    }
    TcoverArtLookup lookup;
    TtaggerLoader& loader = TaggerLoader::Global();
    if (covers) {
        // The readers velmora-tool scan reads with, the data file's folder taken as the data folder.
        TagReadersSetup::ConfigureGlobal(
            QString(), QFileInfo(args.first()).absolutePath() + QStringLiteral("/.."), 2, true);
        g_covers = &lookup;
    }
    // The destructor runs on every return below, the early ones included. done is declared after
    // lookup, so g_covers is cleared before lookup is destroyed.
    struct Tdone {
        TtaggerLoader& Loader;
        bool Covers;
        ~Tdone() {
            g_covers = nullptr;
            if (Covers) Loader.UnloadPlugins();  // while this program is whole
        }
    } done{loader, covers};
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "velmora-tool dump: cannot read %s\n", qPrintable(args.first()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    QJsonObject out;
    QString error;
    bool known = DumpBinary(bytes, &out, &error);
    // Statistics are tried only when no binary format matched: nothing recognised, no error and
    // nothing written.
    if (!known && error.isEmpty() && out.isEmpty()) known = DumpStatistics(bytes, &out);
    // Whatever was read is printed even when reading failed, before the error goes to standard
    // error.
    if (!out.isEmpty()) std::fputs(QJsonDocument(out).toJson(QJsonDocument::Indented).constData(), stdout);
    if (!known) {
        if (error.isEmpty()) error = QStringLiteral("not a library data file");
        std::fprintf(stderr, "velmora-tool dump: %s: %s\n", qPrintable(args.first()), qPrintable(error));
        return 1;
    }
    return 0;
}

}  // namespace VelmoraTool
