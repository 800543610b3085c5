// The web server under wrk on loopback: command requests (a mix of five) on 50 keep-alive
// connections, a 1 MB cover as a folder file and through COVERIMGFILE, and 1,000 idle keep-alive
// connections (CPU and resident memory while they wait). The server runs on a thread of its own
// with its own event loop, as the UI thread would run it; wrk is a separate process.
#include "bench_main.h"

#include "library/records/audio_tag.h"
#include "library/scan/cover_art.h"
#include "remote/cover_commands.h"
#include "remote/string_commander.h"
#include "remote/web_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

// The server and what it serves, on its own thread.
struct TbenchServer {
    QTemporaryDir Dir;
    QThread Thread;
    quint16 Port = 0;
    QString CoverTrack;
    TmyStringCommander* Commander = nullptr;
    TjbWebServer* Server = nullptr;
    TcoverArtLookup* Lookup = nullptr;
    QObject* Context = nullptr;  // lives on the server's thread
    int Volume = 0;

    TbenchServer() {
        QDir().mkpath(Dir.path() + "/Site/Album");
        // Noise keeps a JPEG near 1 MB at this size and quality.
        QImage noise(720, 720, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
        noise.save(Dir.path() + "/Site/Album/cover.jpg", "JPEG", 95);
        CoverTrack = Dir.path() + "/Site/Album/01.mp3";
        QFile t(CoverTrack);
        if (t.open(QIODevice::WriteOnly)) t.write(QByteArray(4096, 'x'));
        t.close();

        Thread.start();
        Context = new QObject;
        Context->moveToThread(&Thread);
        QSemaphore ready;
        QMetaObject::invokeMethod(
            Context,
            [this, &ready] {
                Commander = new TmyStringCommander;
                for (const char* name : {"VOLUMESET", "VOLUMEINC", "VOLUMEDEC", "TRACKPLAY", "TRACKPAUSE"})
                    Commander->RegisterStringCommand(QString::fromLatin1(name),
                                                     [this](TmyStringCommandObject& c) {
                                                         Volume = c.IntValue(Volume);
                                                         return TcommandOutcome::Done();
                                                     });
                Server = new TjbWebServer(*Commander);
                Lookup = new TcoverArtLookup;
                auto track = std::make_shared<TaudioTag>();
                track->SetFilename(CoverTrack);
                TcoverTrackSource source;
                source.CurrentTrack = [track] { return track; };
                source.LibraryTrack = [track](const QString& file) {
                    return file == track->Filename() ? track : TaudioTagPtr();
                };
                CoverCommands::Register(Server->HTMLCommander(), *Lookup, source);
                Server->ConfiguredFolders().AddFolder(QStringLiteral("Site"), Dir.path() + "/Site");
                Server->SetAddress(QHostAddress::LocalHost);
                Server->SetPort(0);
                Server->Start();
                Port = Server->GetPort();
                ready.release();
            },
            Qt::QueuedConnection);
        ready.acquire();
    }
    ~TbenchServer() {
        QMetaObject::invokeMethod(
            Context,
            [this] {
                delete Server;
                delete Lookup;
                delete Commander;
                delete Context;
            },
            Qt::BlockingQueuedConnection);
        Thread.quit();
        Thread.wait();
    }
    QByteArray Url(const QByteArray& path) const {
        return "http://127.0.0.1:" + QByteArray::number(Port) + path;
    }
};

TbenchServer& Shared() {
    static TbenchServer server;
    return server;
}

struct TwrkFigures {
    double RequestsPerSecond = 0;
    double P99Ms = 0;
    double BytesPerSecond = 0;
    bool Ok = false;
};

double Unit(const QString& number, const QString& unit) {
    const double v = number.toDouble();
    if (unit == u"us") return v / 1000.0;
    if (unit == u"s") return v * 1000.0;
    if (unit == u"KB") return v * 1024;
    if (unit == u"MB") return v * 1024 * 1024;
    if (unit == u"GB") return v * 1024 * 1024 * 1024;
    return v;  // ms, B
}

TwrkFigures RunWrk(const QStringList& args) {
    QProcess wrk;
    wrk.start(QStringLiteral("wrk"), QStringList{QStringLiteral("--latency")} + args);
    TwrkFigures f;
    if (!wrk.waitForFinished(120000)) return f;
    const QString out = QString::fromUtf8(wrk.readAllStandardOutput());
    const auto rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(out);
    const auto p99 = QRegularExpression(QStringLiteral("99%\\s+([0-9.]+)(us|ms|s)")).match(out);
    const auto tps = QRegularExpression(QStringLiteral("Transfer/sec:\\s+([0-9.]+)(B|KB|MB|GB)")).match(out);
    f.Ok = rps.hasMatch();
    if (rps.hasMatch()) f.RequestsPerSecond = rps.captured(1).toDouble();
    if (p99.hasMatch()) f.P99Ms = Unit(p99.captured(1), p99.captured(2));
    if (tps.hasMatch()) f.BytesPerSecond = Unit(tps.captured(1), tps.captured(2));
    return f;
}

void Report(benchmark::State& state, const TwrkFigures& f) {
    if (!f.Ok) state.SkipWithError("wrk failed or is missing");
    state.counters["req_per_s"] = f.RequestsPerSecond;
    state.counters["p99_ms"] = f.P99Ms;
    state.counters["MB_per_s"] = f.BytesPerSecond / (1024 * 1024);
}

// Five commands in turn, each connection on keep-alive.
void BM_WebCommandsKeepAlive(benchmark::State& state) {
    TbenchServer& s = Shared();
    QTemporaryDir dir;
    const QString script = dir.path() + "/mix.lua";
    QFile lua(script);
    if (lua.open(QIODevice::WriteOnly))
        lua.write(
            "local paths = {'/?COMMAND=VOLUMESET&VALUE=100', '/?COMMAND=VOLUMEINC', '/?COMMAND=VOLUMEDEC',"
            " '/?COMMAND=TRACKPLAY', '/?COMMAND=TRACKPAUSE'}\n"
            "local i = 0\n"
            "request = function() i = i + 1; return wrk.format('GET', paths[(i % 5) + 1]) end\n");
    lua.close();
    for (auto _ : state) {
        const TwrkFigures f = RunWrk({"-t2", "-c50", "-d5s", "-s", script, QString::fromLatin1(s.Url("/"))});
        state.SetIterationTime(5);
        Report(state, f);
    }
}
BENCHMARK(BM_WebCommandsKeepAlive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WebCoverFile(benchmark::State& state) {
    TbenchServer& s = Shared();
    for (auto _ : state) {
        const TwrkFigures f =
            RunWrk({"-t2", "-c8", "-d5s", QString::fromLatin1(s.Url("/Site/Album/cover.jpg"))});
        state.SetIterationTime(5);
        Report(state, f);
    }
}
BENCHMARK(BM_WebCoverFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WebCoverCommand(benchmark::State& state) {
    TbenchServer& s = Shared();
    const QByteArray query = "/?COMMAND=COVERIMGFILE&VALUE=" + s.CoverTrack.toUtf8().toPercentEncoding();
    for (auto _ : state) {
        const TwrkFigures f = RunWrk({"-t2", "-c8", "-d5s", QString::fromLatin1(s.Url(query))});
        state.SetIterationTime(5);
        Report(state, f);
    }
}
BENCHMARK(BM_WebCoverCommand)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

long ResidentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const auto m =
        QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+)")).match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// 1,000 connections that each asked once and then wait; the clients live on this thread and
// use no CPU while idle, so the process's CPU over the wait is the server's.
void BM_WebIdleKeepAlive(benchmark::State& state) {
    TbenchServer& s = Shared();
    for (auto _ : state) {
        const long before = ResidentKb();
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < 1000; ++i) {
            auto c = std::make_unique<QTcpSocket>();
            c->connectToHost(QHostAddress::LocalHost, s.Port);
            if (c->waitForConnected(2000)) {
                c->write("GET /?COMMAND=TRACKPLAY HTTP/1.1\r\nHost: x\r\n\r\n");
                c->waitForReadyRead(2000);
                c->readAll();
            }
            clients.push_back(std::move(c));
        }
        const double cpu0 = CpuSeconds();
        QThread::sleep(10);
        const double cpu = CpuSeconds() - cpu0;
        state.SetIterationTime(10);
        state.counters["cpu_percent"] = cpu / 10 * 100;
        state.counters["rss_growth_MB"] = double(ResidentKb() - before) / 1024;
    }
}
BENCHMARK(BM_WebIdleKeepAlive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv); }
