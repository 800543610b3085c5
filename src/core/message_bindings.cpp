/*
 * Builds the main window's message table once, finds bindings that would match the same message,
 * and routes a message to its named handler. MainWindowBindings turns pairs of wParam and action
 * name into WmUser bindings that match any lParam. TmessageDispatcher walks its own copy of the
 * bindings in order and runs the first one that matches, passing on the lParam. DuplicateBindings
 * compares the three fields the dispatcher matches on, so of each pair it reports, the later
 * binding is never reached.
 */
#include "core/message_bindings.h"

#include "common/error_log.h"

const std::vector<TmessageBinding>& MainWindowBindings() {
    // A function-local static, so the lambda runs only on the first call and every later call
    // returns the same vector.
    static const std::vector<TmessageBinding> bindings = [] {
        const std::pair<int, const char*> table[] = {
            {1, "actnControlPlayShortcut"},
            {2, "actnControlPauseShortcut"},
            {3, "actnControlStopShortcut"},
            {4, "actnControlNextShortcut"},
            {5, "actnControlRestartTrack"},
            {6, "actnControlRepeatPlay"},
            {7, "actnControlRaiseVolume"},
            {8, "actnControlLowerVolume"},
            {9, "actnTriggerBackButton"},
            {99, "actnRunScan"},
            {100, "actnFileExit"},
            {101, "actnViewMinimize"},
            {102, "actnViewFullScreen"},
            {200, "actnRandomPlayEnabled"},
            {201, "actnPlaylistEnabled"},
            {202, "actnStackerEnabled"},
            {203, "actnRandomPlayClearFilters"},
            {204, "actnStackerRandom"},
            {205, "actnStackerNextCD"},
            {206, "actnStackerPreviousCD"},
            {300, "actnQueueMoveTop"},
            {301, "actnQueueMoveUp"},
            {302, "actnQueueMoveDown"},
            {303, "actnQueueDelete"},
            {304, "actnQueueClearNoConfirm"},
            {305, "actnQueuePreviousTrack"},
            {310, "actnQueueRandomize"},
            {311, "actnQueueLoop"},
            {400, "actnQueueAddSelected"},
            {401, "actnQueueAddAll"},
            {500, "actnActivateSlot"},
            {1000, "actnActivateJukeboxList"},
            {1001, "actnActivateTrackList"},
            {1002, "actnActivateQueueList"},
            {1003, "actnActivateCoversList"},
        };
        std::vector<TmessageBinding> out;
        // LParam stays unset, so any lParam matches; for example wParam 4 binds
        // actnControlNextShortcut.
        for (const auto& [w, name] : table)
            out.push_back({QString::fromLatin1(name), WmUser, w, std::nullopt});
        return out;
    }();
    return bindings;
}

namespace {

// Builds the text in the parentheses of a clash: message 1024 with wParam 4 and no lParam gives
// "1024, W:4".
QString Key(const TmessageBinding& b) {
    QString key = QString::number(b.Message);
    if (b.WParam) key += QStringLiteral(", W:%1").arg(*b.WParam);
    if (b.LParam) key += QStringLiteral(", L:%1").arg(*b.LParam);
    return key;
}

}  // namespace

QStringList DuplicateBindings(const std::vector<TmessageBinding>& bindings) {
    QStringList clashes;
    // Each pair is compared once because j starts after i; three bindings on one message give
    // three lines.
    for (std::size_t i = 0; i < bindings.size(); ++i)
        for (std::size_t j = i + 1; j < bindings.size(); ++j) {
            const TmessageBinding& a = bindings[i];
            const TmessageBinding& b = bindings[j];
            // Two unset optionals compare equal, so two bindings that both leave wParam unset
            // clash on the message number alone.
            if (a.Message == b.Message && a.WParam == b.WParam && a.LParam == b.LParam)
                clashes << QStringLiteral("%1, %2 (%3)").arg(a.Action, b.Action, Key(a));
        }
    return clashes;
}

QString GotMessageText(int wParam, int lParam) {
    return QStringLiteral("Got Message - w:%1, l:%2").arg(wParam).arg(lParam);
}

bool TmessageDispatcher::Dispatch(int message, int wParam, int lParam) {
    // Shown before matching, so messages with no binding are shown too.
    if (ShowMessage) ShowMessage(GotMessageText(wParam, lParam));
    for (const TmessageBinding& b : FBindings) {
        // An unset WParam or LParam matches any value.
        if (b.Message != message || (b.WParam && *b.WParam != wParam) || (b.LParam && *b.LParam != lParam))
            continue;
        const auto handler = Handlers.find(b.Action);
        // The first match decides: a missing or empty handler returns false without trying later
        // bindings.
        if (handler == Handlers.end() || !handler->second) return false;
        try {
            handler->second(lParam);
        } catch (...) {
            LogCaughtError(QStringLiteral("Running %1 for a window message").arg(b.Action));
        }
        // Returns true even when the handler threw, since a binding was found and run.
        return true;
    }
    return false;
}
