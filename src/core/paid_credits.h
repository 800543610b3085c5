// The credit count kept across crashes, and paid credits applied once. The count of Tcredits and
// the number of the last paid award are saved together, atomically, after every change, so
// credits a guest paid for survive a crash or a power cut, and an award the coin-op controller
// sends again after a crash (it could not know whether the first send arrived) is recognised.
// UI thread; owned by the main window beside the credit count it watches.
#pragma once

#include "coinop/coin_op_jukebox.h"
#include "common/event_list.h"

#include <QString>

#include <cstdint>

class Tcredits;

class TpaidCredits {
public:
    // fileName: the saved count ("paidcredits.dat" in the settings folder); empty keeps nothing.
    TpaidCredits(Tcredits& credits, QString fileName);
    ~TpaidCredits();
    TpaidCredits(const TpaidCredits&) = delete;
    TpaidCredits& operator=(const TpaidCredits&) = delete;

    // Puts the saved count back. A damaged file is kept as "<name>.damaged", reported through
    // OnProblem, and the count starts at 0.
    void Restore();

    // Adds the credits unless this award number (or a later one) was applied before. Refused
    // outside credit mode, when the count would pass its limit, and when the new count could
    // not be saved (the count then stays as it was).
    TpaidCreditsResult AddPaidCredits(int credits, std::int64_t awardNumber);
    std::int64_t LastPaidAward() const noexcept { return FLastAward; }

    // A sentence for the owner: the saved count was damaged, or it cannot be saved (once, until
    // a save succeeds again). Every failure is also logged under vj.errors.
    TcustomEventList<const QString&> OnProblem;

private:
    bool Save();

    Tcredits& FCredits;
    QString FFileName;
    std::int64_t FLastAward = 0;
    bool FApplying = false;
    bool FSaveFailing = false;
};
