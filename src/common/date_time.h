// Date-time values as the data files hold them: day counts since 30 December 1899 in a double,
// the fraction being the time of day; plus the 80-bit extended float the binary files store them in.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

using TDateTime = double;

namespace DateTimeUtil {

// Local wall-clock time, as the files keep it (no time zone is stored).
TDateTime FromQDateTime(const QDateTime& dt) noexcept;
QDateTime ToQDateTime(TDateTime days);
TDateTime Now();
TDateTime EncodeDate(int year, int month, int day) noexcept;
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int msec = 0) noexcept;

// "yyyymmddhhnnss" (n = minutes) as the statistics lines write it; Parse returns false on text
// that is not a valid date-time.
QString FormatCompact(TDateTime days);
bool ParseCompact(const QString& text, TDateTime* out);

// The 10-byte little-endian 80-bit extended float, converted by hand (no long double tricks, so
// the bytes are the same on every compiler).
std::array<std::uint8_t, 10> ToExtended(double value) noexcept;
double FromExtended(const std::uint8_t* bytes) noexcept;

}  // namespace DateTimeUtil
