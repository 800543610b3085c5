// velmora-jukebox: the full-screen touch-screen jukebox.
#include "core/ui/jukebox_process.h"

int main(int argc, char** argv) { return RunJukeboxProcess(argc, argv); }
