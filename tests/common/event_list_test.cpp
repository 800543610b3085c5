/*
 * Tests the notify event lists. A list holds (object, handler) subscriptions and calls them in the
 * order they were added on Fire. It removes them by object and method, or by object alone, also
 * while a firing is under way. A list of lists finds each named list without regard to letter
 * case.
 */
#include "common/event_lists.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Records each call in the shared log as its name plus the method, so a test can see both the
// order and which subscription ran.
struct Listener : TObject {
    QString Name;
    QStringList* Log;
    Listener(QString name, QStringList* log) : Name(std::move(name)), Log(log) {}
    void Notify(TObject*) { *Log << Name + QStringLiteral(".Notify"); }
    void Other(TObject*) { *Log << Name + QStringLiteral(".Other"); }
};

}  // namespace

TEST(TcustomEventList, FiresInOrderAndUnsubscribesOnlyThatHandlerOnThatObject) {
    QStringList log;
    Listener a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    TnotifyEventList list;
    list.Add(&a, &Listener::Notify);
    list.Add(&b, &Listener::Notify);
    // The same object may subscribe twice with different methods, and each counts as its own
    // entry.
    list.Add(&a, &Listener::Other);
    list.Fire(nullptr);
    EXPECT_EQ(log, (QStringList{"a.Notify", "b.Notify", "a.Other"}));

    log.clear();
    list.Remove(&a, &Listener::Notify);  // b's subscription of the same method stays
    list.Fire(nullptr);
    EXPECT_EQ(log, (QStringList{"b.Notify", "a.Other"}));

    log.clear();
    list.RemoveObject(&a);
    list.Fire(nullptr);
    EXPECT_EQ(log, (QStringList{"b.Notify"}));
}

TEST(TcustomEventList, HandlerMayUnsubscribeAnotherWhileFiring) {
    QStringList log;
    TnotifyEventList list;
    int second = 0;
    // &log serves only as the owner key of this subscription. The second handler's key is &second,
    // which Remove uses to drop it.
    list.Add(&log, [&](TObject*) {
        log << "first";
        list.Remove(&second);
    });
    list.Add(&second, [&](TObject*) { log << "second"; });
    list.Fire(nullptr);
    // The handler removed during the firing is not called later in that same firing.
    EXPECT_EQ(log, QStringList{"first"});
    EXPECT_EQ(list.Count(), 1);
}

TEST(TnotifyEventListList, NamedListsAreCaseInsensitiveAndUnique) {
    TnotifyEventListList lists;
    lists.AddList(QStringLiteral("PlaybackStarted"));
    EXPECT_THROW(lists.AddList(QStringLiteral("playbackstarted")), EvjError);
    int fired = 0;
    lists.Subscribe(QStringLiteral("PLAYBACKSTARTED"), &fired, [&](TObject*) { ++fired; });
    lists.Fire(QStringLiteral("PlaybackStarted"), nullptr);
    // Firing a name that has no list is a no-op rather than an error.
    lists.Fire(QStringLiteral("NoSuchList"), nullptr);  // nothing happens
    EXPECT_EQ(fired, 1);
}

TEST(TcustomEventList, SubscriptionsAddedWhileFiringJoinTheNextFiringAndAThrowLeavesTheListWhole) {
    TnotifyEventList list;
    int added = 0, thrower = 0, calls = 0;
    list.Add(&thrower, [&](TObject*) {
        ++calls;
        if (calls == 1) {
            list.Add(&added, [&](TObject*) { ++calls; });
            list.Remove(&thrower);
            throw std::runtime_error("listener failed");
        }
    });
    // The subscription added inside the handler is not called in this firing (calls stays 1), and
    // the exception reaches the caller of Fire.
    EXPECT_THROW(list.Fire(nullptr), std::runtime_error);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Count(), 1);  // the thrower removed itself, the new one is in
    list.Fire(nullptr);
    EXPECT_EQ(calls, 2);
}
