// The jukebox process on a synthetic 100,000-track library (10,000 albums, 3,000 artists): wall
// time from starting the process to the first painting of the library tree, and the resident
// memory then. Needs a display (run under xvfb-run); the program is the one built beside the
// benchmarks (VJ_JUKEBOX_BIN overrides).
#include "common/date_time.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <random>
#include <vector>

namespace {

constexpr int kTracks = 100000, kAlbums = 10000, kArtists = 3000;

QString JukeboxProgram() {
    const QString fromEnv = qEnvironmentVariable("VJ_JUKEBOX_BIN");
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/velmora-jukebox");
}

// The library of the start-up: albums of ten tracks in a folder each, album k by artist k % 3,000,
// with ratings, plays and queueings as a venue's statistics have them.
void MakeLibrary(const QString& dataFolder) {
    std::mt19937 rng(7);
    std::vector<QString> artists, albums;
    for (int a = 0; a < kArtists; ++a) artists.push_back(benchdata::Word(rng, 15));
    for (int b = 0; b < kAlbums; ++b) albums.push_back(benchdata::Word(rng, 20));
    TaudioTagList list;
    list.SetOwnsObjects(true);
    list.BeginUpdate();
    for (int i = 0; i < kTracks; ++i) {
        const int album = i / (kTracks / kAlbums);
        list.Add(benchdata::TypicalTrack(
            rng, i, artists[size_t(album % kArtists)], albums[size_t(album)],
            QStringLiteral("/srv/music/Folder%1/").arg(album % 40, 2, 10, QLatin1Char('0'))));
    }
    list.EndUpdate();
    list.SaveToFile(dataFolder + QStringLiteral("jukebox.dat"));

    TdynamicTagInfoList stats;
    const TDateTime base = DateTimeUtil::EncodeDateTime(2026, 1, 1, 0, 0, 0);
    TDateTime now = base;
    stats.Clock = [&now] { return now; };
    for (int i = 0; i < kTracks; ++i) {
        const QString& file = list.Items(i)->Filename();
        now = base + (rng() % 300000) / 1000.0;
        stats.SetRating(file, static_cast<int>(rng() % 7) - 1);
        if (i % 3 == 0) stats.TrackPlayed(file);
        if (i % 5 == 0) stats.TrackQueued(file);
    }
    stats.Clock = nullptr;
    stats.SaveToFile(dataFolder + QStringLiteral("dyninfo.dat"));
}

// The jukebox's root folder, made once: the library and settings that show the tree full screen.
// VJ_BENCH_ROOT names a folder to keep it in (made when it has no library yet), so a profiler can
// start the jukebox on the same root by hand.
const QString& Root() {
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString kept = qEnvironmentVariable("VJ_BENCH_ROOT");
        const QString path = kept.isEmpty() ? dir.filePath(QStringLiteral("root")) : kept;
        if (QFileInfo::exists(path + QStringLiteral("/Data/jukebox.dat"))) return path;
        QDir().mkpath(path + QStringLiteral("/Data"));
        QDir().mkpath(path + QStringLiteral("/Settings"));
        MakeLibrary(path + QStringLiteral("/Data/"));
        QFile ini(path + QStringLiteral("/Settings/settings.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(
                "[Jukebox]\nCSVChar=,\n[Preferences]\nAutoPlay=0\nConfirmExit=0\n"
                "[Geometry]\nFullScreen=1\n[View]\nKind=0\n");
        return path;
    }();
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
