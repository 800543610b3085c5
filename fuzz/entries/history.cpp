// Feeds arbitrary tracks to the play history and writes its files. The tracks hold what tags and
// the statistics file can hold: one line of the input per track, tab-separated file name,
// artist, title, album, date, duration and media type, then optionally a statistics line's
// fields ("added|rating|played|last|queued|lastq"). Whatever the text, the history file holds one
// line per play, and the session CSV one row per file after its header.
#include "fuzz_entries.h"

#include "common/my_string_list.h"
#include "common/text_codec.h"
#include "library/files/statistics_lines.h"
#include "library/records/audio_tag_history_list.h"
#include "library/stats/dynamic_tag_info.h"

#include <QFile>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString Field(const QStringList& fields, int i) { return i < fields.size() ? fields[i] : QString(); }

QString ReadText(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray bytes = in.readAll();
    if (!TextCodec::IsValidUtf8(bytes)) std::abort();
    return QString::fromUtf8(bytes);
}

}  // namespace

int FuzzHistory(const std::uint8_t* data, std::size_t size) {
    const QString text = TextCodec::Decode(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    TaudioTagHistoryList history;
    history.Clock = [] { return 46000.75; };  // 8 Dec 2025, 18:00
    history.KeepSessionHistoryFiles = true;
    history.CsvSeparator = QLatin1Char(size % 2 ? ';' : ',');
    QSet<QString> files;
    int plays = 0;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(Field(fields, 0));
        tag->SetArtist(Field(fields, 1));
        tag->SetTitle(Field(fields, 2));
        tag->SetAlbum(Field(fields, 3));
        tag->SetDate(Field(fields, 4));
        tag->SetDuration(Field(fields, 5).toInt());
        tag->SetMediaType(Field(fields, 6).toUInt());
        if (fields.size() > 7) {
            auto info = std::make_shared<TdynamicTagInfo>();
            QString name;
            if (StatisticsLines::Parse(QStringLiteral("x|") + fields.mid(7).join(QLatin1Char('|')), &name,
                                       info.get()) == StatisticsLines::TlineResult::Values)
                tag->SetStatistics(info);
        }
        if (!history.Add(tag)) std::abort();
        files.insert(tag->Filename());
        ++plays;
    }
    const QString file = FuzzScratchFolder() + QStringLiteral("/history/history.txt");
    history.Save(file);

    // A track's text has no line feed (the input was split at them), so each play is one line:
    // its time, artist, title and file, or only the title of a track tagged without an artist.
    QStringList lines = ReadText(file).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.size() != plays) std::abort();
    for (int i = 0; i < plays; ++i) {
        const TaudioTag& tag = *history.Items(i);
        if (tag.Artist().isEmpty() && tag.HasTagInfo()
                ? lines[i] != tag.Title()
                : !lines[i].endsWith(QStringLiteral(" (") + tag.Filename() + QLatin1Char(')')))
            std::abort();
    }

    QStringList rows = ReadText(history.CsvFileName()).split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    if (rows.size() != files.size() + 1) std::abort();
    if (!QFile::remove(history.CsvFileName()) || !QFile::remove(file)) std::abort();
    return 0;
}
