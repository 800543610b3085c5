/*
 * Implements the guests' overlay and the QTimer that drives its fade. ShowCoins and HideCoins only
 * set the direction in FFade and FShowing and start the step timer. Each tick calls Step, which
 * moves FAlpha one kAlphaStep towards kFullAlpha or zero, applies it as window opacity and stops
 * the timer at the end of the fade, hiding the window after a fade-out. Follow maps the pool's
 * state onto those two calls; both return early when already in that state, so Follow can be
 * called on every update.
 */
#include "coinop/ui/frm_coins.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Adapts QTimer to IfadeTimer; its ticks arrive on the event loop of the thread that created it.
class TqtFadeTimer : public IfadeTimer {
public:
    TqtFadeTimer() {
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FTick) FTick();
        });
    }
    // QTimer::start restarts a running timer, so a second Start replaces both the interval and the
    // callback without stopping first.
    void Start(int ms, std::function<void()> tick) override {
        FTick = std::move(tick);
        FTimer.start(ms);
    }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }

private:
    QTimer FTimer;
    std::function<void()> FTick;
};

}  // namespace

std::unique_ptr<IfadeTimer> MakeQtFadeTimer() { return std::make_unique<TqtFadeTimer>(); }

// The tool, frameless, stay-on-top and no-focus flags keep the overlay above the jukebox without
// taking keyboard focus from it.
TfrmCoins::TfrmCoins(std::unique_ptr<IfadeTimer> timer, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FTimer(std::move(timer)) {
    setObjectName(QStringLiteral("frmCoins"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(322, 202);
    // Maroon frame, 5 pixels wide, round a dark red face with the light red prompt.
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, QColor(128, 0, 0));
    setPalette(frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    FLabel = new QLabel(QStringLiteral("Add Coins"), this);
    FLabel->setObjectName(QStringLiteral("lblCoins"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    FLabel->setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"), 16);
    font.setBold(true);
    FLabel->setFont(font);
    QPalette face = FLabel->palette();
    face.setColor(QPalette::Window, QColor(96, 0, 0));
    face.setColor(QPalette::WindowText, QColor(255, 128, 128));
    FLabel->setPalette(face);
    layout->addWidget(FLabel);
    // Starts centred on the primary screen; the owner re-centres it with PlaceOn.
    PlaceOn(nullptr);
}

TfrmCoins::~TfrmCoins() {
    // Stops the ticks first, because the callback captures this and calls Step.
    if (FTimer) FTimer->Stop();
}

void TfrmCoins::PlaceOn(const QWidget* over) {
    QScreen* screen = over ? over->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all the overlay stays where it is.
    if (!screen) return;
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void TfrmCoins::SetPrompt(const QString& text) {
    // Setting only on change spares a relayout when Follow repeats the same prompt.
    if (FLabel->text() != text) FLabel->setText(text);
}

QString TfrmCoins::Prompt() const { return FLabel->text(); }

void TfrmCoins::Follow(bool moneyInPool, const QString& prompt) {
    if (moneyInPool) {
        SetPrompt(prompt);
        ShowCoins();
    } else {
        HideCoins();
    }
}

void TfrmCoins::SetAlpha(int alpha) {
    FAlpha = std::clamp(alpha, 0, 255);
    // The headless platforms have no window opacity and would warn at every step.
    static const bool opacity = !QGuiApplication::platformName().startsWith(QLatin1String("offscreen")) &&
                                QGuiApplication::platformName() != QLatin1String("minimal");
    // The platform is checked once, at the first call, and kept for the program's life.
    if (opacity) setWindowOpacity(FAlpha / 255.0);
}

void TfrmCoins::ShowCoins() {
    if (FShowing) return;
    FShowing = true;
    // A visible overlay here is mid fade-out, since FShowing was false, so it keeps its current
    // alpha instead of starting from 0.
    if (!isVisible()) {
        SetAlpha(0);
        show();
    }
    // From hidden, 15 ticks of 16 reach 240, about 240 ms at 16 ms a tick.
    FFade = 1;
    FTimer->Start(kStepMs, [this] { Step(); });
}

void TfrmCoins::HideCoins() {
    if (!FShowing) return;
    FShowing = false;
    FFade = -1;
    FTimer->Start(kStepMs, [this] { Step(); });
}

void TfrmCoins::Step() {
    if (FFade > 0) {
        SetAlpha(std::min(FAlpha + kAlphaStep, kFullAlpha));
        if (FAlpha >= kFullAlpha) {
            FFade = 0;
            FTimer->Stop();
        }
    } else if (FFade < 0) {
        SetAlpha(std::max(FAlpha - kAlphaStep, 0));
        if (FAlpha <= 0) {
            FFade = 0;
            FTimer->Stop();
            hide();
        }
    } else {
        // A tick with no direction set only stops the timer.
        FTimer->Stop();
    }
}
