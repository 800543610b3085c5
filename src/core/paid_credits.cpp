/*
 * Keeps the credit count and the number of the last applied award in one checked file and keeps
 * that file in step with the count. The constructor subscribes to the count's changes, so a change
 * made elsewhere is saved at once. Changes this class makes itself set FApplying around them, so
 * the subscription skips them. Restore reads the file back; AddPaidCredits applies an award, saves
 * it and undoes it if the save fails.
 */
#include "core/paid_credits.h"

#include "coinop/checked_state_file.h"
#include "core/credits.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPaidCredits, "vj.errors")

namespace {
const QString kHeader = QStringLiteral("Velmora credits 1");
const QString kCount = QStringLiteral("Credits");
const QString kLastAward = QStringLiteral("LastPaidAward");
}  // namespace

TpaidCredits::TpaidCredits(Tcredits& credits, QString fileName)
    : FCredits(credits), FFileName(std::move(fileName)) {
    // The destructor removes this subscription, so the captured this is not called after
    // destruction.
    FCredits.OnChange.Add(this, [this] {
        if (!FApplying) Save();
    });
}

TpaidCredits::~TpaidCredits() { FCredits.OnChange.RemoveObject(this); }

void TpaidCredits::Restore() {
    // With no file name nothing is restored, and Save reports success, so awards still apply.
    if (FFileName.isEmpty()) return;
    const TcheckedStateLoad load = CheckedStateFile::Load(FFileName, kHeader, {kCount, kLastAward});
    if (load.Status == TcheckedStateLoad::Damaged) {
        const QString text =
            QStringLiteral("The saved credit count was damaged (%1) and is kept as \"%2\"; it starts at 0")
                .arg(load.Reason, load.KeptAs);
        qCWarning(lcPaidCredits).noquote() << text;
        OnProblem.Fire(text);
        return;
    }
    // Any other status leaves both the count and FLastAward unchanged.
    if (load.Status != TcheckedStateLoad::Loaded) return;
    // A negative stored number becomes 0, so award numbers from 1 still pass the check.
    FLastAward = std::max<std::int64_t>(0, load.Values.value(kLastAward));
    // Stops the change handler from writing back the values just read.
    FApplying = true;
    FCredits.SetCredits(load.Values.value(kCount));
    FApplying = false;
}

TpaidCreditsResult TpaidCredits::AddPaidCredits(int credits, std::int64_t awardNumber) {
    // Checked first: with last award 7, a resent award 7 returns AlreadyApplied whatever its
    // credits.
    if (awardNumber <= FLastAward) return TpaidCreditsResult::AlreadyApplied;
    if (credits <= 0) return TpaidCreditsResult::Refused;
    const int before = FCredits.Count();
    const std::int64_t lastBefore = FLastAward;
    FApplying = true;
    const bool changed = FCredits.ChangeCredits(credits).Ok();
    FApplying = false;
    if (!changed) return TpaidCreditsResult::Refused;
    // Set before Save so the file holds the new count together with this award's number.
    FLastAward = awardNumber;
    if (!Save()) {
        // Not saved is not applied: a crash now would lose the award's number with the count.
        FLastAward = lastBefore;
        FApplying = true;
        // Put back under FApplying, so the rollback does not start another save.
        FCredits.SetCredits(before);
        FApplying = false;
        return TpaidCreditsResult::Refused;
    }
    return TpaidCreditsResult::Applied;
}

bool TpaidCredits::Save() {
    if (FFileName.isEmpty()) return true;
    try {
        CheckedStateFile::Save(FFileName, kHeader, {{kCount, FCredits.Count()}, {kLastAward, FLastAward}});
        // Cleared on success, so the next failure is reported again.
        FSaveFailing = false;
        return true;
    } catch (const std::exception& e) {
        const QString text =
            QStringLiteral("The credit count could not be saved: %1").arg(QString::fromUtf8(e.what()));
        qCWarning(lcPaidCredits).noquote() << text;
        // Every credit change saves: the owner hears of the failure once, not once a track.
        if (!FSaveFailing) OnProblem.Fire(text);
        FSaveFailing = true;
        return false;
    }
}
