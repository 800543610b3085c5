/*
 * Tests TjukeboxDBus end to end over the session bus of the test run. Each fixture test starts a
 * service with its own instance name over a TfakeAutomation bridge wrapped in TjukeboxAutomation.
 * It then talks to that service through two TdbusClient connections of its own, one for the
 * jukebox service name and one for the media-player service name. Calls are sent asynchronously
 * and waited for while the event loop runs, because the service answers on this same thread. The
 * service coalesces its signals per event-loop turn, so tests wait with Settle or qWaitFor before
 * checking what a TdbusSignalRecorder heard.
 */
#include "remote/dbus_service.h"

#include "remote/automation_interface.h"
#include "remote/dbus_client.h"
#include "remote/fake_automation.h"
#include "remote/jukebox_automation.h"
#include "remote/mpris_player.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

using vjtest::TdbusClient;
using vjtest::TdbusSignalRecorder;
using vjtest::TfakeAutomation;

// Object paths and interface names come from the classes under test, so the tests follow any
// change to them.
const QString kJukebox = TjukeboxDBus::JukeboxPath;
const QString kJukeboxIf = TjukeboxDBus::JukeboxInterface;
const QString kCredits = TjukeboxDBus::CreditsPath;
const QString kCreditsIf = TjukeboxDBus::CreditsInterface;
const QString kMpris = TmprisPlayer::ObjectPath;
const QString kPlayer = TmprisPlayer::PlayerInterface;
// The standard properties interface, used both for Get and Set calls and for the PropertiesChanged
// signal.
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// Tests of a run share one bus and run in parallel processes: every service gets an instance
// suffix of its own.
QString UniqueInstance() {
    // The process id separates parallel test processes and the counter separates services within
    // one process, giving for example test4321_1, then test4321_2.
    static int counter = 0;
    return QStringLiteral("test%1_%2").arg(::getpid()).arg(++counter);
}

// Sets only the instance; every other option keeps its TjukeboxDBusOptions default.
TjukeboxDBusOptions Named(const QString& instance) {
    TjukeboxDBusOptions options;
    options.Instance = instance;
    return options;
}

// Filled only while CollectWarning is installed, and cleared by the test before each use.
QStringList gWarnings;
void CollectWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Keeps warnings only. Every message, warnings included, stops here rather than going on to
    // the previous handler.
    if (type == QtWarningMsg) gWarnings << text;
}

class TjukeboxDBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a session bus every fixture test is skipped rather than failed.
        if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
        // The cache folder must exist, since its path is handed to the service and art files are
        // later expected under it.
        ASSERT_TRUE(FCache.isValid());
        Start({});
    }

    // A test can call this again to restart the service with a uid lookup. Each start takes a
    // fresh instance, so the new names never clash with the ones just released.
    void Start(TdbusSenderCheck::TuidLookup lookup) {
        FInstance = UniqueInstance();
        // Destroys the old service before the new one is built, so two services never exist at
        // once.
        FService.reset();
        FService =
            std::make_unique<TjukeboxDBus>(FJukebox, QDBusConnection::sessionBus(),
                                           TjukeboxDBusOptions{FInstance, FCache.path(), std::move(lookup)});
        // Both the jukebox name and the media-player name must be owned, or the client calls below
        // would reach nothing.
        ASSERT_TRUE(FService->Registered());
        ASSERT_TRUE(FService->MprisRegistered());
        // Connection names carry the instance, because a connection name must be unique among this
        // process's connections.
        FClient = std::make_unique<TdbusClient>(QStringLiteral("vj-client-") + FInstance,
                                                TjukeboxDBus::ServiceName(FInstance));
        FMprisClient = std::make_unique<TdbusClient>(QStringLiteral("vj-mpris-client-") + FInstance,
                                                     TjukeboxDBus::MprisServiceName(FInstance));
    }

    // Gives the error name, or a readable marker when the reply is no error, so a failed
    // comparison shows what came back.
    static QString ErrorOf(const QDBusMessage& reply) {
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QStringLiteral("(no error)");
    }
    // Only a real reply counts. The empty message that Wait returns on a ten-second timeout is
    // neither a reply nor an error.
    static bool Ok(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }

    // Lets the coalesced signals go out and reach the client.
    static void Settle() { QTest::qWait(50); }

    // Members are built top to bottom and destroyed in reverse. FJukebox needs FBridge first, and
    // the clients and the service go away before the jukebox and bridge they use.
    QTemporaryDir FCache;
    TfakeAutomation FBridge;
    TjukeboxAutomation FJukebox{FBridge};
    QString FInstance;
    std::unique_ptr<TjukeboxDBus> FService;
    std::unique_ptr<TdbusClient> FClient;
    std::unique_ptr<TdbusClient> FMprisClient;
};

TEST_F(TjukeboxDBusTest, ReadyTurnsTrueAndIsAnnounced) {
    TdbusSignalRecorder heard;
    ASSERT_TRUE(FClient->Listen(kJukebox, kJukeboxIf, {"TrackChanged", "QueueChanged"}, heard) &&
                FClient->Listen(kJukebox, kProps, {"PropertiesChanged"}, heard));
    // Ready starts false on a fresh bridge.
    EXPECT_EQ(FClient->Get(kJukebox, kJukeboxIf, "Ready"), QVariant(false));
    EXPECT_EQ(FClient->Get(TjukeboxDBus::VJCOMPath, TjukeboxDBus::VJCOMInterface, "REVeziriv")
                  .value<QDBusObjectPath>()
                  .path(),
              kJukebox);
    EXPECT_EQ(FClient->Get(kJukebox, kJukeboxIf, "WindowHandle").toULongLong(), 0x4a00007u);

    FBridge.SetReady(true);
    // Waits up to five seconds for the coalesced signal to cross the bus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.Named("PropertiesChanged").isEmpty(); }, 5000));
    const QList<QVariant> args = heard.Named("PropertiesChanged").front().arguments();
    EXPECT_EQ(args[0].toString(), kJukeboxIf);
    const QVariantMap changed = qdbus_cast<QVariantMap>(args[1]);
    // SetReady changed one property, so the signal's changed-properties map holds only Ready.
    EXPECT_EQ(changed.keys(), QStringList{"Ready"});  // nothing else changed
    EXPECT_EQ(FClient->Get(kJukebox, kJukeboxIf, "Ready"), QVariant(true));
}

TEST_F(TjukeboxDBusTest, PaidCreditsCarryTheAwardNumberAndTheJukeboxAnswer) {
    // The bare interface has no credit store: it refuses, so the controller keeps the award.
    const QDBusMessage reply =
        FClient->Call(kCredits, kCreditsIf, "AddPaidCredits", {3, QVariant::fromValue(qlonglong(7))});
    ASSERT_TRUE(Ok(reply)) << ErrorOf(reply).toStdString();
    EXPECT_EQ(reply.arguments().value(0).toString(), "Refused");
    // A refused award is not recorded, so the last paid award stays 0.
    EXPECT_EQ(FClient->Get(kCredits, kCreditsIf, "LastPaidAward").toLongLong(), 0);
    // A plain int award no longer matches the signature, so the bus refuses the call before it
    // reaches the jukebox.
    EXPECT_EQ(ErrorOf(FClient->Call(kCredits, kCreditsIf, "AddPaidCredits", {3, 7})),
              "org.freedesktop.DBus.Error.InvalidArgs")
        << "the award number is 64 bits";
    EXPECT_EQ(FBridge.Credits(), 0);
}

TEST_F(TjukeboxDBusTest, CreditMembersAndRunCommandChangeTheCredits) {
    for (const char* member : {"EnablePartyPlay", "EnableCreditMode", "IncCredits"})
        ASSERT_TRUE(Ok(FClient->Call(kCredits, kCreditsIf, member))) << member;
    ASSERT_TRUE(Ok(FClient->Call(kCredits, kCreditsIf, "AddCredits", {3})));
    ASSERT_TRUE(Ok(FClient->Call(kJukebox, kJukeboxIf, "RunCommand", {QStringLiteral("CREDITSADD"), 2})));
    ASSERT_TRUE(Ok(FClient->Call(kCredits, kCreditsIf, "DecCredits")));
    // IncCredits gives 1, then 1 + 3 + 2 - 1 = 5; RunCommand with CREDITSADD adds to the same
    // store the credits interface uses.
    EXPECT_EQ(FClient->Get(kCredits, kCreditsIf, "Credits").toInt(), 5);
    EXPECT_EQ(FClient->Get(kJukebox, kJukeboxIf, "CreditMode"), QVariant(true));
    EXPECT_EQ(FClient->Get(kJukebox, kJukeboxIf, "CreditsInterface").value<QDBusObjectPath>().path(),
              kCredits);
    ASSERT_TRUE(Ok(FClient->Call(kCredits, kCreditsIf, "ClearCredits")));
    ASSERT_TRUE(Ok(FClient->Call(kCredits, kCreditsIf, "DisablePartyPlay")));
    EXPECT_EQ(FBridge.Credits(), 0);
    EXPECT_FALSE(FBridge.PartyPlay());
    // Our own user's calls are the owner's.
    EXPECT_TRUE(FBridge.Log.front().startsWith("PARTYPLAYENABLE D-Bus :"))
        << FBridge.Log.front().toStdString();
}

TEST_F(TjukeboxDBusTest, QueueAndTrackChangesAreSignalled) {
    TdbusSignalRecorder heard;
    ASSERT_TRUE(FClient->Listen(kJukebox, kJukeboxIf, {"TrackChanged", "QueueChanged"}, heard) &&
                FClient->Listen(kJukebox, kProps, {"PropertiesChanged"}, heard));
    // Execute takes the parameter map that a single command line would hold.
    QMap<QString, QString> params{{"COMMAND", "QUEUEFILE"}, {"VALUE", "/m/air.mp3"}};
    ASSERT_TRUE(Ok(FClient->Call(kJukebox, kJukeboxIf, "Execute", {QVariant::fromValue(params)})));
    params["VALUE"] = "/m/moby.mp3";
    ASSERT_TRUE(Ok(FClient->Call(kJukebox, kJukeboxIf, "Execute", {QVariant::fromValue(params)})));
    // Two queue additions give two QueueChanged signals, each sent after the turn in which its
    // call ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.Named("QueueChanged").size() == 2; }, 5000));
    // QueueChanged carries the queue length, 2 after both additions.
    EXPECT_EQ(heard.Named("QueueChanged").back().arguments().value(0).toInt(), 2);

    const QDBusMessage queue = FClient->Call(kJukebox, kJukeboxIf, "Queue");
    const auto entries = qdbus_cast<QList<QVariantMap>>(queue.arguments().value(0));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].value("Filename").toString(), "/m/moby.mp3");

    // TRACKNEXT takes the first queued file, air, as the current track and leaves one entry
    // queued.
    ASSERT_TRUE(Ok(FClient->Call(kJukebox, kJukeboxIf, "ExecuteLine", {QStringLiteral("TRACKNEXT")})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.Named("TrackChanged").isEmpty(); }, 5000));
    // Settle gives any second TrackChanged time to arrive, so the size check below is meaningful.
    Settle();
    ASSERT_EQ(heard.Named("TrackChanged").size(), 1);
    EXPECT_EQ(
        qdbus_cast<QVariantMap>(heard.Named("TrackChanged").front().arguments().value(0)).value("Filename"),
        "/m/air.mp3");
    EXPECT_EQ(heard.Named("QueueChanged").back().arguments().value(0).toInt(), 1);
    // One PropertiesChanged for the turn, with the track and the state together.
    const QVariantMap changed =
        qdbus_cast<QVariantMap>(heard.Named("PropertiesChanged").back().arguments().value(1));
    // The state and the current track come in the same PropertiesChanged map, because both changed
    // in one turn.
    EXPECT_EQ(changed.value("State").toString(), "Playing");
    EXPECT_EQ(qdbus_cast<QVariantMap>(changed.value("CurrentTrack")).value("Filename"), "/m/air.mp3");
}

TEST_F(TjukeboxDBusTest, ErrorsNameTheFaultAndChangeNothing) {
    TmyStringCommander& commands = FBridge.StringCommander();
    // Re-registering a command name replaces its behaviour. A thrown EcommandError carries its
    // kind into the error name, as OutOfRange does here.
    commands.RegisterStringCommand("QUEUEDELETE", [](TmyStringCommandObject&) -> TcommandOutcome {
        throw EcommandError(TcommandOutcomeKind::OutOfRange, "No queue entry 7");
    });
    // A returned error outcome maps its kind to an error name the same way a thrown one does.
    commands.RegisterStringCommand("CREDITSCLEARALL", [](TmyStringCommandObject&) {
        return TcommandOutcome::Error(TcommandOutcomeKind::PasswordRequired,
                                      "The party-play password is needed");
    });
    // Any other exception becomes the generic Failed error.
    commands.RegisterStringCommand(
        "BROKEN", [](TmyStringCommandObject&) -> TcommandOutcome { throw std::runtime_error("disk full"); });
    QMap<QString, QString> tooMany{{"COMMAND", "VOLUMESET"}};
    // COMMAND plus 70 more keys is 71 parameters, above the limit of 64.
    for (int i = 0; i < 70; ++i) tooMany.insert(QStringLiteral("P%1").arg(i), "1");
    // 70 * 1024 digits plus the prefix is past the 64 KB text limit.
    const QString huge = QStringLiteral("VOLUMESET=") + QString(70 * 1024, u'9');

    struct Case {
        const char* what;
        QString path, interface, member;
        QList<QVariant> args;
        const char* error;
    };
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    const Case cases[] = {
        {"unknown command",
         kJukebox,
         kJukeboxIf,
         "RunCommand",
         {"NOSUCHCOMMAND", 1},
         "org.velmora.Jukebox.Error.UnknownCommand"},
        {"index out of range",
         kJukebox,
         kJukeboxIf,
         "RunCommand",
         {"QUEUEDELETE", 7},
         "org.velmora.Jukebox.Error.OutOfRange"},
        {"password",
         kJukebox,
         kJukeboxIf,
         "ExecuteLine",
         {"CREDITSCLEARALL"},
         "org.velmora.Jukebox.Error.PasswordRequired"},
        {"a command that throws",
         kJukebox,
         kJukeboxIf,
         "ExecuteLine",
         {"BROKEN"},
         "org.velmora.Jukebox.Error.Failed"},
        {"text over 64 KB",
         kJukebox,
         kJukeboxIf,
         "ExecuteLine",
         {huge},
         "org.velmora.Jukebox.Error.InvalidArgument"},
        {"more than 64 parameters",
         kJukebox,
         kJukeboxIf,
         "Execute",
         {QVariant::fromValue(tooMany)},
         "org.velmora.Jukebox.Error.InvalidArgument"},
        {"wrong signature",
         kJukebox,
         kJukeboxIf,
         "RunCommand",
         {"VOLUMESET"},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"wrong types", kCredits, kCreditsIf, "AddCredits", {"3"}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown method", kJukebox, kJukeboxIf, "Explode", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"unknown property",
         kJukebox,
         props,
         "Get",
         {kJukeboxIf, "Colour"},
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {"read-only property",
         kJukebox,
         props,
         "Set",
         {kJukeboxIf, "Volume", QVariant::fromValue(QDBusVariant(3))},
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"volume of the wrong type",
         kMpris,
         props,
         "Set",
         {kPlayer, "Volume", QVariant::fromValue(QDBusVariant("x"))},
         "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    const int volume = FBridge.Volume();
    // Each case must fail with its own error name and a non-empty message.
    for (const Case& c : cases) {
        const QDBusMessage reply = FClient->Call(c.path, c.interface, c.member, c.args);
        EXPECT_EQ(ErrorOf(reply), QString::fromLatin1(c.error)) << c.what;
        EXPECT_FALSE(reply.errorMessage().isEmpty()) << c.what;
    }
    // The error for a wrong signature names the expected one, (si).
    EXPECT_TRUE(
        FClient->Call(kJukebox, kJukeboxIf, "RunCommand", {"VOLUMESET"}).errorMessage().contains("(si)"));
    // No failing call changed the volume or reached the command log.
    EXPECT_EQ(FBridge.Volume(), volume);
    EXPECT_TRUE(FBridge.Log.isEmpty()) << FBridge.Log.join("\n").toStdString();
}

TEST_F(TjukeboxDBusTest, AnotherUsersCallsAreDenied) {
    QStringList asked;
    // The lookup reports a uid other than this process's own, so every sender looks like another
    // user.
    Start([&](const QString& sender) -> std::optional<uint> {
        asked << sender;
        return ::getuid() + 1;
    });
    const QString props = QStringLiteral("org.freedesktop.DBus.Properties");
    const QDBusMessage replies[] = {
        FClient->Call(kCredits, kCreditsIf, "IncCredits"),
        FClient->Call(kJukebox, kJukeboxIf, "RunCommand", {"VOLUMESET", 0}),
        FClient->Call(kJukebox, props, "Get", {kJukeboxIf, "Credits"}),
        FMprisClient->Call(kMpris, kPlayer, "Next"),
    };
    // The denial covers both services and property reads as well as method calls.
    for (const QDBusMessage& reply : replies)
        EXPECT_EQ(ErrorOf(reply), "org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_TRUE(FBridge.Log.isEmpty());
    // The bus daemon is asked once per sender.
    asked.removeDuplicates();
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(TjukeboxDBusTest, ACommandArrivingDuringAWaitRunsAfterIt) {
    // TRACKNEXT's wait for the next track lets events in, as the real one does.
    FBridge.StringCommander().RegisterStringCommand("SLOWNEXT", [this](TmyStringCommandObject&) {
        // Waits until the commander reports a command held back, which means the VOLUMESET call
        // arrived during this wait. If it never does, the log says alone and the order checks
        // fail.
        const bool arrived = QTest::qWaitFor([&] { return FBridge.StringCommander().Waiting() > 0; }, 5000);
        FBridge.Log << (arrived ? "SLOWNEXT done" : "SLOWNEXT alone");
        return TcommandOutcome::Done();
    });
    // Both go out before this thread, which also serves them, lets events in.
    auto slow = FClient->Send(kJukebox, kJukeboxIf, "ExecuteLine", {"SLOWNEXT"});
    // Both calls are on the bus before Wait lets this thread serve them, so VOLUMESET arrives
    // while SLOWNEXT is still waiting.
    auto volume = FClient->Send(kJukebox, kJukeboxIf, "RunCommand", {"VOLUMESET", 12});
    EXPECT_TRUE(Ok(TdbusClient::Wait(slow)));
    EXPECT_TRUE(Ok(TdbusClient::Wait(volume)));
    ASSERT_EQ(FBridge.Log.size(), 2);
    // VOLUMESET ran after SLOWNEXT finished rather than inside its wait.
    EXPECT_EQ(FBridge.Log[0], "SLOWNEXT done");
    EXPECT_TRUE(FBridge.Log[1].startsWith("VOLUMESET"));
    EXPECT_EQ(FBridge.Volume(), 12);
}

TEST_F(TjukeboxDBusTest, TheMediaPlayerFollowsTheTrackAndTheVolume) {
    QImage embedded(8, 8, QImage::Format_RGB32);
    embedded.fill(Qt::red);
    // Air, Moby, then Air again. The third entry checks that the embedded picture cached for the
    // first is reused.
    FBridge.AddToQueue("/m/air.mp3", "Air", "Talisman", 256);
    FBridge.AddToQueue("/m/moby.mp3", "Moby", "Porcelain", 241);
    FBridge.AddToQueue("/m/air.mp3", "Air", "Talisman", 256);
    // Moby has a cover file and Air only an embedded picture.
    FBridge.Covers["/m/moby.mp3"] = "/m/moby cover.jpg";
    FBridge.Embedded["/m/air.mp3"] = embedded;

    EXPECT_EQ(FMprisClient->Get(kMpris, TmprisPlayer::RootInterface, "Identity").toString(),
              "Velmora Jukebox");
    EXPECT_EQ(FMprisClient->Get(kMpris, TmprisPlayer::RootInterface, "CanQuit"), QVariant(false));
    // The player interface reports no way back to a previous track.
    EXPECT_EQ(FMprisClient->Get(kMpris, kPlayer, "CanGoPrevious"), QVariant(false));

    TdbusSignalRecorder heard;
    ASSERT_TRUE(FMprisClient->Listen(kMpris, kPlayer, {"Seeked"}, heard) &&
                FMprisClient->Listen(kMpris, kProps, {"PropertiesChanged"}, heard));
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "Next")));
    // Media-player calls reach the command log with their own caller name.
    EXPECT_TRUE(FBridge.Log.back().startsWith("TRACKNEXT media-player interface"));
    Settle();
    QVariantMap metadata = qdbus_cast<QVariantMap>(FMprisClient->Get(kMpris, kPlayer, "Metadata"));
    EXPECT_EQ(metadata.value("xesam:title").toString(), "Talisman");
    EXPECT_EQ(metadata.value("xesam:artist").toStringList(), QStringList{"Air"});
    EXPECT_EQ(metadata.value("xesam:album").toString(), "Album of Air");
    // 256 s becomes 256,000,000 µs, the unit of mpris:length.
    EXPECT_EQ(metadata.value("mpris:length").toLongLong(), 256000000);
    const QString trackId = metadata.value("mpris:trackid").value<QDBusObjectPath>().path();
    EXPECT_TRUE(trackId.startsWith("/org/velmora/Jukebox/Track/"));
    const QString art = metadata.value("mpris:artUrl").toString();
    // An embedded picture is written as a file under the cache folder and handed out as a file
    // URL.
    ASSERT_TRUE(art.startsWith("file://" + FCache.path())) << art.toStdString();
    EXPECT_FALSE(QImage(QUrl(art).toLocalFile()).isNull());
    EXPECT_EQ(FMprisClient->Get(kMpris, kPlayer, "PlaybackStatus").toString(), "Playing");
    ASSERT_FALSE(heard.Named("PropertiesChanged").isEmpty());
    EXPECT_TRUE(qdbus_cast<QVariantMap>(heard.Named("PropertiesChanged").back().arguments().value(1))
                    .contains("Metadata"));

    // A cover file is handed out as it is; an embedded one is cached once.
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "Next")));
    Settle();
    metadata = qdbus_cast<QVariantMap>(FMprisClient->Get(kMpris, kPlayer, "Metadata"));
    // A cover file's own path is used, with its space percent-encoded in the URL.
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), "file:///m/moby%20cover.jpg");
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "Next")));
    Settle();
    metadata = qdbus_cast<QVariantMap>(FMprisClient->Get(kMpris, kPlayer, "Metadata"));
    EXPECT_EQ(metadata.value("mpris:artUrl").toString(), art);
    // Air's picture was read from its tag once, even though it played twice.
    EXPECT_EQ(FBridge.EmbeddedReads, 1);

    ASSERT_TRUE(Ok(FMprisClient->Set(kMpris, kPlayer, "Volume", 0.5)));
    // 0.5 * 255 = 127.5, which becomes 128.
    EXPECT_EQ(FBridge.Volume(), 128);
    ASSERT_TRUE(Ok(FMprisClient->Set(kMpris, kPlayer, "Volume", 7.0)));  // beyond 1 is full volume
    EXPECT_EQ(FBridge.Volume(), 255);
    // Reading back gives 255 / 255 = 1.0.
    EXPECT_DOUBLE_EQ(FMprisClient->Get(kMpris, kPlayer, "Volume").toDouble(), 1.0);

    // PlayPause toggles between playing and paused, while Pause and Play set their state outright.
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "PlayPause")));
    EXPECT_EQ(FBridge.State(), psPaused);
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "Pause")));  // already paused: stays paused
    EXPECT_EQ(FBridge.State(), psPaused);
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "Play")));
    EXPECT_EQ(FBridge.State(), psPlaying);
}

TEST_F(TjukeboxDBusTest, SeeksAreInMicrosecondsAndSignalled) {
    FBridge.AddToQueue("/m/air.mp3", "Air", "Talisman", 256);
    FBridge.AddToQueue("/m/moby.mp3", "Moby", "Porcelain", 241);
    FBridge.Next();
    TdbusSignalRecorder heard;
    ASSERT_TRUE(FMprisClient->Listen(kMpris, kPlayer, {"Seeked"}, heard) &&
                FMprisClient->Listen(kMpris, kProps, {"PropertiesChanged"}, heard));
    Settle();
    // SetPosition and the position cases below have to name this track id to apply.
    const QString trackId = TmprisPlayer::TrackId(FBridge.CurrentTrack().get());

    ASSERT_TRUE(
        Ok(FMprisClient->Call(kMpris, kPlayer, "SetPosition",
                              {QVariant::fromValue(QDBusObjectPath(trackId)), qlonglong(30'500'000)})));
    // 30,500,000 µs arrives as 30,500 ms on the bridge.
    EXPECT_EQ(FBridge.Position(), 30500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.Named("Seeked").isEmpty(); }, 5000));
    EXPECT_EQ(heard.Named("Seeked").back().arguments().value(0).toLongLong(), 30'500'000);
    EXPECT_EQ(FMprisClient->Get(kMpris, kPlayer, "Position").toLongLong(), 30'500'000);

    struct Case {
        const char* what;
        const char* member;
        QList<QVariant> args;
        std::int64_t position;
    };
    const QVariant otherTrack = QVariant::fromValue(QDBusObjectPath("/org/velmora/Jukebox/Track/tother"));
    const QVariant thisTrack = QVariant::fromValue(QDBusObjectPath(trackId));
    // The cases run in order from 30,500 ms. Seeking back 40 s stops at 0, then forward 10 s gives
    // 10,000. The three SetPosition cases are ignored because they name another track, go past the
    // 256 s track or go before its start.
    const Case cases[] = {
        {"back 40 s stops at the start", "Seek", {qlonglong(-40'000'000)}, 0},
        {"forward 10 s", "Seek", {qlonglong(10'000'000)}, 10000},
        {"another track's position is ignored", "SetPosition", {otherTrack, qlonglong(5'000'000)}, 10000},
        {"beyond the track is ignored", "SetPosition", {thisTrack, qlonglong(300'000'000)}, 10000},
        {"before the start is ignored", "SetPosition", {thisTrack, qlonglong(-1)}, 10000},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, c.member, c.args))) << c.what;
        EXPECT_EQ(FBridge.Position(), c.position) << c.what;
    }
    // Seeking past the end goes on to the next track.
    ASSERT_TRUE(Ok(FMprisClient->Call(kMpris, kPlayer, "Seek", {qlonglong(400'000'000)})));
    EXPECT_EQ(FBridge.CurrentTrack()->Filename(), "/m/moby.mp3");
}

TEST_F(TjukeboxDBusTest, TheMediaPlayersAbilitiesFollowTheGates) {
    FBridge.AddToQueue("/m/air.mp3", "Air", "Talisman");
    FBridge.AddToQueue("/m/moby.mp3", "Moby", "Porcelain");
    FBridge.Next();
    Settle();  // the track change is announced before the client listens
    TdbusSignalRecorder heard;
    ASSERT_TRUE(FMprisClient->Listen(kMpris, kPlayer, {"Seeked"}, heard) &&
                FMprisClient->Listen(kMpris, kProps, {"PropertiesChanged"}, heard));
    // These abilities depend on the party-play lock and are true while it is off.
    const char* gated[] = {"CanGoNext", "CanPause", "CanSeek"};
    for (const char* flag : gated)
        EXPECT_EQ(FMprisClient->Get(kMpris, kPlayer, flag), QVariant(true)) << flag;

    // Turns party play on through the credits interface, which flips all three gated abilities in
    // one PropertiesChanged.
    ASSERT_TRUE(Ok(FClient->Call(kCredits, kCreditsIf, "EnablePartyPlay")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !heard.Named("PropertiesChanged").isEmpty(); }, 5000));
    const QVariantMap changed =
        qdbus_cast<QVariantMap>(heard.Named("PropertiesChanged").back().arguments().value(1));
    for (const char* flag : gated) {
        EXPECT_EQ(changed.value(flag), QVariant(false)) << flag;
        EXPECT_EQ(FMprisClient->Get(kMpris, kPlayer, flag), QVariant(false)) << flag;
    }
    EXPECT_EQ(FMprisClient->Get(kMpris, kPlayer, "CanControl"),
              QVariant(true));  // play and volume still pass

    // The media keys cannot pass the lock; the owner on the jukebox's own interface can.
    EXPECT_EQ(ErrorOf(FMprisClient->Call(kMpris, kPlayer, "Next")), "org.velmora.Jukebox.Error.Refused");
    EXPECT_EQ(FBridge.CurrentTrack()->Filename(), "/m/air.mp3");
    // The same user's call on the jukebox interface is the owner's and passes the lock that just
    // refused the media keys.
    ASSERT_TRUE(Ok(FClient->Call(kJukebox, kJukeboxIf, "RunCommand", {"TRACKNEXT", 0})));
    EXPECT_EQ(FBridge.CurrentTrack()->Filename(), "/m/moby.mp3");
}

TEST(TjukeboxDBusStart, WithoutABusOrWithATakenNameTheJukeboxRunsOn) {
    TfakeAutomation bridge;
    TjukeboxAutomation jukebox(bridge);
    gWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
    {
        // A named connection that was never opened stands for a missing bus. The service reports
        // one warning, is not registered, and still accepts a track change.
        TjukeboxDBus service(jukebox, QDBusConnection(QStringLiteral("vj-no-such-bus")),
                             Named(UniqueInstance()));
        EXPECT_FALSE(service.Registered());
        bridge.NotifyTrackChanged();
        QCoreApplication::processEvents();
    }
    // Restores the handler in place before this test started, since the first install returned it.
    qInstallMessageHandler(previous);
    ASSERT_EQ(gWarnings.size(), 1) << gWarnings.join("\n").toStdString();
    EXPECT_TRUE(gWarnings.front().contains("no session bus"));

    if (!QDBusConnection::sessionBus().isConnected()) GTEST_SKIP() << "no session bus";
    const QString instance = UniqueInstance();
    // The first service takes both names for this instance on the shared session bus.
    TjukeboxDBus first(jukebox, QDBusConnection::sessionBus(), Named(instance));
    ASSERT_TRUE(first.Registered());
    // A second connection of this process, so the second service asks for names already owned by
    // the first.
    TdbusClient other(QStringLiteral("vj-second-") + instance, TjukeboxDBus::ServiceName(instance));
    gWarnings.clear();
    qInstallMessageHandler(CollectWarning);
    {
        TjukeboxDBus second(jukebox, other.Bus(), Named(instance));
        EXPECT_FALSE(second.Registered());
        EXPECT_FALSE(second.MprisRegistered());
    }
    qInstallMessageHandler(previous);
    // Two warnings, one per name that could not be taken.
    ASSERT_EQ(gWarnings.size(), 2) << gWarnings.join("\n").toStdString();
    EXPECT_TRUE(gWarnings.front().contains("is taken"));
    // The first still answers.
    EXPECT_TRUE(other.Call(TjukeboxDBus::VJCOMPath, TjukeboxDBus::VJCOMInterface, "Raise").type() ==
                QDBusMessage::ReplyMessage);
    EXPECT_EQ(bridge.Log, QStringList{"raise"});
}

TEST(TjukeboxDBusNames, CarryTheInstance) {
    // An empty instance gives the bare name. Otherwise the instance is prefixed with instance, and
    // a space becomes an underscore, so bar 2 becomes instancebar_2.
    EXPECT_EQ(TjukeboxDBus::ServiceName({}), "org.velmora.Jukebox");
    EXPECT_EQ(TjukeboxDBus::ServiceName("bar 2"), "org.velmora.Jukebox.instancebar_2");
    EXPECT_EQ(TjukeboxDBus::MprisServiceName("7"), "org.mpris.MediaPlayer2.velmora.instance7");
}

}  // namespace
