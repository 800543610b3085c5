/*
 * Converts one file's play statistics to and from one text line: the file name, then six
 * "|"-separated fields for date added, rating, times played, last played, times queued and last
 * queued. Dates are day counts from kEpoch with the time of day as the fraction, written as 14
 * digits of year, month, day, hour, minute and second. Parse reads a line back and takes the last
 * six fields, so a name holding "|" survives. AppendUtf8 writes a line, and Format reuses it for a
 * single line without its newline. A field may be double-quoted, with doubled quotes inside.
 */
#include "library/statistics_lines.h"

#include "library/dynamic_tag_info.h"

#include <QDate>

#include <cmath>
#include <optional>

namespace {

// Day 0 of a TDateTime; ParseDate and DateChars both count from it, so a date written and read
// back lands on the same day.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
constexpr int kFields = 6;

// A field's text without its enclosing quotes; doubled quotes inside become one.
QString Unquote(QStringView field) {
    // An unquoted field comes back as is. Example: the field "x""y" with its outer quotes gives
    // x"y.
    if (!field.startsWith(QLatin1Char('"'))) return field.toString();
    QString out;
    for (qsizetype i = 1; i < field.size(); ++i) {
        if (field[i] == QLatin1Char('"')) {
            if (i + 1 < field.size() && field[i + 1] == QLatin1Char('"')) {
                out += QLatin1Char('"');
                ++i;
                continue;
            }
            break;  // the closing quote; anything after it up to the separator is dropped
        }
        out += field[i];
    }
    return out;
}

// Splits at "|" outside double quotes, keeping each piece's raw text.
void SplitFields(QStringView text, std::vector<QStringView>& out) {
    out.clear();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // A quote opens quoting only as a field's first character; anywhere else it is plain
            // text. Example: a|"b|c"|d splits into a, "b|c" and d, with the quotes kept for
            // Unquote.
            if (!quoted && i == start) {
                quoted = true;
            } else if (quoted) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) ++i;  // a doubled quote
                else quoted = false;
            }
        } else if (c == QLatin1Char('|') && !quoted) {
            out.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is pushed even when empty, so n bars outside quotes always give n+1 fields.
    out.push_back(text.sliced(start));
}

// Nullopt for any text that is not a whole integer, so the caller keeps its default.
std::optional<int> ToInt(QStringView field) {
    bool ok = false;
    const int v = field.startsWith(QLatin1Char('"')) ? Unquote(field).trimmed().toInt(&ok) : field.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// A missing or malformed date becomes 0 rather than an error.
TDateTime ToDate(QStringView field) {
    TDateTime value = 0;
    if (field.startsWith(QLatin1Char('"'))) {
        const QString plain = Unquote(field);
        if (!StatisticsLines::ParseDate(plain, &value)) return 0;
    } else if (!StatisticsLines::ParseDate(field, &value)) {
        return 0;
    }
    return value;
}

void AppendDigits(char*& p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    p += width;
}

// The 14 characters of a date into buf; false when the year does not fit four digits.
bool DateChars(TDateTime days, char* buf) {
    // Non-finite values, and those too far from the epoch, are refused before any QDate
    // arithmetic; callers then write the all-zero date.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return false;
    double whole = std::trunc(days);
    // The time of day comes from the fraction's magnitude, so -1.25 gives day -1 at 06:00,
    // matching how ParseDate stores dates before the epoch. Rounding can reach a whole day:
    // 0.9999999999 rounds to 86400000 ms, which carries one day away from zero with ms 0.
    qint64 ms = std::llround(std::fabs(days - whole) * static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    const QDate d = kEpoch.addDays(static_cast<qint64>(whole));
    if (d.year() < 0 || d.year() > 9999) return false;
    const int secs = static_cast<int>(ms / 1000);
    char* p = buf;
    AppendDigits(p, d.year(), 4);
    AppendDigits(p, d.month(), 2);
    AppendDigits(p, d.day(), 2);
    AppendDigits(p, secs / 3600, 2);
    AppendDigits(p, secs / 60 % 60, 2);
    AppendDigits(p, secs % 60, 2);
    return true;
}

}  // namespace

namespace StatisticsLines {

bool ParseDate(QStringView text, TDateTime* out) noexcept {
    // Exactly 14 digits are needed; any other length or a non-digit fails and leaves *out
    // untouched.
    if (text.size() != 14) return false;
    int digits[14];
    for (int i = 0; i < 14; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return false;
        digits[i] = c - u'0';
    }
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) v = v * 10 + digits[i];
        return v;
    };
    const QDate d(num(0, 4), num(4, 2), num(6, 2));
    const int h = num(8, 2), m = num(10, 2), s = num(12, 2);
    // QDate refuses impossible days such as month 13 or day 31 of a 30-day month; hour 24 and
    // second 60 are refused here.
    if (!d.isValid() || h > 23 || m > 59 || s > 59) return false;
    const double days = static_cast<double>(kEpoch.daysTo(d));
    const double frac = (h * 3600 + m * 60 + s) * 1000.0 / static_cast<double>(kMsPerDay);
    // Days before the epoch keep the time of day as a positive fraction of a negative count.
    *out = days >= 0 ? days + frac : days - frac;
    return true;
}

QString FormatDate(TDateTime days) {
    char buf[14];
    // Fourteen zeros make QDate(0, 0, 0), which ParseDate refuses, so such a field reads back as 0
    // through ToDate.
    if (!DateChars(days, buf)) return QStringLiteral("00000000000000");
    return QString::fromLatin1(buf, 14);
}

TlineResult Parse(QStringView line, QString* fileName, TdynamicTagInfo* info) {
    // CRLF line ends are accepted. A line without any "|" carries no statistics and is ignored.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar < 0) return TlineResult::Ignored;
    // Reused per thread to spare an allocation per line; its views point into line and are only
    // valid during this call.
    thread_local std::vector<QStringView> fields;
    SplitFields(line.sliced(bar + 1), fields);
    // With fewer than six fields the name is the text before the first "|" and the statistics are
    // reset to defaults.
    if (fields.size() < static_cast<std::size_t>(kFields)) {
        *fileName = line.left(bar).toString();
        *info = TdynamicTagInfo();
        return TlineResult::Defaults;
    }
    // Everything left of the last six fields is the file name, "|" and all.
    const QStringView first = fields[fields.size() - kFields];
    *fileName = line.left(first.data() - line.data() - 1).toString();
    const QStringView* f = &fields[fields.size() - kFields];
    // Starts from defaults, so a field that fails to parse keeps the default, never the caller's
    // previous value; SetRating clamps an out-of-range rating.
    TdynamicTagInfo fresh;
    fresh.DateAdded = ToDate(f[0]);
    if (const auto v = ToInt(f[1])) fresh.SetRating(*v);
    if (const auto v = ToInt(f[2])) fresh.TimesPlayed = *v;
    fresh.LastPlayed = ToDate(f[3]);
    if (const auto v = ToInt(f[4])) fresh.TimesQueued = *v;
    fresh.LastQueued = ToDate(f[5]);
    *info = fresh;
    return TlineResult::Values;
}

QString Format(const QString& fileName, const TdynamicTagInfo& info) {
    QByteArray bytes;
    AppendUtf8(bytes, fileName, info);
    // Drops the newline that AppendUtf8 ends every line with.
    bytes.chop(1);
    return QString::fromUtf8(bytes);
}

void AppendUtf8(QByteArray& out, const QString& fileName, const TdynamicTagInfo& info) {
    // The name is written as it is; Parse finds it again by taking the last six fields.
    out += fileName.toUtf8();
    char buf[14];
    auto date = [&](TDateTime d) {
        out += '|';
        if (DateChars(d, buf)) out.append(buf, 14);
        else out += "00000000000000";
    };
    auto number = [&](int v) {
        out += '|';
        out += QByteArray::number(v);
    };
    date(info.DateAdded);
    number(info.Rating());
    number(info.TimesPlayed);
    date(info.LastPlayed);
    number(info.TimesQueued);
    date(info.LastQueued);
    out += '\n';
}

}  // namespace StatisticsLines
