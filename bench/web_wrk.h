// wrk on loopback for the web benchmarks: runs it with latency figures while this thread's event
// loop keeps turning (the server under test may live on this very thread) and reads its
// requests per second, 99th percentile and transfer rate.
#pragma once

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace benchweb {

struct TwrkFigures {
    double RequestsPerSecond = 0;
    double P99Ms = 0;
    double BytesPerSecond = 0;
    qint64 Non2xx = 0;
    bool Ok = false;
};

// Brings a wrk figure to milliseconds for latency or bytes for a rate, e.g. "250" with "us" gives
// 0.25 and "1.5" with "MB" gives 1572864; any other suffix returns the number unchanged.
inline double Unit(const QString& number, const QString& unit) {
    const double v = number.toDouble();
    if (unit == u"us") return v / 1000.0;
    if (unit == u"s") return v * 1000.0;
    if (unit == u"KB") return v * 1024;
    if (unit == u"MB") return v * 1024 * 1024;
    if (unit == u"GB") return v * 1024 * 1024 * 1024;
    return v;  // ms, B
}

inline TwrkFigures RunWrk(const QStringList& args) {
    QProcess wrk;
    QEventLoop loop;
    QObject::connect(&wrk, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&wrk, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop ends when wrk finishes, when it fails to start, or after two minutes. Meanwhile it
    // keeps this thread's events turning, so a server living here can still answer.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    wrk.start(QStringLiteral("wrk"), QStringList{QStringLiteral("--latency")} + args);
    loop.exec();
    TwrkFigures f;
    // Still running means the two-minute limit was hit: wrk is killed and the figures come back
    // with Ok false and all values zero.
    if (wrk.state() != QProcess::NotRunning) {
        wrk.kill();
        wrk.waitForFinished();
        return f;
    }
    const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
    const auto rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    const auto p99 = QRegularExpression(QStringLiteral("99%\\s+([0-9.]+)(us|ms|s)")).match(out);
    const auto tps = QRegularExpression(QStringLiteral("Transfer/sec:\\s+([0-9.]+)(B|KB|MB|GB)")).match(out);
    const auto bad = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses:\\s+(\\d+)")).match(out);
    // Only the Requests/sec line decides Ok; any other line that is missing leaves its figure at
    // zero.
    f.Ok = rps.hasMatch();
    if (rps.hasMatch()) f.RequestsPerSecond = rps.captured(1).toDouble();
    if (p99.hasMatch()) f.P99Ms = Unit(p99.captured(1), p99.captured(2));
    if (tps.hasMatch()) f.BytesPerSecond = Unit(tps.captured(1), tps.captured(2));
    if (bad.hasMatch()) f.Non2xx = bad.captured(1).toLongLong();
    return f;
}

inline void Report(benchmark::State& state, const TwrkFigures& f) {
    // The counters are written even after a skip, so a failed run shows zeros.
    if (!f.Ok) state.SkipWithError("wrk failed or is missing");
    state.counters["req_per_s"] = f.RequestsPerSecond;
    state.counters["p99_ms"] = f.P99Ms;
    // Divided by 1024 × 1024 to match the binary multiples Unit uses.
    state.counters["MB_per_s"] = f.BytesPerSecond / (1024 * 1024);
    state.counters["non_2xx"] = double(f.Non2xx);
}

}  // namespace benchweb
