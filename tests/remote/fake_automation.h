// A small jukebox behind the automation bridge for the remote tests: a queue, a current track, a
// player state, volume, position, credits and party play, changed by a few commands of its own
// command table. Under party play a guest may not skip, pause or seek, as the real gates say.
#pragma once

#include "library/records/audio_tag_list.h"
#include "remote/automation_interface.h"
#include "remote/string_commander.h"

#include "support/tracks.h"

#include <QStringList>

#include <algorithm>

namespace vjtest {

class TfakeAutomation : public TireVezirivInterfaceClass {
public:
    // Every command is registered through Reg, so each one passes the party-play gate in MayRun
    // and is logged before its body runs.
    TfakeAutomation() {
        Reg("TRACKPLAY", [this](TmyStringCommandObject&) { SetState(psPlaying); });
        Reg("TRACKSTOP", [this](TmyStringCommandObject&) { SetState(psStopped); });
        // TRACKPAUSE toggles: from playing it goes to paused, and from paused or stopped it goes
        // to playing.
        Reg("TRACKPAUSE",
            [this](TmyStringCommandObject&) { SetState(FState == psPlaying ? psPaused : psPlaying); });
        Reg("TRACKNEXT", [this](TmyStringCommandObject&) { Next(); });
        Reg("VOLUMESET", [this](TmyStringCommandObject& c) {
            // The volume is clamped to 0..255, so 300 becomes 255 and -5 becomes 0. A bare
            // VOLUMESET line sets 0, as the scripter test checks.
            FVolume = std::clamp(c.IntValue(0), 0, 255);
            NotifyStateChanged();
        });
        Reg("TRACKPOSSET", [this](TmyStringCommandObject& c) {
            // A negative position becomes 0. Listeners learn of it through NotifySeeked, not
            // through a state change.
            FPosition = std::max(c.IntValue(0), 0);
            NotifySeeked(FPosition);
        });
        Reg("QUEUEFILE", [this](TmyStringCommandObject& c) {
            // Unlike AddToQueue, the queued track gets a fixed artist and title, with no album or
            // duration, and listeners are told the queue changed.
            FQueue.push_back(Track(c.Value(), QStringLiteral("Artist"), QStringLiteral("Title")));
            NotifyQueueChanged();
        });
        Reg("CREDITSINC", [this](TmyStringCommandObject&) { AddToCredits(1); });
        Reg("CREDITSDEC", [this](TmyStringCommandObject&) { AddToCredits(-1); });
        Reg("CREDITSADD", [this](TmyStringCommandObject& c) { AddToCredits(c.IntValue(0)); });
        // Subtracting the whole balance brings it to 0 inside credit mode. Outside credit mode
        // AddToCredits gives 0 anyway.
        Reg("CREDITSCLEAR", [this](TmyStringCommandObject&) { AddToCredits(-FCredits); });
        Reg("PARTYPLAYENABLE", [this](TmyStringCommandObject& c) {
            // Any nonzero value turns party play on and 0 turns it off. This goes through the
            // command, unlike setting FPartyPlay directly.
            FPartyPlay = c.IntValue(0) != 0;
            NotifyStateChanged();
        });
        Reg("CREDITSENABLE", [this](TmyStringCommandObject& c) {
            // This only stores the option. Credits count only when party play is on as well, see
            // CreditMode.
            FCreditOption = c.IntValue(0) != 0;
            NotifyStateChanged();
        });
    }

    // --- the bridge ---
    TmyStringCommander& StringCommander() override { return FCommander; }
    std::uint64_t WindowHandle() const override { return 0x4a00007; }
    void RaiseWindow() override { Log << QStringLiteral("raise"); }
    void PostWindowMessage(std::uint32_t msg, std::int64_t w, std::int64_t l) override {
        Log << QStringLiteral("message %1 %2:%3").arg(msg).arg(w).arg(l);
    }
    TaudioTagPtr CurrentTrack() const override { return FCurrent; }
    std::vector<TaudioTagPtr> Queue() const override { return FQueue; }
    TmediaPlayState State() const override { return FState; }
    std::int64_t Position() const override { return FPosition; }
    int Volume() const override { return FVolume; }
    bool PartyPlay() const override { return FPartyPlay; }
    // Both flags are needed. With the option on and party play off this is false, so every credit
    // change clears the balance.
    bool CreditMode() const override { return FPartyPlay && FCreditOption; }
    int Credits() const override { return FCredits; }
    QStringList Artists() const override { return {QStringLiteral("Air"), QStringLiteral("Moby")}; }
    QStringList Albums() const override { return {QStringLiteral("Moon Safari"), QStringLiteral("Play")}; }
    const TaudioTagList* Library() const override { return &FLibrary; }
    bool MayRun(const QString& name, const TcommandCaller& caller) const override {
        static const QStringList guarded{"TRACKNEXT", "TRACKPAUSE", "TRACKPOSSET", "TRACKSTOP"};
        // Without party play everything runs, and an owner may run anything. A guest under party
        // play is refused the four guarded names, matched case-insensitively, while other commands
        // pass.
        return !FPartyPlay || caller.Owner || !guarded.contains(name, Qt::CaseInsensitive);
    }
    // The map is keyed by the track's file name. An unknown name gives an empty string.
    QString CoverFile(const TaudioTag& track) override { return Covers.value(track.Filename()); }
    QImage EmbeddedCover(const TaudioTag& track) override {
        // Every call is counted, including those for which no picture is stored and a null image
        // comes back.
        ++EmbeddedReads;
        return Embedded.value(track.Filename());
    }

    // --- set-up for a test ---
    void AddToQueue(const QString& file, const QString& artist, const QString& title, int seconds = 200) {
        auto track = Track(file, artist, title);
        track->SetAlbum(QStringLiteral("Album of ") + artist);
        track->SetDuration(seconds);
        FQueue.push_back(track);
    }
    // Listeners are notified even when the state does not change.
    void SetState(TmediaPlayState state) {
        FState = state;
        NotifyStateChanged();
    }
    // Starts the head of the queue, as the next-track operation does.
    void Next() {
        // With an empty queue nothing changes: the current track, position and state stay as they
        // were and no notification is sent.
        if (FQueue.empty()) return;
        FCurrent = FQueue.front();
        FQueue.erase(FQueue.begin());
        FPosition = 0;
        FState = psPlaying;
        // All fields are updated before any notification goes out, so each listener sees the new
        // track, queue and state together.
        NotifyTrackChanged();
        NotifyQueueChanged();
        NotifyStateChanged();
    }

    // The fields below are public so a test can set them directly, for example FPartyPlay,
    // bypassing both the command gate and the notifications.
    TaudioTagList FLibrary;
    QStringList Log;  // who ran what, and the window calls
    QMap<QString, QString> Covers;
    QMap<QString, QImage> Embedded;
    int EmbeddedReads = 0;
    int FCredits = 0;
    int FVolume = 100;
    std::int64_t FPosition = 0;
    bool FPartyPlay = false;

private:
    template <class F>
    void Reg(const char* name, F body) {
        const QString command = QString::fromLatin1(name);
        // The wrapper checks MayRun with the command's own name and the caller. If refused, it
        // returns Refused without logging or running the body. Otherwise it logs "NAME caller",
        // runs the body and always reports Done.
        FCommander.RegisterStringCommand(command, [this, command, body](TmyStringCommandObject& c) {
            if (!MayRun(command, c.Caller()))
                return TcommandOutcome::Error(TcommandOutcomeKind::Refused,
                                              QStringLiteral("Party play does not allow this"));
            Log << command + u' ' + c.Caller().Describe();
            body(c);
            return TcommandOutcome::Done();
        });
    }
    // Credits as the jukebox keeps them: outside credit mode every change clears them.
    void AddToCredits(int n) {
        // In credit mode the balance never drops below 0, so 2 plus -5 gives 0. Outside credit
        // mode it is 0 whatever n is, and a notification is sent either way.
        FCredits = CreditMode() ? std::max(FCredits + n, 0) : 0;
        NotifyStateChanged();
    }

    TmyStringCommander FCommander;
    TaudioTagPtr FCurrent;
    std::vector<TaudioTagPtr> FQueue;
    // The jukebox starts stopped with no current track.
    TmediaPlayState FState = psStopped;
    bool FCreditOption = false;
};

}  // namespace vjtest
