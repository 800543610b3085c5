// The libFuzzer main of one target, chosen at build time by VJ_FUZZ_TARGET. A QApplication on
// the offscreen platform is made first, as the skin target applies skins to widgets.
#include "entries/fuzz_entries.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const TfuzzTarget* Target = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Target = FindFuzzTarget(VJ_FUZZ_TARGET);
    if (!Target) {
        std::fprintf(stderr, "no fuzz target \"%s\"\n", VJ_FUZZ_TARGET);
        std::abort();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the process ends; libFuzzer never returns from its loop.
    static auto app = std::make_unique<QApplication>(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return Target->Run(data, size);
}
