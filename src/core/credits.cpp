/*
 * Keeps the credit count within 0..kMaxCredits. SetCredits and ChangeCredits check their input and
 * hand the new value to Store, which fires OnChange only when the value differs.
 */
#include "core/credits.h"

TcommandOutcome Tcredits::SetCredits(qint64 count) {
    if (count < 0 || count > kMaxCredits)
        return TcommandOutcome::Error(TcommandOutcomeKind::OutOfRange,
                                      QStringLiteral("Credits must be between 0 and %1").arg(kMaxCredits));
    Store(static_cast<int>(count));
    return TcommandOutcome::Done();
}

TcommandOutcome Tcredits::ChangeCredits(qint64 n) {
    if (!CreditModeActive())
        return TcommandOutcome::Error(TcommandOutcomeKind::Refused,
                                      QStringLiteral("Credit mode is not in force"));
    // The count is at most 999,999, so only an n near the ends of qint64 could overflow the sum.
    if (n > kMaxCredits - FCount)
        return TcommandOutcome::Error(TcommandOutcomeKind::OutOfRange,
                                      QStringLiteral("Credits cannot go above %1").arg(kMaxCredits));
    // Any n below -999,999 gives 0 without adding. Otherwise a negative sum floors at 0: count 5
    // and n -8 give 0.
    const qint64 sum = n < -kMaxCredits ? 0 : FCount + n;
    Store(static_cast<int>(sum < 0 ? 0 : sum));
    return TcommandOutcome::Done();
}

void Tcredits::Store(int count) {
    if (count == FCount) return;
    FCount = count;
    OnChange.Fire();
}
