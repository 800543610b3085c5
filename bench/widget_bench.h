// What the widget benchmarks share: a widget shown off screen at a size with the picture it
// repaints into. Their main() is RunBenchmarksWith<QApplication> (bench_main.h).
#pragma once

#include "bench_main.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QSize>
#include <QWidget>

namespace benchdata {

// Shows the widget off screen at the given size (a widget that was never shown does not lay
// itself out as on screen); Repaint paints all of it, as a full update of the screen would.
class TrepaintTarget {
public:
    TrepaintTarget(QWidget& widget, QSize size) : FWidget(widget) {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.show();
        widget.resize(size);
        FImage = QImage(size, QImage::Format_RGB32);
    }

    void Repaint() {
        FWidget.render(&FImage);
        benchmark::DoNotOptimize(FImage.constBits());
    }

private:
    QWidget& FWidget;
    QImage FImage;
};

}  // namespace benchdata
