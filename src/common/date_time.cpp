/*
 * Converts between TDateTime, a count of days from Epoch() with the time of day as the fraction,
 * and QDateTime, and packs doubles into the 10-byte x87 extended format and back. ToQDateTime
 * undoes FromQDateTime. The encoders and ParseCompact check their fields before building on
 * FromQDateTime, and FormatCompact writes the 14-digit form that ParseCompact reads.
 */
#include "common/date_time.h"

#include <cmath>
#include <cstring>

namespace {

// A function, not a namespace-level object: other files' constants may be computed from it
// before this file's static objects exist.
QDate Epoch() { return QDate(1899, 12, 30); }
constexpr double kMsPerDay = 86400000.0;

}  // namespace

namespace DateTimeUtil {

// Invalid input gives 0. For 06:00 two days before the epoch, days is -2 and frac 0.25, giving
// -2.25 rather than -1.75.
TDateTime FromQDateTime(const QDateTime& dt) noexcept {
    if (!dt.isValid()) return 0;
    const double days = static_cast<double>(Epoch().daysTo(dt.date()));
    const double frac = dt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Days before the epoch keep the time of day as a positive fraction of a negative day count.
    return days >= 0 ? days + frac : days - frac;
}

// The fraction's sign is dropped, so -2.25 decodes back to two days before the epoch at 06:00.
QDateTime ToQDateTime(TDateTime days) {
    double whole = std::trunc(days);
    const double frac = std::fabs(days - whole);
    qint64 ms = std::llround(frac * kMsPerDay);
    // Rounding can reach a whole day when the fraction lies within half a millisecond of 1; that
    // day is carried into whole, away from zero.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        whole += days >= 0 ? 1 : -1;
    }
    return QDateTime(Epoch().addDays(static_cast<qint64>(whole)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }

// Returns whole days only; an invalid date gives 0.
TDateTime EncodeDate(int year, int month, int day) noexcept {
    const QDate d(year, month, day);
    return d.isValid() ? static_cast<double>(Epoch().daysTo(d)) : 0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec) noexcept {
    const QDate d(year, month, day);
    const QTime t(hour, minute, second, msec);
    if (!d.isValid() || !t.isValid()) return 0;
    return FromQDateTime(QDateTime(d, t));
}

QString FormatCompact(TDateTime days) { return ToQDateTime(days).toString(QStringLiteral("yyyyMMddHHmmss")); }

// Accepts exactly 14 digits laid out as yyyyMMddHHmmss; on any failure *out is left unchanged.
bool ParseCompact(const QString& text, TDateTime* out) {
    if (text.size() != 14) return false;
    for (const QChar c : text)
        if (!c.isDigit()) return false;
    const QDate d(text.mid(0, 4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    const QTime t(text.mid(8, 2).toInt(), text.mid(10, 2).toInt(), text.mid(12, 2).toInt());
    if (!d.isValid() || !t.isValid()) return false;
    *out = FromQDateTime(QDateTime(d, t));
    return true;
}

// Writes the 80-bit format little-endian: eight mantissa bytes with an explicit integer bit at bit
// 63, then the sign and a 15-bit exponent biased by 16383 instead of 1023.
std::array<std::uint8_t, 10> ToExtended(double value) noexcept {
    std::array<std::uint8_t, 10> out{};
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 63;
    const int exp = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
    std::uint16_t e80 = 0;
    std::uint64_t mant = 0;
    if (exp == 0 && frac == 0) {
        // zero
    } else if (exp == 0x7FF) {
        // Infinity and NaN keep the all-ones exponent, and a NaN's fraction bits go along.
        e80 = 0x7FFF;
        mant = (std::uint64_t(1) << 63) | (frac << 11);
    } else if (exp == 0) {
        // Subnormal double: normalise, the 80-bit format has room for it.
        int shift = 0;
        // For the smallest subnormal, frac 1, shift ends at 52 and the exponent is 1-1023-52 =
        // -1074, biased to 15309.
        while (!(frac & (std::uint64_t(1) << 52))) {
            frac <<= 1;
            ++shift;
        }
        e80 = static_cast<std::uint16_t>(1 - 1023 - shift + 16383);
        mant = frac << 11;
    } else {
        e80 = static_cast<std::uint16_t>(exp - 1023 + 16383);
        // The 52 fraction bits, shifted by 11, sit just under the integer bit.
        mant = (std::uint64_t(1) << 63) | (frac << 11);
    }
    if (negative) e80 |= 0x8000;
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(mant >> (8 * i));
    out[8] = static_cast<std::uint8_t>(e80);
    out[9] = static_cast<std::uint8_t>(e80 >> 8);
    return out;
}

double FromExtended(const std::uint8_t* bytes) noexcept {
    std::uint64_t mant = 0;
    // Bytes 7 down to 0 rebuild the little-endian mantissa.
    for (int i = 7; i >= 0; --i) mant = (mant << 8) | bytes[i];
    const int se = bytes[8] | (bytes[9] << 8);
    const bool negative = se & 0x8000;
    // The mantissa is read as an integer, so 63 more is taken off the exponent: 1.0 is mant 2^63
    // with exp 16383.
    const int exp = se & 0x7FFF;
    double value;
    // With exponent 0x7FFF, nothing below the integer bit means infinity and anything more a NaN;
    // other values, subnormal ones included, are scaled by ldexp.
    if (exp == 0 && mant == 0)
        value = 0.0;
    else if (exp == 0x7FFF)
        value = (mant << 1) ? std::nan("") : INFINITY;
    else
        value = std::ldexp(static_cast<double>(mant), exp - 16383 - 63);
    return negative ? -value : value;
}

}  // namespace DateTimeUtil
