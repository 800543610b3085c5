// The jukebox's automation as the main window makes it in the start-up step
// CreateAutomationBridge, once the core's sequencer and queue operations exist: the one string
// commander with the jukebox's commands, the automation bridge, the "Jukebox" object and the
// D-Bus service, which logs and steps aside without a session bus. It follows the core's track
// and queue changes. UI thread only; the window owns it and the core outlives it.
#pragma once

#include "common/event_lists.h"
#include "core/automation_bridge.h"
#include "core/party_play_remote_gate.h"
#include "core/remote_commands.h"
#include "library/scan/cover_art.h"
#include "remote/jukebox_automation.h"
#include "remote/string_commander.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

class IpartyPlayGate;
class TjukeboxCore;
class TjukeboxDBus;

class TautomationHost {
public:
    // bus: the session bus in the program; instance: the instance value of a second jukebox.
    TautomationHost(TjukeboxCore& core, IpartyPlayGate& party, TremoteCommandHooks hooks,
                    const QDBusConnection& bus, const QString& instance);
    ~TautomationHost();
    TautomationHost(const TautomationHost&) = delete;
    TautomationHost& operator=(const TautomationHost&) = delete;

    TmyStringCommander& Commander() noexcept { return FCommander; }
    // What every remote command asks first.
    const TpartyPlayGate& Gate() const noexcept { return FGate; }
    TautomationBridge& Bridge() noexcept { return *FBridge; }
    TjukeboxAutomation& Jukebox() noexcept { return *FJukebox; }
    // Null when the bus could not be used.
    TjukeboxDBus* DBus() const noexcept { return FDBus.get(); }

    // The end of start-up: clients polling Ready see true.
    void SetReady() { FBridge->SetReady(true); }

private:
    TjukeboxCore& FCore;
    TpartyPlayGate FGate;
    // Covers for media players: a picture file beside the track, else the embedded one.
    TcoverArtLookup FCovers;
    TmyStringCommander FCommander;
    std::unique_ptr<TautomationBridge> FBridge;
    std::unique_ptr<TjukeboxAutomation> FJukebox;
    std::unique_ptr<TjukeboxDBus> FDBus;
    QString FLastTrackFile;
    TnotifyEvent FPreviousQueueChange;
};
