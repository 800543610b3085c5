// The automation bridge: everything the jukebox automation object (D-Bus, MPRIS, script pages)
// reads from and asks of the running jukebox. Declared here and implemented by the core, which
// makes it in the start-up step CreateAutomationBridge and calls SetReady at the end of start-up.
// Owned by the main window; UI thread only.
#pragma once

#include "common/event_list.h"
#include "common/media_play_state.h"
#include "library/records/audio_tag.h"
#include "remote/command_caller.h"
#include "remote/command_outcome.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TaudioTagList;
class TmyStringCommander;

class TireVezirivInterfaceClass {
public:
    // Tracks and Search never give more than this many records per call.
    static constexpr int kMaxPage = 500;

    TireVezirivInterfaceClass() = default;
    virtual ~TireVezirivInterfaceClass();
    TireVezirivInterfaceClass(const TireVezirivInterfaceClass&) = delete;
    TireVezirivInterfaceClass& operator=(const TireVezirivInterfaceClass&) = delete;

    // --- what the core provides ---
    // The one command table of the jukebox.
    virtual TmyStringCommander& StringCommander() = 0;
    // The main window's X11 window id; 0 without X11 or before the window exists.
    virtual std::uint64_t WindowHandle() const = 0;
    virtual void RaiseWindow() = 0;
    // A window message from another program, handled as the local socket's "Message=w:l".
    virtual void PostWindowMessage(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) = 0;

    // The main window's copy of the current track; null when none.
    virtual TaudioTagPtr CurrentTrack() const = 0;
    virtual std::vector<TaudioTagPtr> Queue() const = 0;
    virtual TmediaPlayState State() const = 0;
    // Milliseconds into the current track.
    virtual std::int64_t Position() const = 0;
    // 0..255.
    virtual int Volume() const = 0;
    virtual bool PartyPlay() const = 0;
    // Credit mode in force: party play on and its credit-mode option ticked.
    virtual bool CreditMode() const = 0;
    virtual int Credits() const = 0;
    // The names the artist and album lists show, in their order.
    virtual QStringList Artists() const = 0;
    virtual QStringList Albums() const = 0;
    // The audio library in its order; null before it is loaded.
    virtual const TaudioTagList* Library() const = 0;

    // Whether the command would pass party play's gates for that caller now, so remote controls
    // can say in advance what they may do. Without party play everything passes.
    virtual bool MayRun(const QString& commandName, const TcommandCaller& caller) const { return true; }
    // The track's cover picture: a file found beside it or in the cover folder, else the picture
    // embedded in the file (null when there is none).
    virtual QString CoverFile(const TaudioTag& track) { return {}; }
    virtual QImage EmbeddedCover(const TaudioTag& track) { return {}; }

    // --- start-up ---
    bool Ready() const noexcept { return FReady; }
    void SetReady(bool ready);
    // The web server's port: the one it listens on, else the one the owner set (also after a
    // failed start); 0 when the jukebox has no web server. Set on every change of the server.
    int WebPort() const noexcept { return FWebPort; }
    void SetWebPort(int port);

    // --- reads in pages: offset from 0, count at most kMaxPage ---
    std::vector<TaudioTagPtr> Tracks(int offset, int count) const;
    // Library tracks whose artist, title, album or file name holds the text (case ignored).
    std::vector<TaudioTagPtr> Search(const QString& text, int offset, int count) const;

    // --- commands, with the caller they came from; the reply receives the outcome (a command
    // that had to wait its turn answers later) ---
    void ExecuteLine(const QString& line, const TcommandCaller& caller, TcommandReply reply);
    // name=value pairs; "COMMAND" names the command.
    void Execute(const QMap<QString, QString>& params, const TcommandCaller& caller, TcommandReply reply);
    // The command with VALUE = number ("CREDITSADD" with the credits to add).
    void RunCommand(const QString& command, int number, const TcommandCaller& caller, TcommandReply reply);

    // --- the credits members, run as the matching commands so the same gates apply ---
    void IncCredits(const TcommandCaller& caller, TcommandReply reply);
    void DecCredits(const TcommandCaller& caller, TcommandReply reply);
    void AddCredits(int credits, const TcommandCaller& caller, TcommandReply reply);
    void ClearCredits(const TcommandCaller& caller, TcommandReply reply);
    void EnablePartyPlay(const TcommandCaller& caller, TcommandReply reply);
    void DisablePartyPlay(const TcommandCaller& caller, TcommandReply reply);
    void EnableCreditMode(const TcommandCaller& caller, TcommandReply reply);
    void DisableCreditMode(const TcommandCaller& caller, TcommandReply reply);
    // Credits the coin-op controller was paid for, applied once per award number (the number
    // and the count are saved together): "Applied", "AlreadyApplied" or "Refused" (credit mode
    // off, the count full, the caller not let through, or no credit store).
    virtual QString AddPaidCredits(int credits, std::int64_t awardNumber, const TcommandCaller& caller) {
        return QStringLiteral("Refused");
    }
    // The highest award number applied; 0 when none.
    virtual std::int64_t LastPaidAward() const { return 0; }

    // --- notifications, called by the core ---
    // The current track changed to one with another file name.
    void NotifyTrackChanged() { OnTrackChange.Fire(); }
    void NotifyQueueChanged() { OnQueueChange.Fire(); }
    // Play state, volume, party play, credit mode, credits or what the gates allow changed.
    void NotifyStateChanged() { OnStateChange.Fire(); }
    // The position jumped (a seek, not the steady run of play); milliseconds.
    void NotifySeeked(std::int64_t position) { OnSeeked.Fire(position); }

    TcustomEventList<> OnTrackChange;
    TcustomEventList<> OnQueueChange;
    TcustomEventList<> OnStateChange;
    TcustomEventList<std::int64_t> OnSeeked;

private:
    void RunBare(const QString& command, const TcommandCaller& caller, TcommandReply reply);

    bool FReady = false;
    int FWebPort = 0;
};
