/*
 * Checks Tcredits, a credit count kept between 0 and 999999 whose changes depend on a credit-mode
 * callback. ChangeCredits clamps takes at 0 and refuses adds outside credit mode. It also refuses
 * whole any add that would pass the maximum, even at 64-bit extremes. OnChange fires only when the
 * count actually moves, and SetCredits ignores credit mode but refuses values out of range.
 */
#include "core/credits.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Tcredits, ChangeCredits) {
    struct Case {
        const char* name;
        bool creditMode;
        int start;
        qint64 change;
        int want;
        TcommandOutcomeKind kind;
    };
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const Case cases[] = {
        {"adds", true, 2, 3, 5, TcommandOutcomeKind::Done},
        {"never below 0", true, 2, -3, 0, TcommandOutcomeKind::Done},
        {"outside credit mode the count stays", false, 4, 1, 4, TcommandOutcomeKind::Refused},
        {"up to the maximum", true, 999998, 1, 999999, TcommandOutcomeKind::Done},
        {"beyond the maximum is refused whole", true, 999998, 2, 999998, TcommandOutcomeKind::OutOfRange},
        {"a huge add does not wrap", true, 5, kMax, 5, TcommandOutcomeKind::OutOfRange},
        {"a huge take does not wrap", true, 5, kMin, 0, TcommandOutcomeKind::Done},
    };
    for (const auto& c : cases) {
        bool mode = true;
        // Mode starts on and is switched to the case's value only after the start count is set.
        Tcredits credits([&mode] { return mode; });
        ASSERT_TRUE(credits.SetCredits(c.start).Ok());
        mode = c.creditMode;
        int fired = 0;
        // The handler is added after SetCredits, so the start value is not counted as a change.
        credits.OnChange.Add(&fired, [&fired] { ++fired; });
        EXPECT_EQ(credits.ChangeCredits(c.change).Kind, c.kind) << c.name;
        EXPECT_EQ(credits.Count(), c.want) << c.name;
        // For example, "never below 0" moves 2 to 0 and fires once, while "a huge add does not
        // wrap" leaves 5 and fires nothing.
        EXPECT_EQ(fired, c.want != c.start ? 1 : 0) << c.name;
    }
}

TEST(Tcredits, SetCreditsKeepsTheRange) {
    Tcredits credits([] { return false; });
    EXPECT_TRUE(credits.SetCredits(7).Ok());  // the count is set outside credit mode too
    EXPECT_EQ(credits.SetCredits(1000000).Kind, TcommandOutcomeKind::OutOfRange);
    EXPECT_EQ(credits.SetCredits(-1).Kind, TcommandOutcomeKind::OutOfRange);
    EXPECT_EQ(credits.Count(), 7);
}

}  // namespace
