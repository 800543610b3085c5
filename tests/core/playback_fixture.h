// The queue and playback controllers over a loaded jukebox list, with a scripted engine, a fake
// party play, timers run by hand and the status messages recorded.
#pragma once

#include "core/playback_sequencer.h"
#include "core/queue_operations.h"
#include "jukebox/jukebox_fixture.h"
#include "players/custom_media_player.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

// An engine that plays instantly: PlayTag starts the track (state, then start, as the real one
// reports it), a file in BadFiles fails to open, Finish ends the track.
class TfakePlayer : public TcustomMediaPlayer {
public:
    // Changed through SetState, or directly by tests, so Events records each transition made
    // through SetState.
    TmediaPlayState State = psStopped;
    // A clone of the tag last played, not the caller's object.
    TaudioTagPtr Current;
    // Returned by GetPosition; SetPosition does not move it, so every relative seek starts from
    // the same value.
    std::uint32_t Pos = 0;
    std::uint8_t Volume = 128;
    // Filenames that PlayTag refuses to open.
    QSet<QString> BadFiles;
    // Filenames of successful PlayTag starts only; failed opens and PlayFile calls are not added.
    QStringList Played;
    QStringList Events;  // "state N", "start FILE", "finished FILE", "error FILE"
    // Counts every PlayNext, including the one Play makes when stopped.
    int PlayNexts = 0;
    std::vector<std::uint32_t> Seeks;
    // When non-empty, replaces the base class's title.
    QString Title;

    bool IsReady() const override { return true; }
    TmediaPlayState GetState() const override { return State; }
    TaudioTagPtr GetCurrentTag() const override { return Current; }
    QString GetTitle() const override { return Title.isEmpty() ? TcustomMediaPlayer::GetTitle() : Title; }
    // A null tag fails with no events at all. DirectFileName is cleared so the play no longer
    // counts as a direct file.
    bool PlayTag(const TaudioTagPtr& tag) override {
        if (!tag) return false;
        DirectFileName.clear();
        // The clone is what Current holds and what the start and error reports carry, so tests
        // compare filenames rather than pointers.
        const TaudioTagPtr copy = tag->Clone();
        // A bad file stops the engine before the error is reported, returns false and is not added
        // to Played.
        if (BadFiles.contains(tag->Filename())) {
            Current.reset();
            SetState(psStopped);
            Events << "error " + tag->Filename();
            DoError(copy, QStringLiteral("The specified file could not be opened."));
            return false;
        }
        Current = copy;
        Played << tag->Filename();
        // The state change is reported before the start.
        SetState(psPlaying);
        Events << "start " + tag->Filename();
        DoPlaybackStart(copy);
        return true;
    }
    void SetState(TmediaPlayState state) {
        // Setting the same state again adds no event and reports nothing.
        if (state == State) return;
        State = state;
        Events << QStringLiteral("state %1").arg(state);
        DoStateChange(state);
    }
    // Reports the end of Current but leaves Current and State unchanged; what follows is up to the
    // handler. With nothing current, the event carries an empty name.
    void Finish() {
        const TaudioTagPtr finished = Current;
        Events << "finished " + (finished ? finished->Filename() : QString());
        DoPlaybackFinished(finished);
    }
    std::uint32_t GetPosition() const override { return Pos; }
    // Only recorded; Pos stays put.
    void SetPosition(std::uint32_t ms) override { Seeks.push_back(ms); }
    std::uint8_t GetVolume() const override { return Volume; }
    void SetVolume(std::uint8_t volume) override {
        Volume = volume;
        // The base call is kept so its own handling of a volume change still runs.
        TcustomMediaPlayer::SetVolume(volume);
    }
    // Resumes when paused, asks for the next track when stopped, and does nothing while playing.
    void Play() override {
        if (State == psPaused)
            SetState(psPlaying);
        else if (State == psStopped)
            PlayNext();
    }
    void Stop() override {
        Current.reset();
        SetState(psStopped);
    }
    void Pause() override { SetState(State == psPaused ? psPlaying : psPaused); }
    void PlayNext() override {
        ++PlayNexts;
        TaudioTagPtr next;
        // The next track comes from whoever handles DoGetNextTagger; a null answer makes PlayTag
        // return false with no events.
        DoGetNextTagger(next);
        PlayTag(next);
    }
    // A direct play: an address tag is built, DirectFileName is kept, and the start is reported
    // with a null tag.
    bool PlayFile(const QString& fileName) override {
        DirectFileName = fileName;
        auto tag = std::make_shared<TaudioTag>();
        tag->SetMediaType(mtURL);
        tag->SetFilename(fileName);
        Current = tag;
        SetState(psPlaying);
        DoPlaybackStart(nullptr);
        return true;
    }
    void Configure() override {}
    void JukeboxChanged() override {}
    void LoadCoverArt(const QString&, bool, QImage*, bool, const TcoverArtMaskList*,
                      QString& imageName) override {
        imageName.clear();
    }
};

// A party play gate whose switches tests set directly.
struct TfakeParty : IpartyPlayGate {
    bool On = false;
    bool CreditMode = false;
    int CreditCount = 0;
    std::set<TpartyPlayOption> Options;
    bool PartyPlayOn() const override { return On; }
    bool Option(TpartyPlayOption option) const override { return Options.count(option) > 0; }
    // Credit mode counts only while party play is on.
    bool CreditModeInForce() const override { return On && CreditMode; }
    int Credits() const override { return CreditCount; }
    void SetCredits(int n) override { CreditCount = n; }
};

// The track list as the window shows it: a list and the rows selected.
struct TfakeTrackView : ItrackListView {
    const TaudioTagList* List = nullptr;
    std::set<int> Selected;
    int Focused = -1;
    bool Stations = false;
    // Without a list there are no rows.
    int RowCount() const override { return List ? List->Count() : 0; }
    bool RowSelected(int row) const override { return Selected.count(row) > 0; }
    TaudioTagPtr RowTrack(int row) const override { return List ? List->Items(row) : nullptr; }
    void UnselectRow(int row) override { Selected.erase(row); }
    int FocusedRow() const override { return Focused; }
    void ClearFocus() override { Focused = -1; }
    const TaudioTagList* ShownList() const override { return List; }
    bool ShowsStations() const override { return Stations; }
};

class PlaybackFixture : public JukeboxFixture {
public:
    TfakeParty Party;
    // Points into the engine that Start moves into the jukebox, which then owns it.
    TfakePlayer* Player = nullptr;
    std::unique_ptr<TplaybackSequencer> Seq;
    std::unique_ptr<TqueueOperations> Ops;
    // Delays and callbacks recorded by SingleShot; nothing runs until RunTimers.
    std::vector<std::pair<int, std::function<void()>>> Timers;
    QStringList Messages;
    TaudioTagList Shown;  // what the track view shows: the library
    TfakeTrackView View;

    // A library of `tracks` tracks, the fake engine and both controllers, which read party play
    // from `party` (the fake one unless given).
    void Start(int tracks = 6, IpartyPlayGate* party = nullptr) {
        // A caller's gate replaces the fake one for both controllers.
        IpartyPlayGate& gate = party ? *party : Party;
        WriteLibrary(tracks);
        // The list is loaded before the controllers are built, since both take *List.
        Load();
        auto player = std::make_unique<TfakePlayer>();
        Player = player.get();
        Jukebox().SetPlayer(std::move(player));
        Seq = std::make_unique<TplaybackSequencer>(*List, gate);
        // Timers are recorded instead of scheduled, so tests decide when they fire.
        Seq->Hooks.SingleShot = [this](int ms, std::function<void()> fn) {
            Timers.emplace_back(ms, std::move(fn));
        };
        Seq->Hooks.ShowStatusMessage = [this](const QString& m) { Messages << m; };
        // The prefix lets tests tell playback errors from status messages.
        Seq->Hooks.ShowPlaybackError = [this](const QString& m) { Messages << "error: " + m; };
        // Built after Seq, which it takes by reference.
        Ops = std::make_unique<TqueueOperations>(*List, *Seq, gate);
        Ops->Hooks.ShowStatusMessage = [this](const QString& m) { Messages << m; };
        for (const auto& tag : List->GlobalList()) Shown.Add(tag);
        View.List = &Shown;
    }
    // Runs the timers due so far (and those they start), in order.
    void RunTimers() {
        // The front entry is moved out and erased before it runs, so a callback that adds timers
        // appends safely, and those run in turn. The delays are ignored.
        while (!Timers.empty()) {
            auto [ms, fn] = std::move(Timers.front());
            Timers.erase(Timers.begin());
            fn();
        }
    }
    // Three digits padded with zeros: File(7) is "/music/t007.mp3".
    QString File(int i) const { return QStringLiteral("/music/t%1.mp3").arg(i, 3, 10, QLatin1Char('0')); }
    void Queue(std::initializer_list<int> tracks) {
        for (int i : tracks) List->QueueTrack(Track(File(i)));
    }
    // The queue's file numbers ("1,2,3") or its display numbers.
    QString QueueNames() const {
        QStringList out;
        // "/music/t" is eight characters, so mid(8, 3) takes the padded number: "/music/t007.mp3"
        // gives "007".
        for (const auto& tag : List->Jukebox().Queue()) out << tag->Filename().mid(8, 3);
        return out.join(u',');
    }
    QString QueueNumbers() const {
        QStringList out;
        for (const auto& tag : List->Jukebox().Queue()) out << QString::number(tag->DisplayTrackNo());
        return out.join(u',');
    }
};
