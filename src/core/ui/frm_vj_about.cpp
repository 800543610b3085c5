/*
 * Shows a frameless, always-on-top window with a large title, a caption, a gauge and a
 * right-aligned step label, and drives it through long jobs. ShowStartupMessage puts the gauge
 * into its busy state. JobStart counts a step only before the jukebox is ready. JobProgress sets
 * the gauge and pumps events, and JobEnd hides the window.
 */
#include "core/ui/frm_vj_about.h"

#include "core/process_start.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TfrmVJAbout::TfrmVJAbout(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FCaption(new QLabel(this)),
      FStepLabel(new QLabel(this)),
      FGauge(new QProgressBar(this)) {
    setObjectName(QStringLiteral("TfrmVJAbout"));
    setWindowTitle(QStringLiteral("About ") + ApplicationTitle());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(ApplicationTitle(), this);
    QFont big = title->font();
    // Doubles the inherited size, so 9 points becomes 18.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    FCaption->setAlignment(Qt::AlignCenter);
    layout->addWidget(FCaption);
    layout->addWidget(FGauge);
    FStepLabel->setAlignment(Qt::AlignRight);
    layout->addWidget(FStepLabel);
    FGauge->setTextVisible(false);
    resize(420, 160);
}

QString TfrmVJAbout::Caption() const { return FCaption->text(); }

void TfrmVJAbout::ShowStartupMessage(const QString& text) {
    FCaption->setText(text);
    // A range of 0 to 0 makes the bar show busy motion instead of a fraction.
    FGauge->setRange(0, 0);
    show();
    // Events are pumped and the window repainted here, so it is drawn even while the caller keeps
    // the UI thread busy.
    QApplication::processEvents();
    repaint();
}

void TfrmVJAbout::JobStart(const QString& caption, bool beforeReady) {
    FCaption->setText(caption);
    if (!beforeReady) return;
    ++FStep;
    FStepLabel->setText(QStringLiteral("Progress : %1").arg(FStep));
    show();
}

void TfrmVJAbout::JobProgress(int index, int count) {
    // A hidden window comes up only for jobs of more than 250 items; shorter jobs stay unseen.
    if (isHidden() && count > 250) show();
    // max(count, 1) keeps the range from collapsing to the busy state, so count 0 gives 0..1. The
    // value is clamped, so index 300 of 200 shows full.
    FGauge->setRange(0, std::max(count, 1));
    FGauge->setValue(std::clamp(index, 0, std::max(count, 1)));
    QApplication::processEvents();
}

void TfrmVJAbout::JobEnd() { hide(); }
