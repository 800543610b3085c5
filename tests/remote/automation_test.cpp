/*
 * Tests the automation layer over the TfakeAutomation bridge: paged library reads and search, the
 * credit and party-play members with the caller passed through to the command log, and
 * parameter-map and text-line execution. It also tests TjukeboxAutomation, which gathers the
 * bridge's change notifications and emits each of its signals at most once per event-loop turn.
 * The later tests drive the bridge directly and run QCoreApplication::processEvents to let the
 * collected signals out.
 */
#include "remote/automation_interface.h"
#include "remote/jukebox_automation.h"

#include "remote/fake_automation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

using vjtest::TfakeAutomation;

// Collects the filenames of a page in order, so a search result can be compared as a single
// QStringList.
QStringList Files(const std::vector<TaudioTagPtr>& tracks) {
    QStringList files;
    for (const auto& t : tracks) files << t->Filename();
    return files;
}

TEST(TireVezirivInterfaceClass, ReadsTheLibraryInPagesOfAtMost500) {
    TfakeAutomation bridge;
    // Adds 1200 tracks, /m/0000.mp3 to /m/1199.mp3. Odd indices are by Moby and even ones by Air,
    // so each artist has 600 tracks.
    for (int i = 0; i < 1200; ++i)
        bridge.FLibrary.Add(vjtest::Track(QStringLiteral("/m/%1.mp3").arg(i, 4, 10, QChar(u'0')),
                                          i % 2 ? QStringLiteral("Moby") : QStringLiteral("Air"),
                                          QStringLiteral("Song %1").arg(i)));
    struct Case {
        int offset, count;
        int size;
        const char* first;
    };
    // Offset 1198 with count 10 leaves only 1198 and 1199, and a negative offset reads from 0. An
    // offset past the end or a negative count gives an empty page, so first is null there and
    // front() is never called on it.
    const Case cases[] = {
        {0, 3, 3, "/m/0000.mp3"},        {1198, 10, 2, "/m/1198.mp3"},  // the end cuts the page short
        {0, 100000, 500, "/m/0000.mp3"},                                // never more than 500
        {-5, 1, 1, "/m/0000.mp3"},       {5000, 10, 0, nullptr},       {0, -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        const auto page = bridge.Tracks(c.offset, c.count);
        ASSERT_EQ(static_cast<int>(page.size()), c.size) << c.offset << " " << c.count;
        if (c.first) {
            EXPECT_EQ(page.front()->Filename(), QString::fromLatin1(c.first));
        }
    }

    // Search pages over the matches only; case does not matter.
    EXPECT_EQ(Files(bridge.Search(QStringLiteral("moby"), 1, 2)),
              QStringList({"/m/0003.mp3", "/m/0005.mp3"}));
    // Moby matches 1, 3, 5 and so on, so offset 1 with count 2 gives 3 and 5. Air has 600 matches,
    // which the page limit cuts to 500.
    EXPECT_EQ(bridge.Search(QStringLiteral("air"), 0, 1000).size(), 500u);
    EXPECT_TRUE(bridge.Search(QStringLiteral("Nobody"), 0, 10).empty());
}

TEST(TireVezirivInterfaceClass, CreditMembersRunTheirCommandsWithTheCaller) {
    TfakeAutomation bridge;
    QList<TcommandOutcome> outcomes;
    const auto reply = [&](const TcommandOutcome& o) { outcomes << o; };
    const TcommandCaller owner = TcommandCaller::DBus(QStringLiteral(":1.7"), true);

    // Eleven calls follow, and each answers through reply exactly once; the outcome count checks
    // this.
    bridge.EnablePartyPlay(owner, reply);
    bridge.EnableCreditMode(owner, reply);
    bridge.AddCredits(5, owner, reply);
    bridge.IncCredits(owner, reply);
    bridge.DecCredits(owner, reply);
    bridge.DecCredits(owner, reply);
    // 5 + 1 - 1 - 1 = 4.
    EXPECT_EQ(bridge.Credits(), 4);
    bridge.RunCommand(QStringLiteral("CREDITSADD"), -10, owner, reply);  // never below 0
    EXPECT_EQ(bridge.Credits(), 0);
    bridge.AddCredits(2, owner, reply);
    bridge.ClearCredits(owner, reply);
    EXPECT_EQ(bridge.Credits(), 0);
    bridge.DisableCreditMode(owner, reply);
    bridge.DisablePartyPlay(owner, reply);
    EXPECT_FALSE(bridge.PartyPlay());
    EXPECT_EQ(outcomes.size(), 11);
    for (const auto& o : outcomes) EXPECT_TRUE(o.Ok()) << o.Reason.toStdString();
    // The log entry names the command, then the caller as its transport and bus name.
    EXPECT_EQ(bridge.Log.front(), "PARTYPLAYENABLE D-Bus :1.7");

    // A parameter map runs its COMMAND; a map without one is answered, not dropped.
    outcomes.clear();
    bridge.Execute({{"COMMAND", "VOLUMESET"}, {"VALUE", "40"}}, owner, reply);
    EXPECT_EQ(bridge.Volume(), 40);
    // The map without COMMAND and the unknown line each get an UnknownCommand outcome, and the
    // volume stays at 40 through both.
    bridge.Execute({{"VALUE", "41"}}, owner, reply);
    bridge.ExecuteLine(QStringLiteral("NOSUCH=1"), owner, reply);
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_TRUE(outcomes[0].Ok());
    EXPECT_EQ(outcomes[1].Kind, TcommandOutcomeKind::UnknownCommand);
    EXPECT_EQ(outcomes[2].Kind, TcommandOutcomeKind::UnknownCommand);
    EXPECT_EQ(bridge.Volume(), 40);
}

TEST(TjukeboxAutomation, SignalsOncePerEventLoopTurn) {
    TfakeAutomation bridge;
    TjukeboxAutomation jukebox(bridge);
    QSignalSpy track(&jukebox, &TjukeboxAutomation::TrackChanged);
    QSignalSpy queue(&jukebox, &TjukeboxAutomation::QueueChanged);
    QSignalSpy state(&jukebox, &TjukeboxAutomation::StateChanged);
    QSignalSpy seeked(&jukebox, &TjukeboxAutomation::Seeked);

    // All nine changes happen before the event loop runs: five queue additions, two track changes
    // and two seeks.
    for (int i = 0; i < 5; ++i) bridge.AddToQueue(QStringLiteral("/m/%1.mp3").arg(i), "Air", "Talisman");
    bridge.Next();
    bridge.Next();
    bridge.NotifySeeked(1000);
    bridge.NotifySeeked(2500);
    EXPECT_EQ(track.count() + queue.count() + state.count() + seeked.count(), 0);  // not inside the turn
    QCoreApplication::processEvents();
    EXPECT_EQ(track.count(), 1);
    EXPECT_EQ(queue.count(), 1);
    EXPECT_EQ(state.count(), 1);
    ASSERT_EQ(seeked.count(), 1);
    // Only the last seek position, 2500, is carried by the single Seeked signal.
    EXPECT_EQ(seeked.front().front().toLongLong(), 2500);

    // A readiness change raises StateChanged alone, and TrackChanged stays at one.
    bridge.SetReady(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(state.count(), 2);
    EXPECT_EQ(track.count(), 1);
}

TEST(TjukeboxAutomation, ChangesPendingAtDestructionAreDropped) {
    TfakeAutomation bridge;
    {
        TjukeboxAutomation jukebox(bridge);
        // The change is left pending when the jukebox goes out of scope. Destroying it has to drop
        // the change and unsubscribe from the bridge, which the zero listener count afterwards
        // checks.
        bridge.NotifyQueueChanged();
    }
    bridge.NotifyQueueChanged();  // no listener left behind on the bridge
    QCoreApplication::processEvents();
    EXPECT_EQ(bridge.OnQueueChange.Count(), 0);
}

TEST(TjukeboxAutomation, TrackMapsCarryWhatClientsShow) {
    TaudioTag tag;
    vjtest::FillAll(tag);
    // TrackMap reads the tag's fields, and the values compared are the ones FillAll writes. A null
    // tag gives an empty map.
    const QVariantMap map = TjukeboxAutomation::TrackMap(&tag);
    EXPECT_EQ(map.value("Filename").toString(), tag.Filename());
    EXPECT_EQ(map.value("Artist").toString(), "Air feat. Beth");
    EXPECT_EQ(map.value("Album").toString(), "Moon Safari");
    EXPECT_EQ(map.value("Year").toInt(), 1998);
    EXPECT_EQ(map.value("Duration").toInt(), 428);
    EXPECT_TRUE(TjukeboxAutomation::TrackMap(nullptr).isEmpty());
}

}  // namespace
