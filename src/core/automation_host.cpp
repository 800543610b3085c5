/*
 * Builds the automation stack in dependency order: registers the jukebox commands on the
 * commander, makes the bridge over the core, attaches cover lookup, then the Jukebox object and
 * last the D-Bus service on top of it. It chains its own handlers onto the core's track and queue
 * events and onto the hooks' StateChanged. The destructor unhooks those handlers first and then
 * destroys the objects in reverse order of creation.
 */
#include "core/automation_host.h"

#include "core/jukebox_core.h"
#include "remote/dbus_service.h"

TautomationHost::TautomationHost(TjukeboxCore& core, IpartyPlayGate& party, TremoteCommandHooks hooks,
                                 const QDBusConnection& bus, const QString& instance)
    : FCore(core), FGate(party) {
    // FBridge is still null while Register runs below, hence the check; the caller's own handler
    // always runs first.
    hooks.StateChanged = [this, previous = std::move(hooks.StateChanged)] {
        if (previous) previous();
        if (FBridge) FBridge->NotifyStateChanged();
    };
    RemoteCommands::Register(FCommander, core.QueueOperations(), core.Sequencer(), party, FGate,
                             std::move(hooks));
    FBridge =
        std::make_unique<TautomationBridge>(core.JukeboxList(), core.Sequencer(), party, FGate, FCommander);
    FBridge->FindCoverFile = [this](const TaudioTag& track) { return FCovers.FindCoverFile(track); };
    FBridge->LoadEmbeddedCover = [](const TaudioTag& track) {
        return TcoverArtLookup::EmbeddedPicture(track.Filename());
    };
    FJukebox = std::make_unique<TjukeboxAutomation>(*FBridge);

    // Clients hear of a track only when another file starts, not when the same one restarts.
    core.OnCurrentTrackChanged.Add(this, [this](TObject*) {
        const TaudioTagPtr& track = FCore.CurrentTrack();
        const QString file = track ? track->Filename() : QString();
        // A restart of the same file is skipped, but a null track always notifies.
        if (file == FLastTrackFile && track) return;
        FLastTrackFile = file;
        FBridge->NotifyTrackChanged();
    });
    TnotifyEvent& queueChange = core.JukeboxEvents().OnQueueChange;
    // Kept so the destructor can put the earlier handler back.
    FPreviousQueueChange = queueChange;
    queueChange = [previous = queueChange, bridge = FBridge.get()](TObject* sender) {
        if (previous) previous(sender);
        bridge->NotifyQueueChanged();
    };

    TjukeboxDBusOptions options;
    options.Instance = instance;
    FDBus = std::make_unique<TjukeboxDBus>(*FJukebox, bus, options);
}

TautomationHost::~TautomationHost() {
    FCore.OnCurrentTrackChanged.RemoveObject(this);
    // The queue handler above calls into the bridge: the one it wrapped comes back.
    FCore.JukeboxEvents().OnQueueChange = FPreviousQueueChange;
    // D-Bus goes before the Jukebox object and that before the bridge, as each refers to the one
    // below it.
    FDBus.reset();
    FJukebox.reset();
    FBridge.reset();
}
