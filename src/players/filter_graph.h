// The in-process engine's graph: one GStreamer playbin that renders one file at a time, with
// the volume, sound output, video placement and completion the players build on.
//
// Lives on the UI thread. GStreamer's streaming threads never call into it directly: bus
// messages that matter are copied and posted to the UI thread (BusSyncHandler), a message of a
// torn-down pipeline is dropped by its generation, and the rest is drained from the bus. Every operation
// reports failure through OnError with a fixed text and returns false or does nothing; none throws to its
// caller.
#pragma once

#include "common/media_play_state.h"
#include "common/thread_timer.h"
#include "common/tobject.h"
#include "players/audio_output_devices.h"
#include "players/filter_list.h"
#include "players/gst_handles.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TcustomFilterGraphPanel;

class TmyFilterGraph : public TObject {
public:
    using TgraphEvent = std::function<void(TmyFilterGraph* Sender)>;
    using TgraphTextEvent = std::function<void(TmyFilterGraph* Sender, const QString& text)>;

    static constexpr int TimerInterval = 500;
    static inline const QString NotInitialisedText =
        QStringLiteral("The graph has not been properly initialised.");

    TmyFilterGraph();
    ~TmyFilterGraph() override;
    TmyFilterGraph(const TmyFilterGraph&) = delete;
    TmyFilterGraph& operator=(const TmyFilterGraph&) = delete;

    void Build();
    void ReleaseAll();

    bool IsBuilt() const noexcept { return static_cast<bool>(FPipeline); }
    bool IsReady() const noexcept { return IsBuilt() && (FSoundRenderer || UseDefaultSound); }
    bool HasFile() const noexcept { return IsReady() && !FFileName.isEmpty(); }
    bool HasMixingRenderer() const noexcept { return IsReady(); }

    TmediaPlayState GetState() const;
    // Whole seconds.
    std::uint32_t GetDuration() const;
    std::uint32_t GetPosition() const;
    void SetPosition(std::uint32_t seconds);
    double GetRate() const noexcept { return IsReady() ? FRate : 0.0; }
    void SetRate(double rate);

    // The picture's size in square pixels; empty without video.
    QSize NativeSize() const;
    bool HasVideo() const {
        const QSize s = NativeSize();
        return s.width() >= 1 && s.height() >= 1;
    }

    // 0..255. The volume belongs to the graph object, not to the pipeline of the moment: it is
    // applied to every pipeline the graph builds, so a failed or silent file never changes the
    // level the next one starts at.
    std::uint8_t GetVolume() const noexcept;
    void SetVolume(std::uint8_t volume);
    int VolumeHundredthsDb() const noexcept { return FVolumeHundredthsDb; }

    // Renders a file and prerolls it: the first picture and sound are ready, the state reads as
    // stopped until Play.
    bool Open(const QString& fileName);
    bool Play();
    bool PauseToggle();
    bool Stop();
    bool OpenAndPlay(const QString& fileName);
    using TopenDone = std::function<void(bool opened)>;
    // Opens and plays without waiting on this thread for the preroll: done(true) follows once the
    // file prerolled and plays, done(false) when it failed or did not preroll within
    // PrerollTimeoutMs. Returns false, and never calls done, when the file failed at once; done
    // may run before this returns. A later open or a Stop drops a pending done uncalled.
    bool OpenAndPlayAsync(const QString& fileName, TopenDone done);
    bool OpenPending() const noexcept { return static_cast<bool>(FPendingOpen); }

    void SetSoundDevice(const QString& name);
    const QString& SoundDeviceName() const noexcept { return FSoundDeviceName; }
    // Where sound devices come from; tests and kiosks inject their own list.
    void SetDeviceEnumerator(TaudioDeviceEnumerator enumerator) { FDevices = std::move(enumerator); }

    // Sinks that replace the default outputs, as GStreamer descriptions ("fakesink",
    // "alsasink device=hw:1"). The environment variables VJ_AUDIO_SINK and VJ_VIDEO_SINK take
    // precedence, so tests and headless kiosks never need a device.
    void SetForcedSinks(const QString& audio, const QString& video);
    const QString& ForcedAudioSink() const noexcept { return FForcedAudioSink; }
    const QString& ForcedVideoSink() const noexcept { return FForcedVideoSink; }
    // The sink descriptions in force: the environment's, else the setting's; empty for the default.
    QString EffectiveAudioSink() const;
    QString EffectiveVideoSink() const;

    void ResizeVideo();
    void RepaintVideo();
    void RefreshFilters();
    // Ends the current file: stops, notifies, fires OnComplete at most once per played file.
    void Complete();
    // The periodic work while playing; the graph's own timer calls it every TimerInterval ms.
    void TimerTick();

    const QString& FileName() const noexcept { return FFileName; }
    const QString& RequestedFile() const noexcept { return FRequestedFile; }
    const TmyFilterList& Filters() const noexcept { return FFilters; }
    TmediaPlayState LastState() const noexcept { return FLastState; }
    bool TimerEnabled() const noexcept { return FTimer.Enabled(); }

    TcustomFilterGraphPanel* Panel() const noexcept { return FPanel; }
    // Not owned. The panel's window receives the picture from the next file on.
    void SetPanel(TcustomFilterGraphPanel* panel);
    // The panel's native window was recreated (moved into or out of the full-screen window, or
    // its top-level window recreated for new window flags).
    void WindowHandleChanged();
    // The window the sink draws into; 0 for none.
    std::uintptr_t WindowHandle() const noexcept { return FWindowHandle.load(); }

    // How long a local file may take to preroll before it counts as not opened (Open waits that
    // long; OpenAndPlayAsync does not wait). Network addresses connect in the background and
    // report through the bus.
    int PrerollTimeoutMs = 5000;
    // Starts the preroll deadline of OpenAndPlayAsync: fire runs when the time is up (a late
    // fire of an earlier open does nothing). Default: a Qt timer on the graph's receiver; tests
    // fire it by hand.
    std::function<void(int ms, std::function<void()> fire)> PrerollTimer;
    bool UseDefaultSound = false;
    bool RestartOnPlay = false;

    TgraphEvent OnStateChange;
    TgraphEvent OnTimer;
    TgraphEvent OnComplete;
    TgraphTextEvent OnError;
    TgraphTextEvent OnGraphEvent;

private:
    enum TopenResult { orFailed, orReady, orPending };
    // Builds a pipeline for the file and starts its preroll; waits for it only when asked.
    TopenResult BeginOpen(const QString& fileName, bool wait);
    void FailOpen();
    void FinishOpen();
    void PendingOpenDone(bool ok);
    static GstBusSyncReply BusSyncHandler(GstBus* bus, GstMessage* msg, gpointer self);
    void HandleBusMessage(GstMessage* msg);
    // Discards the messages queued on the pipeline's bus; the ones that matter were forwarded.
    void DrainBus();
    void Report(const QString& text);
    void GraphEvent(const QString& text);
    void StateNotification();
    void ApplyVolume();
    GstElement* MakeDefaultAudioSink() const;
    GstElement* MakeSinkFromDescription(const QString& description) const;
    bool SetPipelineState(GstState state);
    void DropPipelineMessages() noexcept { ++FGeneration; }

    TmyFilterList FFilters;
    TgstElementRef FPipeline;
    TgstElementRef FSoundRenderer;
    TgstElementRef FOverlay;  // the video sink that draws into the panel's window
    QString FSoundDeviceName;
    QString FFileName;
    QString FRequestedFile;
    QString FForcedAudioSink;
    QString FForcedVideoSink;
    TcustomFilterGraphPanel* FPanel = nullptr;
    tmyjvthreadTimer FTimer;
    TmediaPlayState FLastState = psStopped;
    // What the graph was last asked to be in; a prerolled file counts as stopped until Play.
    TmediaPlayState FTarget = psStopped;
    bool FCompleted = false;  // OnComplete already fired for the file in hand
    bool FBuffering = false;
    double FRate = 1.0;
    int FVolumeHundredthsDb = 0;
    TaudioDeviceEnumerator FDevices;
    std::atomic<std::uint64_t> FGeneration{0};
    std::atomic<std::uintptr_t> FWindowHandle{0};
    TopenDone FPendingOpen;              // an open waiting for its preroll
    std::unique_ptr<QObject> FReceiver;  // context of the queued bus messages; dies with the graph
};
