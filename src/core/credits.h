// The credit count of credit mode: one owner for the number the displays show, the keypad and
// the CREDITS* commands change and the coin line adds to. UI thread; owned by the party-play
// state.
#pragma once

#include "common/event_list.h"
#include "remote/command_outcome.h"

#include <QtGlobal>

#include <functional>
#include <utility>

class Tcredits {
public:
    static constexpr qint64 kMaxCredits = 999999;

    // creditMode answers whether credit mode is in force (party play on, credit mode ticked).
    explicit Tcredits(std::function<bool()> creditMode) : FCreditMode(std::move(creditMode)) {}

    bool CreditModeActive() const { return FCreditMode && FCreditMode(); }
    int Count() const noexcept { return FCount; }

    // Stores the count; a count outside 0..999,999 is refused and the old one stays.
    TcommandOutcome SetCredits(qint64 count);
    // Adds n (negative takes away; the count never falls below 0). Outside credit mode the count
    // stays as it is and the change is refused, so paid credits are never lost; an add that would
    // pass 999,999 is refused whole.
    TcommandOutcome ChangeCredits(qint64 n);

    // Fired once for each change of the count.
    TcustomEventList<> OnChange;

private:
    void Store(int count);

    std::function<bool()> FCreditMode;
    int FCount = 0;
};
