// The jukebox process on a synthetic 100,000-track library (10,000 albums, 3,000 artists): wall
// time from starting the process to the first painting of the library tree, and the resident
// memory then. Needs a display (run under xvfb-run); the program is the one built beside the
// benchmarks (VJ_JUKEBOX_BIN overrides).
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int kTracks = 100000;

QString JukeboxProgram() {
    const QString fromEnv = qEnvironmentVariable("VJ_JUKEBOX_BIN");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/velmora-jukebox");
}

// The jukebox's root folder, made once: the library and settings that show the tree full screen.
const QString& Root() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        QDir().mkpath(dir.filePath(QStringLiteral("root/Data")));
        QDir().mkpath(dir.filePath(QStringLiteral("root/Settings")));
        benchdata::Library library(kTracks);
        library.List.SaveToFile(dir.filePath(QStringLiteral("root/Data/jukebox.dat")));
        library.Stats.SaveToFile(dir.filePath(QStringLiteral("root/Data/dyninfo.dat")));
        QFile ini(dir.filePath(QStringLiteral("root/Settings/settings.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(
                "[Jukebox]\nCSVChar=,\n[Preferences]\nAutoPlay=0\nConfirmExit=0\n"
                "[Geometry]\nFullScreen=1\n[View]\nKind=0\n");
    }
    static const QString root = dir.filePath(QStringLiteral("root"));
    return root;
}

qint64 ResidentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void BM_ProcessStartToFirstLibraryFrame(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    const QString root = Root();
    QTemporaryDir runtime;
    qint64 rss = 0;
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vj.startup.info=true"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("VJ_AUDIO_SINK"), QStringLiteral("fakesink"));
        env.insert(QStringLiteral("VJ_VIDEO_SINK"), QStringLiteral("fakevideosink"));
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.setReadChannel(QProcess::StandardError);
        p.start(JukeboxProgram(), {QStringLiteral("-RootFolder=") + root});
        QByteArray seen;
        const QDeadlineTimer deadline(60000);
        while (!seen.contains("first frame with the library") && !deadline.hasExpired() &&
               p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(5);
            seen += p.readAllStandardError();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        // Memory once the first page has settled.
        QDeadlineTimer settle(500);
        while (!settle.hasExpired()) p.waitForReadyRead(50);
        rss = ResidentKiB(p.processId());
        p.terminate();
        p.waitForFinished(10000);
        if (!seen.contains("first frame with the library")) {
            state.SkipWithError("the jukebox showed no library");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["rss_MB"] = double(rss) / 1024.0;
}
BENCHMARK(BM_ProcessStartToFirstLibraryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
