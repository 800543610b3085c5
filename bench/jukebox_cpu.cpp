// The whole jukebox playing audio, untouched: the real main window off screen on a library of
// long tones, random play going on by itself, the in-process engine on a fake sink that keeps
// real time. The figure is the process's CPU time over a measured stretch of playing, as a
// percentage of one core, with titles that fit the song-title banner (it stands still) and
// titles too long for it (it scrolls). The stretch is 30 s unless VJ_BENCH_CPU_SECONDS says
// otherwise; the tones last 45 s, so a stretch sees a track change now and then.
#include "bench_main.h"
#include "common/ini_file.h"
#include "core/process_start.h"
#include "core/ui/frm_main.h"
#include "library/records/audio_tag_list.h"
#include "platform/dialog_service.h"
#include "players/custom_media_player.h"
#include "real_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gst/gst.h>
#include <sys/resource.h>

namespace {

constexpr int kToneSeconds = 45;
constexpr int kTones = 3;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int StretchSeconds() {
    const int s = qEnvironmentVariableIntValue("VJ_BENCH_CPU_SECONDS");
    return s > 0 ? s : 30;
}

// An Ogg Vorbis tone of kToneSeconds, as a library of compressed music would be.
bool MakeTone(const QString& path, int hz) {
    const QString description = QStringLiteral(
                                    "audiotestsrc num-buffers=%1 samplesperbuffer=44100 freq=%2 volume=0.2 ! "
                                    "audio/x-raw,rate=44100,channels=2 ! audioconvert ! vorbisenc ! oggmux ! "
                                    "filesink location=\"%3\"")
                                    .arg(kToneSeconds)
                                    .arg(hz)
                                    .arg(path);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_JukeboxPlayingCpu(benchmark::State& state) {
    const bool longTitles = state.range(0) != 0;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/prog/");
    const QString music = dir.path() + QStringLiteral("/music/");
    QDir().mkpath(root + QStringLiteral("Data"));
    QDir().mkpath(music);
    TaudioTagList library;
    for (int i = 0; i < kTones; ++i) {
        const QString file = music + QStringLiteral("tone%1.ogg").arg(i);
        if (!MakeTone(file, 220 * (i + 1))) {
            state.SkipWithError("the tones could not be made");
            return;
        }
        auto tag = std::make_shared<TaudioTag>();
        tag->SetFilename(file);
        tag->SetArtist(QStringLiteral("Tone Generator"));
        tag->SetTitle(longTitles
                          ? QStringLiteral("A title far too long for the banner to show at once, so it "
                                           "keeps scrolling round while the tone %1 plays")
                                .arg(i)
                          : QStringLiteral("Tone %1").arg(i));
        tag->SetAlbum(QStringLiteral("Tones"));
        tag->SetDuration(kToneSeconds);
        tag->SetMediaType(mtAudio);
        library.Add(tag);
    }
    library.SaveToFile(root + QStringLiteral("Data/jukebox.dat"));
    QDir().mkpath(root + QStringLiteral("Settings"));
    QFile ini(root + QStringLiteral("Settings/settings.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        state.SkipWithError("the settings could not be written");
        return;
    }
    ini.write(
        "[Jukebox]\nCSVChar=,\n[Geometry]\nFullScreen=0\nWidth=1280\nHeight=800\n"
        "[Preferences]\nAutoPlay=1\nShowTipsAtStartup=0\n");
    ini.close();

    TsilentDialogService dialogs;
    SetDialogService(&dialogs);
    const TcommandLine commandLine{QStringList()};
    TfrmMain frm(commandLine, TjukeboxFolders(commandLine, Tregistry(QString(), QString()), root,
                                              dir.path() + QStringLiteral("/home")));
    StartRealWindow(frm, dialogs);
    frm.resize(1280, 800);
    const QDeadlineTimer started(20000);
    while (!started.hasExpired() && !(frm.Core().CurrentTrack() && frm.Core().Player() &&
                                      frm.Core().Player()->GetState() == psPlaying))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (started.hasExpired()) {
        state.SkipWithError("the jukebox did not start playing");
        frm.CloseForTermination();
        SetDialogService(nullptr);
        return;
    }
    RunEventsFor(2000);  // the start's one-off work is done

    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double before = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        RunEventsFor(StretchSeconds() * 1000);
        wall = double(clock.nsecsElapsed()) / 1e9;
        cpu = CpuSeconds() - before;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / wall;
    state.counters["playing_at_end"] = frm.Core().Player()->GetState() == psPlaying ? 1 : 0;
    frm.CloseForTermination();
    SetDialogService(nullptr);
}
BENCHMARK(BM_JukeboxPlayingCpu)
    ->ArgName("scrolling_banner")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // A fake sink that keeps real time, as a sound card does; the video sink is never used.
    if (qEnvironmentVariableIsEmpty("VJ_AUDIO_SINK")) qputenv("VJ_AUDIO_SINK", "fakesink sync=true");
    if (qEnvironmentVariableIsEmpty("VJ_VIDEO_SINK")) qputenv("VJ_VIDEO_SINK", "fakevideosink");
    gst_init(nullptr, nullptr);
    return benchdata::RunBenchmarksWith<QApplication>(argc, argv);
}
