// The web server under wrk on loopback: command requests (a mix of five) on 50 keep-alive
// connections, a 1 MB cover as a folder file and through COVERIMGFILE, and 1,000 idle keep-alive
// connections (the server's CPU and resident memory while they wait; run it alone with
// --benchmark_filter=Idle so no earlier run's freed memory hides the growth). The server runs
// on a thread of its own with its own event loop, as the UI thread would run it; wrk is a
// separate process.
#include "bench_main.h"
#include "web_wrk.h"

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

#include <algorithm>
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

using benchweb::Report;
using benchweb::RunWrk;
using benchweb::TwrkFigures;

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

// 1,000 connections that each asked once and then wait. The clients live in a child process
// (this program started with --idle-clients), so the growth of this process's resident memory
// and its CPU over the wait are the server's own share.
void BM_WebIdleKeepAlive(benchmark::State& state) {
    TbenchServer& s = Shared();
    constexpr int kClients = 1000;
    for (auto _ : state) {
        const long before = ResidentKb();
        QProcess clients;
        clients.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--idle-clients"), QString::number(s.Port), QString::number(kClients)});
        if (!clients.waitForReadyRead(60000) || !clients.readLine().startsWith("ready")) {
            state.SkipWithError("the idle clients did not connect");
            clients.kill();
            clients.waitForFinished();
            return;
        }
        QThread::sleep(1);  // the server settles after the last answer
        const long connected = ResidentKb();
        const double cpu0 = CpuSeconds();
        QThread::sleep(10);
        const double cpu = CpuSeconds() - cpu0;
        state.SetIterationTime(10);
        state.counters["cpu_percent"] = cpu / 10 * 100;
        state.counters["server_rss_growth_MB"] = double(std::max(connected, ResidentKb()) - before) / 1024;
        clients.closeWriteChannel();  // the child leaves when its input closes
        if (!clients.waitForFinished(30000)) clients.kill();
    }
}
BENCHMARK(BM_WebIdleKeepAlive)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The child of BM_WebIdleKeepAlive: opens the connections, asks once on each, says "ready" and
// holds them until its input closes.
int IdleClients(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const quint16 port = static_cast<quint16>(QByteArray(argv[2]).toUInt());
    const int count = QByteArray(argv[3]).toInt();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    int answered = 0;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<QTcpSocket>();
        c->connectToHost(QHostAddress::LocalHost, port);
        if (c->waitForConnected(2000)) {
            c->write("GET /?COMMAND=TRACKPLAY HTTP/1.1\r\nHost: x\r\n\r\n");
            if (c->waitForReadyRead(2000)) ++answered;
            c->readAll();
        }
        clients.push_back(std::move(c));
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) return 1;
    out.write(answered == count ? "ready\n" : "failed\n");
    out.flush();
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return 1;
    in.readAll();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--idle-clients") return IdleClients(argc, argv);
    return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv);
}
