/*
 * Lists sound outputs by friendly name. ProbeDevices asks a GStreamer device monitor for audio
 * sinks and puts them after a fixed default entry. SystemAudioOutputDevices caches the first probe
 * under a mutex, RefreshAudioOutputDevices replaces that cache, and ChooseAudioOutputDevice picks
 * an index from a name.
 */
#include "players/audio_output_devices.h"

#include "players/gst_handles.h"

#include <memory>
#include <mutex>

namespace {

std::mutex GDevicesMutex;
std::vector<TaudioOutputDevice> GDevices;
bool GDevicesKnown = false;

std::vector<TaudioOutputDevice> ProbeDevices() {
    EnsureGstInitialised();
    std::vector<TaudioOutputDevice> result;
    result.push_back({QString::fromLatin1(DefaultSoundDeviceName), {}});

    auto monitor = TgstRef<GstDeviceMonitor>::Adopt(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.Get(), "Audio/Sink", nullptr);
    // Without a running provider the monitor still probes once; a start failure is not fatal.
    const bool started = gst_device_monitor_start(monitor.Get());
    GList* devices = gst_device_monitor_get_devices(monitor.Get());
    for (GList* it = devices; it; it = it->next) {
        auto device = TgstRef<GstDevice>::Adopt(GST_DEVICE(it->data));  // the list held a reference
        gchar* name = gst_device_get_display_name(device.Get());
        const QString friendly = QString::fromUtf8(name);
        g_free(name);
        auto shared = std::make_shared<TgstRef<GstDevice>>(std::move(device));
        // Each entry's factory shares ownership of the device, so copies of the list handed out of
        // the cache keep it alive and can still create a sink.
        result.push_back({friendly, [shared] { return gst_device_create_element(shared->Get(), nullptr); }});
    }
    g_list_free(devices);
    if (started) gst_device_monitor_stop(monitor.Get());
    return result;
}

}  // namespace

std::vector<TaudioOutputDevice> SystemAudioOutputDevices() {
    std::lock_guard lock(GDevicesMutex);
    if (!GDevicesKnown) {
        GDevices = ProbeDevices();
        GDevicesKnown = true;
    }
    return GDevices;
}

void RefreshAudioOutputDevices() {
    // Probing runs before the lock is taken, so readers of the cache are not held up by the
    // monitor.
    auto fresh = ProbeDevices();
    std::lock_guard lock(GDevicesMutex);
    GDevices = std::move(fresh);
    GDevicesKnown = true;
}

QStringList AudioOutputDeviceNames(const std::vector<TaudioOutputDevice>& devices) {
    QStringList names;
    for (const auto& d : devices) names << d.Name;
    return names;
}

int ChooseAudioOutputDevice(const std::vector<TaudioOutputDevice>& devices, const QString& requested) {
    int fallback = -1;
    for (int i = 0; i < static_cast<int>(devices.size()); ++i) {
        // Example: with the list Default, USB, a request for "usb" returns 1, and a name that is
        // not listed returns 0, the default entry's index.
        if (devices[i].Name.compare(requested, Qt::CaseInsensitive) == 0) return i;
        if (fallback < 0 && devices[i].Name == QLatin1String(DefaultSoundDeviceName)) fallback = i;
    }
    return fallback;
}
