// The jukebox's D-Bus objects seen from another connection on the session bus: a RunCommand round
// trip, the queue of 1,000 entries read at once, the time from a track change to the media
// player's Metadata announcement reaching a client, and the resident memory that 10,000 commands
// leave after 1,000 of warm-up. Needs a session bus (run under dbus-run-session).
#include "library/records/audio_tag_list.h"
#include "remote/automation_interface.h"
#include "remote/dbus_service.h"
#include "remote/jukebox_automation.h"
#include "remote/mpris_player.h"
#include "remote/string_commander.h"

#include "bench_main.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QFile>

#include <unistd.h>

namespace {

// The jukebox as far as these calls reach it: a volume and credits set by commands, a queue.
class TbenchBridge : public TireVezirivInterfaceClass {
public:
    // Registers the two commands the benchmarks send by name. The queue is filled afterwards, but
    // it is still filled before any command can run, because commands only arrive once the object
    // exists.
    TbenchBridge() {
        FCommander.RegisterStringCommand(QStringLiteral("VOLUMESET"), [this](TmyStringCommandObject& c) {
            // Keeps only the low eight bits, so the stored volume stays in 0..255; for example,
            // VOLUMESET 300 stores 44. BM_RunCommandRoundTrip checks its final value the same way.
            FVolume = c.IntValue(0) & 255;
            return TcommandOutcome::Done();
        });
        FCommander.RegisterStringCommand(QStringLiteral("TRACKNEXT"), [this](TmyStringCommandObject&) {
            // The pre-increment means the first TRACKNEXT picks entry 1, not 0. The modulo wraps
            // the index: the 1,000th call gives 1000 % 1000 = 0.
            FCurrent = FQueue[static_cast<std::size_t>(++FNext) % FQueue.size()];
            // Comes after FCurrent is set, so anything reading CurrentTrack() during the
            // notification sees the new track.
            NotifyTrackChanged();
            return TcommandOutcome::Done();
        });
        FQueue = benchdata::ScanOrderTracks(1000);
    }
    TmyStringCommander& StringCommander() override { return FCommander; }
    // From here on, every member except CurrentTrack, Queue and Volume answers with a fixed value
    // or does nothing.
    std::uint64_t WindowHandle() const override { return 0; }
    void RaiseWindow() override {}
    void PostWindowMessage(std::uint32_t, std::int64_t, std::int64_t) override {}
    TaudioTagPtr CurrentTrack() const override { return FCurrent; }
    // Returns a copy of the vector of 1,000 track pointers.
    std::vector<TaudioTagPtr> Queue() const override { return FQueue; }
    TmediaPlayState State() const override { return psPlaying; }
    std::int64_t Position() const override { return 0; }
    int Volume() const override { return FVolume; }
    bool PartyPlay() const override { return false; }
    bool CreditMode() const override { return false; }
    int Credits() const override { return 0; }
    QStringList Artists() const override { return {}; }
    QStringList Albums() const override { return {}; }
    const TaudioTagList* Library() const override { return nullptr; }

private:
    TmyStringCommander FCommander;
    std::vector<TaudioTagPtr> FQueue;
    TaudioTagPtr FCurrent;
    int FVolume = 0;
    // Counts TRACKNEXT calls; it is reduced modulo the queue size only when indexing.
    int FNext = 0;
};

// Members are built in declaration order, and that order is needed. Bridge must exist before
// Jukebox takes it, and Instance must be set before Service calls Options(), which reads it.
struct TbenchJukebox {
    TbenchBridge Bridge;
    TjukeboxAutomation Jukebox{Bridge};
    // Adding the process id gives two runs on one bus different service names.
    QString Instance = QStringLiteral("bench%1").arg(::getpid());
    TjukeboxDBus Service{Jukebox, QDBusConnection::sessionBus(), Options()};
    // A second connection, separate from the one the service registered on, so the calls reach the
    // objects through the bus.
    QDBusConnection Client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("vj-bench"));

    TjukeboxDBusOptions Options() const {
        TjukeboxDBusOptions options;
        options.Instance = Instance;
        return options;
    }
    // Releases the named client connection when the benchmark's jukebox goes away.
    ~TbenchJukebox() { QDBusConnection::disconnectFromBus(QStringLiteral("vj-bench")); }

    // Calls and lets the event loop run (the objects answer on this thread) until the reply is in.
    QDBusMessage Call(const QString& member, const QList<QVariant>& args = {}) {
        // The service name is derived from Instance, matching the name the service registered
        // under.
        QDBusMessage call =
            QDBusMessage::createMethodCall(TjukeboxDBus::ServiceName(Instance), TjukeboxDBus::JukeboxPath,
                                           TjukeboxDBus::JukeboxInterface, member);
        call.setArguments(args);
        QDBusPendingCallWatcher watcher(Client.asyncCall(call));
        // If the reply has already come in, the finished signal has already been emitted. Starting
        // the loop then would wait for a quit that never comes.
        if (!watcher.isFinished()) {
            QEventLoop loop;
            QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // May be an error reply; callers check its type.
        return watcher.reply();
    }
};

// Skips the benchmark when the service could not register or the client never connected.
bool Usable(benchmark::State& state, TbenchJukebox& jukebox) {
    if (!jukebox.Service.Registered() || !jukebox.Client.isConnected()) {
        state.SkipWithError("no session bus: run under dbus-run-session");
        return false;
    }
    return true;
}

// The second field of statm is the resident size in pages. For example, 5,000 pages × 4,096-byte
// pages gives 20,480,000 bytes.
long ResidentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    // An unreadable file yields 0, and so does a missing field, since value(1) then gives an empty
    // array.
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * ::sysconf(_SC_PAGESIZE);
}

void BM_RunCommandRoundTrip(benchmark::State& state) {
    TbenchJukebox jukebox;
    if (!Usable(state, jukebox)) return;
    // Each call sends the next i, so the last call sent equals the number of iterations.
    int i = 0;
    for (auto _ : state) {
        const QDBusMessage reply =
            jukebox.Call(QStringLiteral("RunCommand"), {QStringLiteral("VOLUMESET"), ++i});
        if (reply.type() != QDBusMessage::ReplyMessage) state.SkipWithError("RunCommand failed");
    }
    // After 1,000 iterations the bridge must hold 1000 & 255 = 232. This is how the check shows
    // that every command reached the bridge.
    if (jukebox.Bridge.Volume() != (i & 255)) state.SkipWithError("the commands did not run");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RunCommandRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_QueueOf1000(benchmark::State& state) {
    TbenchJukebox jukebox;
    if (!Usable(state, jukebox)) return;
    for (auto _ : state) {
        const QDBusMessage reply = jukebox.Call(QStringLiteral("Queue"));
        const auto entries = qdbus_cast<QList<QVariantMap>>(reply.arguments().value(0));
        // 1,000 is the size of the queue the bridge builds.
        if (entries.size() != 1000) state.SkipWithError("the queue did not arrive whole");
    }
}
BENCHMARK(BM_QueueOf1000)->Unit(benchmark::kMillisecond);

// The client sees the new Metadata; measured from the command that changed the track.
class TannouncementCounter : public QObject {
    Q_OBJECT
public:
    // Incremented once per PropertiesChanged signal the client receives.
    int Count = 0;
public slots:
    void Heard(const QDBusMessage&) { ++Count; }
};

void BM_MetadataAnnouncedAfterTrackChange(benchmark::State& state) {
    TbenchJukebox jukebox;
    if (!Usable(state, jukebox)) return;
    TannouncementCounter heard;
    // Listens on the client connection for any PropertiesChanged from the media player object, so
    // every such signal counts, not only one about Metadata.
    jukebox.Client.connect(TjukeboxDBus::MprisServiceName(jukebox.Instance), TmprisPlayer::ObjectPath,
                           QStringLiteral("org.freedesktop.DBus.Properties"),
                           QStringLiteral("PropertiesChanged"), &heard, SLOT(Heard(QDBusMessage)));
    for (auto _ : state) {
        // The count taken before the call lets the wait below stop at the first new signal,
        // however many came earlier.
        const int before = heard.Count;
        // The timed span covers the call's round trip plus the wait for the signal.
        jukebox.Call(QStringLiteral("ExecuteLine"), {QStringLiteral("TRACKNEXT")});
        while (heard.Count == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(BM_MetadataAnnouncedAfterTrackChange)->Unit(benchmark::kMicrosecond);

void BM_ResidentGrowthAfterTenThousandCommands(benchmark::State& state) {
    TbenchJukebox jukebox;
    if (!Usable(state, jukebox)) return;
    for (auto _ : state) {
        // Untimed warm-up: growth from first-use allocations is not counted in the figure.
        for (int i = 0; i < 1000; ++i)
            jukebox.Call(QStringLiteral("RunCommand"), {QStringLiteral("VOLUMESET"), i});
        const long before = ResidentBytes();
        for (int i = 0; i < 10000; ++i)
            jukebox.Call(QStringLiteral("RunCommand"), {QStringLiteral("VOLUMESET"), i});
        // The difference can be negative if resident memory shrank. Iterations(1) below makes this
        // a single measurement of 10,000 calls.
        state.counters["rss_growth_bytes"] = static_cast<double>(ResidentBytes() - before);
    }
}
BENCHMARK(BM_ResidentGrowthAfterTenThousandCommands)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv); }

#include "dbus_automation.moc"
