/*
 * Covers the coin value table: its six defaults and their descriptions, lookups out of range,
 * money formatted from 64-bit cents with a prefix, a suffix and an optional decimal point, and
 * reading and writing the table in an ini section.
 */
#include "coinop/coin_values.h"
#include "common/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TcoinValues, DefaultTableAndDescriptions) {
    TcoinValues v;
    EXPECT_EQ(v.Count(), 6);
    EXPECT_EQ(v.DescribeAll(), (QStringList{"Value 1: $2.00", "Value 2: $1.00", "Value 3: $0.20",
                                            "Value 4: $0.10", "Value 5: Token", "Value 6: $0.00"}));
    // Indices run 0 to Count-1; anything else reads as 0 and describes as "invalid", while
    // descriptions number values from 1.
    EXPECT_EQ(v.Value(6), 0);
    EXPECT_EQ(v.Value(-1), 0);
    EXPECT_EQ(v.Describe(6), "invalid");
}

TEST(TcoinValues, FormatsMoneyWithoutRounding) {
    struct Case {
        bool decimal;
        const char* prefix;
        const char* suffix;
        std::int64_t value;
        const char* want;
    };
    // A negative amount keeps the prefix first ("$-2.50"), and the smallest 64-bit value still
    // formats without overflow.
    const Case cases[] = {
        {true, "$", "", 150, "$1.50"},
        {false, "$", "", 150, "$150"},
        {true, "", " EUR", 5, "0.05 EUR"},
        {true, "$", "", -250, "$-2.50"},
        // 64-bit amounts keep every cent (a double would not).
        {true, "$", "", 9007199254740993LL, "$90071992547409.93"},
        {true, "$", "", std::numeric_limits<std::int64_t>::min(), "$-92233720368547758.08"},
    };
    for (const Case& c : cases) {
        TcoinValues v;
        v.SetDecimal(c.decimal);
        v.SetPrefix(c.prefix);
        v.SetSuffix(c.suffix);
        EXPECT_EQ(v.FormatValue(c.value), QString::fromUtf8(c.want)) << c.want;
    }
}

TEST(TcoinValues, ReadsInFileOrderSkippingBadLinesAndWritesBack) {
    TiniFile ini;
    ini.LoadFromText(
        "[CoinValues]\nCoinValue3=5\nCoinValue0=50\nCoinValue1=fifty\nCoinValue2=-1\nCoinValue4="
        "99999999999\n");
    TcoinValues v;
    int changes = 0;
    v.OnChange.Add(&changes, [&] { ++changes; });
    const QStringList problems = v.ReadSettings(ini);
    // A whole read fires OnChange once, not once per value.
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(v.Count(), 3);
    EXPECT_EQ(v.Value(0), 5);
    EXPECT_EQ(v.Value(1), 50);
    EXPECT_EQ(v.Value(2), -1);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("fifty"));

    TiniFile out;
    out.LoadFromText("[CoinValues]\nOld=1\n");
    // Writing replaces the section: Old goes, and keys are numbered from 0 in table order.
    v.WriteSettings(out);
    EXPECT_EQ(out.ReadSectionValues("CoinValues"),
              (QStringList{"CoinValue0=5", "CoinValue1=50", "CoinValue2=-1"}));

    TiniFile empty;
    // An ini without the section brings back the six defaults.
    v.ReadSettings(empty);
    EXPECT_EQ(v.Count(), 6);
}
