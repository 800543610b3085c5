// What the graph needs from the control its video picture is drawn in. The widget lives in the
// players' ui target (TmyFilterGraphPanel); the graph and the video player only know this face,
// so they build and run without Qt Widgets. The flags are plain state the widget acts on.
#pragma once

#include <QObject>
#include <QSize>

#include <cstdint>
#include <functional>

class TmyFilterGraph;

class TcustomFilterGraphPanel {
public:
    virtual ~TcustomFilterGraphPanel() = default;

    // The native window the picture is drawn into; 0 while there is none.
    virtual std::uintptr_t VideoWindowHandle() const = 0;
    virtual QSize VideoClientSize() const = 0;

    // The graph attached to the panel (not owned); the panel calls back into it to place the
    // picture. Null detaches.
    virtual void SetGraph(TmyFilterGraph* graph) = 0;

    // After every state notification of the graph: show, hide, enter or leave full screen.
    virtual void GraphStateChanged() = 0;
    // Every timer tick of the graph while it plays; drives the cursor hiding in full screen.
    virtual void GraphTimerTick(int intervalMs) = 0;
    // The graph asks for a repaint after it starts playing.
    virtual void RepaintPanel() = 0;

    virtual bool AutoHide() const = 0;
    virtual void SetAutoHide(bool value) = 0;
    virtual bool AutoFullScreen() const = 0;
    virtual void SetAutoFullScreen(bool value) = 0;
    virtual bool DoubleClickFullScreen() const = 0;
    virtual void SetDoubleClickFullScreen(bool value) = 0;
    virtual int Monitor() const = 0;
    virtual void SetMonitor(int index) = 0;
    virtual bool FullScreen() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual bool PanelVisible() const = 0;
    virtual void SetPanelVisible(bool visible) = 0;
    // Moves the panel into a parent control (a widget in the ui target); null unparents it.
    virtual void SetParentControl(QObject* parent) = 0;
    virtual void SetPanelEnabled(bool enabled) = 0;
    // Shows the list of the graph's elements.
    virtual void ShowFilters() = 0;

    // Fired by a panel that is destroyed by someone else than its owner (a widget freed with its
    // parent window), so the owner drops its reference instead of freeing it a second time.
    std::function<void()> OnPanelDestroyed;
    // Fired after the panel entered (true) or left (false) full screen, whoever asked for it.
    std::function<void(bool on)> OnFullScreenChanged;
};
