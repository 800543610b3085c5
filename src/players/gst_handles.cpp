/*
 * Starts GStreamer once per process, using std::call_once so concurrent first callers wait.
 */
#include "players/gst_handles.h"

#include <mutex>

void EnsureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}
