/*
 * Checks that DeliverGuarded returns the callable's result and turns any exception into false with
 * no throw escaping: an EvjError reports its own text, anything else reports Unknown exception,
 * and a throwing or empty handler still lets nothing out.
 */
#include "core/ui/jukebox_application.h"

#include "common/errors.h"

#include <gtest/gtest.h>

namespace {

TEST(DeliverGuarded, NoExceptionLeavesAndEachIsReportedOnce) {
    QStringList reported;
    const auto report = [&reported](const QString& m) { reported << m; };
    EXPECT_TRUE(DeliverGuarded([] { return true; }, report));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw EvjError("List index out of bounds (3)"); }, report));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }, report));
    EXPECT_EQ(reported, (QStringList{QStringLiteral("List index out of bounds (3)"),
                                     QStringLiteral("Unknown exception")}));
    // A handler that fails itself is dropped too.
    EXPECT_NO_THROW(
        DeliverGuarded([]() -> bool { throw EvjError("x"); }, [](const QString&) { throw EvjError("y"); }));
    // With an empty handler the failure has no one to go to and is swallowed.
    EXPECT_NO_THROW(DeliverGuarded([]() -> bool { throw EvjError("x"); }, {}));
}

}  // namespace
