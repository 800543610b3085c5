// Loading and writing a settings file of 5,000 keys, as a venue's settings.ini grows with
// sections of plug-ins, shortcuts and format strings.
#include "common/ini_file.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// Writes a section header every 50 keys. For 5,000 keys that gives Section0 to Section99, with key
// i in section i/50, so Key4999 is the last key of Section99.
QString SettingsText(int keys) {
    QString text;
    for (int i = 0; i < keys; ++i) {
        if (i % 50 == 0) text += QStringLiteral("[Section%1]\n").arg(i / 50);
        text += QStringLiteral("Key%1=Some value number %1\n").arg(i);
    }
    return text;
}

void BM_LoadSettings(benchmark::State& state) {
    const QString text = SettingsText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TiniFile ini;
        ini.LoadFromText(text);
        // Reads the last key written, so that the loaded result is used.
        benchmark::DoNotOptimize(ini.ReadInteger(QStringLiteral("Section99"), QStringLiteral("Key4999"), 0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSettings)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WriteSettings(benchmark::State& state) {
    TiniFile ini;
    ini.LoadFromText(SettingsText(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // Writes every 7th key, 715 writes for 5,000 keys, to the section the generator put it in.
        // Each write therefore replaces an existing value rather than adding a key.
        for (int i = 0; i < state.range(0); i += 7)
            ini.WriteInteger(QStringLiteral("Section%1").arg(i / 50), QStringLiteral("Key%1").arg(i), i);
        benchmark::DoNotOptimize(ini.ToText());
    }
}
BENCHMARK(BM_WriteSettings)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
