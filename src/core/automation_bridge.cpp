/*
 * Answers automation queries by reading the jukebox list, the playback sequencer and the party
 * gate, and hands window and cover requests to the std::function members the window lends,
 * returning neutral values when one is empty. The constructor subscribes to three sequencer events
 * under this object, and the destructor unsubscribes the same three names, so no handler is left
 * pointing at the bridge. Commands and paid credit awards are checked through
 * RemoteCommands::MayRun with the party gate and the remote gate.
 */
#include "core/automation_bridge.h"

#include "core/paid_credits.h"
#include "core/party_play_gate.h"
#include "core/playback_sequencer.h"
#include "core/remote_commands.h"
#include "jukebox/jukebox_list.h"
#include "players/custom_media_player.h"
#include "remote/remote_log.h"

#include <climits>

namespace {

// Time events come about every half second while a track plays; a step beyond this is a seek.
constexpr std::int64_t kLargestRunningStep = 2000;

}  // namespace

TautomationBridge::TautomationBridge(TcustomlocalJukeboxList& list, TplaybackSequencer& sequencer,
                                     IpartyPlayGate& party, const IremoteCommandGate& gate,
                                     TmyStringCommander& commander)
    : FList(list), FSequencer(sequencer), FParty(party), FGate(gate), FCommander(commander) {
    TnotifyEventListList& listeners = FSequencer.Listeners();
    // State and volume changes both reach clients as one state notification.
    listeners.Subscribe(QStringLiteral("StateChanged"), this, [this](TObject*) { NotifyStateChanged(); });
    listeners.Subscribe(QStringLiteral("VolumeChanged"), this, [this](TObject*) { NotifyStateChanged(); });
    listeners.Subscribe(QStringLiteral("TimeChanged"), this, [this](TObject*) { TimeChanged(); });
}

TautomationBridge::~TautomationBridge() {
    TnotifyEventListList& listeners = FSequencer.Listeners();
    for (const char* name : {"StateChanged", "VolumeChanged", "TimeChanged"})
        listeners.Unsubscribe(QString::fromLatin1(name), this);
}

// With a last position of 10000, a new 10500 is a step of 500 and no seek; 13000 is a step of 3000
// and 4000 a step of -6000, both reported as seeks.
void TautomationBridge::TimeChanged() {
    const std::int64_t position = Position();
    const std::int64_t step = position - FLastPosition;
    // Stored before the check, so each event is compared with the one just before it.
    FLastPosition = position;
    if (step < 0 || step > kLargestRunningStep) NotifySeeked(position);
}

void TautomationBridge::RaiseWindow() {
    if (Raise) Raise();
}

void TautomationBridge::PostWindowMessage(std::uint32_t msg, std::int64_t wParam, std::int64_t lParam) {
    // Window messages carry ints, as "Message=w:l" does: a wider value names no action.
    const auto fits = [](std::int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
    // msg is unsigned, so only its upper bound needs checking; both parameters must fit in
    // [INT_MIN, INT_MAX].
    if (msg > INT_MAX || !fits(wParam) || !fits(lParam)) {
        qCInfo(lcRemote, "window message %u %lld:%lld ignored: out of range", msg,
               static_cast<long long>(wParam), static_cast<long long>(lParam));
        return;
    }
    if (WindowMessage)
        WindowMessage(static_cast<int>(msg), static_cast<int>(wParam), static_cast<int>(lParam));
}

TaudioTagPtr TautomationBridge::CurrentTrack() const { return FSequencer.CurrentTrack(); }

std::vector<TaudioTagPtr> TautomationBridge::Queue() const { return FList.Jukebox().Queue().ItemVector(); }

TmediaPlayState TautomationBridge::State() const {
    // Without a player the state is stopped, and Position and Volume below give 0.
    return FSequencer.HasPlayer() ? FSequencer.Player().GetState() : psStopped;
}

std::int64_t TautomationBridge::Position() const {
    return FSequencer.HasPlayer() ? std::int64_t{FSequencer.Player().GetPosition()} : 0;
}

int TautomationBridge::Volume() const { return FSequencer.HasPlayer() ? FSequencer.Player().GetVolume() : 0; }

bool TautomationBridge::PartyPlay() const { return FParty.PartyPlayOn(); }

bool TautomationBridge::CreditMode() const { return FParty.CreditModeInForce(); }

int TautomationBridge::Credits() const { return FParty.Credits(); }

namespace {

// Collects each list's Title in list order, for the artist and album lists.
QStringList Titles(const TaudioTagListList& lists) {
    QStringList titles;
    titles.reserve(lists.Count());
    for (int i = 0; i < lists.Count(); ++i) titles << lists.ListAt(i).Title();
    return titles;
}

}  // namespace

QStringList TautomationBridge::Artists() const { return Titles(FList.ArtistList()); }

QStringList TautomationBridge::Albums() const { return Titles(FList.AlbumList()); }

const TaudioTagList* TautomationBridge::Library() const { return &FList.GlobalList(); }

bool TautomationBridge::MayRun(const QString& commandName, const TcommandCaller& caller) const {
    return RemoteCommands::MayRun(commandName, caller, FParty, FGate);
}

QString TautomationBridge::AddPaidCredits(int credits, std::int64_t awardNumber,
                                          const TcommandCaller& caller) {
    // Paid credits pass the same gate as "CREDITSADD"; a refused award stays with the controller.
    if (!PaidCredits || !MayRun(QStringLiteral("CREDITSADD"), caller)) return QStringLiteral("Refused");
    switch (PaidCredits->AddPaidCredits(credits, awardNumber)) {
        case TpaidCreditsResult::Applied:
            // Only an applied award changes the count, so only it notifies clients.
            NotifyStateChanged();
            return QStringLiteral("Applied");
        case TpaidCreditsResult::AlreadyApplied:
            return QStringLiteral("AlreadyApplied");
        case TpaidCreditsResult::Refused:
            break;
    }
    // Refused and any value outside the switch end here.
    return QStringLiteral("Refused");
}

std::int64_t TautomationBridge::LastPaidAward() const {
    // 0 when no paid credit count is attached.
    return PaidCredits ? PaidCredits->LastPaidAward() : 0;
}

QString TautomationBridge::CoverFile(const TaudioTag& track) {
    return FindCoverFile ? FindCoverFile(track) : QString();
}

QImage TautomationBridge::EmbeddedCover(const TaudioTag& track) {
    return LoadEmbeddedCover ? LoadEmbeddedCover(track) : QImage();
}
