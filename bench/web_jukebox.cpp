// Command requests against the whole jukebox while it plays: the real main window off screen,
// random play on long tones through the in-process engine on a fake sink that keeps real time,
// its web server on a loopback port, and wrk with 50 keep-alive connections sending VOLUMESET
// alone and a mix of five commands. Every request runs the real command on the UI thread that
// also keeps the music going.
#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "library/records/audio_tag_list.h"
#include "platform/dialog_service.h"
#include "players/custom_media_player.h"
#include "real_window.h"
#include "web_wrk.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <gst/gst.h>

#include <memory>

namespace {

constexpr int kToneSeconds = 300;

// A mono 8 kHz WAV tone, written by hand: long enough that no track change falls in a run.
bool MakeTone(const QString& path, int hz) {
    constexpr int kRate = 8000;
    const quint32 samples = quint32(kRate) * kToneSeconds;
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    wav += "RIFF";
    u32(36 + samples * 2);
    wav += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(samples * 2);
    const int period = kRate / hz;
    for (quint32 i = 0; i < samples; ++i)
        u16(static_cast<quint16>((int(i) % period) < period / 2 ? 3000 : -3000));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// The jukebox, playing, with its web server listening; made once for every benchmark here.
struct TplayingJukebox {
    QTemporaryDir Dir;
    TsilentDialogService Dialogs;
    std::unique_ptr<TfrmMain> Frm;
    quint16 Port = 0;
    QString Error;

    TplayingJukebox() {
        const QString root = Dir.path() + QStringLiteral("/prog/");
        const QString music = Dir.path() + QStringLiteral("/music/");
        QDir().mkpath(root + QStringLiteral("Data"));
        QDir().mkpath(root + QStringLiteral("Settings"));
        QDir().mkpath(music);
        TaudioTagList library;
        for (int i = 0; i < 2; ++i) {
            const QString file = music + QStringLiteral("tone%1.wav").arg(i);
            if (!MakeTone(file, 200 * (i + 1))) {
                Error = QStringLiteral("the tones could not be made");
                return;
            }
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(file);
            tag->SetArtist(QStringLiteral("Tone Generator"));
            tag->SetTitle(QStringLiteral("Tone %1").arg(i));
            tag->SetAlbum(QStringLiteral("Tones"));
            tag->SetDuration(kToneSeconds);
            tag->SetMediaType(mtAudio);
            library.Add(tag);
        }
        library.SaveToFile(root + QStringLiteral("Data/jukebox.dat"));
        {
            QTcpServer probe;
            if (probe.listen(QHostAddress::LocalHost, 0)) Port = probe.serverPort();
        }
        QFile ini(root + QStringLiteral("Settings/settings.ini"));
        if (!Port || !ini.open(QIODevice::WriteOnly)) {
            Error = QStringLiteral("no port or no settings file");
            return;
        }
        ini.write(
            "[Jukebox]\nCSVChar=,\n[Geometry]\nFullScreen=0\nWidth=1280\nHeight=800\n"
            "[Preferences]\nAutoPlay=1\nShowTipsAtStartup=0\n[WebServer]\nEnabled=1\n"
            "Address=127.0.0.1\nPort=" +
            QByteArray::number(Port) + "\n");
        ini.close();

        SetDialogService(&Dialogs);
        const TcommandLine commandLine{QStringList()};
        Frm = std::make_unique<TfrmMain>(commandLine,
                                         TjukeboxFolders(commandLine, Tregistry(QString(), QString()), root,
                                                         Dir.path() + QStringLiteral("/home")));
        StartRealWindow(*Frm, Dialogs);
        const QDeadlineTimer started(30000);
        while (!started.hasExpired() && !Playing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!Playing()) Error = QStringLiteral("the jukebox did not start playing");
    }
    ~TplayingJukebox() {
        if (Frm) Frm->CloseForTermination();
        Frm.reset();
        SetDialogService(nullptr);
    }
    bool Playing() const {
        return Frm && Frm->Core().CurrentTrack() && Frm->Core().Player() &&
               Frm->Core().Player()->GetState() == psPlaying;
    }
    QString Url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(Port).arg(path);
    }
};

// Made at the first benchmark, closed before the application object goes.
std::unique_ptr<TplayingJukebox> gJukebox;

TplayingJukebox& Jukebox() {
    if (!gJukebox) gJukebox = std::make_unique<TplayingJukebox>();
    return *gJukebox;
}

// wrk's script: the paths in turn on each connection.
QString WriteScript(const QTemporaryDir& dir, const QStringList& paths) {
    const QString script = dir.path() + QStringLiteral("/paths.lua");
    QFile lua(script);
    if (!lua.open(QIODevice::WriteOnly)) return {};
    lua.write("local paths = {'" + paths.join(QStringLiteral("', '")).toUtf8() +
              "'}\n"
              "local i = 0\n"
              "request = function() i = i + 1; return wrk.format('GET', paths[(i % #paths) + 1]) end\n");
    return script;
}

void RunCommands(benchmark::State& state, const QStringList& paths) {
    TplayingJukebox& j = Jukebox();
    if (!j.Error.isEmpty()) {
        state.SkipWithError(j.Error.toStdString().c_str());
        return;
    }
    QTemporaryDir dir;
    const QString script = WriteScript(dir, paths);
    for (auto _ : state) {
        const benchweb::TwrkFigures f =
            benchweb::RunWrk({QStringLiteral("-t2"), QStringLiteral("-c50"), QStringLiteral("-d5s"),
                              QStringLiteral("-s"), script, j.Url(QStringLiteral("/"))});
        state.SetIterationTime(5);
        benchweb::Report(state, f);
    }
    state.counters["playing_at_end"] = j.Playing() ? 1 : 0;
}

void BM_WebVolumeSetWhilePlaying(benchmark::State& state) {
    RunCommands(state, {QStringLiteral("/?COMMAND=VOLUMESET&VALUE=100")});
}
BENCHMARK(BM_WebVolumeSetWhilePlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Volume up, down and set, a track queued and the queue's first entry deleted again, so the
// queue stays short however long the run.
void BM_WebCommandMixWhilePlaying(benchmark::State& state) {
    const QString file =
        QString::fromUtf8(QUrl::toPercentEncoding(Jukebox().Dir.path() + QStringLiteral("/music/tone1.wav")));
    RunCommands(state,
                {QStringLiteral("/?COMMAND=VOLUMESET&VALUE=100"), QStringLiteral("/?COMMAND=VOLUMEINC"),
                 QStringLiteral("/?COMMAND=VOLUMEDEC"), QStringLiteral("/?COMMAND=QUEUEFILE&VALUE=") + file,
                 QStringLiteral("/?COMMAND=QUEUEDELETE&VALUE=0")});
}
BENCHMARK(BM_WebCommandMixWhilePlaying)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // A fake sink that keeps real time, as a sound card does; the video sink is never used.
    if (qEnvironmentVariableIsEmpty("VJ_AUDIO_SINK")) qputenv("VJ_AUDIO_SINK", "fakesink sync=true");
    if (qEnvironmentVariableIsEmpty("VJ_VIDEO_SINK")) qputenv("VJ_VIDEO_SINK", "fakevideosink");
    gst_init(nullptr, nullptr);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gJukebox.reset();
    benchmark::Shutdown();
    return 0;
}
