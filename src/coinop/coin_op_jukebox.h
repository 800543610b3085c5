// The jukebox as the coin-op controller sees it. Hosted, the main window implements it over its
// own credit count; the separate controller program implements it as a D-Bus client of
// /Jukebox and /Jukebox/Credits. The controller owns nothing behind it; UI thread only.
#pragma once

#include "common/event_list.h"

#include <QString>

#include <cstdint>

// What became of a paid award.
enum class TpaidCreditsResult {
    Applied,         // added to the credit count now, and saved with the award's number
    AlreadyApplied,  // an award with this number (or a later one) was added before
    Refused          // not added: credit mode is off, or the count would pass its limit
};

class IcoinOpJukebox {
public:
    virtual ~IcoinOpJukebox() = default;

    // Every member may throw EvjError when the jukebox cannot be reached or answers with an error;
    // the controller then drops the connection and logs it.

    // The jukebox has finished starting and takes commands.
    virtual bool Ready() = 0;
    // A named command with its number (RunCommand("CREDITSADD", 3)); no refusal is reported.
    virtual void RunCommand(const QString& command, int number) = 0;

    virtual void IncCredits() = 0;
    virtual void DecCredits() = 0;
    virtual void AddCredits(int credits) = 0;
    virtual void ClearCredits() = 0;
    virtual void EnablePartyPlay() = 0;
    virtual void DisablePartyPlay() = 0;
    virtual void EnableCreditMode() = 0;
    virtual void DisableCreditMode() = 0;

    virtual int Credits() = 0;
    // Credit mode in force: party play on and its credit-mode option ticked.
    virtual bool CreditMode() = 0;
    // The jukebox's main window (X11 id), 0 when unknown; the controller's window raises it.
    virtual std::uint64_t WindowHandle() = 0;

    // Adds paid credits exactly once per award number: the jukebox keeps the highest number it
    // applied, saved together with its count, and answers AlreadyApplied for that number or a
    // lower one. Award numbers start at 1 and only grow.
    virtual TpaidCreditsResult AddPaidCredits(int credits, std::int64_t awardNumber) = 0;
    // The highest award number applied so far (0 when none), so a controller that lost its own
    // saved state continues above it.
    virtual std::int64_t LastPaidAward() = 0;

    // Fired by the implementation when the count changed, and when credit mode was switched
    // (with its new state); the controller refreshes its displays and retries a waiting award.
    TcustomEventList<> OnCreditsChange;
    TcustomEventList<bool> OnCreditModeChange;
};
