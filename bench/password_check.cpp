// The party-play password: one full check (PBKDF2 at the stored iterations), and a web client
// that sends the password it was accepted with on every request.
#include "core/password_check.h"
#include "common/password_hash.h"

#include <benchmark/benchmark.h>

namespace {

const QString& Stored() {
    static const QString stored = PasswordHash::Hash(QStringLiteral("Disco Night"));
    return stored;
}

void BM_PasswordCheckFirst(benchmark::State& state) {
    const QString stored = Stored();
    for (auto _ : state) {
        TpasswordCheck check;  // nothing remembered: every check runs PBKDF2
        auto answer = check.Check(stored, QStringLiteral("disco night"), Qt::CaseInsensitive,
                                  QStringLiteral("the screen"), QStringLiteral("party play"));
        if (!answer.Accepted()) state.SkipWithError("password not accepted");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_PasswordCheckFirst)->Unit(benchmark::kMillisecond);

void BM_PasswordCheckRepeatedWeb(benchmark::State& state) {
    const QString stored = Stored();
    TpasswordCheck check;
    const QString source = QStringLiteral("web 192.168.1.20");
    const QString guard = QStringLiteral("a remote owner command");
    check.Check(stored, QStringLiteral("Disco Night"), Qt::CaseSensitive, source, guard);
    for (auto _ : state) {
        auto answer = check.Check(stored, QStringLiteral("Disco Night"), Qt::CaseSensitive, source, guard);
        if (!answer.Accepted()) state.SkipWithError("password not accepted");
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_PasswordCheckRepeatedWeb)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
