/*
 * Reads and writes the four video settings every video player shares. Loading goes through the
 * virtual setters, so implementations apply each value as it arrives, while saving reads back
 * through the getters.
 */
#include "players/custom_video_player.h"

#include "common/ini_file.h"
#include "players/audio_output_devices.h"

void TcustomVideoPlayer::LoadSettings(TiniFile& ini, const QString& section) {
    SetAutoFullScreen(ini.ReadBool(section, QStringLiteral("AutoFullScreen"), false));
    DoubleClickFullScreen = ini.ReadBool(section, QStringLiteral("DoubleClickFullScreen"), true);
    SetFullScreenMonitor(ini.ReadInteger(section, QStringLiteral("FullScreenMonitor"), 0));
    // A missing key selects the default output's name, which ChooseAudioOutputDevice resolves to
    // the default entry.
    SetVideoSoundCard(ini.ReadString(section, QStringLiteral("VideoSoundCard"),
                                     QString::fromLatin1(DefaultSoundDeviceName)));
}

void TcustomVideoPlayer::SaveSettings(TiniFile& ini, const QString& section) {
    ini.WriteBool(section, QStringLiteral("AutoFullScreen"), GetAutoFullScreen());
    ini.WriteBool(section, QStringLiteral("DoubleClickFullScreen"), DoubleClickFullScreen);
    ini.WriteInteger(section, QStringLiteral("FullScreenMonitor"), GetFullScreenMonitor());
    ini.WriteString(section, QStringLiteral("VideoSoundCard"), FVideoSoundCard);
}
