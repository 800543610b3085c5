#include "library/records/audio_tag_history_list.h"

#include "common/errors.h"
#include "common/my_string_list.h"
#include "common/paths.h"
#include "common/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

bool TaudioTagHistoryList::Add(const TtagPtr& tag) {
    if (!tag) return false;
    // The record played is usually the library's: its ModDate is the file time the scanner
    // compares, so the start time goes on a copy.
    TtagPtr entry = tag->Clone();
    entry->SetModDate(Now());
    return TaudioTagList::Add(entry);
}

void TaudioTagHistoryList::Lines(TmyStringList& strings) const {
    DisplayLines(strings, false, 0xFFFFFFFFu, false, tdfTimeArtistTitleFilename);
}

QString TaudioTagHistoryList::ChooseCsvName(const QString& folder) {
    if (FCsvNameChosen) return FCsvFileName;
    const QString stem = Paths::IncludeTrailingSlash(folder) +
                         DateTimeUtil::ToQDateTime(Now()).toString(QStringLiteral("yyyyMMdd")) +
                         QLatin1Char('_');
    for (int n = 1;; ++n) {
        const QString name = stem + QStringLiteral("%1_History.csv").arg(n, 4, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(name)) {
            FCsvFileName = name;
            break;
        }
    }
    FCsvNameChosen = true;
    return FCsvFileName;
}

void TaudioTagHistoryList::Save(const QString& fileName) {
    const QString folder = Paths::ExtractFilePath(fileName);
    if (!FCsvNameChosen) ChooseCsvName(folder);
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw EvjError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));

    TmyStringList lines;
    Lines(lines);
    SaveWholeFile(fileName, lines.Text().toUtf8());
    if (!KeepSessionHistoryFiles) return;

    // One row per file, the latest play of it. The plays of one file are found by the exact
    // name: the sort order below ignores letter case and puts the track number first, which a
    // rescan between two plays may have changed.
    QSet<QString> seen;
    std::vector<TtagPtr> rows;
    for (auto it = ItemVector().rbegin(); it != ItemVector().rend(); ++it)
        if (!seen.contains((*it)->Filename())) {
            seen.insert((*it)->Filename());
            rows.push_back(*it);
        }
    std::stable_sort(rows.begin(), rows.end(), [](const TtagPtr& a, const TtagPtr& b) {
        const int c = CompareTags(*a, *b, tstTrackFilename, tsoAscending);
        return c != 0 ? c < 0 : a->Filename() < b->Filename();
    });
    QString csv = TaudioTag::CsvLine(TaudioTag::CsvHeader(true), CsvSeparator) + QLatin1Char('\n');
    for (const TtagPtr& tag : rows)
        csv += TaudioTag::CsvLine(tag->CsvFields(true, QString()), CsvSeparator) + QLatin1Char('\n');
    SaveWholeFile(FCsvFileName, csv.toUtf8());
}
