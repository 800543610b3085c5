// The video player of the in-process engine: one filter graph and the panel its picture is
// drawn in, both owned. The panel comes from PanelFactory, which the players' ui target installs
// (InstallPlayerWindows); without it the player keeps its picture settings on a headless panel.
// UI thread only.
#pragma once

#include "players/custom_filter_graph_panel.h"
#include "players/custom_video_player.h"
#include "players/filter_graph.h"

#include <functional>
#include <memory>

class TVideoPlayer : public TcustomVideoPlayer {
public:
    using TpanelFactory = std::function<std::unique_ptr<TcustomFilterGraphPanel>()>;
    static TpanelFactory PanelFactory;

    TVideoPlayer();
    ~TVideoPlayer() override;

    void SetVideoSoundCard(const QString& name) override;
    int GetFullScreenMonitor() const override { return FPanel->Monitor(); }
    void SetFullScreenMonitor(int index) override { FPanel->SetMonitor(index); }
    bool GetAutoHide() const override { return FPanel->AutoHide(); }
    bool GetAutoFullScreen() const override { return FPanel->AutoFullScreen(); }
    void SetAutoHide(bool value) override { FPanel->SetAutoHide(value); }
    void SetAutoFullScreen(bool value) override { FPanel->SetAutoFullScreen(value); }
    bool GetVisible() const override { return FPanel->PanelVisible(); }
    void SetVisible(bool value) override { FPanel->SetPanelVisible(value); }
    void SetParent(QObject* parent) override;
    bool IsReady() const override { return FGraph->IsReady(); }
    QString GetFileName() const override { return FGraph->FileName(); }
    // Whole seconds, as milliseconds.
    std::uint32_t GetPosition() const override { return FGraph->GetPosition() * 1000; }
    void SetPosition(std::uint32_t ms) override { FGraph->SetPosition(ms / 1000); }
    std::uint32_t GetDuration() const override { return FGraph->GetDuration() * 1000; }
    double GetRate() const override { return FGraph->GetRate(); }
    void SetRate(double rate) override { FGraph->SetRate(rate); }
    TmediaPlayState GetState() const override { return FGraph->GetState(); }
    bool Open(const QString& fileName) override { return FGraph->Open(fileName); }
    std::uint8_t GetVolume() const override { return FGraph->GetVolume(); }
    void SetVolume(std::uint8_t volume) override { FGraph->SetVolume(volume); }
    void SetFullScreen(bool on) override { FPanel->SetFullScreen(on); }
    bool GetFullScreen() const override { return FPanel->FullScreen(); }
    bool Play() override { return FGraph->Play(); }
    bool Pause() override { return FGraph->PauseToggle(); }
    bool Stop() override;
    void Initialise() override {}
    void Uninitialise() override {}
    // A file that cannot be opened leaves the player stopped, and says so when it was not.
    bool OpenAndPlay(const QString& fileName) override;
    // The same without waiting for the preroll (see TmyFilterGraph::OpenAndPlayAsync).
    bool OpenAndPlayAsync(const QString& fileName, std::function<void(bool opened)> done);
    void ShowFilters() override { FPanel->ShowFilters(); }

    // Besides the common keys: "AudioSink" and "VideoSink", GStreamer descriptions of sinks that
    // replace the outputs (a kiosk without a sound card, a test run); empty for the devices.
    void LoadSettings(TiniFile& ini, const QString& section) override;
    void SaveSettings(TiniFile& ini, const QString& section) override;

    // Why the graph last failed, in its words ("The specified file could not be opened.").
    const QString& LastError() const noexcept { return FLastError; }

    TmyFilterGraph& Graph() noexcept { return *FGraph; }
    TcustomFilterGraphPanel& Panel() noexcept { return *FPanel; }

private:
    void GraphStateChange(TmyFilterGraph* graph);
    void GraphTimer(TmyFilterGraph* graph);
    void GraphComplete(TmyFilterGraph* graph);
    // Fires OnStateChange only when the state differs from the one last reported: opening the
    // next track and the end of the last one both look like "playing" again otherwise.
    void ReportState(TmediaPlayState state);
    void PanelDestroyed();
    void FullScreenChanged(bool on);

    std::unique_ptr<TmyFilterGraph> FGraph;
    std::unique_ptr<TcustomFilterGraphPanel> FPanel;
    bool FStopRequested = false;
    TmediaPlayState FReportedState = psStopped;
    QString FLastError;
};
