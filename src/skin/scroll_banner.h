// TScrollBanner3: shows a mark-up caption as a strip that scrolls sideways and wraps around
// without a gap (the song-title banner). Owned by its parent widget; UI thread only. The timer
// only calls Step, so tests drive the banner by calling Step themselves.
#pragma once

#include "common/tobject.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

class TScrollBanner3 : public QWidget, public TObject {
    Q_OBJECT
public:
    explicit TScrollBanner3(QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    // Starts the new caption from its beginning.
    void SetCaption(const QString& caption);
    QColor Color() const { return FColor; }
    void SetColor(const QColor& color);
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor& color);
    void SetBannerFont(const QFont& font);
    int Spaces() const noexcept { return FSpaces; }
    void SetSpaces(int spaces);
    // Pixels of banner colour before the text, so a standing title does not touch the edge.
    int Indent() const noexcept { return FIndent; }
    void SetIndent(int pixels);
    // Milliseconds per step; 0 stops the scrolling.
    int ScrollDelay() const noexcept { return FScrollDelay; }
    void SetScrollDelay(int ms);
    bool ScrollEnabled() const noexcept { return FScrollEnabled; }
    void SetScrollEnabled(bool on);
    // Pixels per step, 1 to 100.
    int ScrollInc() const noexcept { return FScrollInc; }
    void SetScrollInc(int pixels);

    // While loading, property changes do not lay the strip out; EndLoading does it once.
    void BeginLoading() noexcept { FLoading = true; }
    void EndLoading();

    // One timer tick: the strip moves ScrollInc pixels to the left.
    void Step();
    int Offset() const noexcept { return FOffset; }
    int StripWidth() const noexcept { return FStrip.width(); }
    bool Scrolling() const noexcept { return FTimer.isActive(); }
    const QImage& Strip() const noexcept { return FStrip; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Layout();
    void UpdateTimer();

    QString FCaption;
    QColor FColor = Qt::black;
    QColor FFontColor = Qt::white;
    int FSpaces = 0;
    int FIndent = 0;
    int FScrollDelay = 15;
    bool FScrollEnabled = false;
    int FScrollInc = 10;
    int FOffset = 0;
    bool FLoading = false;
    QImage FStrip;
    QTimer FTimer;
};
