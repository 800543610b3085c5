/*
 * Maps the 0..255 volume linearly onto -8000..0 hundredths of a decibel and back, with a
 * floor-based round-half-to-even helper.
 */
#include "players/volume_mapping.h"

#include <algorithm>
#include <cmath>

namespace {
// Halves go to the even neighbour, independent of the floating-point environment.
long RoundHalfEven(double x) {
    const double fl = std::floor(x);
    const double diff = x - fl;
    if (diff > 0.5) return static_cast<long>(fl) + 1;
    if (diff < 0.5) return static_cast<long>(fl);
    const long f = static_cast<long>(fl);
    // Example: 2.5 gives 2 and 3.5 gives 4.
    return (f % 2 == 0) ? f : f + 1;
}
}  // namespace

int VolumeToHundredthsDb(std::uint8_t volume) noexcept {
    // Example: volume 128 gives 4015.69, which rounds to 4016, minus 8000 is -3984.
    const long level = RoundHalfEven(volume / 255.0 * 8000.0) - 8000;
    return static_cast<int>(std::min(level, 0L));
}

std::uint8_t HundredthsDbToVolume(int hundredthsDb) noexcept {
    const long sum = std::max(0L, static_cast<long>(hundredthsDb) + 8000L);
    return static_cast<std::uint8_t>(std::min(255L, RoundHalfEven(sum / 8000.0 * 255.0)));
}
