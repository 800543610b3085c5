// The player's 0..255 volume scale against the output's level in hundredths of a decibel:
// 255 is 0 dB and 0 is -80 dB, a quiet floor rather than silence (mute is the player's job).
#pragma once

#include <cstdint>

// Level written for a volume: round(v / 255 * 8000) - 8000, never above 0.
int VolumeToHundredthsDb(std::uint8_t volume) noexcept;

// Volume read back from a level: (level + 8000), floored at 0, scaled to 0..255 and rounded
// half to even (so -4000 reads as 128). Levels above 0 dB are clamped to 255.
std::uint8_t HundredthsDbToVolume(int hundredthsDb) noexcept;
