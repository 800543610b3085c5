// Time stamps of the jukebox's start-up, logged under the category "vj.startup" (off unless the
// owner or a benchmark turns it on): milliseconds since the process began, so the time before
// main() (loading the shared libraries) is counted too. Any thread; cheap when the category is off.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

// Milliseconds since the kernel started this process.
double StartupElapsedMs() noexcept;
// Logs "<ms> ms: <stage>" when vj.startup is on.
void StartupMark(const char* stage) noexcept;
