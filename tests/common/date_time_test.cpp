/*
 * Tests the date-time helpers that count days from 30 December 1899, with a fraction for the time
 * of day. It also covers parsing and formatting a 14-digit compact form, and converting doubles to
 * and from a 10-byte extended float. Each case checks both directions, so encoding and decoding
 * must agree.
 */
#include "common/date_time.h"

#include <gtest/gtest.h>

TEST(DateTimeUtil, DayCountsFromTheEpoch) {
    struct Case {
        int y, mo, d, h, mi, s;
        double days;
    };
    // 1900-01-01 is day 2 because 30 and 31 December are days 0 and 1. The last case, 29 December
    // at 06:00, gives -1.25 rather than -0.75: before day zero the time fraction counts away from
    // zero, and ToQDateTime must read it back the same way.
    const Case cases[] = {{1899, 12, 30, 0, 0, 0, 0.0},
                          {1900, 1, 1, 0, 0, 0, 2.0},
                          {2000, 1, 1, 12, 0, 0, 36526.5},
                          {1899, 12, 29, 6, 0, 0, -1.25}};
    for (const auto& c : cases) {
        const double days = DateTimeUtil::EncodeDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_DOUBLE_EQ(days, c.days) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_EQ(DateTimeUtil::ToQDateTime(days), QDateTime(QDate(c.y, c.mo, c.d), QTime(c.h, c.mi, c.s)));
    }
    double parsed = 0;
    EXPECT_TRUE(DateTimeUtil::ParseCompact(QStringLiteral("20240229235959"), &parsed));
    EXPECT_EQ(DateTimeUtil::FormatCompact(parsed), QStringLiteral("20240229235959"));
    EXPECT_FALSE(DateTimeUtil::ParseCompact(QStringLiteral("20230229000000"), &parsed));  // no 29 Feb
    EXPECT_FALSE(DateTimeUtil::ParseCompact(QStringLiteral("2024"), &parsed));
}

TEST(DateTimeUtil, ExtendedFloatKnownBytes) {
    struct Case {
        double value;
        std::array<std::uint8_t, 10> bytes;
    };
    const Case cases[] = {
        {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {2.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40}},
        {-1.5, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xBF}},
        {45000.5, {0, 0, 0, 0, 0, 0x80, 0xC8, 0xAF, 0x0E, 0x40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtil::ToExtended(c.value), c.bytes) << c.value;
        EXPECT_EQ(DateTimeUtil::FromExtended(c.bytes.data()), c.value) << c.value;
    }
    // These values are checked only by round trip with exact equality, so no bits may be lost.
    // That includes a subnormal such as 1e-310 and a value with many digits.
    for (double v : {1e-310, 45123.123456789, -7.25e300}) {
        const auto bytes = DateTimeUtil::ToExtended(v);
        EXPECT_EQ(DateTimeUtil::FromExtended(bytes.data()), v);
    }
}
