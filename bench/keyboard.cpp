// From a finger on a key of the on-screen keyboard to the repainted keyboard: press, release
// (typing the key) and a full repaint of a 1024 × 300 keyboard.
#include "skin/keyboard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

namespace {

void Send(QWidget& w, QEvent::Type type, QPoint p) {
    QMouseEvent e(type, QPointF(p), w.mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void BM_KeyboardKeyPress(benchmark::State& state) {
    TmyKeyboard keyboard;
    keyboard.setAttribute(Qt::WA_DontShowOnScreen);
    keyboard.show();
    keyboard.resize(1024, 300);
    keyboard.SetKeyboardLayout(static_cast<TmyKeyboardLayout>(state.range(0)));
    int typed = 0;
    keyboard.OnKeyClick = [&](TObject*, quint16) { ++typed; };
    QImage image(keyboard.size(), QImage::Format_RGB32);
    keyboard.render(&image);  // key pictures are made once per size, as on screen
    int k = 0;
    for (auto _ : state) {
        const QPoint at = keyboard.Keys(k).Rect.center();
        k = (k + 1) % 13;
        Send(keyboard, QEvent::MouseButtonPress, at);
        Send(keyboard, QEvent::MouseButtonRelease, at);
        keyboard.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    benchmark::DoNotOptimize(typed);
}
BENCHMARK(BM_KeyboardKeyPress)->Arg(mkl6)->Arg(mklStandard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
