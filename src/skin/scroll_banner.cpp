/*
 * Renders the caption plus FSpaces trailing blanks once into FStrip, an image at least as wide as
 * the widget. Scrolling paints that strip at FOffset and, when shifted, again right behind itself.
 * Each property change that affects the look calls Layout to redraw the strip, except while
 * loading. The timer calls Step, which only moves FOffset. UpdateTimer runs the timer only when
 * scrolling is enabled and the delay is positive.
 */
#include "skin/scroll_banner.h"

#include "common/error_log.h"
#include "skin/markup.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

TScrollBanner3::TScrollBanner3(QWidget* parent) : QWidget(parent) {
    resize(100, 20);
    FTimer.setInterval(FScrollDelay);
    connect(&FTimer, &QTimer::timeout, this, &TScrollBanner3::Step);
    Layout();
}

void TScrollBanner3::SetCaption(const QString& caption) {
    FCaption = caption;
    FOffset = 0;
    Layout();
}

void TScrollBanner3::SetColor(const QColor& color) {
    FColor = color;
    Layout();
}

void TScrollBanner3::SetFontColor(const QColor& color) {
    FFontColor = color;
    Layout();
}

void TScrollBanner3::SetBannerFont(const QFont& font) { setFont(font); }  // changeEvent lays out

void TScrollBanner3::SetSpaces(int spaces) {
    FSpaces = std::max(0, spaces);
    Layout();
}

void TScrollBanner3::SetIndent(int pixels) {
    FIndent = std::clamp(pixels, 0, 1000);
    Layout();
}

void TScrollBanner3::SetScrollDelay(int ms) {
    FScrollDelay = std::max(0, ms);
    // A zero delay also resets the offset, so the banner stops at the start of the caption.
    if (FScrollDelay == 0) SetCaption(FCaption);
    UpdateTimer();
}

void TScrollBanner3::SetScrollEnabled(bool on) {
    FScrollEnabled = on;
    // Turning scrolling on or off restarts the caption from its beginning.
    SetCaption(FCaption);
    UpdateTimer();
}

void TScrollBanner3::SetScrollInc(int pixels) { FScrollInc = std::clamp(pixels, 1, 100); }

void TScrollBanner3::EndLoading() {
    FLoading = false;
    Layout();
}

void TScrollBanner3::UpdateTimer() {
    // A delay of 0 would fire the timer on every pass of the event loop: it stops the banner.
    if (FScrollEnabled && FScrollDelay > 0) {
        FTimer.setInterval(FScrollDelay);
        if (!FTimer.isActive()) FTimer.start();
    } else {
        FTimer.stop();
    }
}

void TScrollBanner3::Layout() {
    if (FLoading) return;
    const QString text = FCaption + QString(FSpaces, u' ');
    QImage measure(1, 1, QImage::Format_RGB888);
    int s = width();
    {
        QPainter p(&measure);
        p.setFont(font());
        TpainterMarkupCanvas canvas(p);
        canvas.Font = TmarkupFont::FromFont(font(), FFontColor);
        // The strip is never narrower than the widget. At width 100 with indent 5, a 60-pixel text
        // gives 100 and a 300-pixel text gives 305.
        s = std::max(width(), FIndent + canvas.TextWidth(StripTags(text)));
    }
    // An offset past the new, narrower strip is brought back by one strip width.
    if (FOffset < -s) FOffset += s;
    FStrip = QImage(std::max(1, s), std::max(1, height()), QImage::Format_RGB888);
    FStrip.fill(FColor);
    {
        QPainter p(&FStrip);
        p.setFont(font());
        TpainterMarkupCanvas canvas(p);
        canvas.Font = TmarkupFont::FromFont(font(), FFontColor);
        DrawMarkupText(text, QRect(FIndent, 0, s - FIndent, height()), canvas, FontMetricsOf(font(), &FStrip),
                       Qt::AlignLeft | Qt::AlignVCenter);
    }
    update();
}

void TScrollBanner3::Step() {
    const int s = FStrip.width();
    FOffset -= FScrollInc;
    // A step may be longer than a narrow strip: wrap as often as needed so the offset stays
    // within one strip width.
    if (FOffset < -s) FOffset = -((-FOffset) % s);
    update();
}

void TScrollBanner3::paintEvent(QPaintEvent*) {
    try {
        QPainter p(this);
        p.fillRect(rect(), FColor);
        p.drawImage(FOffset, 0, FStrip);
        // The second copy fills the gap on the right: with offset -25 on a 100-pixel strip it
        // starts at 75.
        if (FOffset != 0) p.drawImage(FOffset + FStrip.width(), 0, FStrip);
    } catch (...) {
        LogCaughtError(QStringLiteral("Painting the scroll banner \"%1\"").arg(objectName()));
    }
}

void TScrollBanner3::resizeEvent(QResizeEvent*) { Layout(); }

void TScrollBanner3::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Layout();
    QWidget::changeEvent(event);
}
