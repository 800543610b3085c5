/*
 * Checks that TautomationHost runs over a full TjukeboxCore with a bus that cannot be reached.
 * Commands sent through its commander must reach the bridge, and the jukebox automation object
 * must emit queue, track and state signals once the event loop runs. The fixture builds the core
 * in a fixed order: jukebox, event and loader connections, folders, player, and only then the
 * host. The host's party-play switch hook records each switch so the test can see that a command
 * turned party play off.
 */
#include "core/automation_host.h"

#include "core/fake_dialogs.h"
#include "core/jukebox_core.h"
#include "remote/dbus_service.h"
#include "support/media_fixtures.h"
#include "support/tracks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

struct HostFixture {
    QTemporaryDir Dir;
    TjukeboxCore Core;
    IpartyPlayGate NoParty;
    QStringList Switches;
    std::unique_ptr<TautomationHost> Host;

    HostFixture() {
        vjtest::ForceTestSinks();
        Core.CreateJukebox(QString());
        Core.ConnectEvents();
        Core.ConnectLoader();
        // All data, mapping and filter paths sit inside the temporary directory, so the test
        // writes nothing outside it.
        Core.ConfigureFolders(Dir.path() + QStringLiteral("/Data/"),
                              Dir.path() + QStringLiteral("/mappings.txt"),
                              Dir.path() + QStringLiteral("/DBFilters/"));
        TfakeDialogs dialogs;
        Core.CreatePlayer(QString(), dialogs, QStringLiteral("T"));
        Core.ConfigurePlayer();
        // No bus here: the host must run without one.
        Host = std::make_unique<TautomationHost>(
            Core, NoParty,
            TremoteCommandHooks{[this](bool on) { Switches << QStringLiteral("party %1").arg(on); }, {}, {}},
            QDBusConnection(QStringLiteral("vj-no-such-bus")), QStringLiteral("hosttest"));
    }
    // Builds a tag for a file under the temporary directory with artist "A" and the given title,
    // adds it to the global list, and returns it so a test can queue it by filename.
    TaudioTagPtr AddTrack(const QString& name) {
        auto tag =
            vjtest::Track(Dir.path() + u'/' + name + QStringLiteral(".mp3"), QStringLiteral("A"), name);
        Core.JukeboxList().GlobalList().Add(tag);
        return tag;
    }
};

TEST(TautomationHost, CommandsAndChangesReachTheJukeboxObjectWithoutABus) {
    HostFixture f;
    // The D-Bus object still exists after registration on the missing bus fails; only Registered
    // is false.
    ASSERT_TRUE(f.Host->DBus());
    EXPECT_FALSE(f.Host->DBus()->Registered());
    QSignalSpy queue(&f.Host->Jukebox(), &TjukeboxAutomation::QueueChanged);
    QSignalSpy track(&f.Host->Jukebox(), &TjukeboxAutomation::TrackChanged);
    QSignalSpy state(&f.Host->Jukebox(), &TjukeboxAutomation::StateChanged);
    const TaudioTagPtr one = f.AddTrack(QStringLiteral("one"));

    const QStringList params{QStringLiteral("COMMAND=QUEUEFILE"), QStringLiteral("VALUE=") + one->Filename()};
    const auto outcome =
        f.Host->Commander().Execute(params, TcommandCaller::DBus(QStringLiteral(":1.9"), true));
    // The outcome's Reason is printed when the command is not Ok.
    ASSERT_TRUE(outcome && outcome->Ok()) << outcome->Reason.toStdString();
    EXPECT_EQ(f.Host->Bridge().Queue().size(), 1u);
    // Signal counts are read only after processEvents, so emissions waiting in the event loop have
    // been delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(queue.count(), 1);

    // The core starts the track: one track change, told once however often the start repeats.
    TaudioTagPtr next;
    // Asks the core for the next track as the player would; the queued track is handed back in
    // next.
    f.Core.PlayerEvents().OnGetNextTagger(nullptr, next);
    ASSERT_TRUE(next);
    // Two starts with separate clones of the same tag; the expected single track change shows a
    // repeated start of the same file is not reported again.
    f.Core.PlayerEvents().OnPlaybackStart(nullptr, next->Clone());
    f.Core.PlayerEvents().OnPlaybackStart(nullptr, next->Clone());
    QCoreApplication::processEvents();
    EXPECT_EQ(track.count(), 1);
    ASSERT_TRUE(f.Host->Bridge().CurrentTrack());
    EXPECT_EQ(f.Host->Bridge().CurrentTrack()->Filename(), one->Filename());

    f.Host->SetReady();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.Host->Bridge().Ready());
    EXPECT_GE(state.count(), 1);

    // The commands ask the gate: an alarm's bare line has no VALUE, and a missing one never
    // switches party play off. A switch that runs is announced to clients.
    EXPECT_EQ(
        f.Host->Commander().ExecuteLine(QStringLiteral("PARTYPLAYENABLE"), TcommandCaller::Alarm()).Kind,
        TcommandOutcomeKind::InvalidArgument);
    QCoreApplication::processEvents();
    // Cleared after the earlier events are processed, so the next count covers only the switch
    // that runs.
    state.clear();
    // VALUE=0 asks for party play off; the hook's bool formats as "0", giving "party 0".
    EXPECT_TRUE(f.Host->Commander()
                    .Execute({QStringLiteral("COMMAND=PARTYPLAYENABLE"), QStringLiteral("VALUE=0")},
                             TcommandCaller::Alarm())
                    ->Ok());
    EXPECT_EQ(f.Switches, QStringList{"party 0"});
    QCoreApplication::processEvents();
    EXPECT_EQ(state.count(), 1);
}

}  // namespace
