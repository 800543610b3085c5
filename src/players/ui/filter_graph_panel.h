// The control a video picture is drawn in: a black native child window the graph's video sink
// draws into, with its own borderless full-screen window it moves into and out of. Owned by its
// video player; UI thread only.
#pragma once

#include "players/custom_filter_graph_panel.h"

#include <QCursor>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

class TmyFilterGraphPanel : public QWidget, public TcustomFilterGraphPanel {
    Q_OBJECT
public:
    static constexpr int CursorHideMs = 5000;

    explicit TmyFilterGraphPanel(QWidget* parent = nullptr);
    ~TmyFilterGraphPanel() override;

    std::uintptr_t VideoWindowHandle() const override;
    QSize VideoClientSize() const override { return size(); }
    void SetGraph(TmyFilterGraph* graph) override { FGraph = graph; }
    TmyFilterGraph* Graph() const noexcept { return FGraph; }
    void GraphStateChanged() override;
    void GraphTimerTick(int intervalMs) override;
    void RepaintPanel() override { update(); }
    bool AutoHide() const override { return FAutoHide; }
    void SetAutoHide(bool value) override { FAutoHide = value; }
    bool AutoFullScreen() const override { return FAutoFullScreen; }
    void SetAutoFullScreen(bool value) override { FAutoFullScreen = value; }
    bool DoubleClickFullScreen() const override { return FDoubleClickFullScreen; }
    void SetDoubleClickFullScreen(bool value) override { FDoubleClickFullScreen = value; }
    int Monitor() const override { return FMonitor; }
    // An index outside the monitors present becomes 0; the full-screen window covers that
    // monitor and one pixel more at the bottom.
    void SetMonitor(int index) override;
    bool FullScreen() const override { return FFullScreen; }
    void SetFullScreen(bool on) override;
    // Shown, whether or not its window is on screen yet.
    bool PanelVisible() const override { return !isHidden(); }
    void SetPanelVisible(bool visible) override { setVisible(visible); }
    void SetParentControl(QObject* parent) override;
    void SetPanelEnabled(bool enabled) override { setEnabled(enabled); }
    void ShowFilters() override;

    QWidget* FullScreenWindow() const noexcept { return FFullScreenWindow; }
    bool CursorHidden() const { return cursor().shape() == Qt::BlankCursor; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillParent();
    void HandleChanged();

    TmyFilterGraph* FGraph = nullptr;
    QWidget* FFullScreenWindow = nullptr;  // owned; a top-level window, freed by the destructor
    QPointer<QWidget> FParentControl;
    QCursor FSavedCursor;
    QRect FSavedGeometry;
    bool FAutoHide = false;
    bool FAutoFullScreen = false;
    bool FDoubleClickFullScreen = true;
    bool FFullScreen = false;
    int FMonitor = 0;
    int FIdleMs = 0;
};
