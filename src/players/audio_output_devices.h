// The sound outputs a player can be routed to, by friendly name. The first entry is always the
// system's default output under the name settings files have always used for it; the rest are
// the audio sinks GStreamer's device monitor finds, in its order.
#pragma once

#include <gst/gst.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

inline constexpr const char* DefaultSoundDeviceName = "Default DirectSound Device";

struct TaudioOutputDevice {
    QString Name;
    // Makes a new sink bound to the device (a floating reference). Empty for the system default,
    // whose sink the graph chooses itself.
    std::function<GstElement*()> CreateSink;
};

using TaudioDeviceEnumerator = std::function<std::vector<TaudioOutputDevice>()>;

// The system's outputs. The device monitor is asked once per process (asking costs tens of
// milliseconds, too much for every track); RefreshAudioOutputDevices asks again.
std::vector<TaudioOutputDevice> SystemAudioOutputDevices();
void RefreshAudioOutputDevices();
QStringList AudioOutputDeviceNames(const std::vector<TaudioOutputDevice>& devices);

// The device a requested name selects: the first whose name matches without regard to case;
// failing that the first one named as the default output; -1 when there is neither.
int ChooseAudioOutputDevice(const std::vector<TaudioOutputDevice>& devices, const QString& requested);
