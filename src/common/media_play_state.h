// The player's four states, shared by the engines and every listener of state events.
#pragma once

enum TmediaPlayState : int { psStopped = 0, psPlaying = 1, psPaused = 2, psUnknown = 3 };
