/*
 * A QMessageBox whose text is rebuilt every second from FText with the seconds left. The timer
 * runs only while the box is shown, and at zero the box closes as if OK had been pressed.
 */
#include "core/ui/countdown_box.h"

#include <algorithm>

TcountdownBox::TcountdownBox(const QString& text, int seconds, QWidget* parent)
    : QMessageBox(parent), FText(text), FLeft(std::max(0, seconds)) {
    setStandardButtons(QMessageBox::Ok);
    FTimer.setInterval(1000);
    connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
    ShowText();
}

void TcountdownBox::ShowText() { setText(FText.arg(FLeft)); }

void TcountdownBox::Tick() {
    if (FLeft > 0) --FLeft;
    ShowText();
    if (FLeft == 0) done(QMessageBox::Ok);
}

void TcountdownBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    FTimer.start();
}

void TcountdownBox::hideEvent(QHideEvent* event) {
    FTimer.stop();
    QMessageBox::hideEvent(event);
}
