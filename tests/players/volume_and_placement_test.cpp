/*
 * Checks three player helpers with table-driven cases: mapping a 0–255 volume to an output level
 * in hundredths of a decibel and back, placing a picture centred at its own aspect inside a panel,
 * and picking an audio output device by name.
 */
#include "players/audio_output_devices.h"
#include "players/video_fit.h"
#include "players/volume_mapping.h"

#include <gtest/gtest.h>

TEST(VolumeMapping, WritesAndReadsTheOutputLevel) {
    struct Case {
        int volume;
        int level;
    };
    // Writes are linear over -8000..0 and rounded to the nearest value: 128 gives -8000 + 128 *
    // 8000 / 255 = -3984.3, so -3984, and 1 gives -7968.6, so -7969.
    const Case writes[] = {{0, -8000}, {255, 0}, {128, -3984}, {1, -7969}};
    for (const auto& c : writes) EXPECT_EQ(VolumeToHundredthsDb(std::uint8_t(c.volume)), c.level) << c.volume;

    const Case reads[] = {
        {0, -10000},                // below the floor
        {0, -8000},  {128, -4000},  // 127.5 goes to the even neighbour
        {255, 0},    {255, 600},    // a level above 0 dB is still full volume
        {2, -7936},                 // 63 / 8000 * 255 = 2.008
    };
    // Levels below -8000 read as 0 and levels above 0 read as 255. -4000 lands on exactly 127.5,
    // which the case expects to read as 128.
    for (const auto& c : reads) EXPECT_EQ(HundredthsDbToVolume(c.level), c.volume) << c.level;
}

TEST(VolumeMapping, EveryVolumeSurvivesTheRoundTrip) {
    // Runs all 256 volumes, so the rounding in the two directions has to agree for every value.
    for (int v = 0; v <= 255; ++v)
        EXPECT_EQ(HundredthsDbToVolume(VolumeToHundredthsDb(std::uint8_t(v))), v) << v;
}

TEST(VideoFitRect, CentresThePictureAtItsAspect) {
    struct Case {
        QSize native, panel;
        QRect want;
    };
    // The picture scales by the smaller of the panel's two ratios. For example, 640x480 in
    // 1920x1080 is bound by height, giving 1080 * 4 / 3 = 1440 wide and 480 spare columns, 240 on
    // each side. A zero side on either size gives an empty QRect.
    const Case cases[] = {
        {{1600, 900}, {400, 400}, {0, 87, 400, 225}},      // 175 spare rows, 87 above
        {{640, 480}, {1920, 1080}, {240, 0, 1440, 1080}},  // pillar-boxed
        {{320, 240}, {320, 240}, {0, 0, 320, 240}},
        {{100, 100}, {301, 200}, {50, 0, 200, 200}},  // odd spare column goes right
        {{0, 480}, {400, 400}, {}},                   // no picture
        {{640, 480}, {0, 400}, {}},                   // no panel area
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoFitRect(c.native, c.panel), c.want) << c.native.width() << "x" << c.native.height();
}

TEST(ChooseAudioOutputDevice, PrefersANameMatchOverTheDefault) {
    const std::vector<TaudioOutputDevice> devices = {{"Built-in Audio", {}},
                                                     {DefaultSoundDeviceName, {}},
                                                     {"USB Speakers", {}},
                                                     {DefaultSoundDeviceName, {}}};
    struct Case {
        const char* requested;
        int want;
    };
    // The list holds two default entries, and every fallback expects index 1, so the first default
    // is chosen and never index 3. With no match and no default entry, the result is -1.
    const Case cases[] = {
        {"usb speakers", 2},  // case does not matter
        {"Built-in Audio", 0},
        {"HDMI", 1},  // unknown: the first default
        {"", 1},
        {"default directsound device", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseAudioOutputDevice(devices, c.requested), c.want) << c.requested;
    EXPECT_EQ(ChooseAudioOutputDevice({{"USB Speakers", {}}}, "HDMI"), -1);
}
