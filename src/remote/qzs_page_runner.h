// Hooks script pages into the web server: every ".qzs" request runs on a scripter of its own with
// the request's parameters, rights and peer. Made by whoever owns the web server and the Jukebox
// object; UI thread.
#pragma once

#include "remote/qzs_scripter.h"
#include "remote/web_server.h"

class TjukeboxAutomation;

// The jukebox must outlive the runner (null leaves "Jukebox" out of the pages). The call's
// scripts folder, when set, wins over the options'. A parameter named twice keeps its first value.
TwebPageRunner MakeQzsPageRunner(TjukeboxAutomation* jukebox, TqzsScripterOptions options = {});
