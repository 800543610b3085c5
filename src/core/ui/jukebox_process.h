// The jukebox process from start to end: the single-instance check and hand-over, the main
// window through its start-up phases, the event loop, and the orderly close.
#pragma once

// Runs the jukebox; returns the process exit code.
int RunJukeboxProcess(int& argc, char** argv);
