// The queue and the playback sequencer: Add All of 1,000 tracks with the queue list redrawn (the
// queue.dat save measured on its own), Randomize of 1,000, and through the jukebox with the
// in-process engine on fakesink: the end of one track to the next one playing, and a Next tap to
// the new track playing.
#include "bench_main.h"
#include "common/ini_file.h"
#include "core/party_play_gate.h"
#include "core/playback_sequencer.h"
#include "core/queue_list_model.h"
#include "core/queue_operations.h"
#include "jukebox/jukebox_list.h"
#include "players/dshow_player.h"
#include "players/filter_graph.h"
#include "synthetic_tracks.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gst/gst.h>

namespace {

// A minimal track view over a plain list: no row is ever selected, no row has focus (-1), and
// unselecting or clearing focus does nothing. List must be set before any call, because every row
// query dereferences it.
struct TlistView : ItrackListView {
    const TaudioTagList* List = nullptr;
    int RowCount() const override { return List->Count(); }
    bool RowSelected(int) const override { return false; }
    TaudioTagPtr RowTrack(int row) const override { return List->Items(row); }
    void UnselectRow(int) override {}
    int FocusedRow() const override { return -1; }
    void ClearFocus() override {}
    const TaudioTagList* ShownList() const override { return List; }
};

// A jukebox list over an empty data folder with both controllers; no engine unless given.
struct TqueueRig {
    // The temporary folder is removed when the rig is destroyed, and everything the jukebox wrote
    // into it goes with it.
    QTemporaryDir Dir;
    TlocalJukeboxList List;
    // A single gate is shared by the sequencer and the queue operations.
    IpartyPlayGate Party;
    // Held by pointer so it can be built in the constructor after List and Party, which it takes
    // by reference. Members are destroyed in reverse order, so Ops and Seq go before Party and
    // List.
    std::unique_ptr<TplaybackSequencer> Seq;
    std::unique_ptr<TqueueOperations> Ops;
    TaudioTagList Shown;
    TlistView View;

    explicit TqueueRig(int tracks) {
        List.SetDataFolder(Dir.path() + QStringLiteral("/"));
        // With history and queue auto-save off, the only queue file writes come from the explicit
        // SaveQueue in BM_QueueSave.
        List.Jukebox().SaveHistory = false;
        List.SetAutoSaveQueue(false);
        Seq = std::make_unique<TplaybackSequencer>(List, Party);
        Ops = std::make_unique<TqueueOperations>(List, *Seq, Party);
        // With 0 tracks, as in TplayingRig, Shown stays empty.
        for (const auto& tag : benchdata::ScanOrderTracks(tracks)) Shown.Add(tag);
        View.List = &Shown;
    }
};

// The queue is emptied untimed, so every timed AddAll starts from an empty queue. The timed part
// is the add, the model refresh, and the text of the first 20 rows.
void BM_AddAllWithRedraw(benchmark::State& state) {
    TqueueRig rig(static_cast<int>(state.range(0)));
    TqueueListModel model(*rig.Ops);
    for (auto _ : state) {
        state.PauseTiming();
        rig.List.ClearQueue();
        state.ResumeTiming();
        rig.Ops->AddAll(rig.View);
        model.Refresh();
        for (int row = 0; row < 20; ++row) benchmark::DoNotOptimize(model.RowText(row));  // one screen
    }
    // One item per track added, for example 1,000 per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AddAllWithRedraw)->Arg(1000)->Unit(benchmark::kMillisecond);

// The queue is filled once, untimed. Every iteration writes the same 1,000 entries into the
// temporary data folder.
void BM_QueueSave(benchmark::State& state) {
    TqueueRig rig(static_cast<int>(state.range(0)));
    rig.Ops->AddAll(rig.View);
    for (auto _ : state) rig.List.Jukebox().SaveQueue();
}
BENCHMARK(BM_QueueSave)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Randomize(benchmark::State& state) {
    TqueueRig rig(static_cast<int>(state.range(0)));
    rig.Ops->AddAll(rig.View);
    // Each iteration shuffles the order left by the previous one. The queue length never changes.
    for (auto _ : state) rig.Ops->Randomize();
}
BENCHMARK(BM_Randomize)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 100 buffers of 4410 samples at 44,100 Hz make 10 seconds of stereo tone, encoded as Vorbis in an
// Ogg file.
QString ToneFile(QTemporaryDir& dir, int i) {
    const QString path = dir.filePath(QStringLiteral("tone%1.ogg").arg(i));
    const QString description = QStringLiteral(
                                    "audiotestsrc num-buffers=100 samplesperbuffer=4410 ! "
                                    "audio/x-raw,rate=44100,channels=2 ! audioconvert ! vorbisenc ! oggmux ! "
                                    "filesink location=\"%1\"")
                                    .arg(path);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks until end of stream, an error, or 60 seconds, so the file is finished before its path
    // is used.
    GstMessage* msg =
        gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (msg) gst_message_unref(msg);
    gst_object_unref(bus);
    // Going to the NULL state before the unref lets the file sink close its file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return path;
}

// A looping queue of two tones played by the real engine through the jukebox.
struct TplayingRig : TqueueRig {
    // A non-owning pointer. The jukebox owns the engine after SetPlayer, so Engine is valid only
    // while List lives.
    TdshowPlayer* Engine = nullptr;
    // Incremented on every PlaybackStarted the sequencer reports. Waits compare it with a count
    // taken earlier.
    int Starts = 0;

    TplayingRig() : TqueueRig(0) {
        auto engine = std::make_unique<TdshowPlayer>();
        // The pointer is taken before the move, because the unique_ptr is empty afterwards.
        Engine = engine.get();
        TiniFile ini;
        Engine->LoadSettings(ini, QStringLiteral("Player"));
        List.Jukebox().SetPlayer(std::move(engine));
        // Wiring the engine's events to the sequencer is what makes the end of a track lead to the
        // next one.
        List.Jukebox().SetPlayerEvents(Seq->PlayerEvents());
        Seq->Listeners().Subscribe(QStringLiteral("PlaybackStarted"), this, [this](TObject*) { ++Starts; });
        // Looping the queue makes the two tones alternate without end, so every iteration has a
        // next track.
        List.SetLoopQueue(true);
        for (int i = 0; i < 2; ++i) {
            auto tag = std::make_shared<TaudioTag>();
            tag->SetFilename(ToneFile(Dir, i));
            tag->SetTitle(QStringLiteral("Tone %1").arg(i));
            tag->SetMediaType(mtAudio);
            List.QueueTrack(tag);
        }
        Engine->Play();
        // 0 means waiting for the first start, and the constructor returns only once playback runs
        // or 10 seconds have passed.
        WaitForStart(0);
    }
    // Runs the event loop until a start after `before` was reported and the engine plays.
    void WaitForStart(int before) {
        // After 10 seconds the wait gives up silently, so a stalled engine costs 10 seconds per
        // iteration instead of hanging.
        const QDeadlineTimer deadline(10000);
        // Both conditions are needed, because the sequencer can report a start before the engine
        // reaches psPlaying.
        while ((Starts <= before || Engine->GetState() != psPlaying) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

void BM_EndToNextPlayingThroughJukebox(benchmark::State& state) {
    TplayingRig rig;
    for (auto _ : state) {
        // The count is taken before the end is triggered, so only a start caused by this iteration
        // ends the wait.
        const int before = rig.Starts;
        rig.Engine->Video().Graph().Complete();  // what the end-of-stream message runs
        rig.WaitForStart(before);
    }
}
BENCHMARK(BM_EndToNextPlayingThroughJukebox)->Unit(benchmark::kMillisecond);

void BM_NextTapToPlaying(benchmark::State& state) {
    TplayingRig rig;
    for (auto _ : state) {
        const int before = rig.Starts;
        rig.Seq->NextTrack(false);
        rig.WaitForStart(before);
    }
}
BENCHMARK(BM_NextTapToPlaying)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // qEnvironmentVariableIsEmpty is also true for an unset variable. The sinks are chosen before
    // gst_init and before any engine exists, so every player in the process uses them.
    if (qEnvironmentVariableIsEmpty("VJ_AUDIO_SINK")) qputenv("VJ_AUDIO_SINK", "fakesink");
    if (qEnvironmentVariableIsEmpty("VJ_VIDEO_SINK")) qputenv("VJ_VIDEO_SINK", "fakevideosink");
    // GStreamer must be initialised before ToneFile or any engine builds a pipeline.
    gst_init(nullptr, nullptr);
    return benchdata::RunBenchmarksWith<QCoreApplication>(argc, argv);
}
