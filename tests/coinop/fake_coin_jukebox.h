// A jukebox for the controller tests: a credit count with credit mode, award numbers applied
// once, a switch that makes every call fail, and a Ready that can be held back.
#pragma once

#include "coinop/coin_op_jukebox.h"
#include "common/errors.h"

#include <QStringList>

// Every member except WindowHandle calls Check first, which throws EvjError while Failing is set;
// the calls that succeed are recorded as text in Calls.
class TfakeCoinJukebox : public IcoinOpJukebox {
public:
    bool ReadyNow = true;
    bool Failing = false;
    bool Mode = true;
    // Inc, Dec and Add change Count only in credit mode and never take it below zero: Count 0 and
    // DecCredits leaves 0.
    int Count = 0;
    std::int64_t LastAward = 0;
    QStringList Calls;

    // The comma operator runs Check first, so a failing jukebox throws before any value is
    // returned.
    bool Ready() override { return Check(), ReadyNow; }
    void RunCommand(const QString& command, int number) override {
        Check();
        Calls << QStringLiteral("%1 %2").arg(command).arg(number);
    }
    void IncCredits() override { Add(1, "Inc"); }
    void DecCredits() override { Add(-1, "Dec"); }
    void AddCredits(int credits) override { Add(credits, "Add"); }
    void ClearCredits() override {
        Check();
        Calls << "Clear";
        // Clearing sets Count to zero whether or not credit mode is on.
        Count = 0;
    }
    void EnablePartyPlay() override { Check(), Calls << "PartyOn"; }
    void DisablePartyPlay() override { Check(), Calls << "PartyOff"; }
    void EnableCreditMode() override { SetMode(true); }
    void DisableCreditMode() override { SetMode(false); }
    int Credits() override { return Check(), Count; }
    bool CreditMode() override { return Check(), Mode; }
    std::uint64_t WindowHandle() override { return 0; }
    // The award number is checked before the mode, so a repeated number reports AlreadyApplied
    // even with credit mode off. A refused award leaves LastAward alone and may be sent again:
    // with LastAward 41, award 42 applies and a second 42 is already applied.
    TpaidCreditsResult AddPaidCredits(int credits, std::int64_t awardNumber) override {
        Check();
        if (awardNumber <= LastAward) return TpaidCreditsResult::AlreadyApplied;
        if (!Mode) return TpaidCreditsResult::Refused;
        Count += credits;
        LastAward = awardNumber;
        Calls << QStringLiteral("Paid %1 #%2").arg(credits).arg(awardNumber);
        return TpaidCreditsResult::Applied;
    }
    std::int64_t LastPaidAward() override { return Check(), LastAward; }

    // Public so a test can flip the mode directly; OnCreditModeChange fires on every call, even
    // when the mode does not change.
    void SetMode(bool on) {
        Check();
        Calls << (on ? "CreditOn" : "CreditOff");
        Mode = on;
        OnCreditModeChange.Fire(on);
    }

private:
    void Check() const {
        if (Failing) throw EvjError("The jukebox is gone");
    }
    void Add(int n, const char* name) {
        Check();
        Calls << QString::fromLatin1(name);
        Count = Mode ? std::max(0, Count + n) : Count;
    }
};
