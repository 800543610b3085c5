// The in-process engine's figures: how fast a local file plays after OpenAndPlay, how long the
// silence is between one track's end and the next one playing, and the CPU a compressed file
// costs while it plays. Sinks are forced to fakesink (synchronised to the clock like a sound
// card) unless VJ_AUDIO_SINK says otherwise, so the figures need no device.
#include "bench_main.h"
#include "common/ini_file.h"
#include "library/records/audio_tag.h"
#include "players/dshow_player.h"
#include "players/filter_graph.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gst/gst.h>
#include <sys/resource.h>

#include <chrono>

namespace {

QTemporaryDir& MediaDir() {
    static QTemporaryDir dir;
    return dir;
}

// Encodes seconds of a stereo 44.1 kHz tone through the given encoder chain.
QString MakeMedia(const QString& name, const QString& encoder, int seconds) {
    const QString path = MediaDir().filePath(name);
    if (QFile::exists(path)) return path;
    const QString description = QStringLiteral(
                                    "audiotestsrc num-buffers=%1 samplesperbuffer=4410 ! "
                                    "audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                                    "%2 ! filesink location=\"%3\"")
                                    .arg(seconds * 10)
                                    .arg(encoder, path);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return path;
}

QString Mp3320() { return MakeMedia("track.mp3", "lamemp3enc target=bitrate bitrate=320 cbr=true", 20); }
QString Ogg() { return MakeMedia("track.ogg", "vorbisenc ! oggmux", 20); }

// A figure of /proc/self/status ("Threads:", "VmRSS:"), -1 when it cannot be read.
long ProcStatus(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

GstElement* PipelineOf(TmyFilterGraph& graph) {
    return graph.Filters().Count() > 0 ? graph.Filters().Item(0).Filter.Get() : nullptr;
}

// Waits until the pipeline really plays (sinks running), not just asked to, then lets the UI
// thread handle what the graph posted meanwhile, as the running application's loop does.
void WaitPlaying(TmyFilterGraph& graph) {
    GstState state = GST_STATE_NULL;
    gst_element_get_state(PipelineOf(graph), &state, nullptr, 5 * GST_SECOND);
    QCoreApplication::processEvents();
}

void BM_OpenAndPlayToPlaying(benchmark::State& state) {
    const QString file = state.range(0) == 0 ? Mp3320() : Ogg();
    TmyFilterGraph graph;
    graph.SetSoundDevice(DefaultSoundDeviceName);
    for (auto _ : state) {
        graph.OpenAndPlay(file);
        WaitPlaying(graph);
        state.PauseTiming();
        graph.Stop();
        state.ResumeTiming();
    }
    state.counters["rss_kb"] = ProcStatus("VmRSS:");
    state.SetLabel(state.range(0) == 0 ? "mp3 320k" : "ogg vorbis");
}
BENCHMARK(BM_OpenAndPlayToPlaying)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From the UI thread learning of the end of a track to the next one playing, through the
// engine's own PlayNext (no core, no jukebox: the next track is handed out at once).
void BM_EndToNextTrackPlaying(benchmark::State& state) {
    const QString file = Mp3320();
    auto next = std::make_shared<TaudioTag>();
    next->SetFilename(file);
    TdshowPlayer player;
    TiniFile ini;
    player.LoadSettings(ini, "Player");
    TcustomMediaPlayerEvents events;
    events.OnGetNextTagger = [&](TObject*, TaudioTagPtr& tag) { tag = next; };
    events.OnPlaybackFinished = [&](TObject*, const TaudioTagPtr&) { player.PlayNext(); };
    player.SetEvents(&events);
    player.PlayTag(next);
    WaitPlaying(player.Video().Graph());
    for (auto _ : state) {
        player.Video().Graph().Complete();  // what the end-of-stream message runs
        WaitPlaying(player.Video().Graph());
    }
}
BENCHMARK(BM_EndToNextTrackPlaying)->Unit(benchmark::kMillisecond);

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Share of one core the process uses while a file plays for five seconds in real time.
void BM_PlayingCpu(benchmark::State& state) {
    const QString file = state.range(0) == 0 ? Mp3320() : Ogg();
    double percent = 0;
    for (auto _ : state) {
        TmyFilterGraph graph;
        graph.SetSoundDevice(DefaultSoundDeviceName);
        graph.OpenAndPlay(file);
        WaitPlaying(graph);
        const double cpu0 = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        percent = 100.0 * (CpuSeconds() - cpu0) / (wall.elapsed() / 1000.0);
        graph.Stop();
    }
    state.counters["cpu_percent"] = percent;
    state.counters["threads"] = ProcStatus("Threads:");
    state.SetLabel(state.range(0) == 0 ? "mp3 320k" : "ogg vorbis");
}
BENCHMARK(BM_PlayingCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("VJ_AUDIO_SINK")) qputenv("VJ_AUDIO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("VJ_VIDEO_SINK")) qputenv("VJ_VIDEO_SINK", "fakevideosink");
    gst_init(nullptr, nullptr);
    return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv);
}
