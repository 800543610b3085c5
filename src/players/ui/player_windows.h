// Gives the players their windows: the video panel every new video player draws in and the
// engine's settings window. The application calls this once before it creates an engine; without
// it the players run headless.
#pragma once

void InstallPlayerWindows();
