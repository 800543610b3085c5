/*
 * Converts one line of the statistics file to a file name plus six fields and back, and converts
 * day counts to and from 14-digit date text. Dates are day counts from kEpoch, with the time of
 * day as the fraction. ParseBytes splits the line with SplitFields and reads the last six pieces
 * with ToDate and ToInt. AppendUtf8 writes a whole line straight into a reserved byte buffer.
 * Format and Parse wrap those byte-level routines for QString callers.
 */
#include "library/files/statistics_lines.h"

#include "common/text_codec.h"
#include "library/stats/dynamic_tag_info.h"

#include <QDate>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
// The number of trailing fields on a line: date added, rating, times played, last played, times
// queued and last queued.
constexpr std::size_t kFields = 6;

// A field's text without its enclosing quotes; doubled quotes inside become one. Anything after
// the closing quote up to the separator is dropped.
QByteArray Unquote(QByteArrayView field) {
    // An unquoted field is returned as it is. A field with an opening quote but no closing quote
    // runs to the end of the field.
    if (!field.startsWith('"')) return field.toByteArray();
    QByteArray out;
    for (qsizetype i = 1; i < field.size(); ++i) {
        if (field[i] == '"') {
            if (i + 1 < field.size() && field[i + 1] == '"') {
                out += '"';
                ++i;
                continue;
            }
            break;
        }
        out += field[i];
    }
    return out;
}

// Splits at "|" outside double quotes, keeping each piece's raw bytes.
void SplitFields(QByteArrayView text, std::vector<QByteArrayView>& out) {
    out.clear();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A quote opens a quoted section only as the first byte of a field, so a quote in the
            // middle of plain text is kept as an ordinary byte.
            if (!quoted && i == start) {
                quoted = true;
            } else if (quoted) {
                if (i + 1 < text.size() && text[i + 1] == '"')
                    ++i;  // a doubled quote
                else
                    quoted = false;
            }
        } else if (c == '|' && !quoted) {
            out.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last piece is pushed after the loop, so text with no "|" yields one field and a trailing
    // "|" yields an empty last field. The views point into text, so they are valid only while text
    // lives.
    out.push_back(text.sliced(start));
}

std::optional<int> ToInt(QByteArrayView field) {
    QByteArray plain;
    if (field.startsWith('"')) {
        plain = Unquote(field);
        field = plain;
    }
    field = field.trimmed();
    bool negative = false;
    if (!field.isEmpty() && (field[0] == '-' || field[0] == '+')) {
        negative = field[0] == '-';
        field = field.sliced(1);
    }
    // At most 10 digits, so v cannot overflow qint64 before the range check below. For example,
    // "2147483648" is parsed but then rejected by that check.
    if (field.isEmpty() || field.size() > 10) return std::nullopt;
    qint64 v = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

template <typename Ch>
bool ParseDigits(const Ch* text, qsizetype size, TDateTime* out) noexcept {
    if (size != 14) return false;
    int digits[14];
    for (int i = 0; i < 14; ++i) {
        const auto c = static_cast<unsigned>(text[i]);
        if (c < '0' || c > '9') return false;
        digits[i] = static_cast<int>(c - '0');
    }
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) v = v * 10 + digits[i];
        return v;
    };
    const QDate d(num(0, 4), num(4, 2), num(6, 2));
    const int h = num(8, 2), m = num(10, 2), s = num(12, 2);
    if (!d.isValid() || h > 23 || m > 59 || s > 59) return false;
    const double days = static_cast<double>(kEpoch.daysTo(d));
    // 12:00:00 gives 43200000 / 86400000 = 0.5.
    const double frac = (h * 3600 + m * 60 + s) * 1000.0 / static_cast<double>(kMsPerDay);
    // Days before the epoch keep the time of day as a positive fraction of a negative count.
    *out = days >= 0 ? days + frac : days - frac;
    return true;
}

TDateTime ToDate(QByteArrayView field) {
    TDateTime value = 0;
    if (field.startsWith('"')) {
        const QByteArray plain = Unquote(field);
        return ParseDigits(plain.constData(), plain.size(), &value) ? value : 0;
    }
    return ParseDigits(field.data(), field.size(), &value) ? value : 0;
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
    // The limit keeps addDays and llround within range. A NaN or infinite value fails here.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) return false;
    double whole = std::trunc(days);
    qint64 ms = std::llround(std::fabs(days - whole) * static_cast<double>(kMsPerDay));
    // Rounding can reach a whole day, for example with a fraction of 0.9999999999. The day is then
    // carried into whole, away from zero to match how negative values are stored.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        whole += days >= 0 ? 1 : -1;
    }
    int year = 0, month = 0, day = 0;
    kEpoch.addDays(static_cast<qint64>(whole)).getDate(&year, &month, &day);
    if (year < 0 || year > 9999) return false;
    const int secs = static_cast<int>(ms / 1000);
    char* p = buf;
    AppendDigits(p, year, 4);
    AppendDigits(p, month, 2);
    AppendDigits(p, day, 2);
    AppendDigits(p, secs / 3600, 2);
    AppendDigits(p, secs / 60 % 60, 2);
    AppendDigits(p, secs % 60, 2);
    return true;
}

QString DecodeName(QByteArrayView bytes, bool utf8) {
    if (utf8) return QString::fromUtf8(bytes);
    return TextCodec::DecodeWindows1252(bytes.toByteArray());
}

}  // namespace

namespace StatisticsLines {

bool ParseDate(QStringView text, TDateTime* out) noexcept {
    return ParseDigits(text.utf16(), text.size(), out);
}

QString FormatDate(TDateTime days) {
    char buf[14];
    if (!DateChars(days, buf)) return QStringLiteral("00000000000000");
    return QString::fromLatin1(buf, 14);
}

TlineResult ParseBytes(QByteArrayView line, bool utf8, QString* fileName, TdynamicTagInfo* info) {
    if (line.endsWith('\r')) line.chop(1);
    const qsizetype bar = line.indexOf('|');
    if (bar < 0) return TlineResult::Ignored;
    // The vector is reused for every call on this thread so that parsing does not allocate each
    // time. It only holds views into line.
    thread_local std::vector<QByteArrayView> fields;
    SplitFields(line.sliced(bar + 1), fields);
    // With fewer than six fields, the name is everything before the first "|".
    if (fields.size() < kFields) {
        *fileName = DecodeName(line.first(bar), utf8);
        *info = TdynamicTagInfo();
        return TlineResult::Defaults;
    }
    // Everything left of the last six fields is the file name, "|" and all.
    const QByteArrayView* f = &fields[fields.size() - kFields];
    *fileName = DecodeName(line.first(f[0].data() - line.data() - 1), utf8);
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

TlineResult Parse(QStringView line, QString* fileName, TdynamicTagInfo* info) {
    // The name is read back as UTF-8 because the QString has already been converted to UTF-8 here.
    return ParseBytes(line.toUtf8(), true, fileName, info);
}

QString Format(const QString& fileName, const TdynamicTagInfo& info) {
    QByteArray bytes;
    AppendUtf8(bytes, fileName, info);
    // Drops the "\n" that AppendUtf8 ends every line with.
    bytes.chop(1);
    return QString::fromUtf8(bytes);
}

void AppendUtf8(QByteArray& out, const QString& fileName, const TdynamicTagInfo& info) {
    // Most names are plain ASCII: they are copied straight into the line.
    bool ascii = true;
    for (const QChar c : fileName)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) out += fileName.toUtf8();
    // 82 bytes: three dates of "|" plus 14 digits, three numbers of "|" plus a sign and up to 10
    // digits, and the line end. The buffer is resized to this worst case and shrunk to what was
    // written at the end.
    constexpr qsizetype kFieldsMax = 3 * (1 + 14) + 3 * (1 + 11) + 1;
    const qsizetype start = out.size();
    const qsizetype needed = start + (ascii ? fileName.size() : 0) + kFieldsMax;
    if (needed > out.capacity())
        out.reserve(std::max(needed, 2 * out.capacity()));  // resize alone grows exactly
    out.resize(needed);
    char* p = out.data() + start;
    if (ascii)
        for (const QChar c : fileName) *p++ = static_cast<char>(c.unicode());
    auto date = [&p](TDateTime d) {
        *p++ = '|';
        // A zero date is written as the epoch's own text, without the conversion.
        if (d == 0)
            std::memcpy(p, "18991230000000", 14);
        else if (!DateChars(d, p))
            std::memcpy(p, "00000000000000", 14);
        p += 14;
    };
    auto number = [&p](int v) {
        *p++ = '|';
        char digits[12];
        int n = 0;
        // The negation is done in unsigned arithmetic, so INT_MIN becomes 2147483648 without
        // overflowing int.
        unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (v < 0) *p++ = '-';
        while (n > 0) *p++ = digits[--n];
    };
    date(info.DateAdded);
    number(info.Rating());
    number(info.TimesPlayed);
    date(info.LastPlayed);
    number(info.TimesQueued);
    date(info.LastQueued);
    *p++ = '\n';
    out.resize(p - out.constData());
}

}  // namespace StatisticsLines
