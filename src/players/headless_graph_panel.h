// A picture area without a window: keeps the panel's flags so a video player behaves the same
// where no widgets exist (the command-line tool, model tests). Video files play to whatever
// video sink the graph has.
#pragma once

#include "players/custom_filter_graph_panel.h"

class TheadlessGraphPanel : public TcustomFilterGraphPanel {
public:
    std::uintptr_t VideoWindowHandle() const override { return 0; }
    QSize VideoClientSize() const override { return {}; }
    void SetGraph(TmyFilterGraph* graph) override { FGraph = graph; }
    void GraphStateChanged() override {}
    void GraphTimerTick(int) override {}
    void RepaintPanel() override {}
    bool AutoHide() const override { return FAutoHide; }
    void SetAutoHide(bool value) override { FAutoHide = value; }
    bool AutoFullScreen() const override { return FAutoFullScreen; }
    void SetAutoFullScreen(bool value) override { FAutoFullScreen = value; }
    bool DoubleClickFullScreen() const override { return FDoubleClickFullScreen; }
    void SetDoubleClickFullScreen(bool value) override { FDoubleClickFullScreen = value; }
    // There are no monitors to choose from: every index becomes 0.
    int Monitor() const override { return 0; }
    void SetMonitor(int) override {}
    bool FullScreen() const override { return false; }
    void SetFullScreen(bool) override {}
    bool PanelVisible() const override { return FVisible; }
    void SetPanelVisible(bool visible) override { FVisible = visible; }
    void SetParentControl(QObject*) override {}
    void SetPanelEnabled(bool) override {}
    void ShowFilters() override {}

private:
    TmyFilterGraph* FGraph = nullptr;
    bool FAutoHide = false;
    bool FAutoFullScreen = false;
    bool FDoubleClickFullScreen = true;
    bool FVisible = false;
};
