// The jukebox process on a synthetic 100,000-track library (10,000 albums, 3,000 artists): wall
// time from starting the process to the first painting of the library tree, and the resident
// memory then; and the resident memory of the same library with a page of the cover grid shown
// and a real track playing. Needs a display (run under xvfb-run); the programs are the ones built
// beside the benchmarks (VJ_JUKEBOX_BIN and VJ_TOOL_BIN override).
#include "common/date_time.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kTracks = 100000, kAlbums = 10000, kArtists = 3000;

QString BuiltProgram(const char* variable, const char* path) {
    const QString fromEnv = qEnvironmentVariable(variable);
    if (!fromEnv.isEmpty()) return fromEnv;
    return QCoreApplication::applicationDirPath() + QLatin1String(path);
}
QString JukeboxProgram() { return BuiltProgram("VJ_JUKEBOX_BIN", "/../src/app/velmora-jukebox"); }
QString ToolProgram() { return BuiltProgram("VJ_TOOL_BIN", "/../src/app/velmora-tool"); }

// What a guest sees and hears besides the tree: real files for the first tracks of the library
// (the queue plays them) and a picture in the cover folder for each album of the grid's first
// pages.
struct TrealMedia {
    QStringList Files;
    QString CoverFolder;
};

// The library of the start-up: albums of ten tracks in a folder each, album k by artist k % 3,000,
// with ratings, plays and queueings as a venue's statistics have them.
void MakeLibrary(const QString& dataFolder, const TrealMedia& real = {}) {
    std::mt19937 rng(7);
    std::vector<QString> artists, albums;
    for (int a = 0; a < kArtists; ++a) artists.push_back(benchdata::Word(rng, 15));
    for (int b = 0; b < kAlbums; ++b) albums.push_back(benchdata::Word(rng, 20));
    TaudioTagList list;
    list.SetOwnsObjects(true);
    list.BeginUpdate();
    for (int i = 0; i < kTracks; ++i) {
        const int album = i / (kTracks / kAlbums);
        auto track = benchdata::TypicalTrack(
            rng, i, artists[size_t(album % kArtists)], albums[size_t(album)],
            QStringLiteral("/srv/music/Folder%1/").arg(album % 40, 2, 10, QLatin1Char('0')));
        if (i < real.Files.size()) track->SetFilename(real.Files[i]);
        list.Add(track);
    }
    list.EndUpdate();
    list.SaveToFile(dataFolder + QStringLiteral("jukebox.dat"));
    if (!real.Files.isEmpty()) {
        // Five real tracks queued: the jukebox starts playing the first.
        TaudioTagList queue;
        for (int i = 0; i < 5 && i < real.Files.size(); ++i) queue.Add(list.Items(i)->Clone());
        queue.SaveToFile(dataFolder + QStringLiteral("queue.bench"));
    }
    if (!real.CoverFolder.isEmpty()) {
        // The grid shows albums by artist, then title: the first 20 artists' albums fill its first
        // pages. Each gets a picture of its own, as large as a scanned cover.
        std::vector<int> order(kArtists);
        for (int a = 0; a < kArtists; ++a) order[size_t(a)] = a;
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return artists[size_t(a)].compare(artists[size_t(b)], Qt::CaseInsensitive) < 0;
        });
        QDir().mkpath(real.CoverFolder);
        for (int k = 0; k < 20; ++k)
            for (int album = order[size_t(k)]; album < kAlbums; album += kArtists) {
                QImage cover(600, 600, QImage::Format_RGB32);
                cover.fill(QColor::fromHsv((album * 37) % 360, 160, 200));
                QPainter painter(&cover);
                painter.setPen(Qt::white);
                for (int line = 0; line < 600; line += 24) painter.drawLine(0, line, 600, 600 - line);
                painter.end();
                cover.save(real.CoverFolder + QLatin1Char('/') + artists[size_t(album % kArtists)] +
                               QStringLiteral(" - ") + albums[size_t(album)] + QStringLiteral(".jpg"),
                           "JPG", 90);
            }
    }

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

void WriteSettings(const QString& root, const QByteArray& extra) {
    QFile ini(root + QStringLiteral("/Settings/settings.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Jukebox]\nCSVChar=,\n[Preferences]\nConfirmExit=0\n[Geometry]\nFullScreen=1\n" + extra);
}

// A jukebox root folder, made once per run: the library and settings that show it full screen.
// VJ_BENCH_ROOT names a folder to keep them in (made when it has no library yet), so a profiler
// can start the jukebox on the same root by hand.
QString MakeRoot(const QString& name, const std::function<void(const QString&)>& make) {
    static QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("VJ_BENCH_ROOT");
    const QString path = (kept.isEmpty() ? dir.path() : kept) + QLatin1Char('/') + name;
    if (QFileInfo::exists(path + QStringLiteral("/Data/jukebox.dat"))) return path;
    QDir().mkpath(path + QStringLiteral("/Data"));
    QDir().mkpath(path + QStringLiteral("/Settings"));
    make(path);
    return path;
}

// The tree full screen, nothing playing.
const QString& Root() {
    static const QString root = MakeRoot(QStringLiteral("root"), [](const QString& path) {
        MakeLibrary(path + QStringLiteral("/Data/"));
        WriteSettings(path, "[Preferences]\nAutoPlay=0\n[View]\nKind=0\n");
    });
    return root;
}

// The cover grid full screen with covers on its first page, and a real track playing from the
// queue; the tree is built behind the grid. Empty when the real files could not be made.
const QString& PlayingRoot() {
    static const QString root = MakeRoot(QStringLiteral("playing"), [](const QString& path) {
        const QString music = path + QStringLiteral("/Music");
        QProcess tool;
        tool.start(ToolProgram(), {QStringLiteral("make-demo"), QStringLiteral("--seconds"),
                                   QStringLiteral("60"), music, QStringLiteral("24")});
        if (!tool.waitForFinished(300000) || tool.exitCode() != 0) return;
        TrealMedia real;
        QDirIterator files(music,
                           {QStringLiteral("*.mp3"), QStringLiteral("*.ogg"), QStringLiteral("*.flac")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) real.Files << files.next();
        real.Files.sort();
        real.CoverFolder = path + QStringLiteral("/Covers");
        MakeLibrary(path + QStringLiteral("/Data/"), real);
        WriteSettings(path, "[Preferences]\nAutoPlay=1\n[View]\nKind=1\n[Paths]\nCoverArt=" +
                                real.CoverFolder.toUtf8() + "\n");
    });
    return root;
}

qint64 ResidentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// One start of the jukebox on a root: waits until every text in waitFor was logged (or a minute
// passed, or the process ended), then settle milliseconds more, and notes the resident memory.
struct TjukeboxRun {
    double Seconds = 0;  // to the last awaited text
    qint64 RssKiB = 0;
    QByteArray Log;
    bool Saw(const char* text) const { return Log.contains(text); }
};

TjukeboxRun RunJukebox(const QString& root, const QStringList& waitFor, int settleMs) {
    static QTemporaryDir runtime;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"),
               QStringLiteral("vj.startup.info=true\nvj.playback.info=true"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("VJ_AUDIO_SINK"), QStringLiteral("fakesink"));
    env.insert(QStringLiteral("VJ_VIDEO_SINK"), QStringLiteral("fakevideosink"));
    p.setProcessEnvironment(env);
    TjukeboxRun run;
    QElapsedTimer clock;
    clock.start();
    p.setReadChannel(QProcess::StandardError);
    p.start(JukeboxProgram(), {QStringLiteral("-RootFolder=") + root});
    const auto allSeen = [&] {
        return std::all_of(waitFor.begin(), waitFor.end(),
                           [&](const QString& text) { return run.Log.contains(text.toUtf8()); });
    };
    const QDeadlineTimer deadline(60000);
    while (!allSeen() && !deadline.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(5);
        run.Log += p.readAllStandardError();
    }
    run.Seconds = clock.nsecsElapsed() / 1e9;
    QDeadlineTimer settle(settleMs);
    while (!settle.hasExpired()) {
        p.waitForReadyRead(50);
        run.Log += p.readAllStandardError();
    }
    run.RssKiB = ResidentKiB(p.processId());
    p.terminate();
    p.waitForFinished(10000);
    return run;
}

bool HasDisplay(benchmark::State& state) {
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) return true;
    state.SkipWithError("needs a display: run under xvfb-run");
    return false;
}

void BM_ProcessStartToFirstLibraryFrame(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    const QString root = Root();
    qint64 rss = 0;
    for (auto _ : state) {
        // Memory once the first page has settled.
        const TjukeboxRun run = RunJukebox(root, {QStringLiteral("first frame with the library")}, 500);
        if (!run.Saw("first frame with the library")) {
            state.SkipWithError("the jukebox showed no library");
            return;
        }
        rss = run.RssKiB;
        state.SetIterationTime(run.Seconds);
    }
    state.counters["rss_MB"] = double(rss) / 1024.0;
}
BENCHMARK(BM_ProcessStartToFirstLibraryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The resident memory of the jukebox as a bar runs it: the library's tree built, a page of the
// cover grid shown with its pictures decoded, a real track playing. The time is to the later of
// the first frame and the start of playback.
void BM_ResidentWithCoverPageAndTrackPlaying(benchmark::State& state) {
    if (!HasDisplay(state)) return;
    const QString root = PlayingRoot();
    const QString queue = root + QStringLiteral("/Data/queue.dat");
    if (!QFileInfo::exists(root + QStringLiteral("/Data/queue.bench"))) {
        state.SkipWithError("the real tracks could not be made (velmora-tool make-demo)");
        return;
    }
    const QString started = QStringLiteral("started: ") + root + QStringLiteral("/Music/");
    qint64 rss = 0;
    for (auto _ : state) {
        // A track played leaves the queue: every round starts from the same five.
        QFile::remove(queue);
        QFile::copy(root + QStringLiteral("/Data/queue.bench"), queue);
        // Two seconds more: the cover pictures are decoded on workers after the first frame.
        const TjukeboxRun run =
            RunJukebox(root, {QStringLiteral("first frame with the library"), started}, 2000);
        if (!run.Saw("first frame with the library") || !run.Saw(qPrintable(started))) {
            state.SkipWithError("the jukebox showed no covers or played nothing");
            return;
        }
        rss = run.RssKiB;
        state.SetIterationTime(run.Seconds);
    }
    state.counters["rss_MB"] = double(rss) / 1024.0;
}
BENCHMARK(BM_ResidentWithCoverPageAndTrackPlaying)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
