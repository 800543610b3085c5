/*
 * Wires one owned filter graph to one owned picture panel and turns the graph's callbacks into the
 * player's events. The constructor links graph and panel both ways, and the destructor unlinks
 * them before it frees the panel and then the graph. Every state change passes through
 * ReportState, which drops repeats. FStopRequested tells a stop asked for through Stop from one
 * the graph makes by itself. When the panel widget dies with its parent, PanelDestroyed puts in a
 * headless panel that carries the same picture settings.
 */
#include "players/video_player.h"

#include "common/ini_file.h"
#include "players/headless_graph_panel.h"

// Static, so one installed factory serves every player built after it; an empty factory leaves the
// headless panel.
TVideoPlayer::TpanelFactory TVideoPlayer::PanelFactory;

TVideoPlayer::TVideoPlayer() : FGraph(std::make_unique<TmyFilterGraph>()) {
    FGraph->OnStateChange = [this](TmyFilterGraph* g) { GraphStateChange(g); };
    FGraph->OnTimer = [this](TmyFilterGraph* g) { GraphTimer(g); };
    FGraph->OnComplete = [this](TmyFilterGraph* g) { GraphComplete(g); };
    FGraph->OnError = [this](TmyFilterGraph*, const QString& text) { FLastError = text; };
    if (PanelFactory) FPanel = PanelFactory();
    // A factory that returns null also falls back to the headless panel, so FPanel is never null
    // after this line.
    if (!FPanel) FPanel = std::make_unique<TheadlessGraphPanel>();
    FPanel->OnPanelDestroyed = [this] { PanelDestroyed(); };
    FPanel->OnFullScreenChanged = [this](bool on) { FullScreenChanged(on); };
    FPanel->SetPanelVisible(false);
    FPanel->SetGraph(FGraph.get());
    FGraph->SetPanel(FPanel.get());
    // The field and the panel are set together; LoadSettings later copies the field to the panel
    // again.
    DoubleClickFullScreen = true;
    FPanel->SetDoubleClickFullScreen(true);
    SetAutoHide(true);
}

// The graph's panel pointer and both panel callbacks are cleared first, so neither object calls
// into the other while it is torn down. The panel is freed before the graph it points at.
TVideoPlayer::~TVideoPlayer() {
    FGraph->SetPanel(nullptr);
    FPanel->OnPanelDestroyed = nullptr;
    FPanel->OnFullScreenChanged = nullptr;
    FPanel->SetGraph(nullptr);
    FPanel.reset();
    FGraph.reset();
}

void TVideoPlayer::SetVideoSoundCard(const QString& name) {
    TcustomVideoPlayer::SetVideoSoundCard(name);
    FGraph->SetSoundDevice(name);
}

// The panel is re-parented before the graph is told its window changed. Auto-hide is then written
// back through its own getter so the panel applies it again under the new parent, and the panel is
// enabled last.
void TVideoPlayer::SetParent(QObject* parent) {
    TcustomVideoPlayer::SetParent(parent);
    FPanel->SetParentControl(parent);
    FGraph->WindowHandleChanged();
    SetAutoHide(GetAutoHide());
    FPanel->SetPanelEnabled(true);
}

bool TVideoPlayer::OpenAndPlay(const QString& fileName) {
    // Cleared so LastError holds only this attempt's failure, as OnError fills it.
    FLastError.clear();
    if (FGraph->OpenAndPlay(fileName)) return true;
    // ReportState drops an unchanged state: a failure from stopped fires nothing, while a failure
    // after playing fires psStopped.
    ReportState(FGraph->GetState());
    return false;
}

bool TVideoPlayer::OpenAndPlayAsync(const QString& fileName, std::function<void(bool)> done) {
    FLastError.clear();
    // The completion moves done into the lambda and reports the state only when the open failed.
    const bool started = FGraph->OpenAndPlayAsync(fileName, [this, done = std::move(done)](bool opened) {
        if (!opened) ReportState(FGraph->GetState());
        if (done) done(opened);
    });
    if (!started) ReportState(FGraph->GetState());
    return started;
}

bool TVideoPlayer::Stop() {
    // Raised around the graph's Stop so that a state change it fires meanwhile reports psStopped;
    // lowered again whatever Stop returns.
    FStopRequested = true;
    const bool ok = FGraph->Stop();
    FStopRequested = false;
    return ok;
}

void TVideoPlayer::LoadSettings(TiniFile& ini, const QString& section) {
    FGraph->SetForcedSinks(ini.ReadString(section, QStringLiteral("AudioSink")),
                           ini.ReadString(section, QStringLiteral("VideoSink")));
    TcustomVideoPlayer::LoadSettings(ini, section);
    // The base load may change the field, and the field alone does not reach the panel.
    FPanel->SetDoubleClickFullScreen(DoubleClickFullScreen);
}

void TVideoPlayer::SaveSettings(TiniFile& ini, const QString& section) {
    TcustomVideoPlayer::SaveSettings(ini, section);
    // Written only when set, so an ordinary settings file gains no keys.
    if (!FGraph->ForcedAudioSink().isEmpty() || ini.ValueExists(section, QStringLiteral("AudioSink")))
        ini.WriteString(section, QStringLiteral("AudioSink"), FGraph->ForcedAudioSink());
    // An existing key is rewritten even when the sink is now empty, so a cleared sink replaces the
    // old value.
    if (!FGraph->ForcedVideoSink().isEmpty() || ini.ValueExists(section, QStringLiteral("VideoSink")))
        ini.WriteString(section, QStringLiteral("VideoSink"), FGraph->ForcedVideoSink());
}

// A graph that stops by itself (while a new file is opened) reports nothing; a stop asked for
// and every other state do.
void TVideoPlayer::GraphStateChange(TmyFilterGraph* graph) {
    const TmediaPlayState state = graph->GetState();
    // Example: the graph drops to psStopped while the next file opens, with no Stop call, so
    // nothing is reported; a switch to paused is always passed on.
    if (FStopRequested || state != psStopped) ReportState(state);
    // Lowered on every change so that a request covers only the next one.
    FStopRequested = false;
}

void TVideoPlayer::ReportState(TmediaPlayState state) {
    if (state == FReportedState) return;
    FReportedState = state;
    // Events are optional: with no FEvents or no handler, the state is still recorded but not
    // announced.
    if (FEvents && FEvents->OnStateChange) FEvents->OnStateChange(this, state);
}

void TVideoPlayer::GraphTimer(TmyFilterGraph*) {
    // Position and duration are whole seconds times 1000, so the reported times step once a
    // second.
    if (FEvents && FEvents->OnTimeChange) FEvents->OnTimeChange(this, GetPosition(), GetDuration());
}

void TVideoPlayer::GraphComplete(TmyFilterGraph* graph) {
    // The finish event fires before any state report, so its handler can start another track
    // first.
    if (FEvents && FEvents->OnPlaybackFinished) FEvents->OnPlaybackFinished(this);
    // A handler may have started the next track: the state reported is the one now in force. A
    // next track still prerolling reports when it plays (or fails), not a stop in between.
    if (!graph->OpenPending()) ReportState(graph->GetState());
}

// The widget went with its parent window: keep the picture settings on a headless panel.
void TVideoPlayer::PanelDestroyed() {
    auto headless = std::make_unique<TheadlessGraphPanel>();
    headless->SetAutoHide(FPanel->AutoHide());
    headless->SetAutoFullScreen(FPanel->AutoFullScreen());
    headless->SetDoubleClickFullScreen(FPanel->DoubleClickFullScreen());
    (void)FPanel.release();  // already being destroyed by its parent
    FPanel = std::move(headless);
    // The new panel is linked both ways, as in the constructor, so the graph never keeps the dead
    // widget.
    FPanel->SetGraph(FGraph.get());
    FGraph->SetPanel(FPanel.get());
}

void TVideoPlayer::FullScreenChanged(bool on) {
    if (!FEvents) return;
    // Exactly one of the two handlers fires, chosen by on; a missing handler means no event.
    if (on && FEvents->OnFullScreenEnable) FEvents->OnFullScreenEnable(this);
    if (!on && FEvents->OnFullScreenDisable) FEvents->OnFullScreenDisable(this);
}
