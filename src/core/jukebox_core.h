// What the main window runs: the jukebox list with its loader, the playback engine and the events
// that tie them to the displays. The window layers call it from their creation, initialise and
// close steps; it holds no widget, so it is tested without a window. The main window owns one.
// UI thread only.
#pragma once

#include "common/event_lists.h"
#include "common/tobject.h"
#include "core/party_play_gate.h"
#include "core/playback_sequencer.h"
#include "core/queue_operations.h"
#include "jukebox/jukebox_events.h"
#include "jukebox/jukebox_list.h"
#include "jukebox/jukebox_loader.h"
#include "library/scan/library_scan.h"
#include "players/custom_media_player.h"
#include "players/media_player_events.h"

#include <QString>

#include <functional>
#include <memory>

class IdialogService;
class TiniFile;

// The engine type words, compared without regard to letter case.
namespace PlayerType {
inline const QString Winamp = QStringLiteral("WINAMP");
inline const QString ITunes = QStringLiteral("ITUNES");
inline const QString DShow = QStringLiteral("DSHOW");
}  // namespace PlayerType

// The names of the four named event lists the displays subscribe to.
namespace NamedEvents {
inline const QString PlaybackStarted = QStringLiteral("PlaybackStarted");
inline const QString StateChanged = QStringLiteral("StateChanged");
inline const QString TimeChanged = QStringLiteral("TimeChanged");
inline const QString VolumeChanged = QStringLiteral("VolumeChanged");
}  // namespace NamedEvents

class TjukeboxCore : public TObject {
public:
    TjukeboxCore();
    ~TjukeboxCore() override;
    TjukeboxCore(const TjukeboxCore&) = delete;
    TjukeboxCore& operator=(const TjukeboxCore&) = delete;

    // --- creation ---
    // The local jukebox list with the switches the window runs it with. The prefix names the
    // jukebox's own files ("-class"); empty for the plain names.
    void CreateJukebox(const QString& filePrefix);
    bool HasJukeboxList() const noexcept { return FList != nullptr; }
    // Throws EvjError "No Jukebox List has been created." without one.
    TlocalJukeboxList& JukeboxList() const;
    TlocalJukeboxList* JukeboxListOrNull() const noexcept { return FList.get(); }
    // Hands the list its events and makes the playback sequencer (with the named event lists) and
    // the queue operations over it.
    void ConnectEvents();
    // Throw EvjError "No Jukebox List has been created." before ConnectEvents made them.
    TplaybackSequencer& Sequencer() const;
    TqueueOperations& QueueOperations() const;
    bool HasSequencer() const noexcept { return FSequencer != nullptr; }
    // Party play and credits as the controllers see them; off until the party-play window exists.
    void SetPartyPlayGate(IpartyPlayGate* gate) noexcept { FParty = gate ? gate : &FNoParty; }
    IpartyPlayGate& PartyPlayGate() const noexcept { return *FParty; }
    void ConnectLoader();
    void ConfigureFolders(const QString& dataFolder, const QString& mappingsFile,
                          const QString& filtersFolder);

    // The engine named by the type word (the "PlayerType" switch, else the saved type). Only the
    // in-process engine exists: the other words say that their engine could not be created and
    // the in-process one is made instead. Returns the type word now in use.
    QString CreatePlayer(const QString& requestedType, IdialogService& dialogs, const QString& title);
    // Makes an engine; replaced by tests to fail or count.
    std::function<std::unique_ptr<TcustomMediaPlayer>()> PlayerFactory;
    // The jukebox's engine, or the one made and not yet handed over; null when none could be made.
    TcustomMediaPlayer* Player() const noexcept;
    // Throws EvjError "No Player has been assigned." without an engine.
    TcustomMediaPlayer& RequirePlayer() const;
    // Hands the engine to the jukebox.
    void ConfigurePlayer();
    const QString& PlayerTypeInUse() const noexcept { return FPlayerType; }
    // The process-wide tag readers: their folder, the engine's support level and the media kinds
    // of the list.
    void ConfigureTagReaders(const QString& configuredFolder, const QString& rootFolder);

    // --- initialise ---
    // Lets the list and the engine read their sections; returns whether the CSV separator was
    // unset (it is a comma now, and the caller tells the user).
    bool IniPreConfigure(TiniFile& ini);
    void PlayerInit(quintptr windowHandle);
    // Starts decoding the library and video files on worker threads as soon as their folder is
    // known, so they are read while the window, settings and skin are made; LoaderLoad takes
    // them over (a filter read later that names other files makes it read those instead).
    void PrefetchLibrary();
    // As PrefetchLibrary, the list's data and filters folders set first: the list's files start
    // decoding the moment it exists, before the rest of the window is made.
    void PrefetchLibrary(const QString& dataFolder, const QString& filtersFolder);
    void LoaderLoad();
    void UpdateJukeboxRules();
    TaudioTagPtr GetNextTag();
    // Starts playback unless something plays already; false when nothing could be started.
    bool PlayIfIdle();

    // Scans the list's audio folders into the library (tracks of folders that cannot be read are
    // kept) and regroups it when anything changed.
    TscanRunResult ScanAudioFolders();
    // Set while a scan runs: Stop ends it early.
    void StopScan();

    // --- playback ---
    // The copy of what plays; empty when nothing does.
    const TaudioTagPtr& CurrentTrack() const noexcept;
    // Whether a finished track starts the next one.
    void SetAutoAdvance(bool on);
    // The window closes: nothing new starts.
    void SetClosing();

    TcustomJukeboxEvents& JukeboxEvents() const noexcept { return *FJukeboxEvents; }
    TcustomJukeboxListEvents& ListEvents() const noexcept { return *FListEvents; }
    // The engine's events (the sequencer's); throws without a jukebox list.
    TcustomMediaPlayerEvents& PlayerEvents() const { return *Sequencer().PlayerEvents(); }
    // Fired after CurrentTrack changed (a start, or a clear with no track) and after the engine's
    // state changed.
    TnotifyEventList OnCurrentTrackChanged;
    TnotifyEventList OnStateChanged;

    // The playback start with no track: CurrentTrack and the displays are cleared.
    void ClearCurrentTrack();

    // --- close ---
    // What FormClose does with the jukebox before the settings are saved: with queuePrevious, the
    // playing track goes back to the top of the queue (not counted as a new request); with a
    // looping queue the entry looping appended for it is removed, never a copy the user queued.
    void RequeueCurrentTrack(bool queuePrevious);
    // The engine lets go of its pipelines; the statistics and the jukebox's files are saved.
    void Shutdown();
    // Frees the list (with the engine it owns); errors are logged.
    void Destroy();

private:
    void PlaybackStarted();

    IpartyPlayGate FNoParty;
    IpartyPlayGate* FParty = &FNoParty;
    std::unique_ptr<TlocalJukeboxList> FList;
    TlocalJukeboxLoader FLoader;
    std::shared_ptr<TcustomJukeboxEvents> FJukeboxEvents;
    std::shared_ptr<TcustomJukeboxListEvents> FListEvents;
    std::unique_ptr<TplaybackSequencer> FSequencer;
    std::unique_ptr<TqueueOperations> FQueueOperations;
    std::unique_ptr<TcustomMediaPlayer> FPendingPlayer;
    QString FPlayerType = PlayerType::DShow;
    std::weak_ptr<TaudioTag> FLoopedEntry;  // the queue entry a looping queue moved to its end
    TlibraryScan* FScan = nullptr;
};
