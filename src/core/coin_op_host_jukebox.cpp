/*
 * Adapts the automation bridge to the coin-op controller's interface, running each action as the
 * plug-in caller with a reply that only logs refusals. Count and mode are read straight from
 * Tcredits. CheckChanges compares them with the last values seen and fires the controller's events
 * only on a difference. It listens to the count's changes and to the bridge's state changes under
 * this object, and removes both listeners in its destructor.
 */
#include "core/coin_op_host_jukebox.h"

#include "core/credits.h"
#include "remote/automation_interface.h"

#include <QtDebug>

namespace {
// A manual action the jukebox refused (credit mode off, say) is worth a line, not a lost
// connection.
TcommandReply LogRefusal(const QString& what) {
    // A Queued outcome is not Ok, but it is not a refusal either, so it is not logged.
    return [what](const TcommandOutcome& outcome) {
        if (!outcome.Ok() && outcome.Kind != TcommandOutcomeKind::Queued)
            qWarning("Coin-op: %s: %s", qUtf8Printable(what), qUtf8Printable(outcome.Reason));
    };
}
}  // namespace

TcoinOpHostJukebox::TcoinOpHostJukebox(TireVezirivInterfaceClass& bridge, Tcredits& credits)
    : FBridge(bridge), FCredits(credits), FLastCount(credits.Count()), FLastMode(credits.CreditModeActive()) {
    FCredits.OnChange.Add(this, [this] { CheckChanges(); });
    FBridge.OnStateChange.Add(this, [this] { CheckChanges(); });
}

TcoinOpHostJukebox::~TcoinOpHostJukebox() {
    FCredits.OnChange.RemoveObject(this);
    FBridge.OnStateChange.RemoveObject(this);
}

void TcoinOpHostJukebox::CheckChanges() {
    const int count = FCredits.Count();
    const bool mode = FCredits.CreditModeActive();
    // The mode event fires before the count event, so a count handler already sees the new mode.
    if (mode != FLastMode) {
        FLastMode = mode;
        OnCreditModeChange.Fire(mode);
    }
    if (count != FLastCount) {
        FLastCount = count;
        OnCreditsChange.Fire();
    }
}

bool TcoinOpHostJukebox::Ready() { return FBridge.Ready(); }

void TcoinOpHostJukebox::RunCommand(const QString& command, int number) {
    FBridge.RunCommand(command, number, FCaller, LogRefusal(command));
}

void TcoinOpHostJukebox::IncCredits() {
    FBridge.IncCredits(FCaller, LogRefusal(QStringLiteral("IncCredits")));
}
void TcoinOpHostJukebox::DecCredits() {
    FBridge.DecCredits(FCaller, LogRefusal(QStringLiteral("DecCredits")));
}
void TcoinOpHostJukebox::AddCredits(int credits) {
    FBridge.AddCredits(credits, FCaller, LogRefusal(QStringLiteral("AddCredits")));
}
void TcoinOpHostJukebox::ClearCredits() {
    FBridge.ClearCredits(FCaller, LogRefusal(QStringLiteral("ClearCredits")));
}
void TcoinOpHostJukebox::EnablePartyPlay() {
    FBridge.EnablePartyPlay(FCaller, LogRefusal(QStringLiteral("EnablePartyPlay")));
    // Checked right after the command is handed on, so its effect is reported without waiting for
    // a count or state event.
    CheckChanges();
}
void TcoinOpHostJukebox::DisablePartyPlay() {
    FBridge.DisablePartyPlay(FCaller, LogRefusal(QStringLiteral("DisablePartyPlay")));
    CheckChanges();
}
void TcoinOpHostJukebox::EnableCreditMode() {
    FBridge.EnableCreditMode(FCaller, LogRefusal(QStringLiteral("EnableCreditMode")));
    CheckChanges();
}
void TcoinOpHostJukebox::DisableCreditMode() {
    FBridge.DisableCreditMode(FCaller, LogRefusal(QStringLiteral("DisableCreditMode")));
    CheckChanges();
}

int TcoinOpHostJukebox::Credits() { return FCredits.Count(); }
bool TcoinOpHostJukebox::CreditMode() { return FCredits.CreditModeActive(); }
std::uint64_t TcoinOpHostJukebox::WindowHandle() { return FBridge.WindowHandle(); }

TpaidCreditsResult TcoinOpHostJukebox::AddPaidCredits(int credits, std::int64_t awardNumber) {
    // The bridge's text answer maps back to the enum; any text other than the two known answers
    // counts as Refused.
    const QString answer = FBridge.AddPaidCredits(credits, awardNumber, FCaller);
    if (answer == QLatin1String("Applied")) return TpaidCreditsResult::Applied;
    if (answer == QLatin1String("AlreadyApplied")) return TpaidCreditsResult::AlreadyApplied;
    return TpaidCreditsResult::Refused;
}

std::int64_t TcoinOpHostJukebox::LastPaidAward() { return FBridge.LastPaidAward(); }
