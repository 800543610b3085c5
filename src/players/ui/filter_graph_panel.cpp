/*
 * Video panel widget. It holds a native window whose id the graph's sink draws into, and it
 * follows its parent control's size through an event filter. For full screen it reparents itself
 * into a hidden, frameless top-level window and moves back on exit, telling the graph about each
 * new window handle. Graph state changes and timer ticks from the graph drive auto-hide, automatic
 * full screen and cursor hiding.
 */
#include "players/ui/filter_graph_panel.h"

#include "players/filter_graph.h"
#include "players/ui/filters_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// The borderless black window the panel moves into for full screen.
class TfullScreenWindow : public QWidget {
public:
    // Starts on the primary screen; SetMonitor later moves it to the chosen monitor.
    explicit TfullScreenWindow(TmyFilterGraphPanel* panel)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FPanel(panel) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
    void resizeEvent(QResizeEvent*) override {
        // The panel is stretched only while it actually lives in this window.
        if (FPanel->parentWidget() == this) FPanel->setGeometry(rect());
        if (FPanel->Graph()) FPanel->Graph()->ResizeVideo();
    }

private:
    TmyFilterGraphPanel* FPanel;
};

}  // namespace

TmyFilterGraphPanel::TmyFilterGraphPanel(QWidget* parent) : QWidget(parent) {
    // A window of its own, so the video sink can draw into it.
    setAttribute(Qt::WA_NativeWindow);
    // Keeps the native window on the panel alone, so parents and the full-screen window stay alien
    // widgets.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    // Parentless and hidden until full screen; the destructor frees it.
    FFullScreenWindow = new TfullScreenWindow(this);
    FFullScreenWindow->hide();
    if (parent) SetParentControl(parent);
}

TmyFilterGraphPanel::~TmyFilterGraphPanel() {
    // The callback runs before any teardown, while the panel is still whole.
    if (OnPanelDestroyed) OnPanelDestroyed();
    if (FParentControl) FParentControl->removeEventFilter(this);
    // Leave the full-screen window first, so freeing it does not free this panel again.
    if (parentWidget() == FFullScreenWindow) setParent(nullptr);
    delete FFullScreenWindow;
}

std::uintptr_t TmyFilterGraphPanel::VideoWindowHandle() const {
    // winId creates the native window on first use, so the const method has to call it through a
    // non-const pointer.
    return static_cast<std::uintptr_t>(const_cast<TmyFilterGraphPanel*>(this)->winId());
}

void TmyFilterGraphPanel::SetParentControl(QObject* parent) {
    if (FParentControl) FParentControl->removeEventFilter(this);
    FParentControl = qobject_cast<QWidget*>(parent);
    // While full screen, only the new parent is recorded; SetFullScreen(false) moves the panel
    // into it later.
    if (FFullScreen) return;  // moved there when full screen ends
    // setParent hides the widget, so the visibility from before is put back afterwards.
    const bool wasHidden = isHidden();
    setParent(FParentControl);
    if (FParentControl) {
        FParentControl->installEventFilter(this);
        FillParent();
    }
    setVisible(!wasHidden);
    // Reparenting may replace the native window, so the graph is told about the handle again.
    HandleChanged();
}

void TmyFilterGraphPanel::FillParent() {
    // Skipped while the panel sits in the full-screen window, which sizes it itself.
    if (parentWidget() && parentWidget() == FParentControl) setGeometry(parentWidget()->rect());
}

void TmyFilterGraphPanel::HandleChanged() {
    if (FGraph) FGraph->WindowHandleChanged();
}

bool TmyFilterGraphPanel::event(QEvent* event) {
    // Qt recreates the native window when the top-level window's flags change (always on top, a
    // frameless full-screen rectangle): the sink must draw into the new one, not the destroyed one.
    if (event->type() == QEvent::WinIdChange) HandleChanged();
    return QWidget::event(event);
}

bool TmyFilterGraphPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FParentControl && event->type() == QEvent::Resize) FillParent();
    return QWidget::eventFilter(watched, event);
}

void TmyFilterGraphPanel::SetMonitor(int index) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // An index of 5 with two screens becomes 0.
    if (index < 0 || index >= screens.size()) index = 0;
    FMonitor = index;
    if (!screens.isEmpty()) {
        QRect bounds = screens.at(index)->geometry();
        // The extra pixel at the bottom matches the header's promise that the window covers one
        // pixel more than the monitor.
        bounds.setHeight(bounds.height() + 1);
        FFullScreenWindow->setGeometry(bounds);
    }
    if (FGraph) FGraph->ResizeVideo();
}

void TmyFilterGraphPanel::SetFullScreen(bool on) {
    // Without a graph nothing toggles; asking for the current state is also a no-op.
    if (on == FFullScreen || !FGraph) return;
    if (on) {
        FSavedCursor = cursor();
        setCursor(Qt::BlankCursor);
        FFullScreenWindow->setCursor(Qt::BlankCursor);
        // Remembered so leaving full screen restores the panel's earlier place inside the parent.
        FSavedGeometry = geometry();
        FFullScreen = true;
        FIdleMs = 0;
        if (parentWidget() != FFullScreenWindow) {
            // Hidden while reparenting, then shown inside the full-screen window once it has
            // reached its monitor size via SetMonitor.
            hide();
            setParent(FFullScreenWindow);
            SetMonitor(FMonitor);
            FFullScreenWindow->show();
            setGeometry(FFullScreenWindow->rect());
            show();
            // The move gives the panel a new native window, which the sink must learn about.
            HandleChanged();
        }
    } else {
        setCursor(FSavedCursor);
        FFullScreenWindow->unsetCursor();
        FFullScreenWindow->hide();
        FFullScreen = false;
        // FParentControl is a QPointer, so a destroyed parent leaves it null and the panel becomes
        // parentless.
        setParent(FParentControl);
        setGeometry(FSavedGeometry);
        FillParent();
        setVisible(FParentControl != nullptr);  // without a parent it would show as a window of its own
        HandleChanged();
    }
    FGraph->ResizeVideo();
    if (OnFullScreenChanged) OnFullScreenChanged(on);
}

void TmyFilterGraphPanel::GraphStateChanged() {
    // While full screen and shown, state changes are ignored, so pausing or stopping does not drop
    // out of full screen here.
    if (!FGraph || (!isHidden() && FFullScreen)) return;
    const TmediaPlayState state = FGraph->GetState();
    const bool video = FGraph->HasVideo();
    // The panel shows only for video; with AutoHide it also hides when stopped, e.g. video +
    // AutoHide + psStopped gives hidden.
    setVisible(video && (!FAutoHide || state != psStopped));
    // With AutoFullScreen off this asks for false, which does nothing unless the panel is already
    // full screen.
    SetFullScreen(FAutoFullScreen && state != psStopped && video);
}

void TmyFilterGraphPanel::GraphTimerTick(int intervalMs) {
    if (!FFullScreen) return;
    // With 1000 ms ticks, the cursor blanks on the sixth tick (6000 > 5000) and the count
    // restarts.
    FIdleMs += intervalMs;
    if (FIdleMs > CursorHideMs) {
        setCursor(Qt::BlankCursor);
        FFullScreenWindow->setCursor(Qt::BlankCursor);
        FIdleMs = 0;
    }
}

void TmyFilterGraphPanel::mouseMoveEvent(QMouseEvent* event) {
    // Any movement in full screen shows the cursor again and restarts the idle count.
    if (FFullScreen) {
        FIdleMs = 0;
        setCursor(FSavedCursor);
        FFullScreenWindow->setCursor(FSavedCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void TmyFilterGraphPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (FDoubleClickFullScreen) SetFullScreen(!FFullScreen);
    QWidget::mouseDoubleClickEvent(event);
}

void TmyFilterGraphPanel::paintEvent(QPaintEvent*) {
    // While media with video is playing or paused, the graph repaints its picture; otherwise the
    // panel paints plain black.
    if (FGraph && FGraph->GetState() != psStopped && FGraph->HasVideo()) {
        FGraph->RepaintVideo();
        return;
    }
    QPainter(this).fillRect(rect(), Qt::black);
}

void TmyFilterGraphPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (FGraph) FGraph->ResizeVideo();
}

void TmyFilterGraphPanel::ShowFilters() {
    if (!FGraph) return;
    // Shown modally over the panel's top-level window; the dialog lives only for this call.
    TfrmFilters filters(*FGraph, window());
    filters.exec();
}
