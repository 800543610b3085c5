// The play history of one run: a copy of every started track stamped with its start time, the
// "history.txt" lines and, when the option is on, a CSV file of this run's tracks with their
// statistics. Owned by the jukebox; UI thread only.
#pragma once

#include "library/records/audio_tag_list.h"

#include <QChar>
#include <QString>

#include <functional>

class TaudioTagHistoryList : public TaudioTagList {
public:
    // Adds a copy of the record (statistics link shared) with ModDate stamped now; the record
    // itself is left as it is.
    bool Add(const TtagPtr& tag) override;

    // The display lines of every track, oldest first, with start time and file name.
    void Lines(TmyStringList& strings) const;
    // Writes the lines to fileName (its folder is created when missing); with
    // KeepSessionHistoryFiles also replaces this run's CSV file in that folder, one row per
    // file. Throws EvjError naming the file that could not be written.
    void Save(const QString& fileName);
    // The first "yyyymmdd_nnnn_History.csv" of today that does not exist in the folder; kept
    // for the rest of the run.
    QString ChooseCsvName(const QString& folder);

    const QString& CsvFileName() const noexcept { return FCsvFileName; }
    bool CsvNameChosen() const noexcept { return FCsvNameChosen; }
    bool KeepSessionHistoryFiles = false;
    QChar CsvSeparator = QLatin1Char(',');
    std::function<TDateTime()> Clock;

private:
    TDateTime Now() const { return Clock ? Clock() : DateTimeUtil::Now(); }

    QString FCsvFileName;
    bool FCsvNameChosen = false;
};
