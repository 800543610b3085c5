/*
 * Tests that EscapeMnemonic doubles every ampersand so a mnemonic marker reads as text.
 * StripMnemonic undoes this: it drops single marks and turns each doubled one back into one.
 */
#include "common/markup_escape.h"

#include <gtest/gtest.h>

#include <utility>

TEST(MnemonicText, OutsideTextEscapedReadsAsItselfAgain) {
    const std::pair<const char*, const char*> cases[] = {
        {"Rock & Roll", "Rock && Roll"}, {"&&", "&&&&"}, {"no mark", "no mark"}, {"", ""}};
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(EscapeMnemonic(QString::fromUtf8(text)), QString::fromUtf8(escaped));
        EXPECT_EQ(StripMnemonic(QString::fromUtf8(escaped)), QString::fromUtf8(text));
    }
    // A single mark before a letter is dropped.
    EXPECT_EQ(StripMnemonic(QStringLiteral("&Add")), QStringLiteral("Add"));
    EXPECT_EQ(StripMnemonic(QStringLiteral("Save&")), QStringLiteral("Save"));  // a mark at the end
}
