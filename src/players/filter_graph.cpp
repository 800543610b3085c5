#include "players/filter_graph.h"

#include "common/error_log.h"
#include "common/update_scope.h"
#include "players/custom_filter_graph_panel.h"
#include "players/video_fit.h"
#include "players/volume_mapping.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QtDebug>

#include <gst/audio/streamvolume.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

namespace {

bool IsFileUri(const QString& name) { return name.startsWith(QLatin1String("file://"), Qt::CaseInsensitive); }

bool IsNetworkAddress(const QString& name) {
    return name.indexOf(QLatin1String("://")) > 0 && !IsFileUri(name);
}

// The local file a name stands for: a plain path or a "file://" address.
QString LocalPath(const QString& name) { return IsFileUri(name) ? QUrl(name).toLocalFile() : name; }

QByteArray UriFor(const QString& name) {
    if (name.contains(QLatin1String("://"))) return name.toUtf8();
    return QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()).toEncoded();
}

TmediaPlayState MapGstState(GstState state) {
    switch (state) {
        case GST_STATE_NULL:
        case GST_STATE_READY:
            return psStopped;
        case GST_STATE_PAUSED:
            return psPaused;
        case GST_STATE_PLAYING:
            return psPlaying;
        default:
            return psUnknown;
    }
}

// A sink that does not wait for the clock plays a file in no time; a player never wants that,
// and a forced test sink ("fakesink") must run in real time like a sound card.
void SyncToClock(GstElement* sink) {
    if (sink && g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
        g_object_set(sink, "sync", TRUE, nullptr);
}

// A stand-in sink (fakesink) describes every buffer it drops unless told to be silent, which
// costs a headless kiosk more than decoding does.
void QuietStandIn(GstElement* sink, const QString& description) {
    if (sink && !description.contains(QLatin1String("silent")) &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "silent"))
        g_object_set(sink, "silent", TRUE, nullptr);
}

QString EnvSink(const char* variable) { return QString::fromLocal8Bit(qgetenv(variable)).trimmed(); }

}  // namespace

TmyFilterGraph::TmyFilterGraph() : FReceiver(std::make_unique<QObject>()) {
    EnsureGstInitialised();
    FTimer.SetInterval(TimerInterval);
    FTimer.OnTimer = [this](TObject*) { TimerTick(); };
    Build();
}

TmyFilterGraph::~TmyFilterGraph() {
    FTimer.SetEnabled(false);
    ReleaseAll();
    FReceiver.reset();  // drops bus messages still queued for this graph
}

void TmyFilterGraph::Build() {
    FLastState = psStopped;
    ReleaseAll();
    try {
        GstElement* made = gst_element_factory_make("playbin", "Velmora graph");
        if (!made) return;
        FPipeline = TgstElementRef::Adopt(GST_ELEMENT(gst_object_ref_sink(made)));

        auto bus = TgstRef<GstBus>::Adopt(gst_element_get_bus(FPipeline.Get()));
        gst_bus_set_sync_handler(bus.Get(), &TmyFilterGraph::BusSyncHandler, this, nullptr);

        const QString videoSink = EffectiveVideoSink();
        if (!videoSink.isEmpty()) {
            if (GstElement* sink = MakeSinkFromDescription(videoSink))
                g_object_set(FPipeline.Get(), "video-sink", sink, nullptr);
        }
        if (UseDefaultSound && !EffectiveAudioSink().isEmpty()) {
            if (GstElement* sink = MakeDefaultAudioSink())
                g_object_set(FPipeline.Get(), "audio-sink", sink, nullptr);
        }
        ApplyVolume();
        if (!UseDefaultSound && !FSoundDeviceName.isEmpty()) SetSoundDevice(FSoundDeviceName);
    } catch (...) {
        LogCaughtError(QStringLiteral("Building the playback pipeline"));
        ReleaseAll();
    }
}

void TmyFilterGraph::ReleaseAll() {
    FLastState = psStopped;
    FTimer.SetEnabled(false);
    FFilters.Clear();
    if (FPipeline) {
        // Reaching NULL joins the streaming threads, so no message of this pipeline is posted
        // after it; those already queued carry the old generation and are dropped.
        gst_element_set_state(FPipeline.Get(), GST_STATE_NULL);
        auto bus = TgstRef<GstBus>::Adopt(gst_element_get_bus(FPipeline.Get()));
        gst_bus_set_sync_handler(bus.Get(), nullptr, nullptr, nullptr);
    }
    DropPipelineMessages();
    FSoundRenderer.Reset();
    FOverlay.Reset();
    FPipeline.Reset();
    FTarget = psStopped;
    FBuffering = false;
    FRate = 1.0;
}

QString TmyFilterGraph::EffectiveAudioSink() const {
    const QString env = EnvSink("VJ_AUDIO_SINK");
    return env.isEmpty() ? FForcedAudioSink : env;
}

QString TmyFilterGraph::EffectiveVideoSink() const {
    const QString env = EnvSink("VJ_VIDEO_SINK");
    return env.isEmpty() ? FForcedVideoSink : env;
}

void TmyFilterGraph::SetForcedSinks(const QString& audio, const QString& video) {
    FForcedAudioSink = audio.trimmed();
    FForcedVideoSink = video.trimmed();
}

GstElement* TmyFilterGraph::MakeSinkFromDescription(const QString& description) const {
    GError* error = nullptr;
    GstElement* sink = description.contains(QLatin1Char('!'))
                           ? gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error)
                           : gst_parse_launch(description.toUtf8().constData(), &error);
    if (error) {
        qWarning() << "Sink" << description << "cannot be made:" << error->message;
        g_error_free(error);
    }
    SyncToClock(sink);
    QuietStandIn(sink, description);
    return sink;
}

GstElement* TmyFilterGraph::MakeDefaultAudioSink() const {
    const QString forced = EffectiveAudioSink();
    if (!forced.isEmpty()) return MakeSinkFromDescription(forced);
    return gst_element_factory_make("autoaudiosink", nullptr);
}

void TmyFilterGraph::SetSoundDevice(const QString& name) {
    if (!IsBuilt()) {
        FSoundDeviceName = name;
        return;
    }
    if (FSoundRenderer) {
        GstState current = GST_STATE_NULL;
        gst_element_get_state(FPipeline.Get(), &current, nullptr, 0);
        // The output of a prerolled or playing pipeline cannot be swapped; the name is kept so
        // the next file is rendered to the device asked for.
        if (current > GST_STATE_READY) {
            FSoundDeviceName = name;
            Report(QStringLiteral("The specified output device could not be set at this time."));
            return;
        }
        g_object_set(FPipeline.Get(), "audio-sink", nullptr, nullptr);
        FSoundRenderer.Reset();
    }
    FSoundDeviceName = name;
    int index = -1;
    std::vector<TaudioOutputDevice> devices;
    if (!FDevices && name.compare(QLatin1String(DefaultSoundDeviceName), Qt::CaseInsensitive) == 0) {
        // The default output heads every system list; no need to wake the device monitor.
        devices.push_back({QString::fromLatin1(DefaultSoundDeviceName), {}});
        index = 0;
    } else {
        devices = FDevices ? FDevices() : SystemAudioOutputDevices();
        index = ChooseAudioOutputDevice(devices, name);
    }
    if (index >= 0) {
        const TaudioOutputDevice& device = devices[static_cast<size_t>(index)];
        FSoundDeviceName = device.Name;
        GstElement* sink = nullptr;
        if (!EffectiveAudioSink().isEmpty() || !device.CreateSink)
            sink = MakeDefaultAudioSink();
        else
            sink = device.CreateSink();
        if (!sink) {
            Report(QStringLiteral("The specified sound output device could not be configured."));
        } else {
            FSoundRenderer = TgstElementRef::Adopt(GST_ELEMENT(gst_object_ref_sink(sink)));
            g_object_set(FPipeline.Get(), "audio-sink", FSoundRenderer.Get(), nullptr);
            RefreshFilters();
        }
    }
    if (FSoundDeviceName.compare(name, Qt::CaseInsensitive) != 0)
        Report(
            QStringLiteral("The specified sound output device could not be located, using default device."));
}

TmediaPlayState TmyFilterGraph::GetState() const {
    if (!IsReady() || FTarget == psStopped) return psStopped;
    GstState current = GST_STATE_VOID_PENDING;
    const GstStateChangeReturn ret = gst_element_get_state(FPipeline.Get(), &current, nullptr, 0);
    // A change still under way (prerolling after Play or after a seek) reads as the state the
    // graph was asked for: it is playing even while the sinks are still catching up.
    // A flushing seek passes through a lost state that may name paused as pending, so the
    // pending state is not trusted either.
    if (ret == GST_STATE_CHANGE_ASYNC) return FTarget;
    return MapGstState(current);
}

std::uint32_t TmyFilterGraph::GetDuration() const {
    gint64 ns = 0;
    if (!IsReady() || !gst_element_query_duration(FPipeline.Get(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<std::uint32_t>(ns / GST_SECOND);
}

std::uint32_t TmyFilterGraph::GetPosition() const {
    gint64 ns = 0;
    if (!IsReady() || !gst_element_query_position(FPipeline.Get(), GST_FORMAT_TIME, &ns) || ns < 0) return 0;
    return static_cast<std::uint32_t>(ns / GST_SECOND);
}

void TmyFilterGraph::SetPosition(std::uint32_t seconds) {
    if (!IsReady()) {
        Report(NotInitialisedText);
        return;
    }
    const bool ok = gst_element_seek(
        FPipeline.Get(), FRate, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
        GST_SEEK_TYPE_SET, static_cast<gint64>(seconds) * GST_SECOND, GST_SEEK_TYPE_NONE, -1);
    if (!ok) Report(QStringLiteral("Could not set positions."));
}

void TmyFilterGraph::SetRate(double rate) {
    if (!IsReady() || rate <= 0.0) return;
    gint64 ns = 0;
    if (!gst_element_query_position(FPipeline.Get(), GST_FORMAT_TIME, &ns) || ns < 0) ns = 0;
    if (gst_element_seek(FPipeline.Get(), rate, GST_FORMAT_TIME,
                         GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, ns,
                         GST_SEEK_TYPE_NONE, -1))
        FRate = rate;
}

QSize TmyFilterGraph::NativeSize() const {
    if (!IsReady()) return {};
    GstPad* pad = nullptr;
    g_signal_emit_by_name(FPipeline.Get(), "get-video-pad", 0, &pad);
    if (!pad) return {};
    auto padRef = TgstRef<GstPad>::Adopt(pad);
    TgstCapsRef caps(gst_pad_get_current_caps(pad));
    GstVideoInfo info;
    if (!caps.Get() || !gst_video_info_from_caps(&info, caps.Get())) return {};
    int width = GST_VIDEO_INFO_WIDTH(&info);
    if (GST_VIDEO_INFO_PAR_N(&info) > 0 && GST_VIDEO_INFO_PAR_D(&info) > 0)
        width = static_cast<int>(gint64(width) * GST_VIDEO_INFO_PAR_N(&info) / GST_VIDEO_INFO_PAR_D(&info));
    return {width, GST_VIDEO_INFO_HEIGHT(&info)};
}

std::uint8_t TmyFilterGraph::GetVolume() const noexcept { return HundredthsDbToVolume(FVolumeHundredthsDb); }

void TmyFilterGraph::SetVolume(std::uint8_t volume) {
    FVolumeHundredthsDb = VolumeToHundredthsDb(volume);
    if (!IsReady()) {
        Report(NotInitialisedText);
        return;
    }
    ApplyVolume();
}

void TmyFilterGraph::ApplyVolume() {
    if (FPipeline)
        gst_stream_volume_set_volume(GST_STREAM_VOLUME(FPipeline.Get()), GST_STREAM_VOLUME_FORMAT_DB,
                                     FVolumeHundredthsDb / 100.0);
}

bool TmyFilterGraph::SetPipelineState(GstState state) {
    return gst_element_set_state(FPipeline.Get(), state) != GST_STATE_CHANGE_FAILURE;
}

TmyFilterGraph::TopenResult TmyFilterGraph::BeginOpen(const QString& fileName, bool wait) {
    FPendingOpen = nullptr;
    FFileName.clear();
    FRequestedFile = fileName;
    // The old pipeline goes and a new one is built without running the event loop: no queued
    // event can reach a half-built graph.
    ReleaseAll();
    Build();
    if (!IsReady()) {
        Report(NotInitialisedText);
        return orFailed;
    }
    try {
        // A karaoke graphics file (".cdg") beside the track has no decoder here: the track's own
        // sound is rendered and the graphics are left out.
        const bool network = IsNetworkAddress(fileName);
        // Only a regular file is handed over: a FIFO would block the reader and a folder never
        // renders. An empty or unreadable file fails here instead of in a streaming thread.
        const QFileInfo local(LocalPath(fileName));
        bool opened = network || (local.isFile() && local.isReadable() && local.size() > 0);
        GstStateChangeReturn ret = GST_STATE_CHANGE_FAILURE;
        if (opened) {
            g_object_set(FPipeline.Get(), "uri", UriFor(fileName).constData(), nullptr);
            ret = gst_element_set_state(FPipeline.Get(), GST_STATE_PAUSED);
            if (ret == GST_STATE_CHANGE_ASYNC && !network && wait)
                ret = gst_element_get_state(FPipeline.Get(), nullptr, nullptr,
                                            GstClockTime(PrerollTimeoutMs) * GST_MSECOND);
            // A network address keeps connecting in the background; its failure arrives on the bus.
            opened = ret != GST_STATE_CHANGE_FAILURE && (network || !wait || ret != GST_STATE_CHANGE_ASYNC);
        }
        if (!opened) {
            FailOpen();
            return orFailed;
        }
        FFileName = fileName;
        FTarget = psStopped;
        FCompleted = false;
        return ret == GST_STATE_CHANGE_ASYNC && !network ? orPending : orReady;
    } catch (...) {
        LogCaughtError(QStringLiteral("Opening %1").arg(fileName));
        FFileName.clear();
        return orFailed;
    }
}

void TmyFilterGraph::FailOpen() {
    FFileName.clear();
    if (FPipeline) gst_element_set_state(FPipeline.Get(), GST_STATE_NULL);
    DropPipelineMessages();
    Report(QStringLiteral("The specified file could not be opened."));
}

void TmyFilterGraph::FinishOpen() {
    RefreshFilters();
    ResizeVideo();
    StateNotification();
}

bool TmyFilterGraph::Open(const QString& fileName) {
    if (BeginOpen(fileName, true) == orFailed) return false;
    FinishOpen();
    return true;
}

bool TmyFilterGraph::OpenAndPlayAsync(const QString& fileName, TopenDone done) {
    const std::uint8_t volume = GetVolume();
    const TopenResult result = BeginOpen(fileName, false);
    if (result == orFailed) return false;
    SetVolume(volume);
    FPendingOpen = done ? std::move(done) : [](bool) {};
    if (result == orReady) {
        PendingOpenDone(true);
        return true;
    }
    // The preroll goes on in GStreamer's threads; its end (or its error) comes through the bus.
    const std::uint64_t generation = FGeneration.load();
    auto timedOut = [this, generation] {
        if (generation != FGeneration.load() || !FPendingOpen) return;
        qWarning() << "Opening" << FFileName << "did not finish within" << PrerollTimeoutMs << "ms";
        FailOpen();
        PendingOpenDone(false);
    };
    if (PrerollTimer)
        PrerollTimer(PrerollTimeoutMs, std::move(timedOut));
    else
        QTimer::singleShot(PrerollTimeoutMs, FReceiver.get(), std::move(timedOut));
    return true;
}

void TmyFilterGraph::PendingOpenDone(bool ok) {
    TopenDone done = std::move(FPendingOpen);
    FPendingOpen = nullptr;
    if (ok) {
        FinishOpen();
        ok = Play();
    }
    if (done) done(ok);
}

bool TmyFilterGraph::Play() {
    if (!IsReady()) {
        Report(NotInitialisedText);
        return false;
    }
    if (RestartOnPlay && GetState() == psPlaying) {
        SetPosition(0);
        return true;
    }
    if (!HasFile()) {
        Report(QStringLiteral("No File Specified"));
        return false;
    }
    if (FTarget == psStopped) FCompleted = false;
    if (!SetPipelineState(GST_STATE_PLAYING)) {
        Report(QStringLiteral("The file could not be rendered."));
        return false;
    }
    FTarget = psPlaying;
    StateNotification();
    if (FPanel) {
        FPanel->RepaintPanel();
        ResizeVideo();
    }
    return true;
}

bool TmyFilterGraph::PauseToggle() {
    if (!IsReady()) {
        Report(NotInitialisedText);
        return false;
    }
    bool ok = true;
    const TmediaPlayState state = GetState();
    if (state == psPaused) {
        ok = SetPipelineState(GST_STATE_PLAYING);
        if (ok) FTarget = psPlaying;
    } else if (state == psPlaying) {
        ok = SetPipelineState(GST_STATE_PAUSED);
        if (ok) FTarget = psPaused;
    }
    StateNotification();
    return ok;
}

bool TmyFilterGraph::Stop() {
    if (!IsReady()) {
        Report(NotInitialisedText);
        return false;
    }
    // A file still prerolling never starts after a Stop.
    FPendingOpen = nullptr;
    if (GetState() != psStopped) {
        SetPipelineState(GST_STATE_READY);
        FTarget = psStopped;
        FBuffering = false;
        StateNotification();
    }
    return true;
}

bool TmyFilterGraph::OpenAndPlay(const QString& fileName) {
    const std::uint8_t volume = GetVolume();
    if (!Open(fileName)) return false;
    SetVolume(volume);
    return Play();
}

void TmyFilterGraph::Complete() {
    if (IsReady()) {
        SetPipelineState(GST_STATE_READY);
        FTarget = psStopped;
        FBuffering = false;
    }
    StateNotification();
    // The end of a file is seen both on the bus and by the timer; the track ends once.
    if (FCompleted) return;
    FCompleted = true;
    if (OnComplete) OnComplete(this);
}

void TmyFilterGraph::StateNotification() {
    DrainBus();
    try {
        const TmediaPlayState state = GetState();
        FTimer.SetEnabled(state == psPlaying);
        FLastState = state;
        if (OnStateChange) OnStateChange(this);
        if (FPanel) FPanel->GraphStateChanged();
    } catch (...) {
        // A listener's failure must not leave the graph half-notified or reach the event loop.
        LogCaughtError(QStringLiteral("Player state change handler"));
    }
}

void TmyFilterGraph::TimerTick() {
    DrainBus();
    try {
        if (FPanel) FPanel->GraphTimerTick(TimerInterval);
        if (OnTimer) OnTimer(this);
        if (FLastState != psStopped && GetState() == psStopped) {
            FLastState = psStopped;
            Complete();
        }
    } catch (...) {
        // Ticks keep coming; a failing listener is not the graph's end.
        LogCaughtError(QStringLiteral("Player timer handler"));
    }
}

void TmyFilterGraph::Report(const QString& text) {
    if (OnError) OnError(this, text);
}

void TmyFilterGraph::GraphEvent(const QString& text) {
    if (OnGraphEvent) OnGraphEvent(this, text);
}

void TmyFilterGraph::SetPanel(TcustomFilterGraphPanel* panel) {
    FPanel = panel;
    WindowHandleChanged();
}

void TmyFilterGraph::WindowHandleChanged() {
    const std::uintptr_t handle = FPanel ? FPanel->VideoWindowHandle() : 0;
    FWindowHandle = handle;
    if (FOverlay && handle) gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(FOverlay.Get()), handle);
    ResizeVideo();
}

void TmyFilterGraph::ResizeVideo() {
    try {
        if (!IsReady() || !FPanel || !FOverlay) return;
        const QRect r = VideoFitRect(NativeSize(), FPanel->VideoClientSize());
        if (r.isEmpty()) return;
        auto* overlay = GST_VIDEO_OVERLAY(FOverlay.Get());
        gst_video_overlay_set_render_rectangle(overlay, r.x(), r.y(), r.width(), r.height());
        gst_video_overlay_expose(overlay);
    } catch (...) {
        LogCaughtError(QStringLiteral("Fitting the video into its panel"));
    }
}

void TmyFilterGraph::RepaintVideo() {
    if (FOverlay && FPanel) gst_video_overlay_expose(GST_VIDEO_OVERLAY(FOverlay.Get()));
}

void TmyFilterGraph::RefreshFilters() {
    const TupdateScope filtersUpdating(FFilters);
    FFilters.Clear();
    if (FPipeline) {
        auto add = [this](GstElement* element) {
            gchar* name = gst_element_get_name(element);
            FFilters.Add({TgstElementRef::Share(element), QString::fromUtf8(name).left(128)});
            g_free(name);
        };
        add(FPipeline.Get());
        GstIterator* it = gst_bin_iterate_recurse(GST_BIN(FPipeline.Get()));
        GValue item = G_VALUE_INIT;
        for (bool done = false; !done;) {
            switch (gst_iterator_next(it, &item)) {
                case GST_ITERATOR_OK:
                    add(GST_ELEMENT(g_value_get_object(&item)));
                    g_value_reset(&item);
                    break;
                case GST_ITERATOR_RESYNC:
                    FFilters.Clear();
                    add(FPipeline.Get());
                    gst_iterator_resync(it);
                    break;
                default:
                    done = true;
                    break;
            }
        }
        g_value_unset(&item);
        gst_iterator_free(it);
    }
}

// Called on a GStreamer streaming thread: take nothing but a copy of the message.
GstBusSyncReply TmyFilterGraph::BusSyncHandler(GstBus*, GstMessage* msg, gpointer self) {
    auto* graph = static_cast<TmyFilterGraph*>(self);
    const bool windowRequest = gst_is_video_overlay_prepare_window_handle_message(msg);
    if (windowRequest) {
        // Must be answered before the sink goes on, so here and not on the UI thread.
        if (const std::uintptr_t handle = graph->FWindowHandle.load())
            gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(GST_MESSAGE_SRC(msg)), handle);
    }
    switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR:
        case GST_MESSAGE_BUFFERING:
        case GST_MESSAGE_CLOCK_LOST:
        case GST_MESSAGE_ASYNC_DONE:
            break;
        default:
            if (!windowRequest) return GST_BUS_PASS;
    }
    const std::uint64_t generation = graph->FGeneration.load();
    auto message = std::make_shared<TgstMessageRef>(gst_message_ref(msg));
    QMetaObject::invokeMethod(
        graph->FReceiver.get(),
        [graph, message, generation] {
            if (generation == graph->FGeneration.load()) graph->HandleBusMessage(message->Get());
        },
        Qt::QueuedConnection);
    // Dropping messages here leaks them (and the elements they name) in the GStreamer releases
    // we run on; they are queued instead and DrainBus discards them on the UI thread.
    return GST_BUS_PASS;
}

void TmyFilterGraph::DrainBus() {
    if (!FPipeline) return;
    auto bus = TgstRef<GstBus>::Adopt(gst_element_get_bus(FPipeline.Get()));
    while (GstMessage* msg = gst_bus_pop(bus.Get())) gst_message_unref(msg);
}

void TmyFilterGraph::HandleBusMessage(GstMessage* msg) {
    DrainBus();
    if (gst_is_video_overlay_prepare_window_handle_message(msg)) {
        FOverlay = TgstElementRef::Share(GST_ELEMENT(GST_MESSAGE_SRC(msg)));
        ResizeVideo();
        return;
    }
    switch (GST_MESSAGE_TYPE(msg)) {
        case GST_MESSAGE_EOS:
            if (FTarget == psStopped) return;
            Complete();
            GraphEvent(QStringLiteral("Complete"));
            break;
        case GST_MESSAGE_ERROR: {
            GError* error = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(msg, &error, &debug);
            qWarning() << "Playback of" << FFileName << "aborted:" << (error ? error->message : "") << debug;
            if (error) g_error_free(error);
            g_free(debug);
            if (FPendingOpen) {  // the file never prerolled: it was not opened
                FailOpen();
                PendingOpenDone(false);
                break;
            }
            // The graph has stopped by itself: a playing track ends (so the next one follows), a
            // prerolled one is just stopped.
            if (FTarget != psStopped) {
                Complete();
            } else if (IsReady()) {
                SetPipelineState(GST_STATE_READY);
            }
            GraphEvent(QStringLiteral("Error Abort"));
            break;
        }
        case GST_MESSAGE_BUFFERING: {
            gint percent = 100;
            gst_message_parse_buffering(msg, &percent);
            if (percent < 100 && !FBuffering && FTarget == psPlaying) {
                FBuffering = true;
                SetPipelineState(GST_STATE_PAUSED);
                GraphEvent(QStringLiteral("Buffering Data"));
            } else if (percent >= 100 && FBuffering) {
                FBuffering = false;
                if (FTarget == psPlaying) SetPipelineState(GST_STATE_PLAYING);
            }
            break;
        }
        case GST_MESSAGE_CLOCK_LOST:
            if (FTarget == psPlaying) {
                SetPipelineState(GST_STATE_PAUSED);
                SetPipelineState(GST_STATE_PLAYING);
            }
            GraphEvent(QStringLiteral("Clock Changed"));
            break;
        case GST_MESSAGE_ASYNC_DONE:
            if (FPendingOpen)
                PendingOpenDone(true);
            else
                ResizeVideo();
            break;
        default:
            break;
    }
}
