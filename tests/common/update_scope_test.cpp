/*
 * Tests that an update scope, on leaving, ends the update it began and fires the change once,
 * whether the block ends normally or by an exception. While unwinding, a failing change handler
 * does not replace the first error.
 */
#include "common/update_scope.h"
#include "common/errors.h"
#include "common/my_string_list.h"

#include <gtest/gtest.h>

#include <QStringList>

TEST(TupdateScope, AnExceptionInsideEndsTheUpdateAndFiresTheChangeOnce) {
    TmyStringList list;
    list.SetSorted(true);
    list.SetDuplicates(dupError);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    // The duplicate throws from inside AddStrings' own update.
    EXPECT_THROW(list.AddStrings({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}), EvjError);
    // The update count is back to 0 even though AddStrings threw.
    EXPECT_EQ(list.UpdateCount(), 0);
    EXPECT_EQ(changes, 1);
    // "a" and "b", added before the duplicate, stay.
    EXPECT_EQ(list.ToStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    list.Add(QStringLiteral("c"));  // out of the update: told at once
    EXPECT_EQ(changes, 2);
}

TEST(TupdateScope, AChangeHandlerFailingWhileUnwindingLeavesTheFirstError) {
    TmyStringList list;
    list.OnChange = [](TObject*) { throw EvjError("the handler failed"); };
    try {
        const TupdateScope outer(list);
        const TupdateScope inner(list);
        list.Add(QStringLiteral("a"));
        throw EvjError("the operation failed");
    } catch (const EvjError& e) {
        // The handler failed as the outer scope closed during unwinding, but the first error is
        // the one caught.
        EXPECT_EQ(e.Message(), QStringLiteral("the operation failed"));
    }
    EXPECT_EQ(list.UpdateCount(), 0);
    // On a normal exit the handler's failure reaches the caller.
    EXPECT_THROW(
        {
            const TupdateScope scope(list);
            list.Add(QStringLiteral("b"));
        },
        EvjError);
    // Even when the handler throws, the update count ends at 0.
    EXPECT_EQ(list.UpdateCount(), 0);
}
