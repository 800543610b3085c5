// The phone remote's status page as a phone asks for it every two seconds: a new script engine,
// the playing track, what the caller may do and 20 queue entries as JSON, over a queue of 1,000.
// Also the bytes of the remote's first view (page, style, script and one status answer; the
// cover is the owner's own picture and not counted).
#include "remote/automation_interface.h"
#include "remote/jukebox_automation.h"
#include "remote/qzs_scripter.h"
#include "remote/string_commander.h"

#include "bench_main.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The folder of the remote's files, built from the compile-time VJ_WEB_DATA_DIR and ending in a
// slash so that file names can be appended directly.
const QString kRemote = QStringLiteral(VJ_WEB_DATA_DIR "/remote/");

// Gives fixed answers: a queue of 1,000 scan-order tracks with the first of them current, a
// playing state at position 83,000, volume 170, party play and credit mode on with 3 credits, no
// artists, albums or library, and window calls that do nothing.
class TbenchBridge : public TireVezirivInterfaceClass {
public:
    // The queue is built in the initialiser list before the body reads front(); its 1,000 entries
    // keep it from being empty.
    TbenchBridge() : FQueue(benchdata::ScanOrderTracks(1000)) { FCurrent = FQueue.front(); }
    TmyStringCommander& StringCommander() override { return FCommander; }
    std::uint64_t WindowHandle() const override { return 0; }
    void RaiseWindow() override {}
    void PostWindowMessage(std::uint32_t, std::int64_t, std::int64_t) override {}
    TaudioTagPtr CurrentTrack() const override { return FCurrent; }
    // Returns by value, so each call copies the vector of 1,000 shared pointers.
    std::vector<TaudioTagPtr> Queue() const override { return FQueue; }
    TmediaPlayState State() const override { return psPlaying; }
    std::int64_t Position() const override { return 83'000; }
    int Volume() const override { return 170; }
    bool PartyPlay() const override { return true; }
    bool CreditMode() const override { return true; }
    int Credits() const override { return 3; }
    QStringList Artists() const override { return {}; }
    QStringList Albums() const override { return {}; }
    const TaudioTagList* Library() const override { return nullptr; }

private:
    TmyStringCommander FCommander;
    std::vector<TaudioTagPtr> FQueue;
    TaudioTagPtr FCurrent;
};

TqzsPageRequest Guest() {
    TqzsPageRequest request;
    request.Path = QStringLiteral("/remote/status.qzs");
    request.Caller = TcommandCaller::Web(QStringLiteral("192.168.1.20"), false, false);
    return request;
}

// Bridge, automation object and scripter are set up once; only the runs of status.qzs are timed.
void BM_StatusPage(benchmark::State& state) {
    TbenchBridge bridge;
    TjukeboxAutomation jukebox(bridge);
    TqzsScripter scripter;
    scripter.SetAutomationObject(&jukebox);
    const TqzsPageRequest request = Guest();
    qint64 bytes = 0;
    for (auto _ : state) {
        const TwebResponse answer = scripter.Run(kRemote + QStringLiteral("status.qzs"), request);
        // A failed page stops the benchmark with an error. Without this check, an error page would
        // be timed as if it were a fast status page.
        if (answer.Status != 200 || !answer.Body.startsWith('{')) {
            state.SkipWithError("the status page failed");
            break;
        }
        // Only the size from the last round is kept and reported as json_bytes.
        bytes = answer.Body.size();
        benchmark::DoNotOptimize(answer.Body.data());
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StatusPage)->Unit(benchmark::kMillisecond);

void BM_FirstViewBytes(benchmark::State& state) {
    TbenchBridge bridge;
    TjukeboxAutomation jukebox(bridge);
    TqzsScripter scripter;
    scripter.SetAutomationObject(&jukebox);
    qint64 total = 0;
    for (auto _ : state) {
        // Sums the status answer with the on-disk sizes of the page, style and script files.
        total = scripter.Run(kRemote + QStringLiteral("status.qzs"), Guest()).Body.size();
        for (const char* file : {"index.html", "remote.css", "remote.js"})
            total += QFileInfo(kRemote + QLatin1String(file)).size();
    }
    state.counters["first_view_bytes"] = static_cast<double>(total);
}
// One round is enough because the figure is a byte count, not a time.
BENCHMARK(BM_FirstViewBytes)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv); }
