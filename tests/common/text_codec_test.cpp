/*
 * Tests that decoding reads bytes as UTF-8 when they are valid UTF-8, dropping a byte-order mark,
 * and as Windows-1252 otherwise. It also checks that Windows-1252 encoding and decoding are exact
 * inverses.
 */
#include "common/text_codec.h"

#include <gtest/gtest.h>

TEST(TextCodec, Utf8OrWindows1252) {
    struct Case {
        QByteArray bytes;
        QString want;
    };
    const Case cases[] = {
        {"Caf\xC3\xA9", QStringLiteral("Café")},                        // UTF-8
        {"\xEF\xBB\xBFMot\xC3\xB6rhead", QStringLiteral("Motörhead")},  // with byte-order mark
        {"Caf\xE9", QStringLiteral("Café")},                            // Windows-1252
        {"\x80 \x93quoted\x94", QString::fromUtf8("€ “quoted”")},
        {"\xC0\xAF", QString::fromUtf8("À¯")},            // overlong UTF-8 is not UTF-8
        {"\xED\xA0\x80", QString::fromUtf8("í\u00A0€")},  // neither is a surrogate
    };
    // The hex of the input goes with any failure, since the bytes do not print.
    for (const auto& c : cases) EXPECT_EQ(TextCodec::Decode(c.bytes), c.want) << c.bytes.toHex().constData();
}

TEST(TextCodec, Windows1252RoundTripsEveryByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    QByteArray back;
    // Every byte from 0 to 255 must decode and then encode back to itself.
    EXPECT_TRUE(TextCodec::EncodeWindows1252(TextCodec::DecodeWindows1252(all), &back));
    EXPECT_EQ(back, all);
    EXPECT_FALSE(TextCodec::FitsWindows1252(QString::fromUtf8("日本")));
    EXPECT_FALSE(TextCodec::EncodeWindows1252(QString::fromUtf8("a日"), &back));
    // A character with no Windows-1252 byte is written as "?", and the call returns false.
    EXPECT_EQ(back, QByteArray("a?"));
}
