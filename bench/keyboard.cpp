// From a finger on a key of the on-screen keyboard to the repainted keyboard: press, release
// (typing the key) and a full repaint of a 1024 × 300 keyboard.
#include "skin/keyboard.h"
#include "widget_bench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

namespace {

void Send(QWidget& w, QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void BM_KeyboardKeyPress(benchmark::State& state) {
    TmyKeyboard keyboard;
    benchdata::TrepaintTarget screen(keyboard, QSize(1024, 300));
    keyboard.SetKeyboardLayout(static_cast<TmyKeyboardLayout>(state.range(0)));
    int typed = 0;
    keyboard.OnKeyClick = [&](TObject*, quint16) { ++typed; };
    screen.Repaint();  // key pictures are made once per size, as on screen
    int k = 0;
    for (auto _ : state) {
        const QPoint at = keyboard.Keys(k).Rect.center();
        k = (k + 1) % 13;
        Send(keyboard, QEvent::MouseButtonPress, at);
        Send(keyboard, QEvent::MouseButtonRelease, at);
        screen.Repaint();
    }
    benchmark::DoNotOptimize(typed);
}
BENCHMARK(BM_KeyboardKeyPress)->Arg(mkl6)->Arg(mklStandard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchdata::RunBenchmarksWith<QApplication>(argc, argv); }
