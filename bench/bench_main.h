// main() of the benchmarks that need Qt's application object: App is QCoreApplication, or
// QApplication for widgets, which then paint on the offscreen platform.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <functional>
#include <type_traits>

namespace benchdata {

// atEnd runs after the benchmarks, while the application object still exists (what they kept
// for all their runs goes there).
template <class App>
int RunBenchmarksWith(int argc, char** argv, const std::function<void()>& atEnd = {}) {
    if constexpr (std::is_base_of_v<QGuiApplication, App>) qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (atEnd) atEnd();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchdata
