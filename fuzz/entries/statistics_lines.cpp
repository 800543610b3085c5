// Feeds arbitrary bytes to the statistics-file line reader, line by line as a load does. Whatever
// the bytes, parsing must end cleanly, and a line that gives values must be written back to a
// line that reads to the same file name and counts.
#include "fuzz_entries.h"

#include "common/text_codec.h"
#include "library/files/statistics_lines.h"
#include "library/stats/dynamic_tag_info.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

int FuzzStatisticsLines(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool utf8 = TextCodec::IsValidUtf8(bytes);
    for (const QByteArray& line : bytes.split('\n')) {
        QString name;
        TdynamicTagInfo info;
        if (StatisticsLines::ParseBytes(line, utf8, &name, &info) != StatisticsLines::TlineResult::Values)
            continue;
        if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) continue;
        QString again;
        TdynamicTagInfo reread;
        if (StatisticsLines::Parse(StatisticsLines::Format(name, info), &again, &reread) !=
                StatisticsLines::TlineResult::Values ||
            again != name || reread.Rating() != info.Rating() || reread.TimesPlayed != info.TimesPlayed ||
            reread.TimesQueued != info.TimesQueued)
            std::abort();
    }
    return 0;
}
