// The line codec of the statistics file ("dyninfo.dat"): one line per file, the file name, "|"
// and six fields (date added, rating, times played, last played, times queued, last queued).
// Dates are "yyyymmddhhnnss" in local time. Pure functions; any thread.
#pragma once

#include "common/date_time.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class TdynamicTagInfo;

namespace StatisticsLines {

enum class TlineResult {
    Ignored,   // no "|": not a statistics line
    Defaults,  // a file name without the six fields: a record with default values
    Values,    // a file name and its six fields
};

// Parses one line (a trailing "\r" is dropped). The six fields are taken from the right, so a
// file name holding "|" keeps its statistics. A field may be enclosed in double quotes with
// doubled quotes inside. A date that is not a valid date-time reads as 0; a number that is not
// an integer keeps the field's default; the rating is held to -1..5. On Defaults, info is reset
// to a fresh record's values (DateAdded 0).
TlineResult Parse(QStringView line, QString* fileName, TdynamicTagInfo* info);

// The same on the bytes of a file's line: the file name is decoded as UTF-8, or as Windows-1252
// when the file is not UTF-8 (see TextCodec). The fields are plain ASCII either way.
TlineResult ParseBytes(QByteArrayView line, bool utf8, QString* fileName, TdynamicTagInfo* info);

// The line for a record, without line end.
QString Format(const QString& fileName, const TdynamicTagInfo& info);
// The same, appended as UTF-8 to out with a "\n" (the fast path of saving).
void AppendUtf8(QByteArray& out, const QString& fileName, const TdynamicTagInfo& info);

// "yyyymmddhhnnss" of a day count (0 gives "18991230000000"), and back: false on text that is
// not 14 digits forming a valid date-time.
QString FormatDate(TDateTime days);
bool ParseDate(QStringView text, TDateTime* out) noexcept;

}  // namespace StatisticsLines
