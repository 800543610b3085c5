// Command dispatch in process: the jukebox's 25 command names registered with procedures that
// read their parameters as the real ones do, run from a web-style parameter list and from a
// bare line; and the heap held after 10,000 commands that follow 1,000 of warm-up.
#include "remote/string_commander.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <malloc.h>

namespace {

// Lists 25 names, and each one is registered with the same procedure.
const char* const kCommands[] = {
    "TRACKPLAY",   "TRACKSTOP",      "TRACKPAUSE",       "TRACKNEXT",     "PLAYTRACKNOW",
    "VOLUMEINC",   "VOLUMEDEC",      "VOLUMESET",        "TRACKPOSFWD",   "TRACKPOSBWD",
    "TRACKPOSSET", "QUEUEDELETE",    "QUEUECLEAR",       "QUEUEMOVEDOWN", "QUEUEMOVEUP",
    "QUEUEFILE",   "QUEUEFILEATTOP", "PLAYLISTACTIVATE", "ACTIVATESLOT",  "PARTYPLAYENABLE",
    "CREDITSINC",  "CREDITSDEC",     "CREDITSADD",       "CREDITSCLEAR",  "CREDITSENABLE",
};

struct Tjukebox {
    TmyStringCommander Commander;
    long long Sum = 0;
    // Each procedure captures this and adds parameter 0, plus parameter 1 or 0 when absent, to
    // Sum. The later check can then tell that a command actually ran.
    Tjukebox() {
        for (const char* name : kCommands)
            Commander.RegisterStringCommand(QString::fromLatin1(name), [this](TmyStringCommandObject& c) {
                Sum += c.IntValue(0) + c.IntValueN(1, 0);
                return TcommandOutcome::Done();
            });
    }
};

// A web-style list that names the command in COMMAND and carries an extra page entry, as a browser
// request would.
const QStringList kWebParams{QStringLiteral("COMMAND=VOLUMESET"), QStringLiteral("VALUE=128"),
                             QStringLiteral("VALUE1=0"), QStringLiteral("page=index.html")};

void BM_ExecuteWebParams(benchmark::State& state) {
    Tjukebox jukebox;
    for (auto _ : state) {
        const auto outcome = jukebox.Commander.Execute(kWebParams, TcommandCaller::Mpris());
        benchmark::DoNotOptimize(outcome);
    }
    // A Sum still at zero means no procedure added anything, so the figures would not be those of
    // a dispatched command.
    if (jukebox.Sum == 0) state.SkipWithError("no command ran");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteWebParams)->Unit(benchmark::kMicrosecond);

void BM_ExecuteLineBare(benchmark::State& state) {
    Tjukebox jukebox;
    // The command name is in lower case and given in a name=value line.
    const QString line = QStringLiteral("creditsadd=3");
    for (auto _ : state) {
        const TcommandOutcome outcome = jukebox.Commander.ExecuteLine(line, TcommandCaller::Alarm());
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecuteLineBare)->Unit(benchmark::kMicrosecond);

void BM_HeapAfterTenThousandCommands(benchmark::State& state) {
    Tjukebox jukebox;
    for (auto _ : state) {
        // Runs a warm-up of 1,000 commands so that one-time allocations fall outside the measured
        // window.
        for (int i = 0; i < 1000; ++i) jukebox.Commander.Execute(kWebParams, TcommandCaller::Mpris());
        const std::size_t before = mallinfo2().uordblks;
        for (int i = 0; i < 10000; ++i) jukebox.Commander.Execute(kWebParams, TcommandCaller::Mpris());
        const std::size_t after = mallinfo2().uordblks;
        // mallinfo2().uordblks gives the bytes in allocated blocks. The difference is taken in
        // double, so a shrinking heap shows as a negative number instead of wrapping around as
        // size_t would.
        state.counters["heap_growth_bytes"] = static_cast<double>(after) - static_cast<double>(before);
    }
}
BENCHMARK(BM_HeapAfterTenThousandCommands)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
